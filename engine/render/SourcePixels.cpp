#include "engine/render/SourcePixels.h"

namespace SkinUI {

CSourcePixels::CSourcePixels(HBITMAP bitmap, HDC dc)
    : bits(nullptr), width(0), height(0), stride(0), topDown(false) {
  DIBSECTION section = {};
  if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) {
    return;
  }
  if (section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 32) return;
  bits = static_cast<const BYTE*>(section.dsBm.bmBits);
  width = section.dsBm.bmWidth;
  height = section.dsBm.bmHeight;
  stride = section.dsBm.bmWidthBytes;
  if (width <= 0 || height <= 0 || stride < width * 4 || !LearnRowOrder(dc)) bits = nullptr;
}

bool CSourcePixels::LearnRowOrder(HDC dc) {
  const auto stored = [this](int row) {
    return reinterpret_cast<const DWORD*>(bits + static_cast<size_t>(row) * stride);
  };
  const auto colour = [](DWORD pixel) {
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  };
  // The first pixel whose colour differs from its mirror's across the middle row tells; a
  // picture that is its own mirror reads the same either way. One whose pixels differ from
  // their mirrors only in alpha cannot be told by the colours the context shows, and could be
  // read upside down: nothing is known of it.
  bool mirrored = true;
  for (int y = 0; y < height / 2; ++y) {
    const DWORD* upperRow = stored(y);
    const DWORD* lowerRow = stored(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const COLORREF upper = colour(upperRow[x]), lower = colour(lowerRow[x]);
      if (upper == lower) {
        mirrored = mirrored && upperRow[x] == lowerRow[x];
        continue;
      }
      const COLORREF top = ::GetPixel(dc, x, y), bottom = ::GetPixel(dc, x, height - 1 - y);
      if (top == upper && bottom == lower) {
        topDown = true;
        return true;
      }
      if (top == lower && bottom == upper) {
        topDown = false;
        return true;
      }
      return false;
    }
  }
  return mirrored;
}

const DWORD* CSourcePixels::Row(int y) const {
  const int stored = topDown ? y : height - 1 - y;
  return reinterpret_cast<const DWORD*>(bits + static_cast<size_t>(stored) * stride);
}

bool CSourcePixels::Inside(int x, int y, int w, int h) const {
  return bits != nullptr && w > 0 && h > 0 && x >= 0 && y >= 0 && x <= width - w &&
         y <= height - h;
}

bool CSourcePixels::EachRowOneColour(int x, int y, int w, int h) const {
  if (!Inside(x, y, w, h)) return false;
  for (int row = y; row < y + h; ++row) {
    const DWORD* pixels = Row(row) + x;
    for (int column = 1; column < w; ++column) {
      if (pixels[column] != pixels[0]) return false;
    }
  }
  return true;
}

bool CSourcePixels::EachColumnOneColour(int x, int y, int w, int h) const {
  if (!Inside(x, y, w, h)) return false;
  const DWORD* first = Row(y) + x;
  for (int row = y + 1; row < y + h; ++row) {
    const DWORD* pixels = Row(row) + x;
    for (int column = 0; column < w; ++column) {
      if (pixels[column] != first[column]) return false;
    }
  }
  return true;
}

bool CSourcePixels::Opaque(int x, int y, int w, int h) const {
  if (!Inside(x, y, w, h)) return false;
  for (int row = y; row < y + h; ++row) {
    const DWORD* pixels = Row(row) + x;
    for (int column = 0; column < w; ++column) {
      if ((pixels[column] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

}  // namespace SkinUI
