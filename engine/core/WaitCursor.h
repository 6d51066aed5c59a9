// Shows the wait cursor for the lifetime of the object.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 protected:
  HCURSOR origCursor;
};

}  // namespace SkinUI
