// A listening socket on the loopback interface that notes the request line of every
// connection made to it and answers nothing: enough to tell which addresses a browser
// really asked for.
#pragma once

#include <winsock2.h>

#include <string>
#include <vector>

namespace activextest {

class RequestProbe {
 public:
  RequestProbe();
  ~RequestProbe();
  RequestProbe(const RequestProbe&) = delete;
  RequestProbe& operator=(const RequestProbe&) = delete;

  bool ok() const { return listener_ != INVALID_SOCKET; }
  int port() const { return port_; }
  // "http://127.0.0.1:port" + path
  std::wstring Url(const wchar_t* path) const;
  // Takes the connections that are waiting; answers every request line seen so far
  // ("GET /path HTTP/1.1").
  const std::vector<std::string>& Requests();

 private:
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::vector<std::string> requests_;
};

// Dispatches messages until `done` answers true or about `limitMs` milliseconds passed;
// answers `done`'s last answer.
template <class Done>
bool PumpUntil(Done done, DWORD limitMs = 20000) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > limitMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return true;
}

}  // namespace activextest
