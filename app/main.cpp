// The client's entry: configuration, the single-instance guard, the first window and the
// message loop.
#include "engine/core/SkinDefs.h"

#include "app/BrowserEmulation.h"
#include "app/ClientConfig.h"
#include "app/ClientWindows.h"
#include "app/FirstPaintReport.h"
#include "app/InstanceActivation.h"
#include "app/InstanceGuard.h"
#include "app/LoginWindowAccess.h"
#include "app/MicroClientLogin.h"
#include "engine/core/SystemLibrary.h"
#include "engine/markup/Markup.h"
#include "engine/window/PaintManagerUI.h"

using namespace SkinUI;

namespace {

// A login window that cannot be built ends the process with the engine's failure box; the
// name is let go first, so that the player's next start is not told that a client runs.
void CALLBACK ReleaseGuardBeforeSkinFailure(void* guard) {
  static_cast<InstanceGuard*>(guard)->Release();
}

}  // namespace

// The player waits for the login window's picture first and its page second: nothing the
// first picture does not need runs before it. COM and OLE (and the libraries they come
// from), the browser's mode and the web login frame's browser object with the home page
// come right after it; the common controls with the first tooltip; the game window's
// pictures, GDI+ and the tray with the game window.
int APIENTRY wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                      int /*nCmdShow*/) {
  // Before anything can load a library: none may come from the client's folder (where a
  // player's downloads land) or the current folder. The client imports only libraries the
  // system always takes from its own folder; the others are loaded from there at run time.
  RestrictLibrarySearchToSystem();
  ArmFirstPaintReport();

  // The executable is both the instance and the module that holds every resource.
  CPaintManagerUI::SetInstance(hInstance);
  CPaintManagerUI::SetResourceDll(hInstance);

  // A missing or broken configuration leaves the record with its empty values.
  CMarkup markup;
  ClientConfig& config = GetClientConfig();
  LoadClientConfigResource(CPaintManagerUI::GetResourceDll(), markup, config);

  CMicroClientLogin* login = GetLoginWindow();
  if (login == nullptr) return -1;

  // One instance per client name: the named mutex marks a running instance. Where the
  // system would make the guard under no name at all, the client runs unguarded: the player
  // still gets the client.
  InstanceGuard guard;
  if (guard.Acquire(config.clientName.GetData()) == InstanceGuard::kAlreadyRunning) {
    ::MessageBoxW(nullptr, L"微端已经运行了。", L"提示", MB_ICONINFORMATION);
    // The player wanted the client: the running one comes to the front.
    AskRunningInstanceToShow(config.clientName);
    return 0;
  }
  WindowImplBase::SetSkinFailureHandler(&ReleaseGuardBeforeSkinFailure, &guard);

  // The window sizes itself while it is created; it is centred and shown afterwards.
  const DWORD kLoginWindowStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                  WS_CAPTION | WS_SYSMENU;
  HWND window = login->Create(nullptr, L"Varnholm", kLoginWindowStyle, 0, 0, 0, 0, 0, nullptr);
  int exitCode = -1;
  // Without a window nothing would ever post the quit message: the loop is not entered, and
  // the object (which may already have deleted itself) is not touched again.
  if (window != nullptr) {
    login->CenterWindow();
    ::ShowWindow(window, SW_SHOWNORMAL);
    // The first picture, painted now. The web login frame, made and shown while the window
    // was created, has not been painted yet: its first paint makes its browser object, which
    // needs COM and OLE.
    ::UpdateWindow(window);
    ::CoInitialize(nullptr);
    ::OleInitialize(nullptr);
    // Login and game pages render in the browser's newest standards mode, which the browser
    // reads when it is made.
    OptIntoNewestBrowserMode();
    GetClientWindows().StartWebFrame();
    // Returns when the login window's destruction posts the quit message.
    CPaintManagerUI::MessageLoop();
    exitCode = 0;
    ::OleUninitialize();
    ::CoUninitialize();
  }

  WindowImplBase::SetSkinFailureHandler(nullptr, nullptr);
  guard.Release();
  return exitCode;
}
