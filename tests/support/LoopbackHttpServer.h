// A small HTTP/1.1 server on 127.0.0.1 that a test starts and stops itself, so that code
// which loads pages over the network can be tested without any network beyond this machine.
//
//   testsupport::CLoopbackHttpServer server;
//   server.Route("/login.html", testsupport::HttpResponse::Html("<form ...>"));
//   server.Redirect("/submit", 302, "/welcome.html");
//   server.Handle("/echo", [](const testsupport::HttpRequest& r) {
//     return testsupport::HttpResponse::Text(r.body);
//   });
//   ASSERT_TRUE(server.Start());              // port 0: any free port
//   ... navigate to server.Url("/login.html") ...
//   EXPECT_EQ(1u, server.CountRequests("/submit"));
//
// Routes match the path of the request target without its query. A path without a route is
// answered 404. Every request is recorded before it is answered (also one whose handler is
// still running), and the record may be read from any thread. Each connection gets one
// response and is then closed ("Connection: close"), so clients never hold a connection open
// between requests. Routes may be changed while the server runs.
#pragma once

// Winsock 2 must come before <windows.h> (which would otherwise bring the old Winsock).
#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

typedef std::vector<std::pair<std::string, std::string>> HttpHeaders;

struct HttpRequest {
  std::string method;   // "GET", "POST", ...
  std::string target;   // path and query as sent, e.g. "/a/b?x=1"
  HttpHeaders headers;  // in the order sent
  std::string body;

  std::string Path() const;   // the target up to "?"
  std::string Query() const;  // after "?", empty without one
  // The value of the first header of that name (compared without case); empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct HttpResponse {
  int status = 200;
  std::string reason;   // empty: the usual phrase for the status
  HttpHeaders headers;  // Content-Length and Connection are added unless given here
  std::string body;

  // 200 with the body and its type ("text/html; charset=utf-8", "text/plain; charset=utf-8").
  static HttpResponse Html(const std::string& body);
  static HttpResponse Text(const std::string& body);
  // A status (301, 302, 303, 307, ...) with a Location header.
  static HttpResponse Redirect(int status, const std::string& location);
  // A status with a short text body.
  static HttpResponse Status(int status);
};

class CLoopbackHttpServer {
 public:
  typedef std::function<HttpResponse(const HttpRequest&)> Handler;

  CLoopbackHttpServer();
  ~CLoopbackHttpServer();  // stops the server
  CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
  CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

  // Listens on 127.0.0.1 at the port (0: any free one). False if it cannot listen or is
  // already running.
  bool Start(unsigned short port = 0);
  // Closes the listening socket and every open connection and waits for the server's
  // threads. Safe to call twice. Routes and the record stay.
  void Stop();
  bool IsRunning() const;
  unsigned short Port() const;  // 0 when not running

  // "http://127.0.0.1:PORT" followed by the path (which should start with "/").
  std::string Url(const std::string& path) const;
  std::wstring WideUrl(const std::string& path) const;

  // A fixed response for a path (replacing any earlier route of that path).
  void Route(const std::string& path, const HttpResponse& response);
  void Redirect(const std::string& path, int status, const std::string& location);
  // A handler that builds the response; runs on the connection's own thread, and must
  // return for Stop to finish.
  void Handle(const std::string& path, Handler handler);
  void RemoveRoute(const std::string& path);

  // Copies of what arrived, in order of arrival.
  std::vector<HttpRequest> Requests() const;
  size_t CountRequests() const;
  size_t CountRequests(const std::string& path) const;
  // The last request to the path; false when none came.
  bool LastRequest(const std::string& path, HttpRequest* out) const;
  void ClearRequests();
  // Waits until at least `count` requests have arrived in total; false after the time.
  bool WaitForRequests(size_t count, DWORD timeoutMs) const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

// "a=1&b=x+y" -> {"a","1"},{"b","x y"}, with %XX decoded; for checking posted forms.
HttpHeaders ParseFormFields(const std::string& encoded);

}  // namespace testsupport
