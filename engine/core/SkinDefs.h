// Common definitions of the SkinUI engine: the Windows headers it builds on.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <ole2.h>
#include <tchar.h>
#include <cstddef>

// The engine's classes are linked into the executable; nothing is exported by name.
#define SKINUI_API

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

}  // namespace SkinUI
