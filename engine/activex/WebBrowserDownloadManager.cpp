#include "engine/activex/WebBrowserDownloadManager.h"

#include "engine/activex/WebBrowserUI.h"

namespace SkinUI {

CWebBrowserDownloadManager::CWebBrowserDownloadManager(CWebBrowserUI* pOwner) : m_pOwner(pOwner) {}

void CWebBrowserDownloadManager::Detach() { m_pOwner = nullptr; }

STDMETHODIMP_(ULONG) CWebBrowserDownloadManager::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&m_dwRef));
}

STDMETHODIMP_(ULONG) CWebBrowserDownloadManager::Release() {
  const LONG count = ::InterlockedDecrement(&m_dwRef);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

STDMETHODIMP CWebBrowserDownloadManager::QueryInterface(REFIID riid, LPVOID* ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (riid != IID_IUnknown && riid != __uuidof(IDownloadManager)) return E_NOINTERFACE;
  *ppvObject = static_cast<IDownloadManager*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP CWebBrowserDownloadManager::Download(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb,
                                                  LONG grfBINDF, BINDINFO* pBindInfo,
                                                  LPCOLESTR pszHeaders, LPCOLESTR pszRedir,
                                                  UINT uiCP) {
  if (m_pOwner == nullptr) return S_OK;
  return m_pOwner->Download(pmk, pbc, dwBindVerb, grfBINDF, pBindInfo, pszHeaders, pszRedir, uiCP);
}

}  // namespace SkinUI
