// Owns one icon made for this program (not a shared one) and destroys it when replaced or
// when it goes out of scope.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class COwnedIcon {
 public:
  COwnedIcon() = default;
  ~COwnedIcon() { Reset(); }
  COwnedIcon(const COwnedIcon&) = delete;
  COwnedIcon& operator=(const COwnedIcon&) = delete;

  HICON Get() const { return icon; }
  void Reset(HICON replacement = nullptr) {
    if (icon != nullptr && icon != replacement) ::DestroyIcon(icon);
    icon = replacement;
  }

 private:
  HICON icon = nullptr;
};

}  // namespace SkinUI
