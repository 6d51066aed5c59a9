/*
 * Turns a picture and a display scale into what to draw: one function builds the file name of a
 * variant, the other maps a rectangle in 96-DPI units to bitmap pixels and, when the scales
 * differ, has the picture's own cache resample them.
 */
#include "engine/render/PictureAtScale.h"

#include <cwchar>
#include <string>

namespace SkinUI {

CSkinString PictureNameForScale(LPCWSTR name, UINT percent) {
  if (name == nullptr) return CSkinString();
  const size_t length = wcslen(name);
  size_t dot = length;
  for (size_t i = length; i > 0; --i) {
    const WCHAR ch = name[i - 1];
    // A dot in a folder name starts no extension: "a.b/logo" at 150 gives "a.b/logo@150".
    if (ch == L'\\' || ch == L'/') break;
    if (ch == L'.') {
      dot = i - 1;
      break;
    }
  }
  CSkinString scaled(name, static_cast<int>(dot));
  scaled += L"@";
  scaled += std::to_wstring(percent).c_str();
  scaled += name + dot;
  return scaled;
}

TPicturePart PicturePartAtScale(TImageInfo& image, const RECT& source, const CDpiScale& scale) {
  TPicturePart part;
  const bool whole = source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0;
  RECT pixels = whole ? RECT{0, 0, image.width, image.height} : image.scale.ScaleRect(source);
  if (pixels.right > image.width) pixels.right = image.width;
  if (pixels.bottom > image.height) pixels.bottom = image.height;
  part.bitmap = image.bitmap;
  part.source = pixels;
  if (image.scale == scale || image.bitmap == nullptr) return part;
  // The size the part takes at the scale: its size in 96-DPI units, scaled.
  const SIZE units = image.scale.Unscale(SIZE{pixels.right - pixels.left, pixels.bottom - pixels.top});
  // For example, 54 pixels of a 150 % picture are 36 units, so 72 pixels at 200 %.
  const SIZE size = scale.Scale(units);
  // Left and top were not clipped above; a negative one ends here, unresampled.
  if (size.cx <= 0 || size.cy <= 0 || pixels.left < 0 || pixels.top < 0 ||
      pixels.right <= pixels.left || pixels.bottom <= pixels.top) {
    return part;
  }
  if (HBITMAP resampled = image.scaledParts.Get(image.bitmap, pixels, size)) {
    part.bitmap = resampled;
    part.source = RECT{0, 0, size.cx, size.cy};
  }
  return part;
}

}  // namespace SkinUI
