#include "engine/render/PngRowDecoder.h"

#include <emmintrin.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/ProcessorFeatures.h"
#include "engine/render/DibSection.h"
#include "engine/render/ImageInfo.h"

namespace SkinUI {

namespace {

const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian32(const BYTE* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint32_t ChunkType(const char (&name)[5]) {
  return BigEndian32(reinterpret_cast<const BYTE*>(name));
}

const uint32_t kIHDR = ChunkType("IHDR");
const uint32_t kIDAT = ChunkType("IDAT");
const uint32_t kIEND = ChunkType("IEND");
const uint32_t kTRNS = ChunkType("tRNS");

// A chunk whose type's first letter is upper case is critical: a reader that does not know
// it must not show the picture.
bool IsCritical(uint32_t type) { return (type & 0x20000000u) == 0; }

// Walks the chunks after the signature; the CRCs are not checked (nor does the general
// decoder check them).
class CChunkReader {
 public:
  CChunkReader(const BYTE* data, size_t size) : data(data), size(size), at(sizeof kSignature) {}

  // The next chunk, or false when the bytes end before a whole one.
  bool Next(uint32_t* type, const BYTE** body, uint32_t* length) {
    if (size - at < 12) return false;
    *length = BigEndian32(data + at);
    *type = BigEndian32(data + at + 4);
    if (*length > size - at - 12) return false;
    *body = data + at + 8;
    at += 12 + static_cast<size_t>(*length);
    return true;
  }

 private:
  const BYTE* data;
  size_t size;
  size_t at;
};

inline BYTE Paeth(BYTE left, BYTE up, BYTE upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = estimate > left ? estimate - left : left - estimate;
  const int toUp = estimate > up ? estimate - up : up - estimate;
  const int toUpLeft = estimate > upLeft ? estimate - upLeft : upLeft - estimate;
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

const bool kSse2 = ProcessorHasSse2();

// Paeth's filter a pixel at a time, its channels side by side in 16-bit lanes (as libpng and
// others do it): the byte-wise form branches on every byte, unpredictably, and was most of
// the decoding time of a photographic background. `row` and `prior` must be readable for
// three bytes past the row's end when `bpp` is 3.
__attribute__((target("sse2"))) void UnfilterPaethSse2(BYTE* row, const BYTE* prior,
                                                        size_t length, size_t bpp) {
  const __m128i zero = _mm_setzero_si128();
  __m128i left = zero, upLeft = zero;
  for (size_t i = 0; i < length; i += bpp) {
    int word;
    memcpy(&word, prior + i, 4);
    const __m128i up = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
    memcpy(&word, row + i, 4);
    const __m128i filtered = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
    // With p = left + up - upLeft: |p - left|, |p - up|, |p - upLeft|.
    const __m128i upMinusCorner = _mm_sub_epi16(up, upLeft);
    const __m128i leftMinusCorner = _mm_sub_epi16(left, upLeft);
    const __m128i both = _mm_add_epi16(upMinusCorner, leftMinusCorner);
    const __m128i toLeft = _mm_max_epi16(upMinusCorner, _mm_sub_epi16(zero, upMinusCorner));
    const __m128i toUp = _mm_max_epi16(leftMinusCorner, _mm_sub_epi16(zero, leftMinusCorner));
    const __m128i toCorner = _mm_max_epi16(both, _mm_sub_epi16(zero, both));
    const __m128i smallest = _mm_min_epi16(toCorner, _mm_min_epi16(toLeft, toUp));
    // Ties go to the left, then up.
    const __m128i isLeft = _mm_cmpeq_epi16(toLeft, smallest);
    const __m128i isUp = _mm_cmpeq_epi16(toUp, smallest);
    const __m128i upOrCorner =
        _mm_or_si128(_mm_and_si128(isUp, up), _mm_andnot_si128(isUp, upLeft));
    const __m128i nearest =
        _mm_or_si128(_mm_and_si128(isLeft, left), _mm_andnot_si128(isLeft, upOrCorner));
    left = _mm_and_si128(_mm_add_epi16(filtered, nearest), _mm_set1_epi16(0xFF));
    word = _mm_cvtsi128_si32(_mm_packus_epi16(left, left));
    memcpy(row + i, &word, bpp);
    upLeft = up;
  }
}

// A row of unfiltered pixels into the section's form (SectionPixel's), four RGBA pixels a
// turn: premultiplying a pixel at a time, with its branch on every pixel's alpha, cost as much
// as unfiltering and more than inflating for a button's picture. c * a / 255 is
// ((c * a + 1) * 257) >> 16 for every product of two bytes, so the lanes give the same pixels.
__attribute__((target("sse2"))) inline __m128i PremultiplyTwoSse2(__m128i twoPixels) {
  // Colour lanes are scaled by the alpha, the alpha lane by 255 (which leaves it as it is).
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  // Red and blue change places: the section holds blue, green, red, alpha.
  const __m128i bgra = _mm_shufflehi_epi16(_mm_shufflelo_epi16(twoPixels, _MM_SHUFFLE(3, 0, 1, 2)),
                                           _MM_SHUFFLE(3, 0, 1, 2));
  const __m128i alpha = _mm_shufflehi_epi16(
      _mm_shufflelo_epi16(twoPixels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i factor = _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaLane);
  const __m128i product = _mm_add_epi16(_mm_mullo_epi16(bgra, factor), _mm_set1_epi16(1));
  return _mm_mulhi_epu16(product, _mm_set1_epi16(257));
}

__attribute__((target("sse2"))) void ConvertRgbaRowSse2(const BYTE* in, int width, DWORD mask,
                                                         DWORD* out, bool& notOpaque) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i key = _mm_set1_epi32(static_cast<int>(mask));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  __m128i alphas = _mm_set1_epi32(-1);
  __m128i keyed = zero;
  int x = 0;
  for (; x + 4 <= width; x += 4, in += 16) {
    const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    alphas = _mm_and_si128(alphas, rgba);
    __m128i pixels = _mm_packus_epi16(PremultiplyTwoSse2(_mm_unpacklo_epi8(rgba, zero)),
                                      PremultiplyTwoSse2(_mm_unpackhi_epi8(rgba, zero)));
    const __m128i isKey = _mm_cmpeq_epi32(pixels, key);
    keyed = _mm_or_si128(keyed, isKey);
    pixels = _mm_andnot_si128(isKey, pixels);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), pixels);
  }
  if (_mm_movemask_epi8(keyed) != 0 ||
      _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(alphas, opaque), opaque)) != 0xFFFF) {
    notOpaque = true;
  }
  for (; x < width; ++x, in += 4) out[x] = SectionPixel(in[0], in[1], in[2], in[3], mask, notOpaque);
}

// A row of unfiltered pixels, `bpp` bytes each (RGB or RGBA), into the section's form.
void ConvertRow(const BYTE* in, int width, size_t bpp, DWORD mask, DWORD* out, bool& notOpaque) {
  if (kSse2 && bpp == 4) {
    ConvertRgbaRowSse2(in, width, mask, out, notOpaque);
    return;
  }
  for (int x = 0; x < width; ++x, in += bpp) {
    out[x] = SectionPixel(in[0], in[1], in[2], bpp == 4 ? in[3] : 255, mask, notOpaque);
  }
}

// The up filter sixteen bytes a turn: no byte depends on another of its row.
__attribute__((target("sse2"))) void UnfilterUpSse2(BYTE* row, const BYTE* prior, size_t length) {
  size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    const __m128i sum =
        _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
  }
  for (; i < length; ++i) row[i] = static_cast<BYTE>(row[i] + prior[i]);
}

// Undoes a row's filter in place; `prior` is the previous row unfiltered (zeros for the first).
bool Unfilter(BYTE filter, BYTE* row, const BYTE* prior, size_t length, size_t bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (size_t i = bpp; i < length; ++i) row[i] = static_cast<BYTE>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (kSse2) {
        UnfilterUpSse2(row, prior, length);
        return true;
      }
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<BYTE>(row[i] + prior[i]);
      return true;
    case 3:
      for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<BYTE>(row[i] + (prior[i] >> 1));
      for (size_t i = bpp; i < length; ++i) {
        row[i] = static_cast<BYTE>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      }
      return true;
    case 4:
      if (kSse2 && (bpp == 3 || bpp == 4)) {
        UnfilterPaethSse2(row, prior, length, bpp);
        return true;
      }
      for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<BYTE>(row[i] + prior[i]);
      for (size_t i = bpp; i < length; ++i) {
        row[i] = static_cast<BYTE>(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
      }
      return true;
    default:
      return false;
  }
}

class CInflater {
 public:
  CInflater() : stream(), started(false) {}
  ~CInflater() {
    if (started) inflateEnd(&stream);
  }
  CInflater(const CInflater&) = delete;
  CInflater& operator=(const CInflater&) = delete;

  bool Start() {
    started = inflateInit(&stream) == Z_OK;
    // The stream's Adler-32 is neither computed nor checked: the general decoder never
    // checks it either (a file this decoder declined for it was shown all the same), and a
    // picture of the skin archive has had its bytes checked by the archive's CRC-32. In a
    // profile of the skin pipeline benchmark, computing it was about a tenth of the program's
    // own time.
    if (started && inflateValidate(&stream, 0) != Z_OK) return false;
    return started;
  }
  z_stream stream;

 private:
  bool started;
};

// Inflating a row at a time costs a call to zlib and a copy into its window per row, more
// than the inflating itself for a button's picture; a picture whose filtered rows take no
// more than this is inflated whole into one buffer instead (the login background, 2.8 MB,
// still goes a row at a time, so as not to need that much more fresh memory).
const size_t kWholeStreamBytes = 256 * 1024;

// The picture's rows, their filter bytes included, inflated whole from the IDAT chunks that
// `chunks` has next, through IEND; false for a fault in the stream, for data past the last
// row, for input past the stream's end and for fewer bytes than the rows need.
bool InflateWhole(CChunkReader& chunks, BYTE* filtered, size_t streamBytes) {
  CInflater inflater;
  if (!inflater.Start()) return false;
  z_stream& stream = inflater.stream;
  // One byte more than the rows: a stream that fills it holds data past the last row.
  stream.next_out = filtered;
  stream.avail_out = static_cast<uInt>(streamBytes + 1);
  bool ended = false;
  for (;;) {
    uint32_t type = 0, length = 0;
    const BYTE* body = nullptr;
    if (!chunks.Next(&type, &body, &length)) return false;
    if (type == kIEND) break;
    if (type == kIDAT) {
      if (ended) {
        if (length != 0) return false;
        continue;
      }
      stream.next_in = const_cast<Bytef*>(body);
      stream.avail_in = length;
      // The whole output is there to take it: zlib then keeps no window of its own (32 KB
      // made and each row copied into it), unless the stream runs on into a later chunk.
      const int result = inflate(&stream, Z_FINISH);
      if (result == Z_STREAM_END) {
        ended = true;
        if (stream.avail_in != 0) return false;
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        return false;
      }
      if (stream.avail_out == 0) return false;
    } else if (IsCritical(type) || type == kTRNS) {
      return false;
    }
  }
  return ended && stream.avail_out == 1;
}

}  // namespace

bool DecodePlainPng(const BYTE* data, size_t size, int width, int height, DWORD mask,
                    DWORD* pixels, bool* hasAlpha) {
  // Within the engine's limit on a picture's side the sizes below are far from overflowing
  // on either build.
  if (data == nullptr || pixels == nullptr || hasAlpha == nullptr) return false;
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return false;
  }
  if (size < sizeof kSignature || memcmp(data, kSignature, sizeof kSignature) != 0) return false;
  CChunkReader chunks(data, size);
  uint32_t type = 0, length = 0;
  const BYTE* body = nullptr;
  if (!chunks.Next(&type, &body, &length) || type != kIHDR || length != 13) return false;
  if (BigEndian32(body) != static_cast<uint32_t>(width) ||
      BigEndian32(body + 4) != static_cast<uint32_t>(height)) {
    return false;
  }
  const BYTE depth = body[8], colourType = body[9];
  const BYTE compression = body[10], filterMethod = body[11], interlace = body[12];
  if (depth != 8 || (colourType != 2 && colourType != 6) || compression != 0 ||
      filterMethod != 0 || interlace != 0) {
    return false;
  }
  const size_t bpp = colourType == 6 ? 4 : 3;
  const size_t rowBytes = static_cast<size_t>(width) * bpp;
  const size_t streamBytes = (rowBytes + 1) * static_cast<size_t>(height);
  if (streamBytes <= kWholeStreamBytes) {
    // The rows one after another, and room for reading whole words past the last; then a row
    // of zeros, the one above the first.
    std::unique_ptr<BYTE[]> whole(new (std::nothrow) BYTE[streamBytes + 4 + rowBytes + 4]);
    if (!whole) return false;
    BYTE* zeros = whole.get() + streamBytes + 4;
    memset(whole.get() + streamBytes, 0, 4 + rowBytes + 4);
    if (!InflateWhole(chunks, whole.get(), streamBytes)) return false;
    bool notOpaque = false;
    const BYTE* prior = zeros;
    for (int row = 0; row < height; ++row) {
      BYTE* current = whole.get() + static_cast<size_t>(row) * (rowBytes + 1);
      if (!Unfilter(current[0], current + 1, prior, rowBytes, bpp)) return false;
      ConvertRow(current + 1, width, bpp, mask, pixels + static_cast<size_t>(row) * width,
                 notOpaque);
      prior = current + 1;
    }
    *hasAlpha = notOpaque;
    return true;
  }
  // The filter byte, then the row; and the row above, unfiltered; and room for reading
  // whole words at the end of either.
  const size_t rowsBytes = 2 * (rowBytes + 1) + 4;
  std::unique_ptr<BYTE[]> rows(new (std::nothrow) BYTE[rowsBytes]);
  if (!rows) return false;
  memset(rows.get(), 0, rowsBytes);
  BYTE* current = rows.get();
  BYTE* prior = rows.get() + rowBytes + 1;

  CInflater inflater;
  if (!inflater.Start()) return false;
  z_stream& stream = inflater.stream;
  bool notOpaque = false;
  int row = 0;
  bool streamEnded = false;
  BYTE beyond = 0;  // room for a byte after the last row, which must never come

  // Runs the stream as far as its input goes, finishing every row it fills; false for a fault
  // in it, for data past the last row and for input past the stream's end.
  auto pump = [&]() -> bool {
    for (;;) {
      if (streamEnded) return stream.avail_in == 0;
      if (row == height) {
        stream.next_out = &beyond;
        stream.avail_out = 1;
      } else if (stream.next_out == nullptr || stream.avail_out == 0) {
        stream.next_out = current;
        stream.avail_out = static_cast<uInt>(rowBytes + 1);
      }
      const int result = inflate(&stream, Z_SYNC_FLUSH);
      // Nothing could be done: the stream waits for input.
      if (result == Z_BUF_ERROR) return stream.avail_in == 0;
      if (result != Z_OK && result != Z_STREAM_END) return false;
      if (row == height) {
        if (stream.avail_out == 0) return false;
      } else if (stream.avail_out == 0) {
        if (!Unfilter(current[0], current + 1, prior + 1, rowBytes, bpp)) return false;
        ConvertRow(current + 1, width, bpp, mask, pixels + static_cast<size_t>(row) * width,
                   notOpaque);
        BYTE* done = current;
        current = prior;
        prior = done;
        ++row;
      }
      if (result == Z_STREAM_END) {
        // The stream must end exactly with the last row.
        if (row != height) return false;
        streamEnded = true;
        continue;
      }
      // Stopped with room left: it needs input.
      if (stream.avail_out != 0) return stream.avail_in == 0;
    }
  };

  for (;;) {
    if (!chunks.Next(&type, &body, &length)) return false;
    if (type == kIEND) break;
    if (type == kIDAT) {
      stream.next_in = const_cast<Bytef*>(body);
      stream.avail_in = length;
      if (!pump()) return false;
    } else if (IsCritical(type) || type == kTRNS) {
      // A palette is a critical chunk; transparency changes how RGB pixels read.
      return false;
    }
  }
  if (!streamEnded || row != height) return false;
  *hasAlpha = notOpaque;
  return true;
}

}  // namespace SkinUI
