// The loopback server the browser tests (and the engine's browser tests) stand on: what a
// client sends must be recorded exactly and what a route says must come back exactly, or
// every test built on it would check the wrong thing.
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/MessagePump.h"

using testsupport::CLoopbackHttpServer;
using testsupport::HttpRequest;
using testsupport::HttpResponse;

namespace {

// What Fetch saw of one answer. The defaults describe a request that got none: status 0, empty
// strings and ok false.
struct Reply {
  DWORD status = 0;
  std::string body;
  std::wstring location;
  std::wstring contentType;
  bool ok = false;
};

// One request through WinHTTP, redirects not followed, so that a test sees what the server said.
Reply Fetch(unsigned short port, const wchar_t* method, const wchar_t* path, const std::string& body = std::string(),
            const wchar_t* headers = nullptr) {
  Reply reply;
  // Goes without any proxy, so that a proxy set on the machine cannot come between the test and
  // the loopback address.
  HINTERNET session = ::WinHttpOpen(L"loopback-test", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
  // Each handle is opened only if the one before it was, so testing the request handle alone
  // covers a failure at any of the three steps.
  HINTERNET connection = session ? ::WinHttpConnect(session, L"127.0.0.1", port, 0) : nullptr;
  HINTERNET request = connection ? ::WinHttpOpenRequest(connection, method, path, nullptr, WINHTTP_NO_REFERER,
                                                        WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                                 : nullptr;
  if (request) {
    // WinHTTP would otherwise follow a 302 itself, and the test would see the target page in place
    // of the redirect.
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    ::WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
    // A length of -1 tells WinHTTP to measure the zero-terminated header string itself. The cast
    // is needed because the body parameter is not const.
    const BOOL sent = ::WinHttpSendRequest(request, headers ? headers : WINHTTP_NO_ADDITIONAL_HEADERS,
                                           headers ? static_cast<DWORD>(-1L) : 0,
                                           body.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(body.data()),
                                           static_cast<DWORD>(body.size()), static_cast<DWORD>(body.size()), 0);
    if (sent && ::WinHttpReceiveResponse(request, nullptr)) {
      DWORD size = sizeof reply.status;
      ::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                            &reply.status, &size, WINHTTP_NO_HEADER_INDEX);
      wchar_t text[512] = {};
      // The size is in bytes, not characters. When the header is absent the query fails and the
      // field stays empty, which is what the tests expect for an answer without Location.
      size = sizeof text;
      if (::WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                                WINHTTP_NO_HEADER_INDEX)) {
        reply.location = text;
      }
      // The call above wrote its own result into size, so the full buffer size has to be set
      // again.
      size = sizeof text;
      if (::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                                WINHTTP_NO_HEADER_INDEX)) {
        reply.contentType = text;
      }
      char buffer[4096];
      DWORD got = 0;
      while (::WinHttpReadData(request, buffer, sizeof buffer, &got) && got > 0) reply.body.append(buffer, got);
      // Says that an answer arrived, whatever its status, so a 404 or 503 also counts as ok.
      reply.ok = true;
    }
  }
  // Closed in the reverse order of opening, and on every path, including those where a later
  // handle was never made.
  if (request) ::WinHttpCloseHandle(request);
  if (connection) ::WinHttpCloseHandle(connection);
  if (session) ::WinHttpCloseHandle(session);
  return reply;
}

}  // namespace

TEST(LoopbackHttpServer, StartsOnAFreePortAndStopsTwiceSafely) {
  CLoopbackHttpServer server;
  // Port 0 means the server is not running; it returns to 0 after Stop.
  EXPECT_EQ(0, server.Port());
  ASSERT_TRUE(server.Start());
  EXPECT_NE(0, server.Port());
  EXPECT_FALSE(server.Start());  // already running
  EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.Port()) + "/a", server.Url("/a"));
  EXPECT_EQ(L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/a", server.WideUrl("/a"));
  server.Stop();
  // The second Stop must do nothing, so a test can stop the server itself without caring whether
  // it is stopped again later.
  server.Stop();
  EXPECT_FALSE(server.IsRunning());
  EXPECT_EQ(0, server.Port());
}

TEST(LoopbackHttpServer, AnswersRoutesRedirectsHandlersAndUnknownPaths) {
  CLoopbackHttpServer server;
  server.Route("/page.html", HttpResponse::Html("<p>hello</p>"));
  server.Redirect("/old", 302, "/page.html");
  server.Handle("/echo", [](const HttpRequest& r) { return HttpResponse::Text(r.method + " " + r.Query()); });
  // A ready-made status answer can still be given extra headers before it is registered as a
  // route.
  HttpResponse custom = HttpResponse::Status(503);
  custom.headers.push_back({"X-Reason", "busy"});
  server.Route("/busy", custom);
  ASSERT_TRUE(server.Start());

  struct Case {
    const wchar_t* path;
    DWORD status;
    // Pointers are enough here because the other side of each comparison is a string object, so
    // the characters are compared and not the addresses.
    const char* body;
    const wchar_t* location;
  } cases[] = {
      {L"/page.html", 200, "<p>hello</p>", L""},
      {L"/page.html?x=1", 200, "<p>hello</p>", L""},  // the query does not take part in routing
      {L"/old", 302, "see /page.html", L"/page.html"},
      {L"/echo?a=b", 200, "GET a=b", L""},
      {L"/missing", 404, "404 Not Found", L""},
      {L"/busy", 503, "503 Service Unavailable", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path);
    const Reply reply = Fetch(server.Port(), L"GET", c.path);
    // Stops the whole test, not just this case, since without an answer the remaining comparisons
    // say nothing.
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(c.status, reply.status);
    EXPECT_EQ(c.body, reply.body);
    EXPECT_EQ(c.location, reply.location);
  }
  EXPECT_EQ(L"text/html; charset=utf-8", Fetch(server.Port(), L"GET", L"/page.html").contentType);
}

TEST(LoopbackHttpServer, RecordsMethodTargetHeadersAndBodyOfEveryRequest) {
  CLoopbackHttpServer server;
  server.Route("/submit", HttpResponse::Text("ok"));
  ASSERT_TRUE(server.Start());
  // Holds an encoded space, an encoded ampersand and an empty value, the three things a careless
  // form parser loses.
  const std::string form = "user=ann+lee&pass=a%26b&empty=";
  ASSERT_TRUE(Fetch(server.Port(), L"POST", L"/submit?from=login", form,
                    L"Content-Type: application/x-www-form-urlencoded\r\nX-Test: 1")
                  .ok);
  // A path without a route is answered with 404 but is recorded like any other.
  ASSERT_TRUE(Fetch(server.Port(), L"GET", L"/nothing-here").ok);

  // A copy of the list, so clearing the server's record further down does not touch it.
  const auto requests = server.Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ("POST", requests[0].method);
  EXPECT_EQ("/submit?from=login", requests[0].target);
  EXPECT_EQ("/submit", requests[0].Path());
  EXPECT_EQ("from=login", requests[0].Query());
  EXPECT_EQ(form, requests[0].body);
  // Header names are found without regard to case: the request was sent with "Content-Type" and
  // "X-Test".
  EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("content-type"));
  EXPECT_EQ("1", requests[0].Header("X-TEST"));
  EXPECT_FALSE(requests[0].HasHeader("X-Absent"));
  EXPECT_EQ("GET", requests[1].method);
  EXPECT_EQ("", requests[1].body);

  // Counting goes by the path alone, so the request for "/submit?from=login" is found under
  // "/submit".
  EXPECT_EQ(1u, server.CountRequests("/submit"));
  EXPECT_EQ(1u, server.CountRequests("/nothing-here"));
  EXPECT_EQ(0u, server.CountRequests("/other"));
  HttpRequest last;
  EXPECT_TRUE(server.LastRequest("/submit", &last));
  EXPECT_EQ(form, last.body);
  EXPECT_FALSE(server.LastRequest("/other", &last));

  const auto fields = testsupport::ParseFormFields(requests[0].body);
  ASSERT_EQ(3u, fields.size());
  EXPECT_EQ((std::pair<std::string, std::string>("user", "ann lee")), fields[0]);
  // The body has to be split at its ampersands before escapes are decoded; the other way round,
  // "a%26b" would break into two fields.
  EXPECT_EQ((std::pair<std::string, std::string>("pass", "a&b")), fields[1]);
  EXPECT_EQ((std::pair<std::string, std::string>("empty", "")), fields[2]);

  server.ClearRequests();
  EXPECT_EQ(0u, server.CountRequests());
}

// A request is on record while its handler still runs, so a test can see that a load began
// (and that the client is not waiting on it) before it lets the answer go.
TEST(LoopbackHttpServer, RecordsARequestBeforeItsHandlerReturns) {
  CLoopbackHttpServer server;
  HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  server.Handle("/slow", [release](const HttpRequest&) {
    ::WaitForSingleObject(release, 30000);
    return HttpResponse::Text("late");
  });
  ASSERT_TRUE(server.Start());
  Reply reply;
  std::thread client([&] { reply = Fetch(server.Port(), L"GET", L"/slow"); });
  EXPECT_TRUE(server.WaitForRequests(1, testsupport::kWaitLimitMs))
      << "waited " << testsupport::kWaitLimitMs / 1000 << " s for the request for /slow";
  EXPECT_EQ(1u, server.CountRequests("/slow"));
  EXPECT_FALSE(reply.ok);
  ::SetEvent(release);
  client.join();
  EXPECT_EQ("late", reply.body);
  server.Stop();
  ::CloseHandle(release);
}

TEST(LoopbackHttpServer, StopClosesAnIdleConnectionAndRefusesNewOnes) {
  CLoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  // Kept aside because Port gives 0 after Stop, and the last check needs the old number.
  const unsigned short port = server.Port();
  // A client that connects and sends nothing keeps a connection thread waiting in recv.
  WSADATA wsa;
  // The test uses sockets directly here, so it starts Winsock itself and balances that with
  // WSACleanup at the end.
  ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &wsa));
  SOCKET idle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port and address go into the structure in network byte order, hence the conversions.
  address.sin_port = htons(port);
  ASSERT_EQ(0, ::connect(idle, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ::send(idle, "GET /par", 8, 0);
  server.Stop();  // must return although the request never finished
  // The eight bytes sent are only part of a request line, and a request that was not completed
  // must not be recorded.
  EXPECT_EQ(0u, server.CountRequests());
  ::closesocket(idle);
  ::WSACleanup();
  EXPECT_FALSE(Fetch(port, L"GET", L"/").ok);
}

// Requests made one right after another from threads of their own, as a browser loads a
// page's many frames: each connection arrives while the server is still taking the ones
// before it, and every one of them must be taken and answered, round after round.
TEST(LoopbackHttpServer, AnswersEveryRequestOfAQuickSeries) {
  const int kRounds = 60;
  const int kRequests = 50;
  CLoopbackHttpServer server;
  server.Route("/series", HttpResponse::Text("ok"));
  ASSERT_TRUE(server.Start());
  const unsigned short port = server.Port();
  int answered = 0;
  int round = 0;
  for (bool allTaken = true; round < kRounds && allTaken && answered == round * kRequests; ++round) {
    std::atomic<int> answeredNow(0);
    std::vector<std::thread> clients;
    for (int i = 0; i < kRequests; ++i) {
      clients.emplace_back([&] {
        if (Fetch(port, L"GET", L"/series").body == "ok") ++answeredNow;
      });
    }
    const size_t expected = static_cast<size_t>((round + 1) * kRequests);
    allTaken = server.WaitForRequests(expected, testsupport::kWaitLimitMs);
    EXPECT_TRUE(allTaken) << "waited " << testsupport::kWaitLimitMs / 1000 << " s for the " << kRequests
                          << " requests of round " << round + 1 << " ("
                          << server.CountRequests() - (expected - kRequests) << " came)";
    // Stopping refuses the connections still waiting to be taken, so that their clients end.
    if (!allTaken) server.Stop();
    for (auto& client : clients) client.join();
    answered += answeredNow.load();
  }
  EXPECT_EQ(round * kRequests, answered) << "answers in " << round << " rounds";
}
