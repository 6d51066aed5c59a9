#include "app/ClientWindows.h"

#include <cwchar>
#include <new>

#include "app/ClientConfig.h"
#include "app/GameAddress.h"
#include "app/MicroClientLogin.h"
#include "app/MircroClientPlayFrame.h"
#include "app/MircroClientWebFrame.h"

using SkinUI::CDpiScale;
using SkinUI::CSkinString;

namespace {

// WS_POPUP, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_CAPTION and WS_SYSMENU; the
// frame takes the caption away again when it is created.
const DWORD kWebFrameStyle = 0x96C80000;
// The style of the game window: visible, with the overlapped window's frame.
const DWORD kGameWindowStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;

// A menu or a tooltip lives only as long as what showed it wants it: it leaves the screen
// with the others, but is not brought back.
bool IsPassing(HWND window) {
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  return wcscmp(name, L"#32768") == 0 || wcscmp(name, L"tooltips_class32") == 0;
}

BOOL CALLBACK CollectShownWindow(HWND window, LPARAM list) {
  if (::IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

BOOL CALLBACK HideShownWindow(HWND window, LPARAM /*lParam*/) {
  if (::IsWindowVisible(window)) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                       SWP_NOOWNERZORDER);
  }
  return TRUE;
}

}  // namespace

CClientWindows::CClientWindows()
    : login(nullptr),
      loginMade(false),
      webFrame(nullptr),
      gameWindow(nullptr),
      trayFor(nullptr),
      bossKeyWindow(nullptr),
      bossHidden(false),
      activeBeforeHiding(nullptr),
      trayHidden(false),
      gameIsWaiting(false) {}

CClientWindows::~CClientWindows() {
  if (bossKeyWindow != nullptr) ::UnregisterHotKey(bossKeyWindow, kBossKeyId);
}

CClientWindows& GetClientWindows() {
  static CClientWindows windows;
  return windows;
}

// ---------------------------------------------------------------- making the windows

CMicroClientLogin* CClientWindows::LoginWindow() {
  // Made once: its end ends the process, so a second one is never wanted.
  if (!loginMade) {
    loginMade = true;
    login = new (std::nothrow) CMicroClientLogin(*this);
  }
  return login;
}

CMircroClientWebFrame* CClientWindows::OpenWebFrame(HWND loginWindow) {
  CMircroClientWebFrame* frame = new CMircroClientWebFrame(*this);
  webFrame = frame;
  // Recorded now, placed at the login window's first move and on every one after.
  frame->PlaceFrame(GetClientConfig().loginWebRect, CDpiScale());
  if (frame->Create(loginWindow, L"KamuWindow", kWebFrameStyle, 0, 0, 0, 0, 0, nullptr) !=
      nullptr) {
    frame->ShowWindow(true, true);
  } else if (webFrame == frame) {
    // Never bound to a window: nothing else will delete it. (A window that came and went in
    // creation has deleted its object and said so.)
    webFrame = nullptr;
    frame->Discard();
  }
  return webFrame;
}

void CClientWindows::StartWebFrame() {
  // The frame's first paint lays it out, which makes the browser object and starts the
  // home page.
  HWND frame = webFrame != nullptr ? webFrame->GetHWND() : nullptr;
  if (frame != nullptr) ::UpdateWindow(frame);
}

CMircroClientPlayFrame* CClientWindows::OpenGameWindow(const CSkinString& address) {
  CMircroClientPlayFrame* game = new CMircroClientPlayFrame(*this);
  game->SetGameAddress(address);
  gameWindow = game;
  // The game window builds its skin and opens the address while it is created.
  if (game->Create(nullptr, L"vumo", kGameWindowStyle, 0, 0, 0, 0, 0, nullptr) == nullptr) {
    if (gameWindow == game) {
      gameWindow = nullptr;
      game->Discard();
    }
    return nullptr;
  }
  game->CenterWindow();
  return gameWindow;
}

// ---------------------------------------------------------------- what the frames ask for

void CClientWindows::StartGame(const CSkinString& address) {
  if (bossHidden) {
    // A page that answers late must not put the game in front of whoever the client was
    // hidden from.
    gameWaiting = address;
    gameIsWaiting = true;
    return;
  }
  if (gameWindow == nullptr) {
    OpenGameWindow(GameAddressFrom(address));
    if (gameWindow == nullptr) {
      // The login window stays (or comes back, for a game that waited for the boss to
      // go), so that the client is neither gone from the screen nor left running without a
      // window; the player may try again.
      if (login == nullptr || !::IsWindow(login->GetHWND())) return;
      if (!::IsWindowVisible(login->GetHWND())) login->ShowWindow(true, true);
      if (webFrame != nullptr && !::IsWindowVisible(webFrame->GetHWND())) {
        webFrame->ShowWindow(true, false);
      }
      ::MessageBoxW(login->GetHWND(), L"游戏窗口无法打开，请稍后再试。",
                    GetClientConfig().clientName, MB_OK | MB_ICONERROR);
      return;
    }
  }
  // Asked again for each window: making the game window runs the message loop of its
  // creation, in which any of them may have gone.
  if (login != nullptr) {
    login->ShowWindow(false, true);
    login->ForgetPictures();
  }
  if (webFrame != nullptr) webFrame->ShowWindow(false, true);
  if (gameWindow != nullptr) ::SendMessageW(gameWindow->GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void CClientWindows::FollowLoginWindow() {
  if (login == nullptr || webFrame == nullptr) return;
  RECT window = {};
  if (!::GetWindowRect(login->GetHWND(), &window)) return;
  webFrame->PlaceFrame(window, login->GetScale());
}

void CClientWindows::KeepWebFrameOnTop() {
  if (login == nullptr || webFrame == nullptr) return;
  HWND frame = webFrame->GetHWND();
  if (frame == nullptr || !::IsWindowVisible(frame)) return;
  // The system keeps an owned window above its owner. A display server that stacks windows
  // in the order they appear (X under Wine without a window manager) puts the login window
  // over the frame instead: being see-through, the login window appears only with its first
  // picture, after the frame, and again after each restore. Such a server restacks a window
  // only when its place in the z-order really changes, so the frame goes under its owner and
  // straight back on top, which leaves the z-order as it was.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  ::SetWindowPos(frame, login->GetHWND(), 0, 0, 0, 0, keep);
  ::SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, keep);
}

void CClientWindows::CloseClient() {
  // Posted: the login window goes after whatever asked has returned.
  if (login != nullptr) login->Close(IDOK);
}

void CClientWindows::HideEveryWindow() {
  // The windows go one after another, and a browser closed on the way may take its time
  // (seconds, for some): the player sees every window of the client go at once instead. All
  // of them are this thread's: the login window, the web login frame, the game window and
  // whatever the browsers show.
  ::EnumThreadWindows(::GetCurrentThreadId(), HideShownWindow, 0);
}

// ---------------------------------------------------------------- ends

void CClientWindows::LoginWindowGone(const CMicroClientLogin* window) {
  if (login != window) return;
  login = nullptr;
  // The system let go of the hot key with the window.
  bossKeyWindow = nullptr;
}

void CClientWindows::WebFrameGone(const CMircroClientWebFrame* frame) {
  if (webFrame != frame) return;
  webFrame = nullptr;
  // The game window goes with the web login frame; its window's end deletes its object.
  if (gameWindow != nullptr && ::IsWindow(gameWindow->GetHWND())) {
    ::DestroyWindow(gameWindow->GetHWND());
  }
}

void CClientWindows::GameWindowGone(const CMircroClientPlayFrame* game) {
  // The icon and its image go with the window it calls back.
  if (trayFor == game) {
    trayIcon.Clear();
    trayFor = nullptr;
    trayHidden = false;
  }
  if (gameWindow == game) gameWindow = nullptr;
}

// ---------------------------------------------------------------- the tray icon

bool CClientWindows::ShowTrayIcon(const CMircroClientPlayFrame* game, HICON icon) {
  trayFor = game;
  if (!trayIcon.Add(game->GetHWND(), icon, GetClientConfig().clientName)) return false;
  ShowWaitingBalloons();
  return true;
}

void CClientWindows::ShellRestarted() {
  // Hidden from the boss, the icon comes back with the windows. A shell that was not ready
  // for the icon (the client started with the session) has its balloons now.
  if (!trayHidden && trayIcon.ShowAgain()) ShowWaitingBalloons();
}

void CClientWindows::ShowWaitingBalloons() {
  std::vector<TBalloon> waiting;
  waiting.swap(pendingBalloons);
  for (const TBalloon& balloon : waiting) ShowBalloon(balloon.title, balloon.text, balloon.warning);
}

void CClientWindows::ShowBalloon(const std::wstring& title, const std::wstring& text,
                                 bool warning) {
  if (!trayIcon.IsShown() || bossHidden || !trayIcon.ShowBalloon(title.c_str(), text, warning)) {
    TBalloon balloon;
    balloon.title = title;
    balloon.text = text;
    balloon.warning = warning;
    pendingBalloons.push_back(balloon);
  }
}

// ---------------------------------------------------------------- the boss key

bool CClientWindows::RegisterBossKey(HWND window, const BossKey& key) {
  if (bossKeyWindow != nullptr) ::UnregisterHotKey(bossKeyWindow, kBossKeyId);
  bossKeyWindow = nullptr;
  // Held down, the key would hide and show the windows over and over: it repeats no more
  // where the system knows how (Windows 7 on); a system that does not takes it without.
  BOOL registered = ::RegisterHotKey(window, kBossKeyId, key.modifiers | MOD_NOREPEAT, key.key);
  DWORD error = registered ? ERROR_SUCCESS : ::GetLastError();
  if (!registered && error != ERROR_HOTKEY_ALREADY_REGISTERED) {
    registered = ::RegisterHotKey(window, kBossKeyId, key.modifiers, key.key);
    error = registered ? ERROR_SUCCESS : ::GetLastError();
  }
  if (registered) {
    bossKeyWindow = window;
    return true;
  }
  const std::wstring name = BossKeyText(key);
  ShowBalloon(L"老板键不可用",
              error == ERROR_HOTKEY_ALREADY_REGISTERED
                  ? name + L" 已被其他程序占用，本次运行没有老板键。"
                  : name + L" 无法设为老板键，本次运行没有老板键。",
              true);
  return false;
}

void CClientWindows::OnHotKey(WPARAM id) {
  if (id != static_cast<WPARAM>(kBossKeyId)) return;
  if (bossHidden) {
    BringBackFromBoss();
  } else {
    HideFromBoss();
  }
}

void CClientWindows::BringBackIfHidden() {
  if (bossHidden) BringBackFromBoss();
}

void CClientWindows::HideFromBoss() {
  hiddenWindows.clear();
  // This thread's windows: the three frames and whatever their browsers show.
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectShownWindow,
                      reinterpret_cast<LPARAM>(&hiddenWindows));
  activeBeforeHiding = ::GetActiveWindow();
  bossHidden = true;
  for (HWND window : hiddenWindows) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                       SWP_NOOWNERZORDER);
  }
  trayHidden = trayIcon.IsShown();
  if (trayHidden) trayIcon.Hide();
}

void CClientWindows::BringBackFromBoss() {
  bossHidden = false;
  std::vector<HWND> windows;
  windows.swap(hiddenWindows);
  // A game asked for while hidden takes the place of the login window and its frame.
  const bool startGame = gameIsWaiting;
  const CSkinString address = gameWaiting;
  gameIsWaiting = false;
  gameWaiting.Empty();
  HWND loginLeaving = startGame && login != nullptr ? login->GetHWND() : nullptr;
  HWND frameLeaving = startGame && webFrame != nullptr ? webFrame->GetHWND() : nullptr;
  // Bottom first, so that a display server that stacks windows as they appear stacks them as
  // they were; each keeps its state (a hidden window comes back minimised or maximised).
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!::IsWindow(*it) || IsPassing(*it)) continue;
    if (*it == loginLeaving || *it == frameLeaving) continue;
    ::SetWindowPos(*it, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                       SWP_NOOWNERZORDER);
  }
  if (trayHidden) {
    trayHidden = false;
    trayIcon.ShowAgain();
  }
  HWND active = activeBeforeHiding;
  activeBeforeHiding = nullptr;
  if (active != nullptr && ::IsWindow(active) && ::IsWindowVisible(active))
    ::SetForegroundWindow(active);
  ShowWaitingBalloons();
  // Last: the game window's creation runs messages.
  if (startGame) StartGame(address);
}
