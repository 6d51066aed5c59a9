/*
 * Passes finished fetches from worker threads to the window's thread; the mailbox owns the raw
 * pointers from Deliver until Take wraps them or Close deletes them.
 */
#include "tools/test-browser/FetchMailbox.h"

#include "tools/test-browser/HttpFetch.h"

namespace testbrowser {

CFetchMailbox::CFetchMailbox(HWND window, UINT message) : m_window(window), m_message(message) {}

CFetchMailbox::~CFetchMailbox() { Close(); }

void CFetchMailbox::Deliver(CHttpFetch* fetch) {
  {
    // Posting under the lock keeps Close from clearing the window between the check and the post.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_window != nullptr) {
      m_waiting.push_back(fetch);
      ::PostMessageW(m_window, m_message, 0, 0);
      return;
    }
  }
  delete fetch;
}

std::vector<std::unique_ptr<CHttpFetch>> CFetchMailbox::Take() {
  std::vector<CHttpFetch*> waiting;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two deliveries may be taken at once, and the second message then finds nothing.
    waiting.swap(m_waiting);
  }
  std::vector<std::unique_ptr<CHttpFetch>> taken;
  for (CHttpFetch* fetch : waiting) taken.emplace_back(fetch);
  return taken;
}

void CFetchMailbox::Close() {
  std::vector<CHttpFetch*> waiting;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = nullptr;
    waiting.swap(m_waiting);
  }
  for (CHttpFetch* fetch : waiting) delete fetch;
}

}  // namespace testbrowser
