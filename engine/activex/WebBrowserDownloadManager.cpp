/*
 * Forwards each download to the owning control while one is attached, under COM reference
 * counting. The count starts at one for the creator, and the last Release deletes the object, so
 * it can outlive the control. Detach must therefore run before the control is destroyed.
 */
#include "engine/activex/WebBrowserDownloadManager.h"

#include "engine/activex/WebBrowserUI.h"

namespace SkinUI {

CWebBrowserDownloadManager::CWebBrowserDownloadManager(CWebBrowserUI* pOwner) : owner(pOwner) {}

void CWebBrowserDownloadManager::Detach() { owner = nullptr; }

STDMETHODIMP_(ULONG) CWebBrowserDownloadManager::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CWebBrowserDownloadManager::Release() {
  // The count is kept in a local because no member may be touched after the delete.
  const LONG count = ::InterlockedDecrement(&refCount);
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
  if (owner == nullptr) return S_OK;
  return owner->Download(pmk, pbc, dwBindVerb, grfBINDF, pBindInfo, pszHeaders, pszRedir, uiCP);
}

}  // namespace SkinUI
