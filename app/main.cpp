// The client's entry: configuration, the single-instance guard, the first window and the
// message loop.
#include "engine/core/SkinDefs.h"

#include "app/BrowserEmulation.h"
#include "app/ClientConfig.h"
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

int APIENTRY wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                      int /*nCmdShow*/) {
  // Before anything can load a library: none may come from the client's folder (where a
  // player's downloads land) or the current folder. The client imports only libraries the
  // system always takes from its own folder; the others are loaded from there at run time.
  RestrictLibrarySearchToSystem();
  ArmFirstPaintReport();
  ::CoInitialize(nullptr);
  ::OleInitialize(nullptr);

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
    ::OleUninitialize();
    ::CoUninitialize();
    return 0;
  }
  WindowImplBase::SetSkinFailureHandler(&ReleaseGuardBeforeSkinFailure, &guard);
  // Login and game pages render in the browser's newest standards mode.
  OptIntoNewestBrowserMode();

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
    // Painted now, before the loop: otherwise the web frame, shown above it while it was
    // created, is painted first, and its first layout makes the browser object and starts
    // the home page while the player still sees nothing.
    ::UpdateWindow(window);
    // Returns when the login window's destruction posts the quit message.
    CPaintManagerUI::MessageLoop();
    exitCode = 0;
  }

  WindowImplBase::SetSkinFailureHandler(nullptr, nullptr);
  guard.Release();
  ::OleUninitialize();
  ::CoUninitialize();
  return exitCode;
}
