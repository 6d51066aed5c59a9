// Points the process-wide resource folder elsewhere for the length of a scope and puts the
// previous folder back on every way out, a failed assertion's early return included.
#pragma once

#include <string>

#include "engine/core/SkinString.h"
#include "engine/window/PaintManagerUI.h"

namespace testsupport {

class CResourcePathScope {
 public:
  explicit CResourcePathScope(const std::wstring& path)
      : m_saved(SkinUI::CPaintManagerUI::GetResourcePath()) {
    SkinUI::CPaintManagerUI::SetResourcePath(path.c_str());
  }
  ~CResourcePathScope() { SkinUI::CPaintManagerUI::SetResourcePath(m_saved); }
  CResourcePathScope(const CResourcePathScope&) = delete;
  CResourcePathScope& operator=(const CResourcePathScope&) = delete;

 private:
  SkinUI::CSkinString m_saved;
};

}  // namespace testsupport
