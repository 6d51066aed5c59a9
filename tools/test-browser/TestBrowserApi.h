// What a program needs to use the test browser object (testbrowser.dll): its class identifier
// and the extra exports its tests read. The object stands in for the system web browser
// object where that has no HTML engine (under Wine), so it also answers when COM asks the DLL
// for CLSID_WebBrowser {8856F961-340A-11D0-A96B-00C04FD705A2}.
//
// Exports (undecorated): DllGetClassObject, DllCanUnloadNow, DllRegisterServer,
// DllUnregisterServer (the DLL's own class identifier under HKLM\Software\Classes\CLSID),
// TestBrowserLiveObjects.
#pragma once

#include <windows.h>

#include <guiddef.h>

// {AA331FAE-739F-4D45-9282-9587EACA3270}
static const GUID CLSID_TestBrowser = {0xaa331fae, 0x739f, 0x4d45, {0x92, 0x82, 0x95, 0x87, 0xea, 0xca, 0x32, 0x70}};

#define TESTBROWSER_CLSID_TEXT L"{AA331FAE-739F-4D45-9282-9587EACA3270}"

// How many of the DLL's objects (browsers, documents, frames, elements, factories, event
// objects, connection points) and loading threads are alive, and how many server locks are
// held. DllCanUnloadNow answers S_OK exactly when this is 0.
typedef LONG(WINAPI* TestBrowserLiveObjectsProc)();

// Titles of the windows the object opens itself (non-modal, owned by no one, found with
// FindWindowW(nullptr, title)); each closes on Escape, Enter or its button, and all of a
// browser's windows close with the browser.
#define TESTBROWSER_SCRIPT_ERROR_TITLE L"Script error"
#define TESTBROWSER_DOWNLOAD_TITLE L"File Download"
#define TESTBROWSER_CONTEXT_MENU_TITLE L"Context menu"
