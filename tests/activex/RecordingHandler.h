// A CWebBrowserEventHandler that records every call it gets, answers each document host
// call with a result of its own (so a test can tell a forwarded answer from the control's
// default), and can cancel navigations.
#pragma once

#include <string>
#include <vector>

#include "engine/activex/WebBrowserEventHandler.h"

namespace activextest {

class RecordingHandler : public SkinUI::CWebBrowserEventHandler {
 public:
  // What each document host operation answers: a success code unique to the operation.
  static HRESULT ResultOf(const std::string& operation);

  std::vector<std::string> calls;       // operation names, in order
  std::vector<std::wstring> addresses;  // of BeforeNavigate2, NavigateError, NavigateComplete2
  std::wstring controlName;             // of NavigateComplete2
  std::wstring cancelContaining;        // BeforeNavigate2 cancels addresses containing this
  DWORD lastDword = 0;                  // the first DWORD or BOOL argument of the last call
  const void* lastPointer = nullptr;    // the first pointer argument of the last call
  LONG lastCommand = 0;
  VARIANT_BOOL lastEnabled = VARIANT_FALSE;
  DWORD newWindowFlags = 0;
  std::wstring newWindowUrl;
  std::wstring newWindowContext;

  void BeforeNavigate2(IDispatch* pDisp, VARIANT*& url, VARIANT*& Flags, VARIANT*& TargetFrameName,
                       VARIANT*& PostData, VARIANT*& Headers, VARIANT_BOOL*& Cancel) override;
  void NavigateError(IDispatch* pDisp, VARIANT*& url, VARIANT*& TargetFrameName,
                     VARIANT*& StatusCode, VARIANT_BOOL*& Cancel) override;
  void NavigateComplete2(IDispatch* pDisp, VARIANT*& url, SkinUI::CSkinString name) override;
  void ProgressChange(LONG nProgress, LONG nProgressMax) override;
  void NewWindow3(IDispatch** pDisp, VARIANT_BOOL*& Cancel, DWORD dwFlags, BSTR bstrUrlContext,
                  BSTR bstrUrl) override;
  void CommandStateChange(long Command, VARIANT_BOOL Enable) override;
  HRESULT ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                          IDispatch* pDispatchObjectHit) override;
  HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo) override;
  HRESULT ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                 IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
                 IOleInPlaceUIWindow* pDoc) override;
  HRESULT HideUI() override;
  HRESULT UpdateUI() override;
  HRESULT EnableModeless(BOOL fEnable) override;
  HRESULT OnDocWindowActivate(BOOL fActivate) override;
  HRESULT OnFrameWindowActivate(BOOL fActivate) override;
  HRESULT ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                       BOOL fFrameWindow) override;
  HRESULT TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID) override;
  HRESULT GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) override;
  HRESULT GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget) override;
  HRESULT GetExternal(IDispatch** ppDispatch) override;
  HRESULT TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut) override;
  HRESULT FilterDataObject(IDataObject* pDO, IDataObject** ppDORet) override;
  HRESULT Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                   BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir,
                   UINT uiCP) override;

 private:
  HRESULT Record(const std::string& operation, DWORD dword, const void* pointer);
};

}  // namespace activextest
