/*
 * Listens on a loopback port that the system picks and collects the first line sent on each
 * connection. The constructor does all the setup, and any failure there leaves listener_ invalid,
 * which ok() reports. No thread runs here: connections queue in the listen backlog until
 * Requests() drains them on the caller's thread.
 */
#include "activex/RequestProbe.h"

#include <ws2tcpip.h>

namespace activextest {

RequestProbe::RequestProbe() {
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below writes the choice back into
  // address.
  address.sin_port = 0;
  int length = sizeof(address);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(address.sin_port);
}

RequestProbe::~RequestProbe() {
  if (listener_ != INVALID_SOCKET) ::closesocket(listener_);
  ::WSACleanup();
}

std::wstring RequestProbe::Url(const wchar_t* path) const {
  return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
}

const std::vector<std::string>& RequestProbe::Requests() {
  while (listener_ != INVALID_SOCKET) {
    fd_set waiting;
    FD_ZERO(&waiting);
    FD_SET(listener_, &waiting);
    // The zero timeout makes select a poll, so the loop ends as soon as no connection is waiting.
    timeval now = {0, 0};
    if (::select(0, &waiting, nullptr, nullptr, &now) != 1) break;
    SOCKET connection = ::accept(listener_, nullptr, nullptr);
    if (connection == INVALID_SOCKET) break;
    // The request line arrives right after the connection; a second is plenty.
    DWORD wait = 1000;
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait),
                 sizeof(wait));
    std::string line;
    char c = 0;
    // A timeout or a closed connection also ends the line, so a silent client is recorded as an
    // empty string.
    while (line.size() < 512 && ::recv(connection, &c, 1, 0) == 1 && c != '\r' && c != '\n') {
      line += c;
    }
    requests_.push_back(line);
    ::closesocket(connection);
  }
  return requests_;
}

}  // namespace activextest
