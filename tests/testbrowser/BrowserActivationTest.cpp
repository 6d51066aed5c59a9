// Creation through the DLL's class factory, in-place activation into a child window of the
// host, and the DLL's count of live objects: what a host relies on before any page loads.
#include <gtest/gtest.h>

#include <exdispid.h>

#include "testbrowser/BrowserFixture.h"
#include "testbrowser/ScopedBstr.h"
#include "tools/test-browser/TestBrowserApi.h"

using Microsoft::WRL::ComPtr;

namespace browsertest {

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}
const GUID kClsidWebBrowser = {0x8856f961, 0x340a, 0x11d0, {0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2}};
const GUID kUnknownClass = {0x12345678, 0x1234, 0x1234, {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}};

// GetWindowRect answers in screen coordinates. Mapping two points converts both corners: with the
// parent's client area at (100,100), a child at (110,120) comes out at (10,20).
RECT RectInParent(HWND child) {
  RECT rc;
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

}  // namespace

// One pass per class id: where a factory is expected, it must also create a working browser, and
// where none is, the out pointer must stay null. Everything made in a pass is released at its end,
// which the count after the loop relies on.
TEST(TestBrowserModule, FactoryAnswersForItsOwnClassAndForTheSystemBrowsersClass) {
  struct Case {
    const char* name;
    GUID clsid;
    HRESULT expected;
  } cases[] = {
      {"own class", CLSID_TestBrowser, S_OK},
      {"system browser's class", kClsidWebBrowser, S_OK},
      {"another class", kUnknownClass, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(c.expected, CTestBrowserModule::GetClassObject(c.clsid, IID_IClassFactory,
                                                             reinterpret_cast<void**>(factory.GetAddressOf())));
    EXPECT_EQ(c.expected == S_OK, factory != nullptr);
    if (!factory) continue;
    // The factory itself serves as the outer object. Asking for IID_IUnknown, as COM requires when
    // aggregating, leaves the outer object as the only ground for refusal.
    ComPtr<IUnknown> outer;
    factory.As(&outer);
    ComPtr<IUnknown> aggregated;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.Get(), IID_IUnknown,
                                                             reinterpret_cast<void**>(aggregated.GetAddressOf())));
    ComPtr<IOleObject> object;
    EXPECT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(object.GetAddressOf())));
    ComPtr<IWebBrowser2> web;
    EXPECT_EQ(S_OK, object.As(&web));
    // The factory and the object are still held here, so the module must refuse to unload.
    EXPECT_EQ(S_FALSE, CTestBrowserModule::CanUnloadNow());
  }
  EXPECT_EQ(0, CTestBrowserModule::LiveObjects());
  EXPECT_EQ(S_OK, CTestBrowserModule::CanUnloadNow());
}

TEST(TestBrowserModule, ALockedServerIsNotUnloadable) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, CTestBrowserModule::GetClassObject(CLSID_TestBrowser, IID_IClassFactory,
                                                     reinterpret_cast<void**>(factory.GetAddressOf())));
  factory->LockServer(TRUE);
  // With the factory gone, the lock alone has to keep the module loaded.
  factory.Reset();
  EXPECT_EQ(S_FALSE, CTestBrowserModule::CanUnloadNow());
  // The lock is undone through a newly obtained factory, so the lock count has to belong to the
  // module and not to one factory.
  ASSERT_EQ(S_OK, CTestBrowserModule::GetClassObject(CLSID_TestBrowser, IID_IClassFactory,
                                                     reinterpret_cast<void**>(factory.GetAddressOf())));
  factory->LockServer(FALSE);
  factory.Reset();
  EXPECT_EQ(S_OK, CTestBrowserModule::CanUnloadNow());
}

TEST_F(BrowserTest, NavigationBeforeInPlaceActivationFailsAndRequestsNothing) {
  Advise();
  EXPECT_EQ(E_FAIL, Navigate("/page.html"));
  CScopedBstr url(server.WideUrl("/page.html").c_str());
  EXPECT_EQ(E_FAIL, web->Navigate(url.Get(), nullptr, nullptr, nullptr, nullptr));
  PumpFor(200);  // a request or an event that should not come has its chance
  EXPECT_EQ(0u, server.CountRequests());
  EXPECT_TRUE(events.events.empty());
  ComPtr<IDispatch> document;
  EXPECT_EQ(E_FAIL, web->get_Document(document.GetAddressOf()));
  EXPECT_EQ(nullptr, document);
}

// Follows one browser through its life as an embedded object: activation, moving, sizing, focus
// and closing. The steps build on each other, as the activation counters of the host keep adding
// up.
TEST_F(BrowserTest, ActivatesInPlaceInAChildWindowAtTheRectangleAndFollowsIt) {
  DWORD status = 0;
  EXPECT_EQ(S_OK, browser->GetMiscStatus(DVASPECT_CONTENT, &status));
  // This flag asks the host to set the client site before anything else.
  EXPECT_TRUE(status & OLEMISC_SETCLIENTSITEFIRST);
  EXPECT_FALSE(status & OLEMISC_INVISIBLEATRUNTIME);

  ASSERT_EQ(S_OK, Activate());
  EXPECT_EQ(1, host->inPlaceActivations);
  HWND child = BrowserWindow();
  ASSERT_NE(nullptr, child);
  EXPECT_EQ(window, ::GetParent(child));
  EXPECT_TRUE(::IsWindowVisible(child));
  const RECT placed = RectInParent(child);
  EXPECT_TRUE(::EqualRect(&placed, &kPlace));

  ComPtr<IOleInPlaceObject> inPlace;
  ASSERT_EQ(S_OK, browser.As(&inPlace));
  const RECT moved = {50, 60, 250, 160};
  // The same rectangle serves as position and clip, so nothing is cut off and the window should
  // take the full 200 x 100 pixels.
  EXPECT_EQ(S_OK, inPlace->SetObjectRects(&moved, &moved));
  const RECT now = RectInParent(child);
  EXPECT_TRUE(::EqualRect(&now, &moved));

  // The extent is in units of 0.01 mm, here 50 x 30 mm, and is read back as set, whatever the
  // window's size in pixels.
  SIZEL extent = {5000, 3000}, read = {0, 0};
  EXPECT_EQ(S_OK, browser->SetExtent(DVASPECT_CONTENT, &extent));
  EXPECT_EQ(S_OK, browser->GetExtent(DVASPECT_CONTENT, &read));
  EXPECT_EQ(5000, read.cx);
  EXPECT_EQ(3000, read.cy);

  // UI activation takes the keyboard focus and tells the site.
  EXPECT_EQ(S_OK, Activate(OLEIVERB_UIACTIVATE));
  EXPECT_EQ(1, host->uiActivations);
  EXPECT_EQ(child, ::GetFocus());
  EXPECT_EQ(1, host->inPlaceActivations);  // already active: not again

  EXPECT_EQ(S_OK, browser->Close(OLECLOSE_NOSAVE));
  EXPECT_FALSE(::IsWindow(child));
  EXPECT_EQ(1, host->inPlaceDeactivations);
  // After Close the window is gone, and navigation fails just as it does before activation.
  EXPECT_EQ(E_FAIL, Navigate("/after-close.html"));
}

// The document, body, style and window pointers are taken while the browser lives and used after
// it is released. They must keep answering, and the module's count must drop to zero once the last
// is let go.
TEST_F(BrowserTest, DocumentObjectsHeldByTheHostOutliveTheBrowserAndAreFreedAfterIt) {
  Advise();
  ASSERT_EQ(S_OK, Activate());
  ASSERT_TRUE(Load("/page.html", "<title>Kept</title><p>text</p>"));
  ComPtr<IHTMLDocument2> document = Document();
  ASSERT_NE(nullptr, document);
  ComPtr<IHTMLElement> body;
  ASSERT_EQ(S_OK, document->get_body(body.GetAddressOf()));
  ComPtr<IHTMLStyle> style;
  ASSERT_EQ(S_OK, body->get_style(style.GetAddressOf()));
  ComPtr<IHTMLWindow2> htmlWindow;
  ASSERT_EQ(S_OK, document->get_parentWindow(htmlWindow.GetAddressOf()));

  ReleaseBrowser();
  EXPECT_GT(CTestBrowserModule::LiveObjects(), 0);
  // Still answering from the page, with no browser behind them.
  CScopedBstr title;
  EXPECT_EQ(S_OK, document->get_title(title.Out()));
  EXPECT_EQ(L"Kept", title.Text());
  CScopedBstr hidden(L"hidden");
  // A write as well as a read must work without the browser.
  EXPECT_EQ(S_OK, style->put_overflow(hidden.Get()));
  ComPtr<IHTMLDocument2> back;
  EXPECT_EQ(S_OK, htmlWindow->get_document(back.GetAddressOf()));
  // Compares the pointers themselves: the window has to lead back to the very document the test
  // holds.
  EXPECT_EQ(document.Get(), back.Get());
  // This extra reference has to go too, or the count at the end would stay above zero.
  back.Reset();

  style.Reset();
  body.Reset();
  htmlWindow.Reset();
  document.Reset();
  EXPECT_EQ(0, CTestBrowserModule::LiveObjects());
}

}  // namespace browsertest

namespace browsertest {

// The way the client's windows will reach the object: through the registry and COM.
TEST(TestBrowserModule, RegistersItsClassSoThatCoCreateInstanceFindsIt) {
  typedef HRESULT(WINAPI * RegisterProc)();
  // Looks the function up by name in the loaded DLL, as a registration tool would.
  auto exported = [](const char* name) {
    return reinterpret_cast<RegisterProc>(
        reinterpret_cast<void (*)()>(::GetProcAddress(CTestBrowserModule::Handle(), name)));
  };
  ASSERT_EQ(S_OK, exported("DllRegisterServer")());
  {
    ComPtr<IOleObject> object;
    // EXPECT rather than ASSERT, because an early return here would leave the class registered.
    // The enclosing block releases the object before the class is unregistered.
    EXPECT_EQ(S_OK, ::CoCreateInstance(CLSID_TestBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                       reinterpret_cast<void**>(object.GetAddressOf())));
    ComPtr<IWebBrowser2> web;
    EXPECT_EQ(S_OK, object.As(&web));
  }
  EXPECT_EQ(S_OK, exported("DllUnregisterServer")());
  ComPtr<IOleObject> none;
  // Shows that the first unregistering really removed the class.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, ::CoCreateInstance(CLSID_TestBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                                    reinterpret_cast<void**>(none.GetAddressOf())));
  EXPECT_EQ(S_OK, exported("DllUnregisterServer")());  // twice is fine
  EXPECT_EQ(0, CTestBrowserModule::LiveObjects());
}

// A host may close and release the browser from inside any event; the browser must not touch
// what is gone, and everything must still be freed.
TEST_F(BrowserTest, AHostThatLetsGoInsideAnEventLeavesNothingBehind) {
  const DISPID kinds[] = {DISPID_BEFORENAVIGATE2, DISPID_NAVIGATECOMPLETE2, DISPID_TITLECHANGE,
                          DISPID_DOCUMENTCOMPLETE, DISPID_NAVIGATEERROR};
  server.Route("/page.html", testsupport::HttpResponse::Html("<title>T</title><iframe src=/f></iframe>"));
  for (DISPID kind : kinds) {
    SCOPED_TRACE(kind);
    if (!browser) CreateBrowser();
    Advise();
    ASSERT_EQ(S_OK, Activate());
    events.events.clear();
    bool released = false;
    events.onEvent = [&](const TBrowserEvent& e) {
      if (e.id == kind && !released) {
        released = true;
        ReleaseBrowser();
      }
    };
    Navigate("/page.html");  // /f answers 404: a frame's NavigateError
    ASSERT_TRUE(PumpUntil([&] { return released; }, "the event that lets the browser go"));
    PumpFor(200);  // whatever the released browser still had queued runs into what is gone
    events.onEvent = nullptr;
    EXPECT_TRUE(PumpUntil([] { return CTestBrowserModule::LiveObjects() == 0; },
                          "every object of the browser to be freed"));
  }
}

}  // namespace browsertest
