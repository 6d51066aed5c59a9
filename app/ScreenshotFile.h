// Where the game window's screenshots go: <Pictures>\<client name>\<date>-<time>.png, for
// example "C:\Users\Ann\Pictures\星河征途\20270104-153012.png". A second picture within the
// same second gets "-2", the next "-3", and so on: a file that is there is never replaced.
#pragma once

#include <windows.h>

#include <string>

// The folder's name made from the client name: one component of a path that the file system
// takes as it is. Characters that no file name may hold (\ / : * ? " < > | and control
// characters) become "_", spaces and dots at the end go, a device name (CON, NUL, COM1, ...,
// with or without an extension) gets a "_" after it, before any extension ("nul.txt" becomes
// "nul_.txt"), and it is cut to 120 characters; a name
// that leaves nothing becomes "MicroClient". So "Global\Northwind" becomes "Global_Northwind"
// and ".." becomes "MicroClient": nothing the configuration says can lead outside the
// Pictures folder.
std::wstring ScreenshotFolderName(const wchar_t* clientName);

// "yyyymmdd-hhmmss.png" for the first try (`attempt` 1), "yyyymmdd-hhmmss-N.png" for try N.
std::wstring ScreenshotFileName(const SYSTEMTIME& time, int attempt);

// The player's Pictures folder followed by the folder name for `clientName`; empty when the
// system names no Pictures folder.
std::wstring ScreenshotFolder(const wchar_t* clientName);

// Writes `bytes` to a new file in `folder` (made if it is missing) named for `time`, taking the
// next free name when one is there already. The full path of the file written, or empty with
// `error` set to the system's error code; a file that could not be written whole is removed.
std::wstring SaveScreenshotFile(const std::wstring& folder, const SYSTEMTIME& time,
                                const std::string& bytes, DWORD& error);
