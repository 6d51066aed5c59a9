// Pictures of a skin at a display scale. A skin may hold, beside a picture, the same picture
// drawn for a scale: its name with "@" and the scale in percent before the extension
// (loginBg.png, loginBg@150.png, loginBg@200.png). That picture is used at exactly that
// scale, its pixels standing for the 96-DPI units of the skin multiplied by the scale (the
// rule of DpiScale.h: source='27,0,54,27' at 150 % is the part at 41,0 of 41 x 41 pixels).
// At any other scale the picture is resampled with a smooth filter (PictureScaler.h), part
// by part as descriptions name them.
#pragma once

#include "engine/core/DpiScale.h"
#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/render/ImageInfo.h"

namespace SkinUI {

// The name of the picture drawn for `percent` beside the picture `name`: "@percent" before
// the extension (after the last "."), or at the end of a name without one.
SKINUI_API CSkinString PictureNameForScale(LPCWSTR name, UINT percent);

// What to draw for a part of a picture: a bitmap and the part of it, in its pixels.
struct TPicturePart {
  HBITMAP bitmap = nullptr;
  RECT source = {0, 0, 0, 0};
};

// The pixels that stand for `source` (in 96-DPI units; all zero for the whole picture) at
// `scale`: a part of the picture itself when it was made for that scale, else the part
// resampled to its size at the scale (made once and kept with the picture). Parts reaching
// past the picture are cut at its edges. Without memory for a resampled part, the
// picture's own part, which drawing then stretches.
SKINUI_API TPicturePart PicturePartAtScale(TImageInfo& image, const RECT& source,
                                           const CDpiScale& scale);

}  // namespace SkinUI
