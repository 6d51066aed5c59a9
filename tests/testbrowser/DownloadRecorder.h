// A download manager for the tests: records the address of every download handed to it and
// answers with a result the test chooses.
#pragma once

#include <windows.h>
#include <downloadmgr.h>

#include <string>
#include <vector>

namespace browsertest {

class CDownloadRecorder : public IDownloadManager {
 public:
  CDownloadRecorder() = default;
  virtual ~CDownloadRecorder() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(::InterlockedDecrement(&m_refs)); }
  HRESULT STDMETHODCALLTYPE Download(IMoniker* moniker, IBindCtx* context, DWORD verb, LONG flags, BINDINFO* info,
                                     LPCOLESTR headers, LPCOLESTR redirect, UINT codePage) override;

  LONG References() const { return m_refs; }

  HRESULT answer = S_OK;
  std::vector<std::wstring> urls;
  std::vector<std::wstring> headers;

 private:
  LONG m_refs = 1;
};

}  // namespace browsertest
