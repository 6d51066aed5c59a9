// A real window driven by a paint manager the way a frame drives it: every message the window
// gets goes to the manager's MessageHandler first, and what the manager leaves unhandled goes
// to the default procedure. Trees come from inline skin markup; an event log records what the
// controls receive through their onEvent delegates.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/core/Delegate.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/window/PaintManagerUI.h"
#include "window/TestWindow.h"

namespace windowtest {

// One event as a control's onEvent delegate saw it.
struct LoggedEvent {
  std::wstring receiver;  // the name of the control whose delegate ran
  SkinUI::TEventUI event;
};

class EventLog {
 public:
  EventLog() = default;
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  // A log may die before or after the controls it watches: it takes its delegates back from
  // those still alive, and hears of those that die first.
  ~EventLog() {
    for (Spy& spy : spies_) {
      if (spy.control == nullptr) continue;
      spy.control->onEvent -= SkinUI::MakeDelegate(&spy, &Spy::OnEvent);
      spy.control->onDestroy -= SkinUI::MakeDelegate(&spy, &Spy::OnDestroy);
    }
  }

  // Records every event that reaches the control (and lets it through).
  void Watch(SkinUI::CControlUI* control) {
    spies_.push_back(Spy{this, control});
    control->onEvent += SkinUI::MakeDelegate(&spies_.back(), &Spy::OnEvent);
    control->onDestroy += SkinUI::MakeDelegate(&spies_.back(), &Spy::OnDestroy);
  }

  std::vector<LoggedEvent> entries;

  // "name:TYPE" for every event of the listed types, in order, e.g. "ok:BUTTONDOWN".
  std::vector<std::string> Trace(std::vector<int> types = {}) const;
  // The entries of one receiver and type.
  std::vector<SkinUI::TEventUI> Of(const std::wstring& receiver, int type) const;
  void Clear() { entries.clear(); }

 private:
  struct Spy {
    EventLog* log;
    SkinUI::CControlUI* control;
    bool OnEvent(void* param) {
      log->entries.push_back(
          {control->GetName().GetData(), *static_cast<SkinUI::TEventUI*>(param)});
      return true;
    }
    bool OnDestroy(void*) {
      control = nullptr;
      return true;
    }
  };
  std::deque<Spy> spies_;  // stable addresses for the delegates
};

const char* EventName(int type);

class ManagedWindow {
 public:
  // A popup at (left, top) of the screen with the given client size, shown without
  // activation when `visible`.
  explicit ManagedWindow(int width = 300, int height = 200, bool visible = true, int left = 50,
                         int top = 50, HWND owner = nullptr);
  ~ManagedWindow();
  ManagedWindow(const ManagedWindow&) = delete;
  ManagedWindow& operator=(const ManagedWindow&) = delete;

  SkinUI::CPaintManagerUI& manager() { return manager_; }
  TestWindow& window() { return window_; }
  HWND hwnd() const { return window_.GetHWND(); }

  // Builds the markup (the content of a Window element) and attaches the tree. The controls
  // are placed at once, without a paint; the manager still considers a layout pending.
  SkinUI::CControlUI* Attach(const wchar_t* markup);
  // Repaints the whole window now: the pending layout and focus moves happen.
  void Paint();
  SkinUI::CControlUI* Find(const wchar_t* name) { return manager_.FindControl(name); }
  // The centre of a control in client coordinates, packed for a mouse message.
  LPARAM At(const wchar_t* name);
  POINT ToScreen(POINT client) const;

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(hwnd(), message, wParam, lParam);
  }
  // What MessageHandler answered for one message, sent straight to it.
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  SkinUI::CPaintManagerUI manager_;
  TestWindow window_{L"SkinUIManagedWindow"};
};

// Sets the thread's view of one key (down or up) for GetKeyState.
void SetKeyDown(int virtualKey, bool down);

// Keeps the keyboard state of the thread as it was.
class KeyboardStateGuard {
 public:
  KeyboardStateGuard() { ::GetKeyboardState(saved_); }
  ~KeyboardStateGuard() { ::SetKeyboardState(saved_); }

 private:
  BYTE saved_[256] = {};
};

}  // namespace windowtest
