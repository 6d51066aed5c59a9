// What the controls of one paint manager fall back on: the default text colours and the
// attribute lists that the skin's Default elements give per control tag. The first list
// given for a tag stays; later ones are discarded.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/StdStringPtrMap.h"

namespace SkinUI {

class CDefaultAttributes {
 public:
  CDefaultAttributes() = default;
  ~CDefaultAttributes();
  CDefaultAttributes(const CDefaultAttributes&) = delete;
  CDefaultAttributes& operator=(const CDefaultAttributes&) = delete;

  void Add(LPCWSTR tag, LPCWSTR attributeList);
  // The list of the tag; null when there is none.
  LPCWSTR Find(LPCWSTR tag) const;
  bool Remove(LPCWSTR tag);
  void RemoveAll();
  // Tag name to CSkinString list, owned by this object.
  const CStdStringPtrMap& Lists() const { return lists; }

  DWORD disabledColor = 0xFFA7A6AA;
  DWORD fontColor = 0xFF000000;
  DWORD linkFontColor = 0xFF0000FF;
  DWORD linkHoverFontColor = 0xFFD3215F;
  DWORD selectedBkColor = 0xFFBAE4FF;

 private:
  CStdStringPtrMap lists;
};

}  // namespace SkinUI
