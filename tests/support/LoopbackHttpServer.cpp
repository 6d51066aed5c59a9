#include "support/LoopbackHttpServer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace testsupport {

namespace {

// A request larger than these is answered 413 / 431 and the connection closed, so a
// misbehaving client cannot make a test allocate without bound.
const size_t kMaxHeaderBytes = 64 * 1024;
const size_t kMaxBodyBytes = 16 * 1024 * 1024;

// How often a waiting server thread looks whether Stop was called.
const long kStopPollMs = 20;

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 may
    // give.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool HasHeader(const HttpHeaders& headers, const char* name) {
  for (const auto& h : headers) {
    if (SameText(h.first, name)) return true;
  }
  return false;
}

// A Content-Length or Connection header set by the response is kept as it is, even when it
// disagrees with the body. For HEAD the length still describes the full body, which is then left
// out: "hello" gives "Content-Length: 5" and nothing after the blank line.
std::string Serialize(const HttpResponse& response, bool head) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                    (response.reason.empty() ? ReasonPhrase(response.status) : response.reason) + "\r\n";
  for (const auto& h : response.headers) out += h.first + ": " + h.second + "\r\n";
  if (!HasHeader(response.headers, "Content-Length")) {
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  if (!HasHeader(response.headers, "Connection")) out += "Connection: close\r\n";
  out += "\r\n";
  if (!head) out += response.body;
  return out;
}

bool SendAll(SOCKET s, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send takes an int length and may accept less than it is offered, so at most 1 MiB is offered
    // at a time and the loop goes on from what was really sent.
    const int chunk = static_cast<int>(std::min<size_t>(bytes.size() - sent, 1 << 20));
    const int n = ::send(s, bytes.data() + sent, chunk, 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------------ request and response

std::string HttpRequest::Path() const {
  // For the target "/a?x=1" Path answers "/a" and Query "x=1"; neither is percent-decoded.
  const size_t q = target.find('?');
  return q == std::string::npos ? target : target.substr(0, q);
}

std::string HttpRequest::Query() const {
  const size_t q = target.find('?');
  return q == std::string::npos ? std::string() : target.substr(q + 1);
}

// Answers the first header of that name, without regard to case. An absent header and an empty one
// both give an empty string; HasHeader tells them apart.
std::string HttpRequest::Header(const std::string& name) const {
  for (const auto& h : headers) {
    if (SameText(h.first, name)) return h.second;
  }
  return std::string();
}

bool HttpRequest::HasHeader(const std::string& name) const {
  return testsupport::HasHeader(headers, name.c_str());
}

HttpResponse HttpResponse::Html(const std::string& body) {
  HttpResponse r;
  r.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
  r.body = body;
  return r;
}

HttpResponse HttpResponse::Text(const std::string& body) {
  HttpResponse r;
  r.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
  r.body = body;
  return r;
}

HttpResponse HttpResponse::Redirect(int status, const std::string& location) {
  HttpResponse r;
  r.status = status;
  r.headers.push_back({"Location", location});
  r.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
  r.body = "see " + location;
  return r;
}

HttpResponse HttpResponse::Status(int status) {
  HttpResponse r;
  r.status = status;
  r.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
  r.body = std::to_string(status) + " " + ReasonPhrase(status);
  return r;
}

// Splits at '&' and '=' before decoding, so an encoded "%26" or "%3D" stays part of its name or
// value. Order and duplicates are kept. "a=1+2&b=%41&c" gives ("a", "1 2"), ("b", "A") and ("c",
// "").
HttpHeaders ParseFormFields(const std::string& encoded) {
  auto decode = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '+') {
        out += ' ';
      } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else {
        // An incomplete or malformed escape, such as "%4" at the end, is copied as it stands.
        out += text[i];
      }
    }
    return out;
  };
  HttpHeaders fields;
  size_t start = 0;
  while (start <= encoded.size()) {
    size_t end = encoded.find('&', start);
    if (end == std::string::npos) end = encoded.size();
    const std::string pair = encoded.substr(start, end - start);
    // Empty pairs, as in "a=1&&b=2", are dropped.
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      if (eq == std::string::npos) {
        fields.push_back({decode(pair), std::string()});
      } else {
        fields.push_back({decode(pair.substr(0, eq)), decode(pair.substr(eq + 1))});
      }
    }
    // After the last pair end equals the size, so start passes it by one and the loop ends.
    start = end + 1;
  }
  return fields;
}

// ------------------------------------------------------------------ server state

// Shared by the server object and its threads; the mutex guards routes, the record and the
// set of open connections.
struct CLoopbackHttpServer::State {
  struct Route {
    HttpResponse response;
    Handler handler;  // used instead of the response when set
  };

  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  std::map<std::string, Route> routes;
  std::vector<HttpRequest> record;
  std::set<SOCKET> connections;
  // Finished threads stay here until Stop joins them.
  std::vector<std::thread> workers;
  std::thread acceptor;
  SOCKET listener = INVALID_SOCKET;
  HANDLE stopEvent = nullptr;
  unsigned short port = 0;
  bool running = false;
  bool winsock = false;

  void AcceptLoop();
  void Serve(SOCKET s);
  // Reads one request from a non-blocking socket; false (with a status to answer, or 0 for
  // none) when it is unusable or the server stops.
  bool ReadRequest(SOCKET s, HttpRequest* request, int* errorStatus);
  int Receive(SOCKET s, char* buffer, int size);
  // 1 when the socket has something to read (a connection, bytes or its end), 0 when nothing
  // came within kStopPollMs, -1 when the server stops or the socket is unusable.
  int WaitReadable(SOCKET s) const;
  HttpResponse Answer(const HttpRequest& request);
};

void CLoopbackHttpServer::State::AcceptLoop() {
  // The listener is asked whether a connection waits each time round (select) rather than
  // trusted to signal an FD_ACCEPT event: under Wine that event was seen not to come again
  // after an accept that failed with WSAEWOULDBLOCK, and the connections arriving then stayed
  // in the backlog with nobody woken, their clients hanging. The wait's limit is only how
  // soon Stop is seen.
  u_long nonBlocking = 1;
  ::ioctlsocket(listener, FIONBIO, &nonBlocking);
  for (;;) {
    const int ready = WaitReadable(listener);
    if (ready < 0) break;
    if (ready == 0) continue;
    for (;;) {
      SOCKET s = ::accept(listener, nullptr, nullptr);
      if (s == INVALID_SOCKET) break;
      std::lock_guard<std::mutex> lock(mutex);
      connections.insert(s);
      workers.emplace_back([this, s] { Serve(s); });
    }
  }
}

int CLoopbackHttpServer::State::WaitReadable(SOCKET s) const {
  if (::WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return -1;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval limit = {0, kStopPollMs * 1000};
  const int n = ::select(0, &readable, nullptr, nullptr, &limit);
  if (n == SOCKET_ERROR) return -1;
  return n > 0 ? 1 : 0;
}

bool CLoopbackHttpServer::State::ReadRequest(SOCKET s, HttpRequest* request, int* errorStatus) {
  *errorStatus = 0;
  std::string data;
  size_t headerEnd = std::string::npos;
  char buffer[8192];
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeaderBytes) {
      *errorStatus = 431;
      return false;
    }
    const int n = Receive(s, buffer, sizeof buffer);
    if (n <= 0) return false;
    data.append(buffer, static_cast<size_t>(n));
  }
  const std::string head = data.substr(0, headerEnd);
  std::string rest = data.substr(headerEnd + 4);

  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = sp1 == std::string::npos ? std::string::npos : requestLine.find(' ', sp1 + 1);
  if (sp2 == std::string::npos) {
    *errorStatus = 400;
    return false;
  }
  request->method = requestLine.substr(0, sp1);
  request->target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    request->headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  }

  if (SameText(Trim(request->Header("Transfer-Encoding")), "chunked")) {
    *errorStatus = 411;  // the clients under test send a length with every body
    return false;
  }
  size_t length = 0;
  const std::string lengthText = request->Header("Content-Length");
  if (!lengthText.empty()) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(lengthText.c_str(), &end, 10);
    if (end == lengthText.c_str() || value > kMaxBodyBytes) {
      *errorStatus = 413;
      return false;
    }
    length = static_cast<size_t>(value);
  }
  while (rest.size() < length) {
    const int n = Receive(s, buffer, sizeof buffer);
    if (n <= 0) return false;
    rest.append(buffer, static_cast<size_t>(n));
  }
  request->body = rest.substr(0, length);
  return true;
}

// Looks the route up by path alone, so neither the method nor the query affects the choice. A path
// without a route gets the 404 set up here.
HttpResponse CLoopbackHttpServer::State::Answer(const HttpRequest& request) {
  Handler handler;
  HttpResponse response = HttpResponse::Status(404);
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = routes.find(request.Path());
    if (it != routes.end()) {
      if (it->second.handler) {
        // Copied, so that replacing or removing the route during the call cannot destroy the
        // handler while it runs.
        handler = it->second.handler;
      } else {
        response = it->second.response;
      }
    }
  }
  // The handler runs unlocked: it may block, or read the record itself.
  if (handler) response = handler(request);
  return response;
}

// Waits for bytes (or the peer's end), then reads them. The socket is asked whether it is
// readable each time round (select), as the listener is: a blocking recv cannot be relied on
// to wake when another thread shuts the socket down (under Wine it does not always), and an
// FD_READ event not to be lost.
int CLoopbackHttpServer::State::Receive(SOCKET s, char* buffer, int size) {
  for (;;) {
    const int n = ::recv(s, buffer, size, 0);
    if (n >= 0) return n;
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return -1;
    if (WaitReadable(s) < 0) return -1;
  }
}

void CLoopbackHttpServer::State::Serve(SOCKET s) {
  HttpRequest request;
  int errorStatus = 0;
  // The request is read without blocking (so that Stop is seen), the answer sent with plain
  // blocking calls.
  u_long nonBlocking = 1;
  const bool read = ::ioctlsocket(s, FIONBIO, &nonBlocking) == 0 && ReadRequest(s, &request, &errorStatus);
  u_long blocking = 0;
  ::ioctlsocket(s, FIONBIO, &blocking);
  if (read) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      record.push_back(request);
    }
    arrived.notify_all();
    SendAll(s, Serialize(Answer(request), request.method == "HEAD"));
  } else if (errorStatus != 0) {
    SendAll(s, Serialize(HttpResponse::Status(errorStatus), false));
  }
  ::shutdown(s, SD_SEND);
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Stop may already have shut the socket down; it is closed here in either case, once.
    connections.erase(s);
  }
  ::closesocket(s);
}

// ------------------------------------------------------------------ server

CLoopbackHttpServer::CLoopbackHttpServer() : m_state(std::make_shared<State>()) {}

CLoopbackHttpServer::~CLoopbackHttpServer() { Stop(); }

// Port 0 lets the system choose a free port, which getsockname then reads back for Port and Url.
// Answers false when already running or when a Winsock step fails.
bool CLoopbackHttpServer::Start(unsigned short port) {
  State& st = *m_state;
  if (st.running) return false;
  WSADATA wsa;
  if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
  st.winsock = true;

  st.listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  int length = sizeof address;
  if (st.listener == INVALID_SOCKET ||
      ::bind(st.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(st.listener, SOMAXCONN) != 0 ||
      ::getsockname(st.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Undoes what was set up so far, which leaves the object ready for another Start.
    if (st.listener != INVALID_SOCKET) ::closesocket(st.listener);
    st.listener = INVALID_SOCKET;
    ::WSACleanup();
    st.winsock = false;
    return false;
  }
  st.port = ntohs(address.sin_port);
  // Manual-reset, because one signal has to reach the acceptor and all waiting workers; an
  // auto-reset event would release just one of them.
  st.stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  st.running = true;
  st.acceptor = std::thread([&st] { st.AcceptLoop(); });
  return true;
}

// Does nothing when not running, so the destructor may call it after an explicit Stop. It waits
// for handlers in progress to return, and must not be called from one, as that thread would be
// joining itself. Routes and the record are kept.
void CLoopbackHttpServer::Stop() {
  State& st = *m_state;
  if (!st.running) return;
  ::SetEvent(st.stopEvent);
  // Once the acceptor is gone, no connection or worker can be added.
  st.acceptor.join();
  ::closesocket(st.listener);
  st.listener = INVALID_SOCKET;
  // The threads are moved out and joined without the lock: each worker takes the mutex before it
  // ends, so joining while holding it would deadlock.
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    // Connection threads waiting for a request have seen the stop event; one that is still
    // sending its answer is cut off here. Each closes its own socket.
    for (SOCKET s : st.connections) ::shutdown(s, SD_BOTH);
    workers.swap(st.workers);
  }
  for (auto& worker : workers) worker.join();
  ::CloseHandle(st.stopEvent);
  st.stopEvent = nullptr;
  st.port = 0;
  st.running = false;
  ::WSACleanup();
  st.winsock = false;
}

bool CLoopbackHttpServer::IsRunning() const { return m_state->running; }

unsigned short CLoopbackHttpServer::Port() const { return m_state->port; }

std::string CLoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_state->port) + path;
}

std::wstring CLoopbackHttpServer::WideUrl(const std::string& path) const {
  const std::string url = Url(path);
  std::wstring wide;
  // The length is passed explicitly, so n counts no terminator and the string is sized exactly.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), nullptr, 0);
  wide.resize(static_cast<size_t>(n));
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), &wide[0], n);
  return wide;
}

// Replaces an earlier route or handler for the path, also while the server runs. The path must
// have no query: the lookup cuts the query off, so a route for "/a?x=1" would not be found.
void CLoopbackHttpServer::Route(const std::string& path, const HttpResponse& response) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->routes[path] = State::Route{response, Handler()};
}

void CLoopbackHttpServer::Redirect(const std::string& path, int status, const std::string& location) {
  Route(path, HttpResponse::Redirect(status, location));
}

// The handler runs on the connection's own thread, so requests that overlap may call it at the
// same time.
void CLoopbackHttpServer::Handle(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->routes[path] = State::Route{HttpResponse(), std::move(handler)};
}

void CLoopbackHttpServer::RemoveRoute(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->routes.erase(path);
}

// Answers a copy, since workers may add to the record as soon as the lock is released.
std::vector<HttpRequest> CLoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->record;
}

size_t CLoopbackHttpServer::CountRequests() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->record.size();
}

// Queries are ignored, so a request for "/a?x=1" counts towards "/a".
size_t CLoopbackHttpServer::CountRequests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return static_cast<size_t>(std::count_if(m_state->record.begin(), m_state->record.end(),
                                           [&](const HttpRequest& r) { return r.Path() == path; }));
}

// Searches from the newest entry back. When nothing matches, out is left untouched; it may be null
// if only the answer matters.
bool CLoopbackHttpServer::LastRequest(const std::string& path, HttpRequest* out) const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  for (auto it = m_state->record.rbegin(); it != m_state->record.rend(); ++it) {
    if (it->Path() == path) {
      if (out != nullptr) *out = *it;
      return true;
    }
  }
  return false;
}

void CLoopbackHttpServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->record.clear();
}

// Counts all requests recorded since the last ClearRequests, not just new ones: with 2 in the
// record, waiting for 2 returns at once and waiting for 3 needs one more. The wait gives up the
// mutex, so workers can record meanwhile. False means the time ran out; true does not mean that
// the answer has been sent yet.
bool CLoopbackHttpServer::WaitForRequests(size_t count, DWORD timeoutMs) const {
  std::unique_lock<std::mutex> lock(m_state->mutex);
  return m_state->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return m_state->record.size() >= count; });
}

}  // namespace testsupport
