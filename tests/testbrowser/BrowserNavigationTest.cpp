// Navigation as a host sees it: which DWebBrowserEvents2 events come, in which order and with
// which parameter layout, what reaches the server, and what a host's cancel stops: plain
// loads, redirects after a form post, meta refresh, frames, errors and new windows.
#include <gtest/gtest.h>

#include <exdispid.h>

#include "testbrowser/BrowserFixture.h"
#include "testbrowser/ScopedBstr.h"

using Microsoft::WRL::ComPtr;
using testsupport::HttpResponse;

namespace browsertest {

namespace {

// The type of the event parameters that travel as a pointer to a VARIANT, such as the URL.
const VARTYPE kByRefVariant = VT_BYREF | VT_VARIANT;

}  // namespace

// Adds a connected event recorder and an activated browser to the fixture, so each test can start
// by navigating.
class BrowserNavigationTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // Connected before activation, so the recorder hears everything from the start.
    Advise();
    ASSERT_EQ(S_OK, Activate());
    // Tests compare this raw pointer with the dispatch pointer in an event to tell the top-level
    // browser from a frame.
    ASSERT_EQ(S_OK, web.As(&self));
  }
  void TearDown() override {
    // This is a reference to the browser; if it were kept, the base class would wait in vain for
    // the live object count to reach zero.
    self.Reset();
    BrowserTest::TearDown();
  }
  // The browser's own IDispatch, the pDisp of its top-level events.
  ComPtr<IDispatch> self;
};

// Checks one successful load from end to end: event order, parameter types, the sender, and the
// browser's state afterwards.
TEST_F(BrowserNavigationTest, APlainLoadFiresItsEventsInOrderWithTheSystemBrowsersLayout) {
  server.Route("/page.html", HttpResponse::Html("<html><head><title>Hello</title></head><body><p>Hi</p></body></html>"));
  const std::wstring url = server.WideUrl("/page.html");
  ASSERT_EQ(S_OK, Navigate("/page.html"));
  // BeforeNavigate2 comes inside the call; everything after it from the message loop.
  ASSERT_EQ(1u, events.events.size());
  EXPECT_EQ(DISPID_BEFORENAVIGATE2, events.events[0].id);
  ASSERT_TRUE(WaitForDocumentComplete());

  // A trace entry is the event's number, a space and its text: the address for 250, 252 and 259,
  // the title for 113.
  EXPECT_EQ((std::vector<std::wstring>{L"250 " + url, L"252 " + url, L"113 Hello", L"259 " + url}),
            events.Trace({DISPID_BEFORENAVIGATE2, DISPID_NAVIGATECOMPLETE2, DISPID_TITLECHANGE, DISPID_DOCUMENTCOMPLETE}));
  const TBrowserEvent before = events.Of(DISPID_BEFORENAVIGATE2)[0];
  // Types stand in the order of the DISPPARAMS array, which holds arguments last to first: the
  // Cancel flag comes first and the sending object last.
  EXPECT_EQ((std::vector<VARTYPE>{VT_BYREF | VT_BOOL, kByRefVariant, kByRefVariant, kByRefVariant, kByRefVariant,
                                  kByRefVariant, VT_DISPATCH}),
            before.types);
  EXPECT_EQ(self.Get(), before.disp);
  EXPECT_FALSE(before.hasPostData);
  for (DISPID id : {DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE}) {
    const TBrowserEvent e = events.Of(id)[0];
    EXPECT_EQ((std::vector<VARTYPE>{kByRefVariant, VT_DISPATCH}), e.types) << id;
    EXPECT_EQ(self.Get(), e.disp) << id;
  }
  CScopedBstr location;
  EXPECT_EQ(S_OK, web->get_LocationURL(location.Out()));
  EXPECT_EQ(url, location.Text());
  // Starts as true, so the false expected below can only come from the call.
  VARIANT_BOOL busy = VARIANT_TRUE;
  EXPECT_EQ(S_OK, web->get_Busy(&busy));
  EXPECT_EQ(VARIANT_FALSE, busy);
  EXPECT_EQ(1u, server.CountRequests("/page.html"));
  EXPECT_EQ(0, events.Count(DISPID_NAVIGATEERROR));
}

TEST_F(BrowserNavigationTest, CancelInBeforeNavigate2StopsTheRequestBeforeItLeaves) {
  server.Route("/page.html", HttpResponse::Html("<p>never</p>"));
  events.cancel = [](const TBrowserEvent& e) { return e.id == DISPID_BEFORENAVIGATE2; };
  EXPECT_EQ(S_OK, Navigate("/page.html"));
  PumpFor(500);  // a request or an event that should not come has its chance
  EXPECT_EQ(0u, server.CountRequests());
  EXPECT_EQ(1, events.Count(DISPID_BEFORENAVIGATE2));
  EXPECT_EQ(0, events.Count(DISPID_NAVIGATECOMPLETE2));
  EXPECT_EQ(0, events.Count(DISPID_DOCUMENTCOMPLETE));
}

TEST_F(BrowserNavigationTest, TheLaterOfTwoNavigationsInARowWins) {
  // What the engine's control does: about:blank, then the home page at once.
  server.Route("/home.html", HttpResponse::Html("<title>Home</title>"));
  ASSERT_EQ(S_OK, Navigate(std::wstring(L"about:blank")));
  ASSERT_EQ(S_OK, Navigate("/home.html"));
  ASSERT_TRUE(WaitForDocumentComplete());
  PumpFor(200);  // about:blank's events, if any, would come by now
  EXPECT_EQ(2, events.Count(DISPID_BEFORENAVIGATE2));
  const std::wstring home = server.WideUrl("/home.html");
  EXPECT_EQ((std::vector<std::wstring>{L"252 " + home, L"259 " + home}),
            events.Trace({DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE}));
}

TEST_F(BrowserNavigationTest, AboutBlankLoadsWithoutTheNetwork) {
  ASSERT_EQ(S_OK, Navigate(std::wstring(L"about:blank")));
  ASSERT_TRUE(WaitForDocumentComplete());
  EXPECT_EQ(0u, server.CountRequests());
  EXPECT_NE(nullptr, Document());
}

// A login form posted with its fields and answered by a redirect: the redirected address
// goes through BeforeNavigate2 like any other, and a host can stop it there.
TEST_F(BrowserNavigationTest, AFormPostAnsweredByARedirectAsksBeforeFollowingIt) {
  struct Case {
    int status;
    bool cancelRedirect;
    const char* finalMethod;  // at /welcome.html, or null when it must not be requested
    bool bodyRepeated;
  } cases[] = {
      {302, false, "GET", false},
      {303, false, "GET", false},
      {301, false, "GET", false},
      {307, false, "POST", true},
      {302, true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << (c.cancelRedirect ? " cancelled" : ""));
    server.ClearRequests();
    server.Redirect("/submit", c.status, "/welcome.html");
    server.Route("/welcome.html", HttpResponse::Html("<title>Welcome</title>"));
    ASSERT_TRUE(Load("/login.html",
                     "<form method=\"post\" action=\"/submit?step=1\">"
                     "<input name=\"user\" value=\"ann lee\"><input type=\"password\" name=\"pass\" "
                     "value=\"p&amp;w\"><input type=\"hidden\" name=\"token\" value=\"t1\"></form>"));
    events.events.clear();
    const std::wstring welcome = server.WideUrl("/welcome.html");
    events.cancel = [&](const TBrowserEvent& e) {
      return c.cancelRedirect && e.id == DISPID_BEFORENAVIGATE2 && e.url == welcome;
    };
    // Into the first field with Tab, then Enter submits the form.
    HWND view = BrowserWindow();
    ::SendMessageW(view, WM_KEYDOWN, VK_TAB, 0);
    ::SendMessageW(view, WM_CHAR, L'\r', 0);
    if (c.finalMethod != nullptr) {
      ASSERT_TRUE(WaitForDocumentComplete());
    } else {
      ASSERT_TRUE(PumpUntil([&] { return events.Count(DISPID_BEFORENAVIGATE2) >= 2; },
                            "BeforeNavigate2 of the redirect"));
      PumpFor(300);  // the cancelled redirect's request and document, if any, would come by now
    }
    events.cancel = nullptr;

    testsupport::HttpRequest post;
    ASSERT_TRUE(server.LastRequest("/submit", &post));
    EXPECT_EQ("POST", post.method);
    EXPECT_EQ("/submit?step=1", post.target);
    EXPECT_EQ("user=ann+lee&pass=p%26w&token=t1", post.body);
    EXPECT_EQ("application/x-www-form-urlencoded", post.Header("Content-Type"));

    const auto before = events.Of(DISPID_BEFORENAVIGATE2);
    ASSERT_EQ(2u, before.size());
    EXPECT_EQ(server.WideUrl("/submit?step=1"), before[0].url);
    EXPECT_TRUE(before[0].hasPostData);
    EXPECT_EQ(post.body, before[0].postData);
    EXPECT_NE(std::wstring::npos, before[0].headers.find(L"application/x-www-form-urlencoded"));
    EXPECT_EQ(welcome, before[1].url);
    EXPECT_EQ(c.bodyRepeated, before[1].hasPostData);

    testsupport::HttpRequest last;
    if (c.finalMethod == nullptr) {
      EXPECT_FALSE(server.LastRequest("/welcome.html", &last));
      EXPECT_EQ(0, events.Count(DISPID_NAVIGATECOMPLETE2));
    } else {
      ASSERT_TRUE(server.LastRequest("/welcome.html", &last));
      EXPECT_EQ(c.finalMethod, last.method);
      EXPECT_EQ(c.bodyRepeated ? post.body : "", last.body);
      EXPECT_EQ((std::vector<std::wstring>{L"252 " + welcome, L"259 " + welcome}),
                events.Trace({DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE}));
    }
  }
}

TEST_F(BrowserNavigationTest, ARedirectLoopEndsInNavigateErrorAfterTenRedirects) {
  server.Redirect("/loop", 302, "/loop");
  ASSERT_EQ(S_OK, Navigate("/loop"));
  ASSERT_TRUE(PumpUntil([&] { return events.Count(DISPID_NAVIGATEERROR) == 1; }, "NavigateError"));
  PumpFor(300);  // a twelfth request, if any, would come by now
  EXPECT_EQ(11u, server.CountRequests("/loop"));
  EXPECT_EQ(11, events.Count(DISPID_BEFORENAVIGATE2));
  EXPECT_EQ(static_cast<long>(0x800C0014), events.Of(DISPID_NAVIGATEERROR)[0].status);
}

TEST_F(BrowserNavigationTest, AMetaRefreshNavigatesThroughBeforeNavigate2AndALoopIsCut) {
  server.Route("/wait.html",
               HttpResponse::Html("<meta http-equiv=\"Refresh\" content=\"0; URL='/next.html'\"><p>wait</p>"));
  server.Route("/next.html", HttpResponse::Html("<title>Next</title>"));
  ASSERT_TRUE(Load("/wait.html", "<meta http-equiv=\"Refresh\" content=\"0; URL='/next.html'\"><p>wait</p>"));
  ASSERT_TRUE(WaitForDocumentComplete(2));
  const std::wstring next = server.WideUrl("/next.html");
  EXPECT_EQ(next, events.Of(DISPID_BEFORENAVIGATE2).back().url);
  EXPECT_EQ(1u, server.CountRequests("/next.html"));

  // A page that refreshes itself at once stops after a bounded number of refreshes.
  server.Route("/again.html", HttpResponse::Html("<meta http-equiv=refresh content=0>"));
  ASSERT_TRUE(Load("/again.html", "<meta http-equiv=refresh content=0>"));
  ASSERT_TRUE(PumpUntil([&] { return server.CountRequests("/again.html") >= 21; },
                        "21 requests for /again.html"));
  PumpFor(500);  // a 22nd, if any, would come by now
  EXPECT_EQ(21u, server.CountRequests("/again.html"));
}

TEST_F(BrowserNavigationTest, AnIframeNavigatesThroughBeforeNavigate2WithItsOwnDispatch) {
  server.Route("/inner.html", HttpResponse::Html("<p>inner</p>"));
  ASSERT_TRUE(Load("/outer.html", "<p>outer</p><iframe src=\"inner.html\" width=200 height=100></iframe>"));
  const std::wstring outer = server.WideUrl("/outer.html"), inner = server.WideUrl("/inner.html");
  EXPECT_EQ((std::vector<std::wstring>{L"250 " + outer, L"252 " + outer, L"250 " + inner, L"252 " + inner,
                                       L"259 " + inner, L"259 " + outer}),
            events.Trace({DISPID_BEFORENAVIGATE2, DISPID_NAVIGATECOMPLETE2, DISPID_DOCUMENTCOMPLETE}));
  const auto before = events.Of(DISPID_BEFORENAVIGATE2);
  ASSERT_EQ(2u, before.size());
  EXPECT_EQ(self.Get(), before[0].disp);
  ASSERT_NE(nullptr, before[1].disp);
  EXPECT_NE(self.Get(), before[1].disp);
  EXPECT_EQ(before[1].disp, events.Of(DISPID_NAVIGATECOMPLETE2)[1].disp);
  EXPECT_EQ(1u, server.CountRequests("/inner.html"));

  // The frame's navigation is cancellable like the page's; the page still completes.
  events.events.clear();
  server.ClearRequests();
  events.cancel = [&](const TBrowserEvent& e) { return e.id == DISPID_BEFORENAVIGATE2 && e.url == inner; };
  ASSERT_TRUE(Load("/outer.html", "<p>outer</p><iframe src=\"inner.html\"></iframe>"));
  PumpFor(300);  // the cancelled frame's request, if any, would come by now
  EXPECT_EQ(0u, server.CountRequests("/inner.html"));
  EXPECT_EQ((std::vector<std::wstring>{L"259 " + outer}), events.Trace({DISPID_DOCUMENTCOMPLETE}));
}

TEST_F(BrowserNavigationTest, NavigateErrorCarriesTheStatusAndItsCancelKeepsTheOldPage) {
  server.Route("/gone.html", [] {
    HttpResponse r = HttpResponse::Html("<title>Not here</title>");
    r.status = 404;
    return r;
  }());
  ASSERT_TRUE(Load("/start.html", "<title>Start</title>"));
  events.events.clear();
  ASSERT_EQ(S_OK, Navigate("/gone.html"));
  ASSERT_TRUE(WaitForDocumentComplete());
  const std::wstring gone = server.WideUrl("/gone.html");
  EXPECT_EQ((std::vector<std::wstring>{L"250 " + gone, L"271 " + gone, L"252 " + gone, L"259 " + gone}),
            events.Trace({DISPID_BEFORENAVIGATE2, DISPID_NAVIGATEERROR, DISPID_NAVIGATECOMPLETE2,
                          DISPID_DOCUMENTCOMPLETE}));
  const TBrowserEvent error = events.Of(DISPID_NAVIGATEERROR)[0];
  EXPECT_EQ(404, error.status);
  EXPECT_EQ(self.Get(), error.disp);
  EXPECT_EQ((std::vector<VARTYPE>{VT_BYREF | VT_BOOL, kByRefVariant, kByRefVariant, kByRefVariant, VT_DISPATCH}),
            error.types);

  // Cancelled: no new document; the address stays the old page's.
  ASSERT_TRUE(Load("/start.html", "<title>Start</title>"));
  events.events.clear();
  events.cancel = [](const TBrowserEvent& e) { return e.id == DISPID_NAVIGATEERROR; };
  ASSERT_EQ(S_OK, Navigate("/gone.html"));
  ASSERT_TRUE(PumpUntil([&] { return events.Count(DISPID_NAVIGATEERROR) == 1; }, "NavigateError"));
  PumpFor(300);  // the error page's events, if any, would come by now
  EXPECT_EQ(0, events.Count(DISPID_NAVIGATECOMPLETE2));
  CScopedBstr location;
  web->get_LocationURL(location.Out());
  EXPECT_EQ(server.WideUrl("/start.html"), location.Text());
}

TEST_F(BrowserNavigationTest, AnAddressNobodyAnswersGivesNavigateErrorAndAnErrorPage) {
  // The full address is built while the server is running, and passed as it is after the server
  // has stopped.
  const std::wstring url = server.WideUrl("/nobody.html");
  server.Stop();
  ASSERT_EQ(S_OK, Navigate(url));
  ASSERT_TRUE(WaitForDocumentComplete());
  const auto errors = events.Of(DISPID_NAVIGATEERROR);
  ASSERT_EQ(1u, errors.size());
  EXPECT_EQ(static_cast<long>(0x800C0005), errors[0].status);
  ComPtr<IHTMLDocument2> document = Document();
  ASSERT_NE(nullptr, document);
  CScopedBstr title;
  document->get_title(title.Out());
  // No server sent this title: it belongs to the page the browser makes itself when nothing
  // answers.
  EXPECT_EQ(L"Cannot show the page", title.Text());
}

TEST_F(BrowserNavigationTest, ABlankTargetLinkFiresNewWindow3AndOpensInPlaceUnlessCancelled) {
  server.Route("/new.html", HttpResponse::Html("<title>New</title>"));
  // The cancelled pass has to come first. The server's requests are not cleared between passes, so
  // the count for /new.html is 0 in the first and 1 in the second only in this order.
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "not cancelled");
    ASSERT_TRUE(Load("/links.html", "<a href=\"new.html\" target=\"_blank\">open</a>"));
    events.events.clear();
    events.cancel = [cancel](const TBrowserEvent& e) { return cancel && e.id == DISPID_NEWWINDOW3; };
    // The link is the page's first word: at the top left inside the border and margin.
    // NewWindow3 comes inside the click; the pump gives the navigation a cancel must stop
    // its chance.
    Click(14, 16);
    PumpFor(300);
    const auto opened = events.Of(DISPID_NEWWINDOW3);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(server.WideUrl("/new.html"), opened[0].url);
    // Besides the address to open, the event names the page that holds the link.
    EXPECT_EQ(server.WideUrl("/links.html"), opened[0].text);
    // In DISPPARAMS order: the new address, the opening page's address, the flags, the Cancel
    // flag, and last the place where a host can put a browser of its own.
    EXPECT_EQ((std::vector<VARTYPE>{VT_BSTR, VT_BSTR, VT_I4, VT_BYREF | VT_BOOL, VT_BYREF | VT_DISPATCH}),
              opened[0].types);
    if (cancel) {
      EXPECT_EQ(0, events.Count(DISPID_BEFORENAVIGATE2));
      EXPECT_EQ(0u, server.CountRequests("/new.html"));
    } else {
      ASSERT_TRUE(WaitForDocumentComplete());
      // Uncancelled and given no other browser, the link loads here, so this browser's own sink
      // hears the BeforeNavigate2.
      EXPECT_EQ(server.WideUrl("/new.html"), events.Of(DISPID_BEFORENAVIGATE2)[0].url);
      EXPECT_EQ(1u, server.CountRequests("/new.html"));
    }
    events.cancel = nullptr;
  }
}

TEST_F(BrowserNavigationTest, ALinkClickNavigatesToItsResolvedAddress) {
  server.Route("/dir/next.html", HttpResponse::Html("<title>Next</title>"));
  ASSERT_TRUE(Load("/dir/page.html", "<a href=\"next.html#part\">next</a> <a href=\"/other\">other</a>"));
  events.events.clear();
  Click(14, 16);
  ASSERT_TRUE(WaitForDocumentComplete());
  EXPECT_EQ(server.WideUrl("/dir/next.html#part"), events.Of(DISPID_BEFORENAVIGATE2)[0].url);
  EXPECT_EQ(1u, server.CountRequests("/dir/next.html"));

  // A script link and Enter in a field outside any form go nowhere.
  ASSERT_TRUE(Load("/dir/page.html", "<a href=\"javascript:void(0)\">script</a><p><input name=q></p>"));
  events.events.clear();
  server.ClearRequests();
  Click(14, 16);
  ::SendMessageW(BrowserWindow(), WM_KEYDOWN, VK_TAB, 0);
  ::SendMessageW(BrowserWindow(), WM_CHAR, L'\r', 0);
  PumpFor(300);  // a navigation, if any, would begin by now
  EXPECT_TRUE(events.events.empty());
  EXPECT_EQ(0u, server.CountRequests());
}

TEST_F(BrowserNavigationTest, BackForwardAndRefresh) {
  ASSERT_TRUE(Load("/one.html", "<title>One</title>"));
  ASSERT_TRUE(Load("/two.html", "<title>Two</title>"));
  const auto states = events.Of(DISPID_COMMANDSTATECHANGE);
  ASSERT_GE(states.size(), 2u);
  // After the second load the last two state events say that going back is possible and going
  // forward is not. For this event the recorder keeps the command in status and its state in
  // enabled.
  EXPECT_EQ(CSC_NAVIGATEBACK, states[states.size() - 2].status);
  EXPECT_TRUE(states[states.size() - 2].enabled);
  EXPECT_EQ(CSC_NAVIGATEFORWARD, states.back().status);
  EXPECT_FALSE(states.back().enabled);

  EXPECT_EQ(S_OK, web->GoBack());
  // Completions add up over the test: two loads, then the step back as the third and the step
  // forward as the fourth.
  ASSERT_TRUE(WaitForDocumentComplete(3));
  CScopedBstr location;
  web->get_LocationURL(location.Out());
  EXPECT_EQ(server.WideUrl("/one.html"), location.Text());
  // The first page is the start of the history, so another step back fails; going forward from the
  // last page fails likewise.
  EXPECT_EQ(E_FAIL, web->GoBack());
  EXPECT_EQ(S_OK, web->GoForward());
  ASSERT_TRUE(WaitForDocumentComplete(4));
  web->get_LocationURL(location.Out());
  EXPECT_EQ(server.WideUrl("/two.html"), location.Text());
  EXPECT_EQ(E_FAIL, web->GoForward());

  // A reload asks the server again without BeforeNavigate2 and keeps the document object.
  ComPtr<IHTMLDocument2> before = Document();
  events.events.clear();
  // Changed on the server before the reload, so the new title proves that the page was fetched
  // again.
  server.Route("/two.html", HttpResponse::Html("<title>Two again</title>"));
  VARIANT level;
  level.vt = VT_I4;
  level.lVal = REFRESH_COMPLETELY;
  EXPECT_EQ(S_OK, web->Refresh2(&level));
  ASSERT_TRUE(WaitForDocumentComplete());
  EXPECT_EQ(0, events.Count(DISPID_BEFORENAVIGATE2));
  EXPECT_EQ(0, events.Count(DISPID_NAVIGATECOMPLETE2));
  // The first load, the step forward and the reload each asked the server once.
  EXPECT_EQ(3u, server.CountRequests("/two.html"));
  EXPECT_EQ(before.Get(), Document().Get());
  CScopedBstr title;
  // Read through the pointer taken before the reload: a host that kept the old document sees the
  // new content.
  before->get_title(title.Out());
  EXPECT_EQ(L"Two again", title.Text());
}

// How each reload asks the server: a complete one past every cache (the headers the system's
// browser sends for REFRESH_COMPLETELY), the others as a plain request.
TEST_F(BrowserNavigationTest, ACompleteReloadAsksPastEveryCacheAndTheOthersDoNot) {
  ASSERT_TRUE(Load("/page.html", "<title>Page</title>"));
  struct Case {
    const char* name;
    bool useRefresh;  // Refresh() rather than Refresh2
    long level;
    bool pastCaches;
  } cases[] = {
      {"Refresh", true, 0, false},
      {"REFRESH_NORMAL", false, REFRESH_NORMAL, false},
      {"REFRESH_IFEXPIRED", false, REFRESH_IFEXPIRED, false},
      {"REFRESH_COMPLETELY", false, REFRESH_COMPLETELY, true},
  };
  int completes = events.Count(DISPID_DOCUMENTCOMPLETE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    VARIANT level;
    level.vt = VT_I4;
    level.lVal = c.level;
    ASSERT_EQ(S_OK, c.useRefresh ? web->Refresh() : web->Refresh2(&level));
    ASSERT_TRUE(WaitForDocumentComplete(++completes));
    const std::vector<testsupport::HttpRequest> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/page.html", requests[0].target);
    EXPECT_EQ(c.pastCaches ? "no-cache" : "", requests[0].Header("Pragma"));
    EXPECT_EQ(c.pastCaches ? "no-cache" : "", requests[0].Header("Cache-Control"));
  }
  // A level given as another integer type, or as nothing that is a number.
  VARIANT shortLevel;
  shortLevel.vt = VT_I2;
  shortLevel.iVal = REFRESH_COMPLETELY;
  server.ClearRequests();
  ASSERT_EQ(S_OK, web->Refresh2(&shortLevel));
  ASSERT_TRUE(WaitForDocumentComplete(++completes));
  EXPECT_EQ("no-cache", server.Requests().at(0).Header("Pragma"));
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = ::SysAllocString(L"completely");
  EXPECT_EQ(E_INVALIDARG, web->Refresh2(&text));
  ::VariantClear(&text);
}

// The page is fetched on a worker thread: while the server holds the answer back, the
// window keeps handling messages, and Stop drops the answer when it finally comes.
TEST_F(BrowserNavigationTest, TheWindowKeepsWorkingWhileAPageLoadsAndStopDropsTheLoad) {
  HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  server.Handle("/slow.html", [release](const testsupport::HttpRequest&) {
    ::WaitForSingleObject(release, 30000);
    return HttpResponse::Html("<title>Slow</title>");
  });
  ASSERT_EQ(S_OK, Navigate("/slow.html"));
  ASSERT_TRUE(PumpUntil([&] { return server.CountRequests("/slow.html") == 1; },
                        "the request for /slow.html"));
  VARIANT_BOOL busy = VARIANT_FALSE;
  web->get_Busy(&busy);
  EXPECT_EQ(VARIANT_TRUE, busy);
  // Messages sent to the window are answered at once.
  DWORD_PTR answer = 0;
  EXPECT_NE(0, ::SendMessageTimeoutW(BrowserWindow(), WM_GETDLGCODE, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
  EXPECT_EQ(1u, events.events.size());  // BeforeNavigate2 only
  ::SetEvent(release);
  ASSERT_TRUE(WaitForDocumentComplete());

  ::ResetEvent(release);
  events.events.clear();
  ASSERT_EQ(S_OK, Navigate("/slow.html"));
  ASSERT_TRUE(PumpUntil([&] { return server.CountRequests("/slow.html") == 2; },
                        "the second request for /slow.html"));
  EXPECT_EQ(S_OK, web->Stop());
  ::SetEvent(release);
  PumpFor(500);  // the dropped answer's events, if any, would come by now
  EXPECT_EQ(0, events.Count(DISPID_NAVIGATECOMPLETE2));
  EXPECT_EQ(0, events.Count(DISPID_DOCUMENTCOMPLETE));
  server.Stop();  // the handler must have returned before the event goes
  ::CloseHandle(release);
}

TEST_F(BrowserNavigationTest, AnOversizedResponseIsCutAndStillShown) {
  // Twelve megabytes of text, with the title at the very front, so cutting the end off leaves it
  // readable.
  server.Route("/huge.html", HttpResponse::Html("<title>Huge</title><p>" + std::string(12 * 1024 * 1024, 'x')));
  ASSERT_EQ(S_OK, Navigate("/huge.html"));
  ASSERT_TRUE(WaitForDocumentComplete());
  CScopedBstr title;
  Document()->get_title(title.Out());
  EXPECT_EQ(L"Huge", title.Text());
}

TEST_F(BrowserNavigationTest, SeveralSinksHearEveryEventAndAnUnadvisedOneNoMore) {
  CBrowserEventRecorder second;
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(S_OK, browser.As(&container));
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.GetAddressOf()));
  ComPtr<IConnectionPoint> old;
  // The older event interface is not offered: asking for it gives an error and no connection
  // point.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(DIID_DWebBrowserEvents, old.GetAddressOf()));
  DWORD secondCookie = 0;
  ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(&second), &secondCookie));
  EXPECT_NE(cookie, secondCookie);
  ASSERT_TRUE(Load("/a.html", "<p>a</p>"));
  // Both sinks were connected before the load, so their complete traces must agree, not just
  // selected events.
  EXPECT_EQ(events.Trace(), second.Trace());
  EXPECT_EQ(S_OK, point->Unadvise(secondCookie));
  // A cookie is good for one Unadvise; the second attempt must be refused.
  EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(secondCookie));
  // The recorder lives on the stack, so the browser must have dropped its reference by the time
  // Unadvise returns.
  EXPECT_EQ(1, second.References());
  const size_t heard = second.events.size();
  ASSERT_TRUE(Load("/b.html", "<p>b</p>"));
  EXPECT_EQ(heard, second.events.size());
}

}  // namespace browsertest
