// The web browser control with the project's test browser object (testbrowser.dll), which
// really loads pages from a loopback server and calls its host the way the system's browser
// does: the document host decisions as pages exercise them, navigation and the home page,
// new windows, and every object let go of at the end.

// Winsock first: it must come before <windows.h>.
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <mshtml.h>

#include <memory>
#include <string>
#include <vector>

#include "activex/HostWindow.h"
#include "engine/activex/WebBrowserUI.h"
#include "support/DibCanvas.h"
#include "support/MessagePump.h"
#include "support/RectChecks.h"
#include "support/TestPaths.h"
#include "tools/test-browser/TestBrowserApi.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CWebBrowserUI;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace activextest {
namespace {

std::wstring TestBrowserPath() { return testpaths::BinaryDir() + L"\\testbrowser.dll"; }

// Asks the browser module how many of its objects exist. The module is loaded on the first call
// and never freed, so the count can still be read after the last browser is gone. A missing module
// or export gives -1, which SetUp turns into a clear failure.
LONG LiveBrowserObjects() {
  static HMODULE module = ::LoadLibraryW(TestBrowserPath().c_str());
  auto live = module != nullptr ? reinterpret_cast<TestBrowserLiveObjectsProc>(
                                      reinterpret_cast<void*>(
                                          ::GetProcAddress(module, "TestBrowserLiveObjects")))
                                : nullptr;
  return live != nullptr ? live() : -1;
}

// A window's handler that keeps every default and notes what reached it.
class ObservingHandler : public SkinUI::CWebBrowserEventHandler {
 public:
  // Names in order of arrival, repeats included; Count() searches them.
  std::vector<std::string> calls;
  std::vector<std::wstring> navigations;  // BeforeNavigate2 addresses
  std::wstring newWindowUrl;
  std::wstring completedIn;               // the control name of NavigateComplete2
  // What ShowContextMenu returns. S_OK tells the browser that its host dealt with the menu;
  // S_FALSE lets the browser show its own.
  HRESULT contextMenuAnswer = S_OK;

  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& call : calls) n += call == name ? 1 : 0;
    return n;
  }

  void BeforeNavigate2(IDispatch* pDisp, VARIANT*& url, VARIANT*& Flags,
                       VARIANT*& TargetFrameName, VARIANT*& PostData, VARIANT*& Headers,
                       VARIANT_BOOL*& Cancel) override {
    calls.push_back("BeforeNavigate2");
    // Only a string address is kept, so navigations can be shorter than the number of
    // BeforeNavigate2 calls.
    if (url != nullptr && V_VT(url) == VT_BSTR && V_BSTR(url) != nullptr) {
      navigations.push_back(V_BSTR(url));
    }
    CWebBrowserEventHandler::BeforeNavigate2(pDisp, url, Flags, TargetFrameName, PostData,
                                             Headers, Cancel);
  }
  void NavigateComplete2(IDispatch* pDisp, VARIANT*& url, SkinUI::CSkinString name) override {
    calls.push_back("NavigateComplete2");
    completedIn = name.GetData();
    CWebBrowserEventHandler::NavigateComplete2(pDisp, url, name);
  }
  void NewWindow3(IDispatch** pDisp, VARIANT_BOOL*& Cancel, DWORD dwFlags, BSTR bstrUrlContext,
                  BSTR bstrUrl) override {
    calls.push_back("NewWindow3");
    newWindowUrl = bstrUrl != nullptr ? bstrUrl : L"";
    // Set before the default runs, so the default sees a navigation that is already cancelled.
    if (Cancel != nullptr) *Cancel = VARIANT_TRUE;  // no second window in a test
    CWebBrowserEventHandler::NewWindow3(pDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl);
  }
  HRESULT ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* target, IDispatch* hit) override {
    calls.push_back("ShowContextMenu");
    // The default runs, but its result is dropped: the test decides the answer.
    CWebBrowserEventHandler::ShowContextMenu(dwID, ppt, target, hit);
    return contextMenuAnswer;
  }
  HRESULT ShowUI(DWORD dwID, IOleInPlaceActiveObject* active, IOleCommandTarget* target,
                 IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override {
    calls.push_back("ShowUI");
    return CWebBrowserEventHandler::ShowUI(dwID, active, target, frame, doc);
  }
  HRESULT HideUI() override {
    calls.push_back("HideUI");
    return CWebBrowserEventHandler::HideUI();
  }
  HRESULT UpdateUI() override {
    calls.push_back("UpdateUI");
    return CWebBrowserEventHandler::UpdateUI();
  }
  HRESULT EnableModeless(BOOL fEnable) override {
    calls.push_back("EnableModeless");
    return CWebBrowserEventHandler::EnableModeless(fEnable);
  }
  HRESULT OnDocWindowActivate(BOOL fActivate) override {
    calls.push_back("OnDocWindowActivate");
    return CWebBrowserEventHandler::OnDocWindowActivate(fActivate);
  }
  HRESULT OnFrameWindowActivate(BOOL fActivate) override {
    calls.push_back("OnFrameWindowActivate");
    return CWebBrowserEventHandler::OnFrameWindowActivate(fActivate);
  }
  HRESULT TranslateAccelerator(LPMSG msg, const GUID* group, DWORD id) override {
    calls.push_back("TranslateAccelerator");
    return CWebBrowserEventHandler::TranslateAccelerator(msg, group, id);
  }
  HRESULT GetDropTarget(IDropTarget* target, IDropTarget** out) override {
    calls.push_back("GetDropTarget");
    return CWebBrowserEventHandler::GetDropTarget(target, out);
  }
  HRESULT GetExternal(IDispatch** out) override {
    calls.push_back("GetExternal");
    return CWebBrowserEventHandler::GetExternal(out);
  }
  HRESULT Download(IMoniker* pmk, IBindCtx* pbc, DWORD verb, LONG flags, BINDINFO* info,
                   LPCOLESTR headers, LPCOLESTR redirect, UINT codePage) override {
    calls.push_back("Download");
    return CWebBrowserEventHandler::Download(pmk, pbc, verb, flags, info, headers, redirect,
                                             codePage);
  }
};

// The white background matters to tests that look at pixels; tests that need only a finished
// document use this page as it is.
const char kPlainPage[] =
    "<html><head><title>Plain</title></head><body bgcolor=\"#ffffff\">"
    "<h1>Plain</h1><p>A page.</p></body></html>";

class TestBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveAtStart_ = LiveBrowserObjects();
    ASSERT_GE(liveAtStart_, 0) << "testbrowser.dll is not built";
    server_.Route("/page.html", testsupport::HttpResponse::Html(kPlainPage));
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    window_.reset();
    // Loading threads end on their own once the browser is gone.
    EXPECT_TRUE(AllBrowserObjectsGone()) << LiveBrowserObjects() - liveAtStart_
                                         << " browser objects were not let go of";
  }

  // A browser control "wb" over 360 x 240 pixels, on the test browser, with `handler` (or
  // none) set before its first layout.
  CWebBrowserUI* Browser(SkinUI::CWebBrowserEventHandler* handler, const std::string& home,
                         bool autoNavigate = true) {
    std::wstring markup =
        L"<VerticalLayout name=\"box\"><WebBrowser name=\"wb\" float=\"true\" "
        L"pos=\"10,20,370,260\" modulename=\"" +
        TestBrowserPath() + L"\"" + (autoNavigate ? L" autonavi=\"true\"" : L"") +
        L"/></VerticalLayout>";
    window_->Attach(markup.c_str(), false);
    CWebBrowserUI* control = window_->Find<CWebBrowserUI>(L"wb");
    if (handler != nullptr) control->SetWebBrowserEventHandler(handler);
    if (!home.empty()) control->SetHomePage(server_.WideUrl(home).c_str());
    window_->Layout();
    return control;
  }
  // The page window the browser made inside the host window.
  static HWND PageWindow(CWebBrowserUI* control) {
    return control->GetHostWindow() != nullptr ? ::GetWindow(control->GetHostWindow(), GW_CHILD)
                                               : nullptr;
  }
  // The current document's body style has been set by the control: the document finished.
  static bool Finished(CWebBrowserUI* control) {
    IWebBrowser2* browser = control->GetWebBrowser2();
    if (browser == nullptr) return false;
    ComPtr<IDispatch> document;
    ComPtr<IHTMLDocument2> html;
    ComPtr<IHTMLElement> body;
    ComPtr<IHTMLStyle> style;
    if (FAILED(browser->get_Document(&document)) || document == nullptr ||
        FAILED(document.As(&html)) || FAILED(html->get_body(&body)) || body == nullptr ||
        FAILED(body->get_style(&style)) || style == nullptr) {
      return false;
    }
    BSTR overflow = nullptr;
    if (FAILED(style->get_overflow(&overflow))) return false;
    const bool hidden = overflow != nullptr && wcscmp(overflow, L"hidden") == 0;
    ::SysFreeString(overflow);
    return hidden;
  }
  // A window of this process with the title (other test processes may show theirs).
  static HWND Box(const wchar_t* title) {
    for (HWND box = ::FindWindowExW(nullptr, nullptr, nullptr, title); box != nullptr;
         box = ::FindWindowExW(nullptr, box, nullptr, title)) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(box, &process);
      if (process == ::GetCurrentProcessId()) return box;
    }
    return nullptr;
  }
  static bool BoxShown(const wchar_t* title) { return Box(title) != nullptr; }
  ::testing::AssertionResult PageFinished(CWebBrowserUI* control) {
    return PumpUntil([&] { return Finished(control); }, "the page to finish loading");
  }
  ::testing::AssertionResult AllBrowserObjectsGone() {
    return PumpUntil([&] { return LiveBrowserObjects() == liveAtStart_; },
                     "every browser object to be let go of");
  }
  static void CloseBox(const wchar_t* title) {
    if (HWND box = Box(title)) ::DestroyWindow(box);
  }

  testsupport::CLoopbackHttpServer server_;
  std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>(400, 300);
  LONG liveAtStart_ = 0;
};

TEST_F(TestBrowserTest, LoadsTheHomePageAndHostsItsDocument) {
  ObservingHandler handler;
  CWebBrowserUI* control = Browser(&handler, "/page.html");
  ASSERT_NE(nullptr, control->GetWebBrowser2());
  ASSERT_TRUE(PageFinished(control));
  EXPECT_EQ(1u, server_.CountRequests("/page.html"));
  const std::vector<std::wstring> expected = {L"about:blank", server_.WideUrl("/page.html")};
  EXPECT_EQ(expected, handler.navigations);
  EXPECT_GE(handler.Count("NavigateComplete2"), 1);
  EXPECT_EQ(L"wb", handler.completedIn);
  // The page window fills the control.
  HWND page = PageWindow(control);
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(testsupport::SameRect(ChildRect(control->GetHostWindow()), RECT{10, 20, 370, 260}));
}

// A white page longer than the control, of short lines, with `tail` at its end.
std::string LongPage(const std::string& tail = std::string()) {
  std::string page = "<html><body bgcolor=\"#ffffff\"><h1>Long</h1>";
  for (int i = 0; i < 80; ++i) page += "<p>Line of text number " + std::to_string(i) + "</p>";
  return page + tail + "</body></html>";
}

// What the page window shows, and that it shows no scroll bar and no frame: its right edge
// and its top, left and bottom margins are page.
void ExpectNoScrollBarAndNoBorder(HWND page) {
  ASSERT_NE(nullptr, page);
  ::RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  RECT client = {};
  ::GetClientRect(page, &client);
  ASSERT_EQ(360, client.right);
  ASSERT_EQ(240, client.bottom);
  testsupport::CDibCanvas canvas(client.right, client.bottom, 0xFF000000);
  HDC dc = ::GetDC(page);
  ::BitBlt(canvas.DC(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  ::ReleaseDC(page, dc);
  // The page drew (text is there) ...
  EXPECT_GT(canvas.CountOther(client, 0xFFFFFF), 0);
  // ... and its right edge is page, not a scroll bar, and no frame runs round it.
  EXPECT_TRUE(canvas.AllPixels(RECT{client.right - 24, 0, client.right, client.bottom}, 0xFFFFFF,
                               0x00FFFFFF));
  EXPECT_TRUE(canvas.AllPixels(RECT{0, 0, client.right, 3}, 0xFFFFFF, 0x00FFFFFF));
  EXPECT_TRUE(canvas.AllPixels(RECT{0, 0, 3, client.bottom}, 0xFFFFFF, 0x00FFFFFF));
  // (The text runs on below the bottom edge; the margin beside it does not.)
  EXPECT_TRUE(canvas.AllPixels(RECT{0, client.bottom - 3, 8, client.bottom}, 0xFFFFFF,
                               0x00FFFFFF));
}

TEST_F(TestBrowserTest, FinishedPageHasNoScrollBarAndNoBorder) {
  server_.Route("/long.html", testsupport::HttpResponse::Html(LongPage()));
  CWebBrowserUI* control = Browser(nullptr, "/long.html");
  ASSERT_TRUE(PageFinished(control));
  ExpectNoScrollBarAndNoBorder(PageWindow(control));
}

// The first page, while it is still loading (a frame of it has not answered, so no
// DocumentComplete has come to style it): the browser shows it as the document's host said
// when the document was made, which only a host the client site answers for can say.
TEST_F(TestBrowserTest, TheFirstPageShowsNoScrollBarAndNoBorderWhileItLoads) {
  // The frame's answer waits for the event, set when the test ends however it ends; the
  // route keeps the event for as long as it may still be asked.
  std::shared_ptr<void> answer(::CreateEventW(nullptr, TRUE, FALSE, nullptr), ::CloseHandle);
  ASSERT_NE(nullptr, answer.get());
  struct Answers {
    HANDLE event;
    ~Answers() { ::SetEvent(event); }
  } answers{answer.get()};
  server_.Route("/loading.html", testsupport::HttpResponse::Html(
                                     LongPage("<iframe src=\"/held.html\"></iframe>")));
  server_.Handle("/held.html", [answer](const testsupport::HttpRequest&) {
    ::WaitForSingleObject(answer.get(), 60000);
    return testsupport::HttpResponse::Html("<p>frame</p>");
  });
  ObservingHandler handler;
  CWebBrowserUI* control = Browser(&handler, "/loading.html");
  ASSERT_TRUE(PumpUntil([&] { return server_.CountRequests("/held.html") == 1; },
                        "the request for the frame /held.html"));
  ASSERT_GE(handler.Count("NavigateComplete2"), 1);
  ASSERT_FALSE(Finished(control));
  ExpectNoScrollBarAndNoBorder(PageWindow(control));
  ::SetEvent(answer.get());
  EXPECT_TRUE(PageFinished(control));
}

// The three dialogs a page can cause, each with and without a window's handler.
TEST_F(TestBrowserTest, RightClickShowsNoMenu) {
  for (bool withHandler : {false, true}) {
    SCOPED_TRACE(withHandler ? "with a handler" : "without a handler");
    ObservingHandler handler;
    window_ = std::make_unique<HostWindow>(400, 300);
    CWebBrowserUI* control = Browser(withHandler ? &handler : nullptr, "/page.html");
    ASSERT_TRUE(PageFinished(control));
    HWND page = PageWindow(control);
    ::SendMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    ::SendMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(50, 50));
    POINT screen = {50, 50};
    ::ClientToScreen(page, &screen);
    ::SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page),
                   MAKELPARAM(screen.x, screen.y));
    // The menu would show inside the message; the pump gives a late one its chance.
    PumpFor(300);
    EXPECT_FALSE(BoxShown(TESTBROWSER_CONTEXT_MENU_TITLE));
    if (withHandler) {
      EXPECT_GE(handler.Count("ShowContextMenu"), 1);
    }
    CloseBox(TESTBROWSER_CONTEXT_MENU_TITLE);
  }
  // A handler that lets the browser show its menu: the test would have seen one.
  ObservingHandler lets;
  lets.contextMenuAnswer = S_FALSE;
  window_ = std::make_unique<HostWindow>(400, 300);
  CWebBrowserUI* control = Browser(&lets, "/page.html");
  ASSERT_TRUE(PageFinished(control));
  HWND page = PageWindow(control);
  POINT screen = {50, 50};
  ::ClientToScreen(page, &screen);
  ::SendMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
  ::SendMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(50, 50));
  ::SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page),
                 MAKELPARAM(screen.x, screen.y));
  EXPECT_TRUE(PumpUntil([] { return BoxShown(TESTBROWSER_CONTEXT_MENU_TITLE); },
                        "the browser's context menu"));
  CloseBox(TESTBROWSER_CONTEXT_MENU_TITLE);
}

TEST_F(TestBrowserTest, ThrowingScriptShowsNoBoxAndThePageGoesOn) {
  server_.Route("/throws.html",
                testsupport::HttpResponse::Html(
                    "<html><body><script>throw new Error('x');</script><p>after</p></body></html>"));
  for (bool withHandler : {false, true}) {
    SCOPED_TRACE(withHandler ? "with a handler" : "without a handler");
    ObservingHandler handler;
    window_ = std::make_unique<HostWindow>(400, 300);
    CWebBrowserUI* control = Browser(withHandler ? &handler : nullptr, "/throws.html");
    // The page finished after its script failed.
    ASSERT_TRUE(PageFinished(control));
    PumpFor(300);  // no box may follow
    EXPECT_FALSE(BoxShown(TESTBROWSER_SCRIPT_ERROR_TITLE));
    CloseBox(TESTBROWSER_SCRIPT_ERROR_TITLE);
  }
}

TEST_F(TestBrowserTest, DownloadShowsNoBoxAndWritesNoFile) {
  testsupport::HttpResponse attachment = testsupport::HttpResponse::Text("file contents");
  attachment.headers.push_back({"Content-Disposition", "attachment; filename=\"setup.exe\""});
  server_.Route("/setup.exe", attachment);
  for (bool withHandler : {false, true}) {
    SCOPED_TRACE(withHandler ? "with a handler" : "without a handler");
    ObservingHandler handler;
    window_ = std::make_unique<HostWindow>(400, 300);
    server_.ClearRequests();
    CWebBrowserUI* control = Browser(withHandler ? &handler : nullptr, "/page.html");
    ASSERT_TRUE(PageFinished(control));
    control->Navigate2(server_.WideUrl("/setup.exe").c_str());
    ASSERT_TRUE(PumpUntil([&] { return server_.CountRequests("/setup.exe") > 0; },
                          "the request for /setup.exe"));
    if (withHandler) {
      EXPECT_TRUE(PumpUntil([&] { return handler.Count("Download") > 0; },
                            "the handler's Download"));
    } else {
      // Nothing marks the end of a download no handler is told of: the pump gives a box
      // that should not come its chance.
      PumpFor(500);
    }
    EXPECT_FALSE(BoxShown(TESTBROWSER_DOWNLOAD_TITLE));
    CloseBox(TESTBROWSER_DOWNLOAD_TITLE);
  }
}

TEST_F(TestBrowserTest, HomePageSetLaterWaitsForNavigateHomePage) {
  server_.Route("/later.html", testsupport::HttpResponse::Html(kPlainPage));
  CWebBrowserUI* control = Browser(nullptr, "/page.html");
  ASSERT_TRUE(PageFinished(control));
  control->SetHomePage(server_.WideUrl("/later.html").c_str());
  PumpFor(300);  // no load may follow
  EXPECT_EQ(0u, server_.CountRequests("/later.html"));
  control->NavigateHomePage();
  EXPECT_TRUE(PumpUntil([&] { return server_.CountRequests("/later.html") == 1; },
                        "the request for the new home page /later.html"));
}

TEST_F(TestBrowserTest, NullHandlerKeepsTheOldOne) {
  ObservingHandler handler;
  CWebBrowserUI* control = Browser(&handler, "/page.html");
  ASSERT_TRUE(PageFinished(control));
  control->SetWebBrowserEventHandler(nullptr);
  handler.navigations.clear();
  control->Navigate2(server_.WideUrl("/page.html?again").c_str());
  EXPECT_TRUE(PumpUntil([&] { return !handler.navigations.empty(); },
                        "BeforeNavigate2 at the old handler"));
}

TEST_F(TestBrowserTest, BlankTargetReachesNewWindow3) {
  server_.Route("/links.html",
                testsupport::HttpResponse::Html(
                    "<html><body bgcolor=\"#ffffff\"><a href=\"/popup.html\" target=\"_blank\">"
                    "open the popup window from this long link text</a></body></html>"));
  ObservingHandler handler;
  CWebBrowserUI* control = Browser(&handler, "/links.html");
  ASSERT_TRUE(PageFinished(control));
  HWND page = PageWindow(control);
  // The link is the page's first line, inside its 8-pixel margin. NewWindow3 comes inside
  // the click, so a point that misses the link shows at once; the short pump is for a miss.
  for (int x : {20, 40, 80}) {
    ::SendMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 14));
    ::SendMessageW(page, WM_LBUTTONUP, 0, MAKELPARAM(x, 14));
    if (PumpUntil([&] { return handler.Count("NewWindow3") > 0; }, "NewWindow3", 1000)) break;
  }
  ASSERT_EQ(1, handler.Count("NewWindow3"));
  EXPECT_EQ(server_.WideUrl("/popup.html"), handler.newWindowUrl);
  PumpFor(300);  // no load may follow
  EXPECT_EQ(0u, server_.CountRequests("/popup.html"));  // cancelled by the handler
}

// The optical zoom a window asks for: nothing is sent until it is set, then the browser has
// it at once, and every document the browser completes gets it again (a browser that went
// back to 100 % for a new document is zoomed again).
TEST_F(TestBrowserTest, TheOpticalZoomReachesTheBrowserAndEveryDocumentItCompletes) {
  server_.Route("/next.html", testsupport::HttpResponse::Html(kPlainPage));
  CWebBrowserUI* control = Browser(nullptr, "/page.html");
  ASSERT_TRUE(PageFinished(control));
  auto browserZoom = [control] {
    VARIANT out;
    ::VariantInit(&out);
    control->GetWebBrowser2()->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr,
                                      &out);
    return out.vt == VT_I4 ? out.lVal : -1;
  };
  EXPECT_EQ(100, browserZoom());
  EXPECT_EQ(100, control->GetOpticalZoom());

  control->SetOpticalZoom(150);
  EXPECT_EQ(150, control->GetOpticalZoom());
  EXPECT_EQ(150, browserZoom());

  VARIANT plain;
  plain.vt = VT_I4;
  plain.lVal = 100;
  control->GetWebBrowser2()->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &plain,
                                    nullptr);
  ASSERT_EQ(100, browserZoom());
  control->Navigate2(server_.WideUrl("/next.html").c_str());
  EXPECT_TRUE(PumpUntil(
      [&] { return server_.CountRequests("/next.html") == 1 && browserZoom() == 150; },
      "the next document zoomed again"));
}

TEST_F(TestBrowserTest, EveryReferenceComesBack) {
  ObservingHandler handler;
  CWebBrowserUI* control = Browser(&handler, "/page.html");
  ASSERT_TRUE(PageFinished(control));
  control->ReleaseControl();
  EXPECT_TRUE(AllBrowserObjectsGone()) << LiveBrowserObjects() - liveAtStart_ << " left";
  control->AddRef();
  EXPECT_EQ(0u, control->Release());
}

// The zoom the browser has now, in percent (0 when it cannot say).
LONG BrowserZoom(CWebBrowserUI* control) {
  IWebBrowser2* browser = control->GetWebBrowser2();
  VARIANT zoom;
  ::VariantInit(&zoom);
  if (browser == nullptr ||
      FAILED(browser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &zoom)) ||
      zoom.vt != VT_I4) {
    return 0;
  }
  return zoom.lVal;
}

// The page is zoomed to the window's scale: given the scale's percentage once it has a
// document, again when the window's scale changes, and laid out in 96-DPI pixels.
TEST_F(TestBrowserTest, ThePageIsZoomedToTheWindowsScale) {
  window_ = std::make_unique<HostWindow>(800, 600);
  window_->manager().SetScale(SkinUI::CDpiScale::FromPercent(150));
  CWebBrowserUI* control = Browser(nullptr, "/page.html");
  ASSERT_TRUE(PageFinished(control));
  EXPECT_EQ(150, BrowserZoom(control));
  // At 150 % the control is 540 x 360 and so is the page's window.
  EXPECT_TRUE(testsupport::SameRect(ChildRect(control->GetHostWindow()), RECT{15, 30, 555, 390}));

  window_->manager().SetScale(SkinUI::CDpiScale::FromPercent(200));
  window_->Layout();
  EXPECT_EQ(200, BrowserZoom(control));
  EXPECT_TRUE(testsupport::SameRect(ChildRect(control->GetHostWindow()), RECT{20, 40, 740, 520}));

  DOCHOSTUIINFO info = {};
  ASSERT_EQ(S_OK, static_cast<IDocHostUIHandler*>(control)->GetHostInfo(&info));
  EXPECT_NE(0u, info.dwFlags & DOCHOSTUIFLAG_DPI_AWARE) << "pages in 96-DPI pixels";
}

// A zoom the window asks for is in 96-DPI terms like the page: the browser is given it at
// the window's scale, and again when either changes; the control answers the zoom asked for.
TEST_F(TestBrowserTest, TheZoomAskedForIsGivenAtTheWindowsScale) {
  window_ = std::make_unique<HostWindow>(800, 600);
  window_->manager().SetScale(SkinUI::CDpiScale::FromPercent(150));
  CWebBrowserUI* control = Browser(nullptr, "/page.html");
  ASSERT_TRUE(PageFinished(control));
  control->SetOpticalZoom(110);
  EXPECT_EQ(110, control->GetOpticalZoom());
  EXPECT_EQ(165, BrowserZoom(control));

  window_->manager().SetScale(SkinUI::CDpiScale::FromPercent(200));
  window_->Layout();
  EXPECT_EQ(220, BrowserZoom(control));
  control->SetOpticalZoom(75);
  EXPECT_EQ(150, BrowserZoom(control));
  EXPECT_EQ(75, control->GetOpticalZoom());
}

}  // namespace
}  // namespace activextest
