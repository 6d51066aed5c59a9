/*
 * Ties a real popup window to a paint manager and turns logged control events into text that a
 * test can compare. Messages enter through the window's onMessage hook and go on to the manager
 * once it has been given its window. A test then attaches markup, which is laid out at once, and
 * takes mouse positions from the controls' rectangles. The destructor undoes the link in a fixed
 * order, because the hook refers to the manager.
 */
#include "window/ManagedWindow.h"

namespace windowtest {

const char* EventName(int type) {
  // Indexed by the numeric event type, so the order must follow the engine's event values: type 13
  // gives "BUTTONDOWN". A name inserted or dropped here shifts those after it.
  static const char* const kNames[] = {
      "?",          "FIRST",     "KEY_BEGIN",  "KEYDOWN",    "KEYUP",       "CHAR",
      "SYSKEY",     "KEY_END",   "MOUSE_BEGIN", "MOUSEMOVE", "MOUSELEAVE",  "MOUSEENTER",
      "MOUSEHOVER", "BUTTONDOWN", "BUTTONUP",  "RBUTTONDOWN", "DBLCLICK",   "CONTEXTMENU",
      "SCROLLWHEEL", "MOUSE_END", "KILLFOCUS", "SETFOCUS",   "WINDOWSIZE",  "SETCURSOR",
      "TIMER",      "NOTIFY",    "COMMAND",    "LAST"};
  const int count = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
  return type >= 0 && type < count ? kNames[type] : "?";
}

std::vector<std::string> EventLog::Trace(std::vector<int> types) const {
  std::vector<std::string> trace;
  for (const LoggedEvent& entry : entries) {
    // An empty list of types asks for every event.
    bool wanted = types.empty();
    for (int type : types) wanted = wanted || type == entry.event.type;
    if (!wanted) continue;
    // Each wide character is narrowed on its own, so only ASCII control names come out readable.
    trace.push_back(std::string(entry.receiver.begin(), entry.receiver.end()) + ":" +
                    EventName(entry.event.type));
  }
  return trace;
}

std::vector<SkinUI::TEventUI> EventLog::Of(const std::wstring& receiver, int type) const {
  std::vector<SkinUI::TEventUI> found;
  for (const LoggedEvent& entry : entries) {
    if (entry.receiver == receiver && entry.event.type == type) found.push_back(entry.event);
  }
  return found;
}

ManagedWindow::ManagedWindow(int width, int height, bool visible, int left, int top,
                             HWND owner) {
  // Hooked before Create, so messages already arrive while the manager has no window; they are
  // reported as unhandled until Init has run.
  window_.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return manager_.GetPaintWindow() != nullptr &&
           manager_.MessageHandler(message, wParam, lParam, *result);
  };
  RECT rc = {left, top, left + width, top + height};
  ::AdjustWindowRectEx(&rc, WS_POPUP, FALSE, 0);
  window_.Create(owner, L"managed", WS_POPUP, 0, rc.left, rc.top, rc.right - rc.left,
                 rc.bottom - rc.top);
  manager_.Init(hwnd());
  if (visible) ::ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
}

ManagedWindow::~ManagedWindow() {
  // The window goes first, as a frame's does: the manager still hears its last messages.
  if (hwnd() != nullptr) ::DestroyWindow(hwnd());
  // The hook captures this object, so it is cleared before the queue is drained and nothing left
  // over reaches the manager.
  window_.onMessage = nullptr;
  DrainQueue();
}

SkinUI::CControlUI* ManagedWindow::Attach(const wchar_t* markup) {
  std::wstring document = std::wstring(L"<Window>") + markup + L"</Window>";
  SkinUI::CDialogBuilder builder;
  SkinUI::CControlUI* root = builder.Create(document.c_str(), nullptr, nullptr, &manager_);
  EXPECT_NE(root, nullptr) << "markup did not build";
  if (root == nullptr) return nullptr;
  manager_.AttachDialog(root);
  RECT client = {};
  ::GetClientRect(hwnd(), &client);
  root->SetPos(client);
  return root;
}

void ManagedWindow::Paint() {
  ::InvalidateRect(hwnd(), nullptr, FALSE);
  ::UpdateWindow(hwnd());
}

LPARAM ManagedWindow::At(const wchar_t* name) {
  SkinUI::CControlUI* control = Find(name);
  EXPECT_NE(control, nullptr) << "no control named " << std::string(name, name + wcslen(name));
  // A point outside the client area, so a test that goes on after the failure does not hit a
  // control by accident.
  if (control == nullptr) return MAKELPARAM(-5, -5);
  const RECT& rc = control->GetPos();
  return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

POINT ManagedWindow::ToScreen(POINT client) const {
  ::ClientToScreen(hwnd(), &client);
  return client;
}

bool ManagedWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return manager_.MessageHandler(message, wParam, lParam, *result);
}

void SetKeyDown(int virtualKey, bool down) {
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  // The whole table is read and written back to leave the other keys alone. The high bit means
  // down; 0 also clears the toggle bit. The key must be within 0 to 255.
  state[virtualKey] = down ? 0x80 : 0;
  ::SetKeyboardState(state);
}

}  // namespace windowtest
