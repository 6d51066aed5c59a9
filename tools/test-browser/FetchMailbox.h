// Where finished fetches wait for the browser's window: a worker thread drops its fetch in
// and wakes the window with a message; the window takes everything waiting. Once the window
// is gone the mailbox is closed and takes nothing more: a fetch that finishes later (or was
// waiting) is deleted, so no result is ever lost in a message queue of a dead window.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <vector>

namespace testbrowser {

class CHttpFetch;

class CFetchMailbox {
 public:
  CFetchMailbox(HWND window, UINT message);
  ~CFetchMailbox();
  CFetchMailbox(const CFetchMailbox&) = delete;
  CFetchMailbox& operator=(const CFetchMailbox&) = delete;

  // Any thread: takes the fetch (deleting it when the mailbox is closed).
  void Deliver(CHttpFetch* fetch);
  // The window's thread: everything that has arrived, oldest first.
  std::vector<std::unique_ptr<CHttpFetch>> Take();
  // The window's thread, before the window goes: deletes what waits and refuses the rest.
  void Close();

 private:
  std::mutex m_mutex;
  HWND m_window;
  UINT m_message;
  std::vector<CHttpFetch*> m_waiting;
};

}  // namespace testbrowser
