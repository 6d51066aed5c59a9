#include "tools/skin-preview/PreviewBuilderCallback.h"

#include "engine/controls/ControlUI.h"
#include "tools/skin-preview/ActiveXStandInUI.h"

SkinUI::CControlUI* PreviewBuilderCallback::CreateControl(LPCWSTR /*pstrClass*/) { return nullptr; }

SkinUI::CControlUI* PreviewBuilderCallback::ReviewControl(LPCWSTR /*pstrClass*/,
                                                          SkinUI::CControlUI* pControl) {
  // Every ActiveX host answers for the interface, the web browser control among them.
  if (pControl->GetInterface(L"ActiveX") == nullptr) return pControl;
  return new CActiveXStandInUI;
}
