// The tests' own ActiveX object, in a module of its own (activex_test_object.dll): an
// object without a window that draws a solid rectangle through the host, answers hit tests
// inside its rectangle and records what the host does to it. The tests load the module by
// path (the `modulename` attribute) or through a registration they write themselves.
#pragma once

#include <windows.h>

namespace testobject {

// The class the module serves: {5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}.
const CLSID kClsidWindowless = {
    0x5b7f2c34, 0x8e1a, 0x4c55, {0x9b, 0x0e, 0x6d, 0x2a, 0x41, 0xc7, 0xe9, 0x01}};
// A class nobody serves: {5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E902}.
const CLSID kClsidUnknown = {
    0x5b7f2c34, 0x8e1a, 0x4c55, {0x9b, 0x0e, 0x6d, 0x2a, 0x41, 0xc7, 0xe9, 0x02}};
const wchar_t kProgId[] = L"SkinUITests.Windowless";
// What Draw paints, as GDI takes it (0x00BBGGRR): orange.
const COLORREF kDrawColor = RGB(0xFF, 0x80, 0x00);
// What the object answers from OnWindowMessage for a message it takes.
const LRESULT kMessageResult = 42;

// What the object saw. One record for the object made last.
struct ObjectLog {
  int initNew;
  int setClientSiteWithSite;
  int setClientSiteNull;
  int closeCalls;
  int setSiteWithSite;
  int setSiteNull;
  int draws;
  RECT lastDrawBounds;
  RECT objectRect;
  SIZEL extent;
  HRESULT activateResult;  // of the site's OnInPlaceActivateEx
  HRESULT contextResult;   // of the site's GetWindowContext
  HWND siteWindow;         // the site's GetWindow
  HWND frameWindow;        // the frame's GetWindow
  OLEINPLACEFRAMEINFO frameInfo;
  UINT messages[64];
  int messageCount;
  wchar_t hostName[32];
};

}  // namespace testobject

// Exports besides the class factory, looked up with GetProcAddress.
extern "C" {
typedef LONG(WINAPI* TestObjectsAliveProc)();
typedef testobject::ObjectLog*(WINAPI* TestObjectLastLogProc)();
typedef LONG(WINAPI* TestObjectsMadeProc)();
typedef void(WINAPI* TestObjectSetInitNewResultProc)(HRESULT);
}
