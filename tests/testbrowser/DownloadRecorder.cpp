/*
 * Answers the recorder's interface lookup and its download call, which fetches nothing: it notes
 * the address and headers and returns the result the test chose.
 */
#include "testbrowser/DownloadRecorder.h"

namespace browsertest {

namespace {
const GUID kIidDownloadManager = {0x988934a4, 0x064b, 0x11d3, {0xbb, 0x80, 0x00, 0x10, 0x4b, 0x35, 0xe7, 0xf9}};
}  // namespace

HRESULT STDMETHODCALLTYPE CDownloadRecorder::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidDownloadManager)) {
    *out = static_cast<IDownloadManager*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CDownloadRecorder::Download(IMoniker* moniker, IBindCtx* context, DWORD, LONG, BINDINFO*,
                                                     LPCOLESTR given, LPCOLESTR, UINT) {
  std::wstring url;
  LPOLESTR name = nullptr;
  if (moniker != nullptr && SUCCEEDED(moniker->GetDisplayName(context, nullptr, &name)) && name != nullptr) {
    url = name;
    ::CoTaskMemFree(name);
  }
  // Both lists grow on every call, with an empty string where no address or headers were given, so
  // equal indexes belong to one download.
  urls.push_back(url);
  headers.push_back(given != nullptr ? given : L"");
  return answer;
}

}  // namespace browsertest
