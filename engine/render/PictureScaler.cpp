#include "engine/render/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "engine/render/DibSection.h"
#include "engine/render/GdiObject.h"
#include "engine/render/ImageInfo.h"

namespace SkinUI {

namespace {

// The source pixels one target pixel of an axis is made of, and their weights.
struct TTaps {
  std::vector<int> first;     // per target pixel: index of its first tap
  std::vector<int> count;     // per target pixel: how many taps
  std::vector<int> index;     // source pixel of each tap
  std::vector<float> weight;  // weight of each tap; a target pixel's weights add up to 1
};

// Growing: the two source pixels nearest to the target pixel's centre, weighted by distance
// (bilinear). Shrinking: every source pixel the target pixel covers, weighted by how much of
// it is covered (an area average). Indices outside 0 .. from - 1 are held at the edge.
void BuildTaps(int from, int to, TTaps& taps) {
  taps.first.resize(to);
  taps.count.resize(to);
  const double ratio = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    taps.first[i] = static_cast<int>(taps.index.size());
    if (to >= from) {
      const double centre = (i + 0.5) * ratio - 0.5;
      const double floorCentre = std::floor(centre);
      const float t = static_cast<float>(centre - floorCentre);
      const int low = std::max(0, std::min(from - 1, static_cast<int>(floorCentre)));
      const int high = std::max(0, std::min(from - 1, static_cast<int>(floorCentre) + 1));
      if (low == high || t == 0.0f) {
        taps.index.push_back(t == 0.0f ? low : high);
        taps.weight.push_back(1.0f);
      } else {
        taps.index.push_back(low);
        taps.weight.push_back(1.0f - t);
        taps.index.push_back(high);
        taps.weight.push_back(t);
      }
    } else {
      const double start = i * ratio;
      const double end = (i + 1) * ratio;
      for (int j = static_cast<int>(start); j < from && j < end; ++j) {
        const double covered = std::min<double>(end, j + 1) - std::max<double>(start, j);
        if (covered <= 0) continue;
        taps.index.push_back(j);
        taps.weight.push_back(static_cast<float>(covered / ratio));
      }
    }
    taps.count[i] = static_cast<int>(taps.index.size()) - taps.first[i];
  }
}

inline DWORD Channel(float value) {
  const float rounded = value + 0.5f;
  if (rounded <= 0.0f) return 0;
  if (rounded >= 255.0f) return 255;
  return static_cast<DWORD>(rounded);
}

}  // namespace

bool ResamplePixels(const DWORD* source, int sourceStride, int width, int height, DWORD* target,
                    int targetWidth, int targetHeight) {
  if (source == nullptr || target == nullptr || width <= 0 || height <= 0 || targetWidth <= 0 ||
      targetHeight <= 0) {
    return false;
  }
  try {
    TTaps columns, rows;
    BuildTaps(width, targetWidth, columns);
    BuildTaps(height, targetHeight, rows);
    // One source-wide row of the vertical pass, four channels a pixel, kept in floats.
    std::vector<float> line(static_cast<size_t>(width) * 4);
    for (int y = 0; y < targetHeight; ++y) {
      std::fill(line.begin(), line.end(), 0.0f);
      for (int k = 0; k < rows.count[y]; ++k) {
        const DWORD* from = source + static_cast<size_t>(rows.index[rows.first[y] + k]) * sourceStride;
        const float w = rows.weight[rows.first[y] + k];
        float* to = line.data();
        for (int x = 0; x < width; ++x, to += 4) {
          const DWORD pixel = from[x];
          to[0] += w * static_cast<float>(pixel & 0xFF);
          to[1] += w * static_cast<float>((pixel >> 8) & 0xFF);
          to[2] += w * static_cast<float>((pixel >> 16) & 0xFF);
          to[3] += w * static_cast<float>(pixel >> 24);
        }
      }
      DWORD* out = target + static_cast<size_t>(y) * targetWidth;
      for (int x = 0; x < targetWidth; ++x) {
        float b = 0, g = 0, r = 0, a = 0;
        for (int k = 0; k < columns.count[x]; ++k) {
          const float* from = line.data() + static_cast<size_t>(columns.index[columns.first[x] + k]) * 4;
          const float w = columns.weight[columns.first[x] + k];
          b += w * from[0];
          g += w * from[1];
          r += w * from[2];
          a += w * from[3];
        }
        const DWORD alpha = Channel(a);
        // Premultiplied: no colour may exceed its alpha, which rounding could make it do.
        out[x] = (alpha << 24) | (std::min(Channel(r), alpha) << 16) |
                 (std::min(Channel(g), alpha) << 8) | std::min(Channel(b), alpha);
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

HBITMAP ResamplePicturePart(HBITMAP picture, const RECT& part, SIZE size) {
  if (picture == nullptr || size.cx <= 0 || size.cy <= 0 || size.cx > kMaxPictureSide ||
      size.cy > kMaxPictureSide) {
    return nullptr;
  }
  BITMAP described = {};
  if (::GetObjectW(picture, sizeof(described), &described) == 0 || described.bmBitsPixel != 32) {
    return nullptr;
  }
  const int pictureWidth = described.bmWidth;
  const int pictureHeight = described.bmHeight;
  if (part.left < 0 || part.top < 0 || part.right > pictureWidth || part.bottom > pictureHeight ||
      part.right <= part.left || part.bottom <= part.top) {
    return nullptr;
  }
  // The rows top to bottom, read through the system: it knows which way the picture's rows
  // run, which what it says of a section does not tell alike everywhere.
  const int width = part.right - part.left;
  const int height = part.bottom - part.top;
  std::vector<DWORD> rows;
  try {
    rows.resize(static_cast<size_t>(pictureWidth) * pictureHeight);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = pictureWidth;
  format.bmiHeader.biHeight = -pictureHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return nullptr;
  const int copied = ::GetDIBits(screen, picture, 0, static_cast<UINT>(pictureHeight), rows.data(),
                                 &format, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  if (copied != pictureHeight) return nullptr;
  void* targetBits = nullptr;
  CGdiObject<HBITMAP> made(CreateDibSection32(nullptr, size.cx, size.cy, &targetBits));
  if (!made || targetBits == nullptr) return nullptr;
  if (!ResamplePixels(rows.data() + static_cast<size_t>(part.top) * pictureWidth + part.left,
                      pictureWidth, width, height,
                      static_cast<DWORD*>(targetBits), size.cx, size.cy)) {
    return nullptr;
  }
  return made.Release();
}

}  // namespace SkinUI
