// The document the browser offers and the calls it makes into its host, as the engine's
// browser control relies on them: the document, body, style and window interfaces; host
// flags honoured in what the window shows; the context menu, script errors and downloads
// left to the host when it answers, and the browser's own findable windows when it does not.
#include <gtest/gtest.h>

#include <exdispid.h>
#include <mshtmdid.h>

#include "support/DibCanvas.h"
#include "testbrowser/BrowserFixture.h"
#include "testbrowser/ScopedBstr.h"
#include "tools/test-browser/TestBrowserApi.h"

using Microsoft::WRL::ComPtr;
using testsupport::HttpResponse;

namespace browsertest {

namespace {

const DWORD kWhite = 0xFFFFFF;

// A page longer than the browser's window, of short lines that leave its right side blank.
std::string LongPage(const std::string& bodyAttributes = std::string()) {
  std::string html = "<html><body" + bodyAttributes + ">";
  for (int i = 0; i < 60; ++i) html += "<p>line " + std::to_string(i) + "</p>";
  return html + "</body></html>";
}

}  // namespace

class BrowserDocumentHostTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    Advise();
    ASSERT_EQ(S_OK, Activate());
  }

  // What the window shows, read back through WM_PRINTCLIENT into a 32-bit DIB.
  std::unique_ptr<testsupport::CDibCanvas> Snapshot() {
    HWND view = BrowserWindow();
    RECT rc;
    ::GetClientRect(view, &rc);
    auto canvas = std::make_unique<testsupport::CDibCanvas>(rc.right, rc.bottom, 0x00123456);
    ::PrintWindow(view, canvas->DC(), PW_CLIENTONLY);
    return canvas;
  }

  // A host that becomes the document's host only through SetUIHandler on every
  // NavigateComplete2, with `handler` (an object of its own, not the client site).
  void InstallHandlerOnNavigateComplete(CBrowserTestHost* handler) {
    events.onEvent = [this, handler](const TBrowserEvent& e) {
      if (e.id != DISPID_NAVIGATECOMPLETE2 || e.disp != self()) return;
      ComPtr<IHTMLDocument2> document = Document();
      ComPtr<ICustomDoc> custom;
      if (document && SUCCEEDED(document.As(&custom))) custom->SetUIHandler(handler);
    };
  }
  // Notes the page's NavigateComplete2 in the host's record of what the browser asked.
  void NoteNavigateCompleteInTheHostsRecord() {
    events.onEvent = [this](const TBrowserEvent& e) {
      if (e.id == DISPID_NAVIGATECOMPLETE2 && e.disp == self()) host->asked.push_back("NavigateComplete2");
    };
  }

  IDispatch* self() {
    ComPtr<IDispatch> dispatch;
    web.As(&dispatch);
    return dispatch.Get();
  }
};

TEST_F(BrowserDocumentHostTest, DocumentBodyStyleAndWindowAnswerWhatHostsAsk) {
  ASSERT_TRUE(Load("/doc.html", "<html><head><title>A &amp; B</title></head><body scroll=\"auto\"><p>x</p></body></html>"));
  ComPtr<IHTMLDocument2> document = Document();
  ASSERT_NE(nullptr, document);
  CScopedBstr text;
  EXPECT_EQ(S_OK, document->get_title(text.Out()));
  EXPECT_EQ(L"A & B", text.Text());
  EXPECT_EQ(S_OK, document->get_URL(text.Out()));
  EXPECT_EQ(server.WideUrl("/doc.html"), text.Text());
  EXPECT_EQ(S_OK, web->get_LocationName(text.Out()));
  EXPECT_EQ(L"A & B", text.Text());
  // What the document does not offer says so instead of pretending.
  ComPtr<IHTMLElementCollection> all;
  EXPECT_EQ(E_NOTIMPL, document->get_all(all.GetAddressOf()));

  ComPtr<IHTMLElement> body;
  ASSERT_EQ(S_OK, document->get_body(body.GetAddressOf()));
  EXPECT_EQ(S_OK, body->get_tagName(text.Out()));
  EXPECT_EQ(L"BODY", text.Text());
  ComPtr<IHTMLBodyElement> bodyElement;
  ASSERT_EQ(S_OK, body.As(&bodyElement));
  EXPECT_EQ(S_OK, bodyElement->get_scroll(text.Out()));
  EXPECT_EQ(L"auto", text.Text());
  CScopedBstr no(L"no");
  EXPECT_EQ(S_OK, bodyElement->put_scroll(no.Get()));
  EXPECT_EQ(S_OK, bodyElement->get_scroll(text.Out()));
  EXPECT_EQ(L"no", text.Text());

  ComPtr<IHTMLStyle> style, again;
  ASSERT_EQ(S_OK, body->get_style(style.GetAddressOf()));
  ASSERT_EQ(S_OK, body->get_style(again.GetAddressOf()));
  EXPECT_EQ(style.Get(), again.Get());
  struct Property {
    HRESULT (STDMETHODCALLTYPE IHTMLStyle::*put)(BSTR);
    HRESULT (STDMETHODCALLTYPE IHTMLStyle::*get)(BSTR*);
    const wchar_t* value;
  } properties[] = {
      {&IHTMLStyle::put_overflow, &IHTMLStyle::get_overflow, L"hidden"},
      {&IHTMLStyle::put_border, &IHTMLStyle::get_border, L"none"},
      {&IHTMLStyle::put_borderStyle, &IHTMLStyle::get_borderStyle, L"none"},
  };
  for (const Property& p : properties) {
    SCOPED_TRACE(testing::Message() << p.value);
    EXPECT_EQ(S_OK, ((*style.Get()).*p.get)(text.Out()));
    EXPECT_EQ(L"", text.Text());
    CScopedBstr value(p.value);
    EXPECT_EQ(S_OK, ((*style.Get()).*p.put)(value.Get()));
    EXPECT_EQ(S_OK, ((*style.Get()).*p.get)(text.Out()));
    EXPECT_EQ(p.value, text.Text());
  }

  ComPtr<IHTMLWindow2> htmlWindow;
  ASSERT_EQ(S_OK, document->get_parentWindow(htmlWindow.GetAddressOf()));
  ComPtr<IHTMLEventObj> event;
  EXPECT_EQ(S_OK, htmlWindow->get_event(event.GetAddressOf()));
  EXPECT_EQ(nullptr, event);  // no event is being handled
  ComPtr<IHTMLDocument2> back;
  EXPECT_EQ(S_OK, htmlWindow->get_document(back.GetAddressOf()));
  EXPECT_EQ(document.Get(), back.Get());
}

// The border and the scroll bar as pixels: the top-left corner is the sunken edge's shadow or
// the white page; the right column half way down is the scroll bar or the white page.
TEST_F(BrowserDocumentHostTest, HostFlagsAndTheBodysSettingsDecideBorderAndScrollBar) {
  struct Case {
    const char* name;
    bool handler;
    DWORD flags;
    std::string body;
    bool border;
    bool scrollBar;
  } cases[] = {
      {"no handler", false, 0, "", true, true},
      {"handler without flags", true, 0, "", true, true},
      {"handler: no border, no scrolling", true, DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO, "", false, false},
      {"handler: no border only", true, DOCHOSTUIFLAG_NO3DBORDER, "", false, true},
      {"body scroll=no", false, 0, " scroll=\"no\"", true, false},
      {"body style", false, 0, " style=\"overflow:hidden; border:none\"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->offerHandler = c.handler;
    host->hostFlags = c.flags;
    ASSERT_TRUE(Load("/long.html", LongPage(c.body)));
    auto shot = Snapshot();
    const int w = shot->Width(), h = shot->Height();
    ASSERT_EQ(400, w);
    ASSERT_EQ(300, h);
    EXPECT_EQ(c.border, shot->Color(0, 0) != kWhite) << std::hex << shot->Color(0, 0);
    EXPECT_EQ(c.border, shot->Color(0, h / 2) != kWhite);
    EXPECT_EQ(c.scrollBar, shot->Color(w - 8, h / 2) != kWhite) << std::hex << shot->Color(w - 8, h / 2);
    EXPECT_EQ(c.scrollBar, shot->Color(w - 8, 8) != kWhite);  // the up arrow
    // The page itself is drawn either way: dark text near the top left.
    EXPECT_GT(shot->CountOther(RECT{0, 0, 100, 40}, kWhite), 20);
  }
}

TEST_F(BrowserDocumentHostTest, TheDomsStylingAfterDocumentCompleteRemovesBorderAndScrollBar) {
  // What the engine's control does with each finished page.
  ASSERT_TRUE(Load("/long.html", LongPage()));
  auto before = Snapshot();
  ASSERT_NE(kWhite, before->Color(before->Width() - 8, before->Height() / 2));
  ComPtr<IHTMLElement> body;
  ASSERT_EQ(S_OK, Document()->get_body(body.GetAddressOf()));
  ComPtr<IHTMLBodyElement> bodyElement;
  ASSERT_EQ(S_OK, body.As(&bodyElement));
  CScopedBstr no(L"no"), hidden(L"hidden"), none(L"none");
  bodyElement->put_scroll(no.Get());
  ComPtr<IHTMLStyle> style;
  ASSERT_EQ(S_OK, body->get_style(style.GetAddressOf()));
  style->put_overflow(hidden.Get());
  style->put_border(none.Get());
  style->put_borderStyle(none.Get());
  auto after = Snapshot();
  EXPECT_EQ(kWhite, after->Color(after->Width() - 8, after->Height() / 2));
  EXPECT_EQ(kWhite, after->Color(0, 0));
}

// Where the system's browser looks for its host: a new document asks the client site for its
// UI handlers, and the site's answer to GetHostInfo shapes the page, before the document is
// announced; the ambient properties come through the site's IDispatch, read as properties.
TEST_F(BrowserDocumentHostTest, ANewDocumentAsksTheSiteForItsHandlerBeforeNavigateComplete2) {
  host->offerHandler = true;
  host->offerAmbient = true;
  host->hostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
  NoteNavigateCompleteInTheHostsRecord();
  host->asked.clear();
  ASSERT_TRUE(Load("/long.html", LongPage()));
  const std::vector<std::string> expected = {
      "QueryInterface IDispatch",         "ambient download control",
      "QueryInterface IDocHostUIHandler", "QueryInterface IDocHostShowUI",
      "GetHostInfo",                      "NavigateComplete2"};
  EXPECT_EQ(expected, host->asked);
  EXPECT_EQ(DISPATCH_PROPERTYGET, host->ambientFlags);
  auto shot = Snapshot();
  EXPECT_EQ(kWhite, shot->Color(0, 0));
  EXPECT_EQ(kWhite, shot->Color(shot->Width() - 8, shot->Height() / 2));
}

// A handler given through ICustomDoc::SetUIHandler takes the site's place only for what the
// browser asks after it: the page it came too late for keeps the site's look (here, none
// offered: border and scroll bar), while a right click, and the next reload's GetHostInfo,
// reach it. The download manager and the ambient properties are never taken from it.
TEST_F(BrowserDocumentHostTest, AHandlerGivenThroughSetUIHandlerAnswersOnlyWhatIsAskedAfterIt) {
  CBrowserTestHost handler(window);
  handler.hostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
  handler.offerAmbient = true;
  handler.offerServiceProvider = true;
  handler.offerDownloadManager = true;
  InstallHandlerOnNavigateComplete(&handler);
  ASSERT_TRUE(Load("/long.html", LongPage()));
  EXPECT_EQ(0, handler.getHostInfoCalls);
  EXPECT_EQ(0, handler.ambientDownloadControlReads);
  auto first = Snapshot();
  EXPECT_NE(kWhite, first->Color(0, 0));
  EXPECT_NE(kWhite, first->Color(first->Width() - 8, first->Height() / 2));

  handler.contextMenuAnswer = S_OK;
  ::SendMessageW(BrowserWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(BrowserWindow()), MAKELPARAM(100, 100));
  EXPECT_EQ(1, handler.contextMenuCalls);
  EXPECT_EQ(nullptr, FindBox(TESTBROWSER_CONTEXT_MENU_TITLE));

  // A reload keeps the document, and with it the handler, which is asked this time.
  ASSERT_EQ(S_OK, web->Refresh());
  ASSERT_TRUE(WaitForDocumentComplete(2));
  EXPECT_GE(handler.getHostInfoCalls, 1);
  auto reloaded = Snapshot();
  EXPECT_EQ(kWhite, reloaded->Color(0, 0));
  EXPECT_EQ(kWhite, reloaded->Color(reloaded->Width() - 8, reloaded->Height() / 2));
  EXPECT_EQ(0, handler.ambientDownloadControlReads);

  ReleaseBrowser();  // before the handler goes: the document holds it
  EXPECT_EQ(1, handler.References());
}

TEST_F(BrowserDocumentHostTest, ARightClickShowsTheBrowsersMenuUnlessTheHandlerAnswersSOK) {
  struct Case {
    const char* name;
    bool handler;
    HRESULT answer;
    bool menu;
  } cases[] = {
      {"handler answers S_OK", true, S_OK, false},
      {"handler answers S_FALSE", true, S_FALSE, true},
      {"no handler", false, S_OK, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->offerHandler = c.handler;
    host->contextMenuAnswer = c.answer;
    host->contextMenuCalls = 0;
    ASSERT_TRUE(Load("/menu.html", "<p>right click me</p>"));
    HWND view = BrowserWindow();
    ::SendMessageW(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));
    ::SendMessageW(view, WM_RBUTTONUP, 0, MAKELPARAM(30, 30));
    // The button's release sends WM_CONTEXTMENU, and the menu shows inside it; the pump gives
    // a call or a box that should not come its chance.
    PumpFor(100);
    EXPECT_EQ(c.handler ? 1 : 0, host->contextMenuCalls);
    if (c.handler) {
      POINT expected = {30, 30};
      ::ClientToScreen(view, &expected);
      EXPECT_EQ(expected.x, host->contextMenuPoint.x);
      EXPECT_EQ(expected.y, host->contextMenuPoint.y);
    }
    HWND menu = FindBox(TESTBROWSER_CONTEXT_MENU_TITLE);
    EXPECT_EQ(c.menu, menu != nullptr);
    if (menu != nullptr) ::SendMessageW(menu, WM_CLOSE, 0, 0);
  }
}

TEST_F(BrowserDocumentHostTest, AScriptErrorGoesToTheHostAndOnlyAnUnansweredOneShowsTheBox) {
  const std::string page =
      "<html><head><title>Before</title></head><body><p>x</p>\n"
      "<script>\nvar a = 1;\n  throw new Error('boom');\n</script>\n"
      "<script>document.title = 'After';</script></body></html>";
  struct Case {
    const char* name;
    bool commandTarget;
    bool handled;
    bool box;
  } cases[] = {
      {"host answers VARIANT_TRUE", true, true, false},
      {"host answers no", true, false, true},
      {"no command target", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->offerCommandTarget = c.commandTarget;
    host->scriptErrorHandled = c.handled;
    host->scriptErrors.clear();
    ASSERT_TRUE(Load("/script.html", page));
    EXPECT_EQ(c.commandTarget ? 1u : 0u, host->scriptErrors.size());
    if (c.commandTarget && !host->scriptErrors.empty()) {
      const TScriptErrorSeen& seen = host->scriptErrors[0];
      EXPECT_TRUE(seen.documentGiven);
      EXPECT_EQ(4, seen.line);
      EXPECT_EQ(3, seen.character);
      EXPECT_EQ(L"boom", seen.message);
      EXPECT_EQ(server.WideUrl("/script.html"), seen.url);
    }
    HWND box = FindBox(TESTBROWSER_SCRIPT_ERROR_TITLE);
    EXPECT_EQ(c.box, box != nullptr);
    if (box != nullptr) ::SendMessageW(box, WM_CLOSE, 0, 0);
    // The page goes on: the next script ran and the page completed.
    CScopedBstr title;
    Document()->get_title(title.Out());
    EXPECT_EQ(L"After", title.Text());
    // Outside the report there is no event object.
    ComPtr<IHTMLWindow2> htmlWindow;
    ASSERT_EQ(S_OK, Document()->get_parentWindow(htmlWindow.GetAddressOf()));
    ComPtr<IHTMLEventObj> event;
    htmlWindow->get_event(event.GetAddressOf());
    EXPECT_EQ(nullptr, event);
  }
}

TEST_F(BrowserDocumentHostTest, TheAmbientDownloadControlIsReadForEachPageAndCanTurnScriptsOff) {
  host->offerAmbient = true;
  host->offerCommandTarget = true;
  host->downloadControl = DLCTL_DLIMAGES | DLCTL_VIDEOS;
  const std::string page = "<script>throw 'x';</script>";
  ASSERT_TRUE(Load("/a.html", page));
  EXPECT_EQ(1, host->ambientDownloadControlReads);
  EXPECT_EQ(DISPATCH_PROPERTYGET, host->ambientFlags);
  EXPECT_EQ(1, host->scriptErrorCalls);
  host->downloadControl = DLCTL_NO_SCRIPTS;
  ASSERT_TRUE(Load("/b.html", page));
  EXPECT_EQ(2, host->ambientDownloadControlReads);
  EXPECT_EQ(1, host->scriptErrorCalls);  // the script did not run
}

TEST_F(BrowserDocumentHostTest, AnAttachmentGoesToTheHostsDownloadManagerOrTheSaveBox) {
  HttpResponse file = HttpResponse::Text("file contents");
  file.headers.push_back({"Content-Disposition", "attachment; filename=\"report.txt\""});
  server.Route("/report", file);
  // The manager is looked for through the client site only: one that a handler given
  // through SetUIHandler offers is never asked.
  CBrowserTestHost handler(window);
  struct Case {
    const char* name;
    bool serviceProvider;
    bool manager;
    HRESULT answer;
    bool throughSetUIHandler;
    bool box;
  } cases[] = {
      {"manager takes it", true, true, S_OK, false, false},
      {"manager refuses", true, true, E_FAIL, false, true},
      {"no download manager", true, false, S_OK, false, true},
      {"no service provider", false, false, S_OK, false, true},
      {"a manager offered only by the SetUIHandler handler", true, true, S_OK, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBrowserTestHost* offering = c.throughSetUIHandler ? &handler : host.get();
    if (c.throughSetUIHandler) InstallHandlerOnNavigateComplete(&handler);
    offering->offerServiceProvider = c.serviceProvider;
    offering->offerDownloadManager = c.manager;
    offering->downloads.answer = c.answer;
    offering->downloads.urls.clear();
    ASSERT_TRUE(Load("/start.html", "<title>Start</title>"));
    events.events.clear();
    ASSERT_EQ(S_OK, Navigate("/report"));
    ASSERT_TRUE(PumpUntil([&] { return !offering->downloads.urls.empty() || FindBox(TESTBROWSER_DOWNLOAD_TITLE); },
                          "the download at the manager or in the browser's box"));
    if (c.manager && !c.throughSetUIHandler) {
      ASSERT_EQ(1u, offering->downloads.urls.size());
      EXPECT_EQ(server.WideUrl("/report"), offering->downloads.urls[0]);
    } else {
      EXPECT_TRUE(offering->downloads.urls.empty());
    }
    HWND box = FindBox(TESTBROWSER_DOWNLOAD_TITLE);
    EXPECT_EQ(c.box, box != nullptr);
    if (box != nullptr) ::SendMessageW(box, WM_CLOSE, 0, 0);
    // The page stays: no document came for the attachment.
    EXPECT_EQ(0, events.Count(DISPID_NAVIGATECOMPLETE2));
    CScopedBstr location;
    web->get_LocationURL(location.Out());
    EXPECT_EQ(server.WideUrl("/start.html"), location.Text());
  }
  ReleaseBrowser();  // before the handler goes: the document holds it
  EXPECT_EQ(1, handler.References());
}

TEST_F(BrowserDocumentHostTest, TheBrowsersBoxesCloseWithTheBrowser) {
  ASSERT_TRUE(Load("/script.html", "<script>throw 1;</script>"));
  ASSERT_NE(nullptr, FindBox(TESTBROWSER_SCRIPT_ERROR_TITLE));
  ReleaseBrowser();
  EXPECT_EQ(nullptr, FindBox(TESTBROWSER_SCRIPT_ERROR_TITLE));
}

// A login as a user does it: click a field, type (with a correction), Tab to the next, type,
// click the submit button; the server receives what was typed.
TEST_F(BrowserDocumentHostTest, TypingIntoFieldsAndClickingSubmitPostsWhatWasTyped) {
  server.Route("/login", HttpResponse::Html("<title>In</title>"));
  ASSERT_TRUE(Load("/form.html",
                   "<form method=post action=login><input name=user><input type=password name=pass></form>"
                   "<form method=post action=login><p><input type=submit name=go value=Login></p></form>"));
  // Layout: the fields share the first line (8,8)-(168,30) and (174,8)-(334,30) in the page;
  // the second form's button is a block below; the window adds its 2-pixel border.
  HWND view = BrowserWindow();
  Click(20, 20);
  for (wchar_t ch : std::wstring(L"annx")) ::SendMessageW(view, WM_CHAR, ch, 0);
  ::SendMessageW(view, WM_CHAR, L'\b', 0);
  // Tab as a host's message loop offers it: through the active object, before dispatching.
  ComPtr<IOleInPlaceActiveObject> active;
  ASSERT_EQ(S_OK, browser.As(&active));
  MSG tab = {view, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_EQ(S_OK, active->TranslateAccelerator(&tab));
  MSG letter = {view, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_EQ(S_FALSE, active->TranslateAccelerator(&letter));
  for (wchar_t ch : std::wstring(L"s&cret \x4E2D")) ::SendMessageW(view, WM_CHAR, ch, 0);
  // The password shows bullets: no letter shapes, but ink in the second field.
  auto shot = Snapshot();
  EXPECT_GT(shot->CountOther(RECT{180, 12, 330, 30}, kWhite), 10);
  // Enter in the password field submits its own form.
  ::SendMessageW(view, WM_CHAR, L'\r', 0);
  ASSERT_TRUE(PumpUntil([&] { return server.CountRequests("/login") == 1; }, "the post to /login"));
  testsupport::HttpRequest post;
  ASSERT_TRUE(server.LastRequest("/login", &post));
  EXPECT_EQ("user=ann&pass=s%26cret+%E4%B8%AD", post.body);
  ASSERT_TRUE(WaitForDocumentComplete(2));

  // The other form: its submit button, clicked, posts its own name and value.
  ASSERT_TRUE(Load("/form.html",
                   "<form method=post action=login><input name=user></form>"
                   "<form method=post action=login><p><input type=submit name=go value=Login></p></form>"));
  Click(20, 50);
  ASSERT_TRUE(PumpUntil([&] { return server.CountRequests("/login") == 2; }, "the second post to /login"));
  ASSERT_TRUE(server.LastRequest("/login", &post));
  EXPECT_EQ("go=Login", post.body);
}

TEST_F(BrowserDocumentHostTest, AGetFormPutsItsFieldsIntoTheQuery) {
  server.Route("/search", HttpResponse::Html("<title>Found</title>"));
  ASSERT_TRUE(Load("/find.html", "<form action=\"/search?old=1#x\"><input name=q value=\"a b\"><input type=hidden "
                                 "name=lang value=zh></form>"));
  ::SendMessageW(BrowserWindow(), WM_KEYDOWN, VK_TAB, 0);
  ::SendMessageW(BrowserWindow(), WM_CHAR, L'\r', 0);
  ASSERT_TRUE(PumpUntil([&] { return server.CountRequests("/search") == 1; }, "the request for /search"));
  testsupport::HttpRequest get;
  ASSERT_TRUE(server.LastRequest("/search", &get));
  EXPECT_EQ("GET", get.method);
  EXPECT_EQ("/search?q=a+b&lang=zh", get.target);
}

// Markup written to break a parser: the page still completes, the browser still answers.
TEST_F(BrowserDocumentHostTest, HostileMarkupNeitherCrashesNorHangsTheBrowser) {
  struct Case {
    const char* name;
    std::string html;
  } cases[] = {
      {"deep nesting", [] {
         std::string s;
         for (int i = 0; i < 100000; ++i) s += "<div><a href=x><b>";
         return s;
       }()},
      {"unterminated tag", "<p>text<a href=\"never closed"},
      {"unterminated comment and script", "<!-- <p>x<script>var a = '<p>'"},
      {"huge attribute", "<input name=a value=\"" + std::string(2 * 1024 * 1024, 'v') + "\">"},
      {"many attributes", "<p " + [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "a" + std::to_string(i) + "=1 ";
         return s;
       }() + ">x</p>"},
      {"broken entities and bytes", std::string("&#99999999999; &#xD800; &#; &amp &bogus; \xff\xfe\x00\x80 <\x01> </>") +
                                        std::string(1, '\0') + "<<<<>>>>"},
      {"many frames", [] {
         std::string s;
         for (int i = 0; i < 50; ++i) s += "<iframe src=\"/missing" + std::to_string(i) + "\"></iframe>";
         return s;
       }()},
      {"text only", std::string(3 * 1024 * 1024, 'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load("/hostile.html", c.html));
    ASSERT_TRUE(::IsWindow(BrowserWindow()));
    auto shot = Snapshot();  // painting it does not crash either
    EXPECT_EQ(400, shot->Width());
  }
  ASSERT_TRUE(Load("/fine.html", "<title>Fine</title>"));
  CScopedBstr title;
  Document()->get_title(title.Out());
  EXPECT_EQ(L"Fine", title.Text());
}

TEST_F(BrowserDocumentHostTest, TheViewObjectDrawsThePageIntoAnyDeviceContext) {
  ASSERT_TRUE(Load("/draw.html", "<body bgcolor=#00FF00><h1>Drawn</h1></body>"));
  ComPtr<IViewObject2> view;
  ASSERT_EQ(S_OK, browser.As(&view));
  testsupport::CDibCanvas canvas(200, 100, 0x00123456);
  const RECTL bounds = {0, 0, 200, 100};
  EXPECT_EQ(S_OK, view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.DC(), &bounds, nullptr, nullptr, 0));
  EXPECT_EQ(0x00FF00u, canvas.Color(100, 90));  // the page's background
  EXPECT_GT(canvas.CountOther(RECT{0, 0, 120, 50}, 0x00FF00), 30);  // the heading
  EXPECT_EQ(0, canvas.Count(canvas.Bounds(), 0x123456));  // nothing left unpainted
}

TEST_F(BrowserDocumentHostTest, LinksAreBlueFieldsWhiteAndButtonsInTheFaceColour) {
  host->offerHandler = true;
  host->hostFlags = DOCHOSTUIFLAG_NO3DBORDER;
  ASSERT_TRUE(Load("/look.html", "<body bgcolor=#FFFF00><p><a href=x>LINK</a></p><p><input name=a></p>"
                                 "<p><input type=submit value=Go></p></body>"));
  auto shot = Snapshot();
  // Blocks from the top: the link's line at y 8, the field (22 high) 8 pixels below it, then
  // the button (24 high) 8 below the field; all at x 8 (no border).
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const DWORD faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  EXPECT_GT(shot->Count(RECT{8, 8, 60, 28}, 0x0000EE), 10);
  EXPECT_GT(shot->Count(RECT{20, 30, 160, 70}, kWhite), 500);
  EXPECT_GT(shot->Count(RECT{8, 60, 72, 100}, faceRgb), 100);
  EXPECT_GT(shot->Count(shot->Bounds(), 0xFFFF00), 1000);  // the body's background
}

TEST_F(BrowserDocumentHostTest, ANewWindowTheHostHandsBackOpensTheAddressInstead) {
  // A second browser of the host's, in the same window below the first.
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, CTestBrowserModule::GetClassObject(CLSID_TestBrowser, IID_IClassFactory,
                                                     reinterpret_cast<void**>(factory.GetAddressOf())));
  ComPtr<IOleObject> other;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(other.GetAddressOf())));
  CBrowserTestHost otherHost(window);
  const RECT below = {10, 330, 410, 460};
  otherHost.position = below;
  ASSERT_EQ(S_OK, other->SetClientSite(&otherHost));
  ASSERT_EQ(S_OK, other->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &otherHost, 0, window, &below));
  CBrowserEventRecorder otherEvents;
  ComPtr<IConnectionPointContainer> container;
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(S_OK, other.As(&container));
  ASSERT_EQ(S_OK, container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.GetAddressOf()));
  DWORD otherCookie = 0;
  ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(&otherEvents), &otherCookie));
  ComPtr<IDispatch> otherDispatch;
  ASSERT_EQ(S_OK, other.As(&otherDispatch));

  server.Route("/new.html", HttpResponse::Html("<title>New</title>"));
  ASSERT_TRUE(Load("/links.html", "<a href=\"new.html\" target=\"_blank\">open</a>"));
  events.events.clear();
  events.newWindow = otherDispatch.Get();
  Click(14, 16);
  ASSERT_TRUE(PumpUntil([&] { return otherEvents.Count(DISPID_DOCUMENTCOMPLETE) == 1; },
                        "DocumentComplete in the new window's browser"));
  events.newWindow = nullptr;
  EXPECT_EQ(1, events.Count(DISPID_NEWWINDOW3));
  EXPECT_EQ(0, events.Count(DISPID_BEFORENAVIGATE2));
  EXPECT_EQ(server.WideUrl("/new.html"), otherEvents.Of(DISPID_BEFORENAVIGATE2)[0].url);

  point->Unadvise(otherCookie);
  point.Reset();
  container.Reset();
  other->Close(OLECLOSE_NOSAVE);
  other->SetClientSite(nullptr);
  otherDispatch.Reset();
  other.Reset();
  EXPECT_EQ(1, otherHost.References());
  EXPECT_EQ(1, otherEvents.References());
}

TEST_F(BrowserDocumentHostTest, AMarqueeMovesOnATimer) {
  ASSERT_TRUE(Load("/game.html", "<body bgcolor=\"#3366CC\"><marquee>RUNNING TEXT</marquee></body>"));
  auto first = Snapshot();
  // The text moves on the browser's timer: the band it runs in shows something else.
  EXPECT_TRUE(PumpUntil(
      [&] {
        auto now = Snapshot();
        for (int y = 0; y < 40; ++y) {
          for (int x = 0; x < first->Width(); ++x) {
            if (first->Color(x, y) != now->Color(x, y)) return true;
          }
        }
        return false;
      },
      "the marquee to move"));
  EXPECT_EQ(0x3366CCu, first->Color(first->Width() / 2, first->Height() - 20));  // the body's colour
}

// A host whose GetHostInfo has DOCHOSTUIFLAG_DPI_AWARE gets pages in 96-DPI pixels: at the
// screen's scale (on the test screen, at 96 DPI, as they are). A zoom the host sets then
// stays, also for the pages after, whose GetHostInfo says the same again.
TEST_F(BrowserDocumentHostTest, ADpiAwareHostGetsPagesAtTheScreensScaleUntilItSetsAZoom) {
  host->offerHandler = true;
  host->hostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DPI_AWARE;
  const std::string page = "<body><p>Text</p></body>";
  ASSERT_TRUE(Load("/aware.html", page));
  auto zoomOf = [this] {
    VARIANT out;
    ::VariantInit(&out);
    EXPECT_EQ(S_OK, web->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out));
    return out.lVal;
  };
  HDC screen = ::GetDC(nullptr);
  const int screenScale = ::MulDiv(::GetDeviceCaps(screen, LOGPIXELSX), 100, 96);
  ::ReleaseDC(nullptr, screen);
  EXPECT_EQ(screenScale, zoomOf());
  VARIANT in;
  ::VariantInit(&in);
  in.vt = VT_I4;
  in.lVal = 175;
  ASSERT_EQ(S_OK, web->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr));
  ASSERT_TRUE(Load("/after.html", page));
  EXPECT_EQ(175, zoomOf());
}

// The optical zoom of ExecWB, as the system's browser takes it: 10 to 1000 percent, read back
// without a value; the page is laid out for the narrower width and drawn enlarged, and a click
// lands on what the enlarged page shows at that point.
TEST_F(BrowserDocumentHostTest, TheOpticalZoomDrawsThePageLargerAndClicksLandWhereItShows) {
  host->offerHandler = true;
  host->hostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
  ASSERT_TRUE(
      Load("/zoom.html", "<body bgcolor=#FFFFFF><p><a href=\"/next.html\">LINK</a></p></body>"));
  auto zoomOf = [this] {
    VARIANT out;
    ::VariantInit(&out);
    EXPECT_EQ(S_OK,
              web->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &out));
    EXPECT_EQ(VT_I4, out.vt);
    return out.lVal;
  };
  auto setZoom = [this](long percent) {
    VARIANT in;
    in.vt = VT_I4;
    in.lVal = percent;
    return web->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &in, nullptr);
  };
  OLECMDF status = static_cast<OLECMDF>(0);
  EXPECT_EQ(S_OK, web->QueryStatusWB(OLECMDID_OPTICAL_ZOOM, &status));
  EXPECT_EQ(static_cast<OLECMDF>(OLECMDF_SUPPORTED | OLECMDF_ENABLED), status);
  EXPECT_EQ(100, zoomOf());
  const RECT plain = Snapshot()->InkBounds(kWhite);

  ASSERT_EQ(S_OK, setZoom(200));
  EXPECT_EQ(200, zoomOf());
  const RECT zoomed = Snapshot()->InkBounds(kWhite);
  EXPECT_NEAR(2 * plain.left, zoomed.left, 2);
  EXPECT_NEAR(2 * plain.top, zoomed.top, 2);
  EXPECT_NEAR(2 * (plain.right - plain.left), zoomed.right - zoomed.left, 3);
  EXPECT_NEAR(2 * (plain.bottom - plain.top), zoomed.bottom - zoomed.top, 3);

  for (long refused : {9L, 1001L, -100L}) {
    EXPECT_EQ(E_INVALIDARG, setZoom(refused)) << refused;
  }
  EXPECT_EQ(200, zoomOf()) << "a refused value changes nothing";
  VARIANT none;
  ::VariantInit(&none);
  EXPECT_EQ(OLECMDERR_E_NOTSUPPORTED,
            web->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, &none));

  // Inside the enlarged link only: at 100 % the point lies right of and below it.
  ASSERT_LT(plain.right, 60);
  ASSERT_LT(plain.bottom, 40);
  server.Route("/next.html", HttpResponse::Html("<title>Next</title>"));
  events.events.clear();
  Click((zoomed.left + zoomed.right) / 2, (zoomed.top + zoomed.bottom) / 2);
  ASSERT_EQ(1, events.Count(DISPID_BEFORENAVIGATE2));
  EXPECT_EQ(server.WideUrl("/next.html"), events.Of(DISPID_BEFORENAVIGATE2)[0].url);
}

}  // namespace browsertest
