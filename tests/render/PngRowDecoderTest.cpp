// The plain PNG decoder: every filter, chunking and pixel form it takes must give the pixels
// the picture holds, and everything else must be left to the general decoder, which then
// loads the file as before; both for pictures it inflates whole (a button's) and for those it
// inflates a row at a time (over 256 KiB of rows, as the login background).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/render/DibSection.h"
#include "engine/render/PngRowDecoder.h"
#include "engine/render/RenderEngine.h"
#include "support/TestFiles.h"

namespace {

using SkinUI::DecodePlainPng;
using testsupport::Deflate;
using testsupport::PngStart;
using testsupport::PutChunk;

// Writes PNG files byte by byte so that each filter, chunk split and defect can be chosen, then
// hands them to DecodePlainPng. RandomPicture makes the pixels, FilteredRows and Encode turn them
// into a file, and Expected works out the premultiplied result to compare with. The parameterised
// test covers files the decoder must take and repeats each load through CRenderEngine. The later
// tests cover files it must turn down by returning false, one of which the engine still has to
// load.
const int kMixedFilters = -1;  // each row its own filter, in turn

struct Picture {
  int width;
  int height;
  int colourType;  // 2 RGB, 6 RGBA
  // Row by row from the top. For RGB pictures the alpha byte must be 255, because the file has no
  // place to store another value.
  std::vector<DWORD> argb;  // straight alpha
};

enum Content { kNoise, kOneColour, kFewLevels };

// The seed fixes the picture, as std::mt19937 gives the same sequence everywhere, so a failing
// case can be repeated.
Picture RandomPicture(int width, int height, int colourType, unsigned seed, Content content) {
  std::mt19937 random(seed);
  Picture picture{width, height, colourType, {}};
  const DWORD first = static_cast<DWORD>(random());
  for (int i = 0; i < width * height; ++i) {
    DWORD pixel = content == kOneColour ? first : static_cast<DWORD>(random());
    // Channels of 0 to 3 only: neighbours tie often, which is where Paeth's choice shows.
    if (content == kFewLevels) pixel &= 0x03030303u;
    if (colourType == 2) pixel |= 0xFF000000u;
    picture.argb.push_back(pixel);
  }
  return picture;
}

// Chooses whichever of left (a), up (b) and upper left (c) is nearest to a + b - c, with ties
// going to a, then b. For a = 0, b = 3, c = 2 the estimate is 1 and the distances are 1, 2 and 1,
// so the answer is 0 and not 2.
BYTE PaethOf(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<BYTE>(a);
  return static_cast<BYTE>(pb <= pc ? b : c);
}

// The picture's rows, each behind its filter byte, filtered as an encoder would.
std::string FilteredRows(const Picture& picture, int filter) {
  // Also the distance to the left neighbour: filters work on bytes, each predicted from the same
  // channel of the pixel before.
  const size_t bpp = picture.colourType == 6 ? 4 : 3;
  const size_t rowBytes = picture.width * bpp;
  // The row above the first one counts as all zeros, so the up, average and Paeth filters need no
  // special case there.
  std::vector<BYTE> prior(rowBytes, 0), row(rowBytes);
  std::string out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const DWORD p = picture.argb[static_cast<size_t>(y) * picture.width + x];
      BYTE* at = &row[x * bpp];
      // PNG stores red, green, blue, alpha in that order, while the DWORD holds alpha in its top
      // byte.
      at[0] = static_cast<BYTE>(p >> 16);
      at[1] = static_cast<BYTE>(p >> 8);
      at[2] = static_cast<BYTE>(p);
      if (bpp == 4) at[3] = static_cast<BYTE>(p >> 24);
    }
    // Five rows are enough to use filters 0 to 4 once each.
    const int f = filter == kMixedFilters ? y % 5 : filter;
    out += static_cast<char>(f);
    for (size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= bpp ? row[i - bpp] : 0;
      const int up = prior[i];
      const int upLeft = i >= bpp ? prior[i - bpp] : 0;
      // Indexed by PNG's filter number: none, sub, up, average, Paeth. The average is taken in
      // int, so 255 + 255 does not wrap before it is halved.
      const int predictors[5] = {0, left, up, (left + up) / 2, PaethOf(left, up, upLeft)};
      // The difference is kept modulo 256: 5 - 10 is stored as 251, and the decoder's addition
      // brings back 5.
      out += static_cast<char>(static_cast<BYTE>(row[i] - predictors[f]));
    }
    // Prediction uses the original bytes of the row above, not the filtered ones just written.
    prior = row;
  }
  return out;
}

// A PNG of the picture whose zlib stream is cut into IDAT chunks of `chunk` bytes (0: one),
// with a text chunk before and between them when asked.
std::string Encode(const Picture& picture, int filter, size_t chunk, bool textChunks) {
  std::string png = PngStart(picture.width, picture.height, picture.colourType, 8, 0);
  // The explicit length keeps the zero byte between keyword and text: 7 + 1 + 6 = 14.
  if (textChunks) PutChunk(png, "tEXt", std::string("Comment\0before", 14));
  const std::string stream = Deflate(FilteredRows(picture, filter));
  // With chunk 0 the step is the whole stream, so the loop runs once. Otherwise the last piece may
  // be shorter, as substr stops at the end.
  const size_t step = chunk == 0 ? stream.size() : chunk;
  for (size_t at = 0; at < stream.size(); at += step) {
    PutChunk(png, "IDAT", stream.substr(at, step));
  }
  // Goes after the last IDAT chunk, because PNG requires the IDAT chunks to follow one another
  // directly.
  if (textChunks) PutChunk(png, "tEXt", std::string("Comment\0after", 13));
  PutChunk(png, "IEND", "");
  return png;
}

std::vector<DWORD> Expected(const Picture& picture, DWORD mask) {
  std::vector<DWORD> pixels;
  for (DWORD p : picture.argb) {
    // The key is compared after premultiplying, as in the engine. The premultiplying itself is the
    // engine's own function; the literal numbers in KeysAndPremultiplies pin down its arithmetic.
    DWORD pixel = (p >> 24) == 255 ? p : SkinUI::PremultiplyColor(p);
    pixels.push_back(pixel == mask ? 0 : pixel);
  }
  return pixels;
}

bool Decode(const std::string& png, int width, int height, DWORD mask, std::vector<DWORD>* out,
            bool* hasAlpha) {
  // A filler value makes any pixel the decoder leaves unwritten show up in the comparison.
  out->assign(static_cast<size_t>(width) * height, 0xDEADBEEF);
  return DecodePlainPng(reinterpret_cast<const BYTE*>(png.data()), png.size(), width, height,
                        mask, out->data(), hasAlpha);
}

struct TakenCase {
  const char* what;
  int width, height, colourType, filter;
  // Bytes of the zlib stream per IDAT chunk; 0 puts all of it into one.
  size_t chunk;
  bool textChunks;
  Content content;
};

// Lets gtest name a failing case by its text instead of dumping the bytes of the structure.
std::ostream& operator<<(std::ostream& out, const TakenCase& c) { return out << c.what; }

class TakenPng : public testing::TestWithParam<TakenCase> {};

TEST_P(TakenPng, GivesThePicturesPixels) {
  const TakenCase& c = GetParam();
  const Picture picture = RandomPicture(c.width, c.height, c.colourType, 17, c.content);
  const std::string png = Encode(picture, c.filter, c.chunk, c.textChunks);
  std::vector<DWORD> pixels;
  // Starts as true so that the opaque cases prove the decoder clears it.
  bool hasAlpha = true;
  ASSERT_TRUE(Decode(png, c.width, c.height, 0, &pixels, &hasAlpha));
  EXPECT_EQ(Expected(picture, 0), pixels);
  bool translucent = false;
  for (DWORD p : picture.argb) translucent = translucent || (p >> 24) != 255;
  EXPECT_EQ(translucent, hasAlpha);
  // The same through the engine's loading, which must agree with itself either way.
  testsupport::ImagePtr image(
      SkinUI::CRenderEngine::LoadImageFromMemory(png.data(), png.size(), 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(pixels, testsupport::ImagePixels(image.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TakenPng,
    testing::Values(
        TakenCase{"RGB, no filter", 17, 5, 2, 0, 0, false, kNoise},
        TakenCase{"RGB, sub", 17, 5, 2, 1, 0, false, kNoise},
        TakenCase{"RGB, up", 17, 5, 2, 2, 0, false, kNoise},
        TakenCase{"RGB, average", 17, 5, 2, 3, 0, false, kNoise},
        TakenCase{"RGB, Paeth", 17, 5, 2, 4, 0, false, kNoise},
        TakenCase{"RGBA, every filter in turn", 13, 11, 6, kMixedFilters, 0, false, kNoise},
        TakenCase{"RGBA one pixel wide", 1, 7, 6, kMixedFilters, 0, false, kNoise},
        TakenCase{"RGB one row", 40, 1, 2, 4, 0, false, kNoise},
        TakenCase{"stream in one-byte chunks, text chunks around", 9, 6, 6, kMixedFilters, 1,
                  true, kNoise},
        TakenCase{"stream in seven-byte chunks", 31, 9, 2, kMixedFilters, 7, false, kNoise},
        // One colour compresses to a few long matches: the stream's input is all read while
        // rows are still to come out of it.
        TakenCase{"RGB, Paeth, few levels", 64, 16, 2, 4, 0, false, kFewLevels},
        TakenCase{"RGBA, average, few levels", 64, 16, 6, 3, 0, false, kFewLevels},
        TakenCase{"one colour, opaque", 300, 64, 2, 0, 0, false, kOneColour},
        TakenCase{"one colour, RGBA, in 3-byte chunks", 300, 64, 6, 2, 3, false, kOneColour},
        // Over 256 KiB of rows: a row at a time.
        TakenCase{"a row at a time, RGBA, every filter in turn", 300, 300, 6, kMixedFilters, 0,
                  false, kNoise},
        TakenCase{"a row at a time, RGB, Paeth, in 8 KiB chunks", 300, 300, 2, 4, 8192, true,
                  kNoise},
        TakenCase{"a row at a time, one colour", 400, 300, 2, 2, 0, false, kOneColour}));

TEST(PngRowDecoder, KeysAndPremultiplies) {
  // One pixel for each outcome: removed by the key, premultiplied (255 * 128 / 255 = 128), kept as
  // it is, and fully transparent white, which becomes 0.
  Picture picture{4, 1, 6, {0xFFFF00FF, 0x80FF0000, 0xFF102030, 0x00FFFFFF}};
  const std::string png = Encode(picture, 0, 0, false);
  std::vector<DWORD> pixels;
  bool hasAlpha = false;
  ASSERT_TRUE(Decode(png, 4, 1, 0xFFFF00FF, &pixels, &hasAlpha));
  EXPECT_EQ((std::vector<DWORD>{0, 0x80800000, 0xFF102030, 0}), pixels);
  EXPECT_TRUE(hasAlpha);

  // Opaque but keyed: the picture needs blending all the same.
  Picture rgb{2, 1, 2, {0xFFFF00FF, 0xFF000000}};
  ASSERT_TRUE(Decode(Encode(rgb, 1, 0, false), 2, 1, 0xFFFF00FF, &pixels, &hasAlpha));
  EXPECT_EQ((std::vector<DWORD>{0, 0xFF000000}), pixels);
  EXPECT_TRUE(hasAlpha);
  // The same file without a key must set the flag back to false, although the call before left it
  // true.
  ASSERT_TRUE(Decode(Encode(rgb, 1, 0, false), 2, 1, 0, &pixels, &hasAlpha));
  EXPECT_FALSE(hasAlpha);
}

// Every colour byte under every alpha, and rows whose length is not a multiple of the
// pixels converted together: the premultiplied pixels must be PremultiplyColor's, to the bit.
TEST(PngRowDecoder, PremultipliesEveryColourUnderEveryAlpha) {
  Picture picture{259, 256, 6, {}};
  for (DWORD alpha = 0; alpha < 256; ++alpha) {
    for (DWORD x = 0; x < 259; ++x) {
      const DWORD c = x & 0xFF;
      picture.argb.push_back(alpha << 24 | c << 16 | (255 - c) << 8 | (c * 7 & 0xFF));
    }
  }
  std::vector<DWORD> pixels;
  bool hasAlpha = false;
  ASSERT_TRUE(Decode(Encode(picture, kMixedFilters, 0, false), 259, 256, 0, &pixels, &hasAlpha));
  EXPECT_EQ(Expected(picture, 0), pixels);
  EXPECT_TRUE(hasAlpha);

  // Opaque RGBA rows, long and short, need no blending; one keyed pixel among them does.
  for (int width : {1, 4, 7, 8, 13}) {
    Picture opaque = RandomPicture(width, 3, 6, 11, kNoise);
    for (DWORD& p : opaque.argb) p |= 0xFF000000u;
    ASSERT_TRUE(Decode(Encode(opaque, kMixedFilters, 0, false), width, 3, 0, &pixels, &hasAlpha));
    EXPECT_EQ(Expected(opaque, 0), pixels) << width;
    EXPECT_FALSE(hasAlpha) << width;
    const DWORD key = opaque.argb[opaque.argb.size() / 2];
    ASSERT_TRUE(Decode(Encode(opaque, kMixedFilters, 0, false), width, 3, key, &pixels, &hasAlpha));
    EXPECT_EQ(Expected(opaque, key), pixels) << width;
    EXPECT_TRUE(hasAlpha) << width;
  }
}

// Files the decoder must not take: the general decoder reads them as it always did. A
// picture of `width` x `height` RGB pixels, small enough to be inflated whole or not.
void ExpectDeclinedWhereBroken(int width, int height) {
  const Picture picture = RandomPicture(width, height, 2, 5, kNoise);
  const std::string rows = FilteredRows(picture, kMixedFilters);
  auto build = [&](const std::string& ihdrStart, const std::vector<std::pair<const char*, std::string>>& chunks) {
    std::string png = ihdrStart;
    for (const auto& chunk : chunks) PutChunk(png, chunk.first, chunk.second);
    return png;
  };
  const std::string start = PngStart(width, height, 2, 8, 0);
  std::string badFilter = rows;
  badFilter[0] = 5;
  std::string badAdler = Deflate(rows);
  badAdler[badAdler.size() - 1] ^= 1;
  const std::string stream = Deflate(rows);
  const std::string withEnd = build(start, {{"IDAT", stream}, {"IEND", ""}});
  struct Declined {
    const char* what;
    std::string png;
  } declined[] = {
      {"grey", build(PngStart(width, height, 0, 8, 0), {{"IDAT", stream}, {"IEND", ""}})},
      {"palette", build(PngStart(width, height, 3, 8, 0), {{"PLTE", std::string(6, '\1')}, {"IDAT", stream}, {"IEND", ""}})},
      {"16 bits", build(PngStart(width, height, 2, 16, 0), {{"IDAT", stream}, {"IEND", ""}})},
      {"interlaced", build(PngStart(width, height, 2, 8, 1), {{"IDAT", stream}, {"IEND", ""}})},
      {"suggested palette in RGB", build(start, {{"PLTE", std::string(6, '\1')}, {"IDAT", stream}, {"IEND", ""}})},
      {"transparent colour", build(start, {{"tRNS", std::string(6, '\0')}, {"IDAT", stream}, {"IEND", ""}})},
      {"unknown critical chunk", build(start, {{"ABCD", "x"}, {"IDAT", stream}, {"IEND", ""}})},
      {"no end chunk", build(start, {{"IDAT", stream}})},
      {"truncated chunk", withEnd.substr(0, withEnd.size() - 20)},
      {"a row short", build(start, {{"IDAT", Deflate(rows.substr(0, rows.size() - 19))}, {"IEND", ""}})},
      {"stream cut after its last row", build(start, {{"IDAT", stream.substr(0, stream.size() - 4)}, {"IEND", ""}})},
      {"a byte too many", build(start, {{"IDAT", Deflate(rows + "x")}, {"IEND", ""}})},
      {"bytes after the stream", build(start, {{"IDAT", stream + "zz"}, {"IEND", ""}})},
      {"data chunk after the stream's end", build(start, {{"IDAT", stream}, {"IDAT", "z"}, {"IEND", ""}})},
      {"unknown filter", build(start, {{"IDAT", Deflate(badFilter)}, {"IEND", ""}})},
      {"not a PNG", "GIF89a" + std::string(100, '\0')},
  };
  for (const Declined& c : declined) {
    std::vector<DWORD> pixels;
    bool hasAlpha = false;
    EXPECT_FALSE(Decode(c.png, width, height, 0, &pixels, &hasAlpha)) << c.what;
  }
  std::vector<DWORD> pixels;
  bool hasAlpha = false;
  EXPECT_TRUE(Decode(withEnd, width, height, 0, &pixels, &hasAlpha)) << "the control case";
  // The stream's own checksum is not checked, as the general decoder does not check it: a
  // damaged one gives the same pixels, not a second decoding by the general decoder.
  std::vector<DWORD> despiteChecksum;
  EXPECT_TRUE(Decode(build(start, {{"IDAT", badAdler}, {"IEND", ""}}), width, height, 0,
                     &despiteChecksum, &hasAlpha))
      << "a damaged checksum";
  EXPECT_EQ(pixels, despiteChecksum);
  EXPECT_FALSE(Decode(withEnd, width + 1, height, 0, &pixels, &hasAlpha))
      << "another size than the header's";
}

TEST(PngRowDecoder, LeavesEveryOtherFileToTheGeneralDecoder) {
  {
    SCOPED_TRACE("inflated whole");
    ExpectDeclinedWhereBroken(6, 4);
  }
  {
    SCOPED_TRACE("inflated a row at a time");
    ExpectDeclinedWhereBroken(300, 300);
  }
  std::vector<DWORD> pixels;
  bool hasAlpha = false;
  // Wider than any picture the engine takes, though whole and well formed.
  std::string wide = PngStart(16385, 1, 2, 8, 0);
  PutChunk(wide, "IDAT", Deflate(std::string(1 + 16385 * 3, '\0')));
  PutChunk(wide, "IEND", "");
  EXPECT_FALSE(Decode(wide, 16385, 1, 0, &pixels, &hasAlpha)) << "a side over 16384 pixels";
}

// A declined file still loads, through the general decoder: here RGB with a transparent
// colour, which only that decoder applies.
TEST(PngRowDecoder, ADeclinedFileStillLoads) {
  Picture picture{3, 1, 2, {0xFF010203, 0xFF405060, 0xFF010203}};
  std::string png = PngStart(3, 1, 2, 8, 0);
  // For RGB the chunk holds three 16-bit samples, high byte first: 1, 2 and 3. They match the
  // first and third pixel, 0x010203, which therefore come out as 0.
  PutChunk(png, "tRNS", std::string("\0\1\0\2\0\3", 6));
  PutChunk(png, "IDAT", Deflate(FilteredRows(picture, 0)));
  PutChunk(png, "IEND", "");
  testsupport::ImagePtr image(
      SkinUI::CRenderEngine::LoadImageFromMemory(png.data(), png.size(), 0));
  ASSERT_TRUE(image);
  EXPECT_EQ((std::vector<DWORD>{0, 0xFF405060u, 0}), testsupport::ImagePixels(image.get()));
  EXPECT_TRUE(image->hasAlpha);
}

}  // namespace
