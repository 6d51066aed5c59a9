// The download manager a web browser control hands to its browser through QueryService: it
// passes every download to the control's Download. The browser may keep it longer than the
// control lives, so the control detaches it when it goes; a detached manager takes every
// download and drops it.
#pragma once

#include <downloadmgr.h>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CWebBrowserUI;

class SKINUI_API CWebBrowserDownloadManager final : public IDownloadManager {
 public:
  explicit CWebBrowserDownloadManager(CWebBrowserUI* pOwner);
  CWebBrowserDownloadManager(const CWebBrowserDownloadManager&) = delete;
  CWebBrowserDownloadManager& operator=(const CWebBrowserDownloadManager&) = delete;

  void Detach();

  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(QueryInterface)(REFIID riid, LPVOID* ppvObject) override;
  STDMETHOD(Download)(IMoniker* pmk, IBindCtx* pbc, DWORD dwBindVerb, LONG grfBINDF,
                      BINDINFO* pBindInfo, LPCOLESTR pszHeaders, LPCOLESTR pszRedir,
                      UINT uiCP) override;

 private:
  ~CWebBrowserDownloadManager() = default;

  LONG refCount = 1;
  CWebBrowserUI* owner;
};

}  // namespace SkinUI
