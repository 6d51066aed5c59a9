/*
 * Writes down each callback it receives so that tests can check what the control passed on. The
 * callbacks go through Record, which appends the name, overwrites the last number and pointer, and
 * yields a result derived from the name. The navigation events also keep addresses, and two events
 * can cancel through their by-reference flag.
 */
#include "activex/RecordingHandler.h"

namespace activextest {

namespace {

// Gives an empty string for a missing VARIANT, another type or a null BSTR, so an address is
// recorded for every navigation event and the list stays in step with the calls.
std::wstring AddressOf(const VARIANT* url) {
  if (url == nullptr || V_VT(url) != VT_BSTR || V_BSTR(url) == nullptr) return L"";
  return V_BSTR(url);
}

}  // namespace

HRESULT RecordingHandler::ResultOf(const std::string& operation) {
  // A success code of its own for each name: 0x00040000 plus a small hash.
  unsigned hash = 0;
  // For "ab" this gives 97 * 31 + 98 = 3105, or 0x0C21, and so the result 0x00040C21. The top bit
  // stays clear, so SUCCEEDED holds for every name. Only the low 16 bits of the hash are kept, so
  // two names could in principle share a code.
  for (char c : operation) hash = hash * 31 + static_cast<unsigned char>(c);
  return static_cast<HRESULT>(0x00040000u | (hash & 0xFFFFu));
}

HRESULT RecordingHandler::Record(const std::string& operation, DWORD dword, const void* pointer) {
  // The list grows until a test clears it, while the number and the pointer describe the latest
  // call only.
  calls.push_back(operation);
  lastDword = dword;
  lastPointer = pointer;
  return ResultOf(operation);
}

void RecordingHandler::BeforeNavigate2(IDispatch* pDisp, VARIANT*& url, VARIANT*&, VARIANT*&,
                                       VARIANT*&, VARIANT*&, VARIANT_BOOL*& Cancel) {
  Record("BeforeNavigate2", 0, pDisp);
  const std::wstring address = AddressOf(url);
  addresses.push_back(address);
  // The empty check matters: every string contains the empty one, so without it each navigation
  // would be cancelled.
  if (!cancelContaining.empty() && address.find(cancelContaining) != std::wstring::npos &&
      Cancel != nullptr) {
    *Cancel = VARIANT_TRUE;
  }
}

void RecordingHandler::NavigateError(IDispatch* pDisp, VARIANT*& url, VARIANT*&,
                                     VARIANT*& StatusCode, VARIANT_BOOL*&) {
  // The status is taken only from a VT_I4; anything else counts as 0. A negative code keeps its
  // bits when stored as a DWORD.
  Record(
      "NavigateError",
      StatusCode != nullptr && V_VT(StatusCode) == VT_I4 ? static_cast<DWORD>(V_I4(StatusCode)) : 0,
      pDisp);
  addresses.push_back(AddressOf(url));
}

void RecordingHandler::NavigateComplete2(IDispatch* pDisp, VARIANT*& url,
                                         SkinUI::CSkinString name) {
  Record("NavigateComplete2", 0, pDisp);
  addresses.push_back(AddressOf(url));
  controlName = name.GetData();
}

void RecordingHandler::ProgressChange(LONG, LONG) { Record("ProgressChange", 0, nullptr); }

void RecordingHandler::NewWindow3(IDispatch** pDisp, VARIANT_BOOL*& Cancel, DWORD dwFlags,
                                  BSTR bstrUrlContext, BSTR bstrUrl) {
  Record("NewWindow3", dwFlags, pDisp);
  newWindowFlags = dwFlags;
  // A null BSTR is a valid way to pass an empty string, but a wide string cannot be made from a
  // null pointer.
  newWindowUrl = bstrUrl != nullptr ? bstrUrl : L"";
  newWindowContext = bstrUrlContext != nullptr ? bstrUrlContext : L"";
  // Every new window is refused, and none is offered through pDisp.
  if (Cancel != nullptr) *Cancel = VARIANT_TRUE;
}

void RecordingHandler::CommandStateChange(long Command, VARIANT_BOOL Enable) {
  Record("CommandStateChange", static_cast<DWORD>(Command), nullptr);
  lastCommand = Command;
  lastEnabled = Enable;
}

HRESULT RecordingHandler::ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown*, IDispatch*) {
  return Record("ShowContextMenu", dwID, pptPosition);
}

// The control answers this one itself, so an entry with this name in the list means it was
// forwarded by mistake.
HRESULT RecordingHandler::GetHostInfo(DOCHOSTUIINFO* pInfo) {
  return Record("GetHostInfo", 0, pInfo);
}

HRESULT RecordingHandler::ShowUI(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
                                 IOleCommandTarget*, IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
  return Record("ShowUI", dwID, pActiveObject);
}

HRESULT RecordingHandler::HideUI() { return Record("HideUI", 0, nullptr); }

HRESULT RecordingHandler::UpdateUI() { return Record("UpdateUI", 0, nullptr); }

HRESULT RecordingHandler::EnableModeless(BOOL fEnable) {
  return Record("EnableModeless", static_cast<DWORD>(fEnable), nullptr);
}

HRESULT RecordingHandler::OnDocWindowActivate(BOOL fActivate) {
  return Record("OnDocWindowActivate", static_cast<DWORD>(fActivate), nullptr);
}

HRESULT RecordingHandler::OnFrameWindowActivate(BOOL fActivate) {
  return Record("OnFrameWindowActivate", static_cast<DWORD>(fActivate), nullptr);
}

HRESULT RecordingHandler::ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow*, BOOL fFrameWindow) {
  return Record("ResizeBorder", static_cast<DWORD>(fFrameWindow), prcBorder);
}

HRESULT RecordingHandler::TranslateAccelerator(LPMSG lpMsg, const GUID*, DWORD nCmdID) {
  return Record("TranslateAccelerator", nCmdID, lpMsg);
}

HRESULT RecordingHandler::GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw) {
  return Record("GetOptionKeyPath", dw, pchKey);
}

HRESULT RecordingHandler::GetDropTarget(IDropTarget* pDropTarget, IDropTarget**) {
  return Record("GetDropTarget", 0, pDropTarget);
}

// Like the other overrides with an out pointer, this leaves the target untouched; only the address
// of the caller's pointer is recorded.
HRESULT RecordingHandler::GetExternal(IDispatch** ppDispatch) {
  return Record("GetExternal", 0, ppDispatch);
}

HRESULT RecordingHandler::TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR**) {
  return Record("TranslateUrl", dwTranslate, pchURLIn);
}

HRESULT RecordingHandler::FilterDataObject(IDataObject* pDO, IDataObject**) {
  return Record("FilterDataObject", 0, pDO);
}

// The verb is kept as the number, which lets a test tell a GET from a POST.
HRESULT RecordingHandler::Download(IMoniker* pmk, IBindCtx*, DWORD dwBindVerb, LONG, BINDINFO*,
                                   LPCOLESTR, LPCOLESTR, UINT) {
  return Record("Download", dwBindVerb, pmk);
}

}  // namespace activextest
