// Pages in the embedded system browser render in an old compatibility mode unless the
// program asks, per executable file name, for the newest standards mode.
#pragma once

#include <windows.h>

// The registry key (under HKEY_CURRENT_USER) that holds the per-program mode.
extern const wchar_t kBrowserEmulationKey[];
// The value that asks for the newest standards mode the system has (11001: Edge mode of
// the last browser engine of the system, whatever the page's doctype says).
constexpr DWORD kNewestStandardsMode = 11001;

// Sets the mode for the file name of the running executable; nothing else is written.
// False when the registry refuses (the pages then render in the old mode).
bool OptIntoNewestBrowserMode();
