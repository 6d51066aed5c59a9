// Libraries loaded at run time come from the system folder only. The application's own
// folder (a download folder, as often as not) and the current folder are searched before
// the system folder by default, so a file planted there under a system library's name
// would otherwise run inside the client.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// Restricts the process's library search to the system folder; the client's entry calls it
// before anything else. Where the system lacks SetDefaultDllDirectories (Windows 7 without
// its update KB2533623) the current folder is at least dropped from the search, and false
// is answered.
SKINUI_API bool RestrictLibrarySearchToSystem();

// Loads a library of the system folder by its bare file name (such as L"msimg32.dll"):
// searched in the system folder only, or, where the system does not offer that search, by
// its full path there. Null when it cannot be loaded.
SKINUI_API HMODULE LoadSystemLibrary(LPCWSTR name);

}  // namespace SkinUI
