// Reads image descriptions: either a bare picture name or key='value' pairs separated by
// spaces (file, res, restype, dest, source, corner, mask, fade, hole, xtiled, ytiled).
// The reader holds the drawing state; a description and then its modifier are read into
// the same state, and the caller draws whenever a picture is complete.
#pragma once

#include <functional>

#include "engine/core/DpiScale.h"
#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"

namespace SkinUI {

class SKINUI_API CImageDescription {
 public:
  typedef std::function<void(const CImageDescription&)> DrawCallback;

  // The initial state: the whole description as the picture name, the control rectangle
  // as destination, no source part, no corners, no mask, opaque, no hole, no tiling.
  // `scale` is the window's: a destination is given in 96-DPI units from the control's
  // corner and becomes device pixels by it (source and corners stay in 96-DPI units here;
  // the picture they belong to says what they are in its pixels).
  CImageDescription(LPCWSTR description, const RECT& rcItem,
                    const CDpiScale& scale = CDpiScale());

  // Reads one pass. Whenever a "file" or "restype" pair arrives while a picture is
  // pending, `drawPending` is called with the state as it stands before that pair.
  // Reading stops at the first malformed pair; the pairs before it stay applied.
  void Read(LPCWSTR text, const DrawCallback& drawPending);

  CSkinString imageName;
  CSkinString resourceType;
  RECT item;
  RECT dest;
  RECT source;
  RECT corners;
  DWORD mask;
  BYTE fade;
  bool hole;
  bool xtiled;
  bool ytiled;

 private:
  void Apply(LPCWSTR key, int keyLength, LPCWSTR value, int valueLength,
             const DrawCallback& drawPending);

  bool pending;
  CDpiScale lengthScale;
};

}  // namespace SkinUI
