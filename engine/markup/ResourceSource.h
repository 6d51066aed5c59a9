// Where the process reads skins and Windows resources from: the application instance, the
// module that holds the resources, the resource folder, the skin archive in use (a file
// below the folder, held open or opened for each read, or a block of memory), and the
// control plug-ins the dialog builder may call. One setting for the whole process; the
// paint manager answers the same settings through its own static operations.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/core/StdPtrArray.h"
#include "engine/markup/ZipArchive.h"

namespace SkinUI {

// Entry point that a control plug-in module exports as "CreateControl": a C function with
// the C calling convention, which is what a plug-in built by any compiler exports.
typedef CControlUI*(__cdecl* LPCREATECONTROL)(LPCWSTR pstrType);

class SKINUI_API CResourceSource {
 public:
  CResourceSource() = delete;

  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE hInst);
  // The instance's folder, ending in a back slash; empty without an instance.
  static CSkinString GetInstancePath();
  static CSkinString GetCurrentPath();
  static void SetCurrentPath(LPCWSTR pStrPath);
  // The module that holds the resources; the instance when none is set.
  static HINSTANCE GetResourceDll();
  static void SetResourceDll(HINSTANCE hInst);
  // The resource folder, empty or ending in a slash.
  static const CSkinString& GetResourcePath();
  static void SetResourcePath(LPCWSTR pStrPath);
  static const CSkinString& GetResourceZip();
  static bool IsCachedResourceZip();
  static HZIPARCHIVE GetResourceZipHandle();
  // An archive file below the resource folder; held open when `bCachedResourceZip`.
  static void SetResourceZip(LPCWSTR pstrZip, bool bCachedResourceZip = false);
  // An archive in memory, read in place: the block must outlive its use. The first one
  // stays in use for the rest of the process.
  static void SetResourceZip(LPVOID pVoid, unsigned int len);
  // Closes the archive held open.
  static void CloseResourceZip();

  // A module that exports "CreateControl" joins the plug-ins and stays loaded.
  static bool LoadPlugin(LPCWSTR pstrModuleName);
  static CStdPtrArray* GetPlugins();

  // The settings themselves, public so that tests can save and restore them.
  static HINSTANCE m_hInstance;
  static HINSTANCE m_hResourceInstance;
  static CSkinString m_pStrResourcePath;
  static CSkinString m_pStrResourceZip;
  static bool m_bCachedResourceZip;
  static HZIPARCHIVE m_hResourceZip;
  static CStdPtrArray m_aPlugins;  // the plug-ins' CreateControl entries, in load order
};

}  // namespace SkinUI
