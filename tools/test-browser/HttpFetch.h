// One HTTP request made on a thread of its own with WinHTTP, so that the window that asked
// keeps running its message loop. When the answer (or the failure) is in, the fetch goes to
// the window's mailbox, which deletes it if the window is gone by then. Redirects are not
// followed here: the browser decides about each one.
//
// The thread holds a reference on the DLL until its last instruction, so a client that
// unloads the DLL while a fetch runs does not pull the code from under it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "tools/test-browser/LiveCount.h"

namespace testbrowser {

class CFetchMailbox;

class CHttpFetch {
 public:
  static constexpr size_t kMaxBody = 8 * 1024 * 1024;

  struct TRequest {
    std::wstring url;
    std::wstring method = L"GET";
    std::string body;
    std::wstring headers;  // extra request headers, "Name: value\r\n" each
  };

  struct TResult {
    DWORD error = 0;  // a WinHTTP or system error code; 0 when a response came
    int status = 0;
    std::wstring location;
    std::wstring contentType;
    std::wstring contentDisposition;
    std::wstring rawHeaders;
    std::string body;
    bool truncated = false;  // the body was longer than kMaxBody and was cut
  };

  // Starts the request; false (and nothing posted) when no thread could be started.
  static bool Start(const TRequest& request, std::shared_ptr<CFetchMailbox> mailbox, int navigation, int frame);

  const TRequest& Request() const { return m_request; }
  const TResult& Result() const { return m_result; }
  int Navigation() const { return m_navigation; }
  int Frame() const { return m_frame; }

 private:
  CHttpFetch(const TRequest& request, std::shared_ptr<CFetchMailbox> mailbox, int navigation, int frame);
  static DWORD WINAPI ThreadProc(void* parameter);
  void Run();

  CLiveCount m_live;
  TRequest m_request;
  TResult m_result;
  std::shared_ptr<CFetchMailbox> m_mailbox;
  int m_navigation;
  int m_frame;
};

}  // namespace testbrowser
