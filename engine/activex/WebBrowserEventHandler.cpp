/*
 * Supplies the default answers for a window that listens to a web browser control. The navigation
 * events do nothing, and the document host calls return fixed codes without touching their out
 * pointers. The codes carry the meaning, since the control hands them straight back to the
 * browser: an override has to choose between S_OK, S_FALSE and E_NOTIMPL with care.
 */
#include "engine/activex/WebBrowserEventHandler.h"

namespace SkinUI {

CWebBrowserEventHandler::CWebBrowserEventHandler() {}

CWebBrowserEventHandler::~CWebBrowserEventHandler() {}

// Cancel is left as it came, so the navigation goes ahead.
void CWebBrowserEventHandler::BeforeNavigate2(IDispatch* /*pDisp*/, VARIANT*& /*url*/,
                                              VARIANT*& /*Flags*/, VARIANT*& /*TargetFrameName*/,
                                              VARIANT*& /*PostData*/, VARIANT*& /*Headers*/,
                                              VARIANT_BOOL*& /*Cancel*/) {}

void CWebBrowserEventHandler::NavigateError(IDispatch* /*pDisp*/, VARIANT*& /*url*/,
                                            VARIANT*& /*TargetFrameName*/, VARIANT*& /*StatusCode*/,
                                            VARIANT_BOOL*& /*Cancel*/) {}

void CWebBrowserEventHandler::NavigateComplete2(IDispatch* /*pDisp*/, VARIANT*& /*url*/,
                                                CSkinString /*controlName*/) {}

void CWebBrowserEventHandler::ProgressChange(LONG /*nProgress*/, LONG /*nProgressMax*/) {}

// Neither Cancel nor the out pointer is written, so the new window is not stopped here.
void CWebBrowserEventHandler::NewWindow3(IDispatch** /*pDisp*/, VARIANT_BOOL*& /*Cancel*/,
                                         DWORD /*dwFlags*/, BSTR /*bstrUrlContext*/,
                                         BSTR /*bstrUrl*/) {}

void CWebBrowserEventHandler::CommandStateChange(long /*Command*/, VARIANT_BOOL /*Enable*/) {}

HRESULT CWebBrowserEventHandler::ShowContextMenu(DWORD /*dwID*/, POINT* /*pptPosition*/,
                                                 IUnknown* /*pCommandTarget*/,
                                                 IDispatch* /*pDispatchObjectHit*/) {
  // An override that wants the browser's own menu returns S_FALSE instead.
  return S_OK;
}

HRESULT CWebBrowserEventHandler::GetHostInfo(DOCHOSTUIINFO* pInfo) {
  // The flag is added with OR, so flags already set in the structure stay.
  if (pInfo != nullptr) pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
  return S_OK;
}

HRESULT CWebBrowserEventHandler::ShowUI(DWORD /*dwID*/, IOleInPlaceActiveObject* /*pActiveObject*/,
                                        IOleCommandTarget* /*pCommandTarget*/,
                                        IOleInPlaceFrame* /*pFrame*/,
                                        IOleInPlaceUIWindow* /*pDoc*/) {
  // S_FALSE says that the host put up no menus or toolbars of its own, which leaves the browser to
  // show its own.
  return S_FALSE;
}

HRESULT CWebBrowserEventHandler::HideUI() { return S_OK; }

HRESULT CWebBrowserEventHandler::UpdateUI() { return S_OK; }

HRESULT CWebBrowserEventHandler::EnableModeless(BOOL /*fEnable*/) { return S_OK; }

HRESULT CWebBrowserEventHandler::OnDocWindowActivate(BOOL /*fActivate*/) { return S_OK; }

HRESULT CWebBrowserEventHandler::OnFrameWindowActivate(BOOL /*fActivate*/) { return S_OK; }

HRESULT CWebBrowserEventHandler::ResizeBorder(LPCRECT /*prcBorder*/,
                                              IOleInPlaceUIWindow* /*pUIWindow*/,
                                              BOOL /*fFrameWindow*/) {
  return S_OK;
}

HRESULT CWebBrowserEventHandler::TranslateAccelerator(LPMSG /*lpMsg*/,
                                                      const GUID* /*pguidCmdGroup*/,
                                                      DWORD /*nCmdID*/) {
  // S_FALSE means the key was not consumed, so the browser goes on to process it.
  return S_FALSE;
}

HRESULT CWebBrowserEventHandler::GetOptionKeyPath(LPOLESTR* /*pchKey*/, DWORD /*dw*/) {
  return S_OK;
}

HRESULT CWebBrowserEventHandler::GetDropTarget(IDropTarget* /*pDropTarget*/,
                                               IDropTarget** /*ppDropTarget*/) {
  // The failure code says there is no replacement, and the browser keeps the drop target it
  // offered.
  return E_NOTIMPL;
}

HRESULT CWebBrowserEventHandler::GetExternal(IDispatch** /*ppDispatch*/) { return E_NOTIMPL; }

HRESULT CWebBrowserEventHandler::TranslateUrl(DWORD /*dwTranslate*/, OLECHAR* /*pchURLIn*/,
                                              OLECHAR** /*ppchURLOut*/) {
  return S_OK;
}

HRESULT CWebBrowserEventHandler::FilterDataObject(IDataObject* /*pDO*/, IDataObject** /*ppDORet*/) {
  return S_OK;
}

HRESULT CWebBrowserEventHandler::Download(IMoniker* /*pmk*/, IBindCtx* /*pbc*/,
                                          DWORD /*dwBindVerb*/, LONG /*grfBINDF*/,
                                          BINDINFO* /*pBindInfo*/, LPCOLESTR /*pszHeaders*/,
                                          LPCOLESTR /*pszRedir*/, UINT /*uiCP*/) {
  // Success tells the browser that the download has been taken over. An override that wants the
  // data has to fetch it through the moniker itself.
  return S_OK;
}

}  // namespace SkinUI
