// The dialog builder's callback for a preview: a skin may come from anywhere, and an
// ActiveX control runs what the document names (its "modulename" is a library loaded into
// the process, its "clsid" any registered COM class). Every control that would host an
// ActiveX object, whatever tag, spelling or included document it came from, is decided on
// here, on the control the builder made, and replaced by a stand-in before it gets any
// attribute, so nothing named by a document is ever loaded or created.
#pragma once

#include "engine/core/UIEvents.h"

class PreviewBuilderCallback : public SkinUI::IDialogBuilderCallback {
 public:
  // No tag beyond the builder's own: a preview builds what the client builds.
  SkinUI::CControlUI* CreateControl(LPCWSTR pstrClass) override;
  SkinUI::CControlUI* ReviewControl(LPCWSTR pstrClass, SkinUI::CControlUI* pControl) override;
};
