// The web browser control with the fake browser: creation and the event sink's connection,
// auto navigation and the home page, navigation commands, events by dispatch identifier,
// the document host installed on each new document and the styling of finished ones,
// keyboard accelerators, and what is let go of when the control goes.
#include <downloadmgr.h>
#include <exdispid.h>
#include <gtest/gtest.h>
#include <mshtmdid.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activex/ComFakes.h"
#include "activex/EventCall.h"
#include "activex/HostWindow.h"
#include "activex/RecordingHandler.h"
#include "engine/activex/WebBrowserUI.h"
#include "support/FaultInjector.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CWebBrowserUI;

namespace activextest {
namespace {

// Test fixture around one fake browser class, one host window and one recording handler. Browser()
// puts a control into the window, whose layout creates the fake object. A test then reads log_ for
// what the browser was asked to do and handler_ for what the control passed on, while
// log_.document holds what was done to the document. Events are mostly fired by hand at the
// control's IDispatch, so a test chooses their arguments itself.
class WebBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count is taken before the class is registered, so the class factory is among the fakes
    // that TearDown expects to be gone again.
    aliveAtStart_ = fakes::FakesAlive();
    browserClass_ = std::make_unique<fakes::FakeBrowserClass>(setup_, &log_);
  }
  void TearDown() override {
    // The window goes first because it owns the control, and the control holds the browser object.
    // Counting with the window still up would report those references as leaks.
    window_.reset();
    browserClass_.reset();
    EXPECT_EQ(aliveAtStart_, fakes::FakesAlive()) << "a fake was not let go of";
  }
  // A web browser control "wb" on the fake browser with the given attributes; the handler is
  // set before the first layout creates the object.
  CWebBrowserUI* Browser(const std::wstring& attributes = L"") {
    // The extra attributes are spliced into the element's tag, so a caller passes complete pairs
    // with their quotes, such as autonavi="true".
    std::wstring markup =
        L"<VerticalLayout name=\"box\"><WebBrowser name=\"wb\" float=\"true\" "
        L"pos=\"10,20,310,220\" clsid=\"{7D1E3A10-44C2-4F6B-A1D5-0C9E2B6F3A77}\" " +
        attributes + L"/></VerticalLayout>";
    window_->Attach(markup.c_str(), false);
    CWebBrowserUI* control = window_->Find<CWebBrowserUI>(L"wb");
    control->SetWebBrowserEventHandler(&handler_);
    window_->Layout();
    return control;
  }
  // Gives the control's own IDispatch base without adding a reference, so the pointer is good only
  // while the control lives.
  IDispatch* Sink(CWebBrowserUI* control) { return static_cast<IDispatch*>(control); }
  // Swaps the registered class for one with another setup. It has to run before Browser(), since
  // the setup is handed over at registration. It leaves log_ as it is, so loops over cases clear
  // that themselves.
  void Restart(const fakes::BrowserSetup& setup) {
    // A plain assignment would build the new registration before destroying the old one, and the
    // two would overlap.
    browserClass_.reset();  // one registration of the class at a time
    browserClass_ = std::make_unique<fakes::FakeBrowserClass>(setup, &log_);
  }

  LONG aliveAtStart_ = 0;
  fakes::BrowserSetup setup_;
  // The fake class is given the address of this log. Tests start afresh by assigning to it or
  // clearing its lists, which keeps that address valid.
  fakes::BrowserLog log_;
  RecordingHandler handler_;
  std::unique_ptr<fakes::FakeBrowserClass> browserClass_;
  // Declared last, so it is destroyed before the class, the handler and the log that its control
  // refers to.
  std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>();
};

// ---------------------------------------------------------------- creation and navigation

TEST_F(WebBrowserTest, PresetToTheSystemBrowserAndDelayed) {
  // The control stands alone on the stack with no window and no layout, so nothing triggers the
  // delayed creation and it stays without an object.
  CWebBrowserUI control;
  EXPECT_TRUE(::IsEqualGUID(CLSID_WebBrowser, control.GetClisd()));
  EXPECT_TRUE(control.IsDelayCreate());
  EXPECT_STREQ(L"WebBrowserUI", control.GetClass());
  EXPECT_EQ(&control, control.GetInterface(L"WebBrowser"));
  // The cast matters: with several base classes, the address of the CActiveXUI part need not equal
  // the address of the whole control.
  EXPECT_EQ(static_cast<SkinUI::CActiveXUI*>(&control), control.GetInterface(L"ActiveX"));
  EXPECT_EQ(nullptr, control.GetWebBrowser2());
  // Without a browser the navigation commands do nothing, and keys are not for it.
  control.Navigate2(L"http://127.0.0.1/");
  control.NavigateHomePage();
  control.Refresh2(3);
  control.GoBack();
  MSG key = {nullptr, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  // E_NOTIMPL marks a control without a browser. A control that has one but does not offer it the
  // key answers S_FALSE instead.
  EXPECT_EQ(E_NOTIMPL, control.TranslateAcceleratorW(&key));
}

TEST_F(WebBrowserTest, CreatedAtTheFirstLayoutAndConnected) {
  CWebBrowserUI* control = Browser();
  ASSERT_NE(nullptr, control->GetWebBrowser2());
  // Exactly one Advise: the sink is connected once per created object, and the teardown tests
  // expect one Unadvise to match.
  EXPECT_EQ(1, log_.advises);
  EXPECT_TRUE(log_.calls.empty());  // no auto navigation asked for
  EXPECT_EQ(window_->hwnd(), ::GetParent(control->GetHostWindow()));
}

// One row of markup attributes and the exact browser calls they lead to. An empty list means that
// the browser is created but not sent anywhere.
struct AutoNavigationCase {
  const char* name;
  const wchar_t* attributes;
  std::vector<std::wstring> calls;
};

// Both attributes are needed for a navigation, and the blank page is then loaded before the home
// page. The last row shows that the value is compared with case: "True" does not switch it on.
const AutoNavigationCase kAutoNavigationCases[] = {
    {"auto navigation with a home page",
     L"autonavi=\"true\" homepage=\"http://127.0.0.1/a\"",
     {L"Navigate2 about:blank", L"Navigate2 http://127.0.0.1/a"}},
    {"home page without auto navigation", L"homepage=\"http://127.0.0.1/a\"", {}},
    {"auto navigation without a home page", L"autonavi=\"true\"", {}},
    {"auto navigation only for exactly true", L"autonavi=\"True\" homepage=\"http://x/\"", {}},
};

TEST_F(WebBrowserTest, AutoNavigation) {
  for (const AutoNavigationCase& c : kAutoNavigationCases) {
    SCOPED_TRACE(c.name);
    log_.calls.clear();
    handler_.addresses.clear();
    // A new window per case drops the previous control. The class registered in SetUp serves for
    // the whole loop, so only the recorded calls and addresses are cleared.
    window_ = std::make_unique<HostWindow>();
    Browser(c.attributes);
    EXPECT_EQ(c.calls, log_.calls);
    // The sink is connected before the first navigation: the handler saw each one.
    EXPECT_EQ(c.calls.size(), handler_.addresses.size());
  }
}

TEST_F(WebBrowserTest, HandlerCancelsANavigation) {
  // The match is by substring: about:blank does not contain "/game" and goes through, while the
  // home page does and ends up in log_.cancelled instead of log_.calls.
  handler_.cancelContaining = L"/game";
  CWebBrowserUI* control = Browser(L"autonavi=\"true\" homepage=\"http://127.0.0.1/game?id=1\"");
  EXPECT_EQ(std::vector<std::wstring>{L"Navigate2 about:blank"}, log_.calls);
  EXPECT_EQ(std::vector<std::wstring>{L"http://127.0.0.1/game?id=1"}, log_.cancelled);
  // A cancelled navigation leaves nothing behind: the next address without "/game" is loaded
  // normally.
  control->Navigate2(L"http://127.0.0.1/login");
  EXPECT_EQ(L"Navigate2 http://127.0.0.1/login", log_.calls.back());
}

TEST_F(WebBrowserTest, HomePageSetLaterWaitsForNavigateHomePage) {
  CWebBrowserUI* control = Browser(L"autonavi=\"true\" homepage=\"http://127.0.0.1/a\"");
  log_.calls.clear();
  // The percent signs must come through unchanged, which shows that the address is treated as
  // plain text and not as a format string.
  control->SetHomePage(L"http://127.0.0.1/b?x=%s&y=%d");
  EXPECT_STREQ(L"http://127.0.0.1/b?x=%s&y=%d", control->GetHomePage());
  EXPECT_TRUE(log_.calls.empty());
  control->NavigateHomePage();
  // The explicit command goes through Navigate, whereas the automatic navigation after creation
  // uses Navigate2.
  EXPECT_EQ(std::vector<std::wstring>{L"Navigate http://127.0.0.1/b?x=%s&y=%d"}, log_.calls);
}

TEST_F(WebBrowserTest, NavigationCommands) {
  CWebBrowserUI* control = Browser();
  // The two null addresses must leave no trace: the expected list begins with the first real
  // address.
  control->Navigate2(nullptr);
  control->NavigateUrl(nullptr);
  control->Navigate2(L"http://127.0.0.1/2");
  control->NavigateUrl(L"http://127.0.0.1/1");
  control->Refresh2(3);
  control->Refresh();
  control->GoBack();
  control->GoForward();
  const std::vector<std::wstring> expected = {L"Navigate2 http://127.0.0.1/2",
                                              L"Navigate http://127.0.0.1/1",
                                              L"Refresh2 3",
                                              L"Refresh",
                                              L"GoBack",
                                              L"GoForward"};
  EXPECT_EQ(expected, log_.calls);
}

// ---------------------------------------------------------------- the event sink

TEST_F(WebBrowserTest, EventsReachTheHandler) {
  // Without auto navigation the handler and the document start untouched, so the counts below come
  // from the events fired here.
  CWebBrowserUI* control = Browser();
  IDispatch* sink = Sink(control);
  IDispatch* frame = control->GetWebBrowser2();

  {  // BeforeNavigate2: the handler cancels through the browser's own flag.
    handler_.cancelContaining = L"stop";
    StringVariant url(L"http://127.0.0.1/stop"), flags(L""), target(L""), post(L""), headers(L"");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Arguments are added in the event's documented order. DISPPARAMS holds them reversed, so the
    // last one added has index 0.
    EventCall call;
    call.Dispatch(frame)
        .VariantRef(&url.value)
        .VariantRef(&flags.value)
        .VariantRef(&target.value)
        .VariantRef(&post.value)
        .VariantRef(&headers.value)
        .BoolRef(&cancel);
    EXPECT_EQ(S_OK, call.Invoke(sink, DISPID_BEFORENAVIGATE2));
    // The flag is a local passed by reference, so VARIANT_TRUE here proves that the handler's
    // decision was written back to where the browser would read it.
    EXPECT_EQ(VARIANT_TRUE, cancel);
    EXPECT_EQ(frame, handler_.lastPointer);
    EXPECT_EQ(L"http://127.0.0.1/stop", handler_.addresses.back());
  }
  {  // NavigateError with its status code.
    StringVariant url(L"http://127.0.0.1/missing"), target(L"");
    VARIANT status;
    ::VariantInit(&status);
    // The status travels as a variant inside a by-reference variant, and the handler must receive
    // the plain number 404.
    V_VT(&status) = VT_I4;
    V_I4(&status) = 404;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    EventCall call;
    call.Dispatch(frame)
        .VariantRef(&url.value)
        .VariantRef(&target.value)
        .VariantRef(&status)
        .BoolRef(&cancel);
    EXPECT_EQ(S_OK, call.Invoke(sink, DISPID_NAVIGATEERROR));
    EXPECT_EQ("NavigateError", handler_.calls.back());
    EXPECT_EQ(404u, handler_.lastDword);
  }
  {  // NewWindow3
    IDispatch* newFrame = nullptr;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // The address of the opening page comes before the address of the new window. Two different
    // strings are used so that a swap of the two would show.
    EventCall call;
    call.DispatchRef(&newFrame)
        .BoolRef(&cancel)
        .Long(0x6)
        .String(L"http://127.0.0.1/")
        .String(L"http://127.0.0.1/popup");
    EXPECT_EQ(S_OK, call.Invoke(sink, DISPID_NEWWINDOW3));
    EXPECT_EQ("NewWindow3", handler_.calls.back());
    EXPECT_EQ(6u, handler_.newWindowFlags);
    EXPECT_EQ(L"http://127.0.0.1/popup", handler_.newWindowUrl);
    EXPECT_EQ(L"http://127.0.0.1/", handler_.newWindowContext);
    EXPECT_EQ(VARIANT_TRUE, cancel);
  }
  {  // CommandStateChange
    EventCall call;
    call.Long(CSC_NAVIGATEBACK).Bool(VARIANT_TRUE);
    EXPECT_EQ(S_OK, call.Invoke(sink, DISPID_COMMANDSTATECHANGE));
    EXPECT_EQ(CSC_NAVIGATEBACK, handler_.lastCommand);
    EXPECT_EQ(VARIANT_TRUE, handler_.lastEnabled);
  }
  {  // NavigateComplete2 installs the host on the new document before the handler hears.
    StringVariant url(L"http://127.0.0.1/done");
    EventCall call;
    call.Dispatch(frame).VariantRef(&url.value);
    EXPECT_EQ(S_OK, call.Invoke(sink, DISPID_NAVIGATECOMPLETE2));
    EXPECT_EQ("NavigateComplete2", handler_.calls.back());
    EXPECT_EQ(L"wb", handler_.controlName);
    // The count is one because this is the first completed navigation of this browser.
    EXPECT_EQ(1, log_.document.setUIHandlerCalls);
    // The control has several interfaces that derive from IUnknown, so the cast names the path
    // through IDocHostUIHandler. The comparison is by address and fails for any other base.
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IDocHostUIHandler*>(control)),
              log_.document.uiHandler);
  }
  // Remembered so that the check after the next three events shows that none of them added a call.
  const size_t heard = handler_.calls.size();
  {  // Status text, progress and document completion are not passed on.
    EventCall status;
    status.String(L"Done");
    EXPECT_EQ(S_OK, status.Invoke(sink, DISPID_STATUSTEXTCHANGE));
    EventCall progress;
    progress.Long(1).Long(2);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, progress.Invoke(sink, DISPID_PROGRESSCHANGE));
    EventCall complete;
    StringVariant url(L"http://127.0.0.1/done");
    complete.Dispatch(frame).VariantRef(&url.value);
    // The answer is S_OK although the handler hears nothing, because the control itself uses this
    // event to style the finished document.
    EXPECT_EQ(S_OK, complete.Invoke(sink, DISPID_DOCUMENTCOMPLETE));
  }
  EXPECT_EQ(heard, handler_.calls.size());
}

// The browser object looks for its document host on its client site: the site answers with
// the control's own parts, and the control's answers come back through them.
TEST_F(WebBrowserTest, TheClientSiteAnswersForTheDocumentHostWithTheControlsParts) {
  CWebBrowserUI* control = Browser();
  ComPtr<IOleObject> object;
  ASSERT_EQ(S_OK, control->GetControl(IID_IOleObject, reinterpret_cast<void**>(object.GetAddressOf())));
  ComPtr<IOleClientSite> site;
  ASSERT_EQ(S_OK, object->GetClientSite(site.GetAddressOf()));
  ASSERT_NE(nullptr, site);
  // One interface to ask the site for, with the exact pointer expected back. A null part stands
  // for a query that must fail.
  struct Asked {
    const char* name;
    IID iid;
    IUnknown* part;  // null: not answered
  };
  // Each cast selects the matching base of the control. Equal addresses show that the site hands
  // out the control's own interface and not a wrapper around it.
  const Asked asked[] = {
      {"IDocHostUIHandler", IID_IDocHostUIHandler, static_cast<IDocHostUIHandler*>(control)},
      {"IOleCommandTarget", IID_IOleCommandTarget, static_cast<IOleCommandTarget*>(control)},
      {"IServiceProvider", IID_IServiceProvider, static_cast<IServiceProvider*>(control)},
      {"IDispatch", IID_IDispatch, static_cast<IDispatch*>(control)},
      {"IDocHostShowUI (the control has none)", __uuidof(IDocHostShowUI), nullptr},
  };
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.name);
    ComPtr<IUnknown> part;
    EXPECT_EQ(a.part != nullptr ? S_OK : E_NOINTERFACE,
              site->QueryInterface(a.iid, reinterpret_cast<void**>(part.GetAddressOf())));
    // This also covers the refused query: the out pointer must then be null.
    EXPECT_EQ(a.part, part.Get());
  }

  // From here on the interfaces are obtained through the site, the way a browser object would
  // reach them, and not from the control pointer.
  ComPtr<IDispatch> ambient;
  ASSERT_EQ(S_OK, site.As(&ambient));
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT value;
  ::VariantInit(&value);
  EXPECT_EQ(S_OK, ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, LOCALE_USER_DEFAULT,
                                  DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr));
  EXPECT_EQ(VT_I4, V_VT(&value));
  // The two flags are 0x10 and 0x20, together 0x30, the same value the control gives when its sink
  // is asked directly.
  EXPECT_EQ(DLCTL_DLIMAGES | DLCTL_VIDEOS, V_I4(&value));

  ComPtr<IDocHostUIHandler> handler;
  ASSERT_EQ(S_OK, site.As(&handler));
  DOCHOSTUIINFO info = {};
  info.cbSize = sizeof info;
  EXPECT_EQ(S_OK, handler->GetHostInfo(&info));
  // The two flags are 0x4 and 0x8, so exactly 0xC is expected and any further flag would fail the
  // comparison.
  EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO), info.dwFlags);

  ComPtr<IServiceProvider> services;
  ASSERT_EQ(S_OK, site.As(&services));
  ComPtr<IDownloadManager> downloads;
  EXPECT_EQ(S_OK, services->QueryService(__uuidof(IDownloadManager), __uuidof(IDownloadManager),
                                         reinterpret_cast<void**>(downloads.GetAddressOf())));
  EXPECT_NE(nullptr, downloads);
  // These pointers hold references on the control or on objects obtained through it. They are
  // dropped here so that the reference count at the end can reach zero.
  handler.Reset();
  services.Reset();
  downloads.Reset();
  ambient.Reset();

  // Once the control has let go of the object, a site still held answers for nothing.
  control->ReleaseControl();
  // The same list is asked again, and the interfaces answered before must now be refused too. The
  // site object itself is still alive, since this test holds it.
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.name);
    ComPtr<IUnknown> part;
    EXPECT_EQ(E_NOINTERFACE,
              site->QueryInterface(a.iid, reinterpret_cast<void**>(part.GetAddressOf())));
  }
  site.Reset();
  object.Reset();
  // Release reports the count that remains, so a matching AddRef comes first. Zero means that
  // neither the browser nor the site kept a reference on the control.
  control->AddRef();
  EXPECT_EQ(0u, control->Release());
}

TEST_F(WebBrowserTest, AmbientDownloadControl) {
  CWebBrowserUI* control = Browser();
  VARIANT result;
  ::VariantInit(&result);
  EventCall call;
  EXPECT_EQ(S_OK, call.Invoke(Sink(control), DISPID_AMBIENT_DLCONTROL, &result));
  EXPECT_EQ(VT_I4, V_VT(&result));
  EXPECT_EQ(0x30, V_I4(&result));
}

TEST_F(WebBrowserTest, MalformedEventsAreRefused) {
  CWebBrowserUI* control = Browser();
  IDispatch* sink = Sink(control);
  {
    EventCall call;
    // With IID_NULL this event is answered S_OK, so the refusal comes from the interface
    // identifier alone.
    EXPECT_EQ(E_INVALIDARG,
              call.Invoke(sink, DISPID_STATUSTEXTCHANGE, nullptr, nullptr, IID_IDispatch));
  }
  {
    EventCall tooFew;
    // One argument where the event carries seven. The call after it passes no DISPPARAMS at all,
    // which is refused in the same way.
    tooFew.Dispatch(nullptr);
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, tooFew.Invoke(sink, DISPID_BEFORENAVIGATE2));
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, sink->Invoke(DISPID_NAVIGATEERROR, IID_NULL, 0, DISPATCH_METHOD,
                                                 nullptr, nullptr, nullptr, nullptr));
  }
  {
    // The cancel flag passed by value instead of by reference.
    StringVariant url(L"http://x/");
    VARIANT empty;
    ::VariantInit(&empty);
    // The number of arguments is right, seven in all, so the call gets past the count check and
    // fails on the type of the last one.
    EventCall wrongType;
    wrongType.Dispatch(nullptr)
        .VariantRef(&url.value)
        .VariantRef(&empty)
        .VariantRef(&empty)
        .VariantRef(&empty)
        .VariantRef(&empty)
        .Bool(VARIANT_TRUE);
    // Starts at a value that is no valid index here, so that 0 below shows that the position was
    // really written.
    UINT argError = 99;
    EXPECT_EQ(DISP_E_TYPEMISMATCH,
              wrongType.Invoke(sink, DISPID_BEFORENAVIGATE2, nullptr, &argError));
    EXPECT_EQ(0u, argError);  // the last in DISPPARAMS order
  }
  {
    EventCall unknown;
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, unknown.Invoke(sink, 4242));
  }
  EXPECT_TRUE(handler_.calls.empty());
  // Starts non-zero to show that the count is cleared even though the method answers E_NOTIMPL.
  UINT count = 7;
  EXPECT_EQ(E_NOTIMPL, sink->GetTypeInfoCount(&count));
  EXPECT_EQ(0u, count);
}

TEST_F(WebBrowserTest, EventsWithoutAHandlerAreDropped) {
  CWebBrowserUI control;  // no handler, no browser
  VARIANT_BOOL cancel = VARIANT_FALSE;
  EventCall call;
  call.Dispatch(nullptr).BoolRef(&cancel);  // far too few: nobody looks without a handler
  EXPECT_EQ(S_OK, call.Invoke(Sink(&control), DISPID_BEFORENAVIGATE2));
  // The same two arguments are reused for events of other shapes. With a handler set, a wrong
  // count is refused with DISP_E_BADPARAMCOUNT.
  EXPECT_EQ(S_OK, call.Invoke(Sink(&control), DISPID_NEWWINDOW3));
  EXPECT_EQ(S_OK, call.Invoke(Sink(&control), DISPID_NAVIGATECOMPLETE2));
  EXPECT_EQ(S_OK, call.Invoke(Sink(&control), DISPID_DOCUMENTCOMPLETE));
  EXPECT_EQ(VARIANT_FALSE, cancel);
}

// ---------------------------------------------------------------- finished documents

struct StylingCase {
  const char* name;
  // Alters a default setup in one respect. It is a plain function pointer, so the lambdas in the
  // table cannot capture anything.
  void (*change)(fakes::BrowserSetup&);
  const wchar_t* scroll;
  const wchar_t* overflow;
};

// The scroll attribute and the style are set independently. A body that is not a body element
// still gets its style but no scroll value, and a body without style still gets scroll "no". Where
// a part is absent the event is still answered S_OK.
const StylingCase kStylingCases[] = {
    {"an HTML document", [](fakes::BrowserSetup&) {}, L"no", L"hidden"},
    {"no document", [](fakes::BrowserSetup& s) { s.document = false; }, L"", L""},
    {"not an HTML document", [](fakes::BrowserSetup& s) { s.documentSetup.html = false; }, L"",
     L""},
    {"no body", [](fakes::BrowserSetup& s) { s.documentSetup.body = false; }, L"", L""},
    {"a body that is not a body element",
     [](fakes::BrowserSetup& s) { s.documentSetup.bodyElement = false; }, L"", L"hidden"},
    {"a body without style", [](fakes::BrowserSetup& s) { s.documentSetup.style = false; }, L"no",
     L""},
};

TEST_F(WebBrowserTest, FinishedDocumentsLoseScrollBarsAndBorder) {
  for (const StylingCase& c : kStylingCases) {
    SCOPED_TRACE(c.name);
    fakes::BrowserSetup setup;
    c.change(setup);
    log_ = fakes::BrowserLog();
    // The old window goes before Restart, so its control is gone before its class is unregistered.
    window_ = std::make_unique<HostWindow>();
    Restart(setup);
    CWebBrowserUI* control = Browser();
    EventCall call;
    StringVariant url(L"http://127.0.0.1/");
    call.Dispatch(control->GetWebBrowser2()).VariantRef(&url.value);
    EXPECT_EQ(S_OK, call.Invoke(Sink(control), DISPID_DOCUMENTCOMPLETE));
    EXPECT_EQ(c.scroll, log_.document.scroll);
    EXPECT_EQ(c.overflow, log_.document.overflow);
    // Border and border style are set through the same style object as overflow, so they follow
    // it: "hidden" goes with "none", and an empty overflow with empty borders.
    const std::wstring none = *c.overflow != L'\0' ? L"none" : L"";
    EXPECT_EQ(none, log_.document.border);
    EXPECT_EQ(none, log_.document.borderStyle);
  }
}

// ---------------------------------------------------------------- keyboard

TEST_F(WebBrowserTest, KeysAreOfferedOnlyWhileTheFocusIsInside) {
  CWebBrowserUI* control = Browser();
  // The message is addressed to the browser's own window throughout. Only the focus changes, which
  // shows that the focus decides and not the message's target.
  MSG key = {log_.ownWindow, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};

  ::SetFocus(window_->hwnd());
  ASSERT_EQ(window_->hwnd(), ::GetFocus());
  EXPECT_EQ(S_FALSE, control->TranslateAcceleratorW(&key));
  EXPECT_EQ(0, log_.translated);

  ::SetFocus(log_.ownWindow);
  ASSERT_EQ(log_.ownWindow, ::GetFocus());
  EXPECT_EQ(S_OK, control->TranslateAcceleratorW(&key));
  EXPECT_EQ(1, log_.translated);
  EXPECT_EQ(static_cast<UINT>(WM_KEYDOWN), log_.lastTranslated);
  // The focus is still inside the browser here, so the click is turned down for not being a
  // keyboard message.
  MSG click = {log_.ownWindow, WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
  EXPECT_EQ(S_FALSE, control->TranslateAcceleratorW(&click));
  EXPECT_EQ(1, log_.translated);

  // Through the message loop's pre-translation: consumed only when the browser took it.
  EXPECT_TRUE(SkinUI::CPaintManagerUI::TranslateMessage(&key));
  log_.translateResult = S_FALSE;
  EXPECT_FALSE(SkinUI::CPaintManagerUI::TranslateMessage(&key));
  ::SetFocus(window_->hwnd());
  // Earlier calls have already raised the counter. TranslateMessage would also be false if the
  // browser had declined the key, so only an unchanged count proves that it was not offered.
  const int offered = log_.translated;
  EXPECT_FALSE(SkinUI::CPaintManagerUI::TranslateMessage(&key));
  EXPECT_EQ(offered, log_.translated);
}

TEST_F(WebBrowserTest, BrowserWithoutActiveObjectTakesNoKeys) {
  fakes::BrowserSetup setup;
  // The focus is put inside the browser below, so the missing active object is the only reason
  // left for S_FALSE.
  setup.activeObject = false;
  Restart(setup);
  CWebBrowserUI* control = Browser();
  ::SetFocus(log_.ownWindow);
  MSG key = {log_.ownWindow, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  EXPECT_EQ(S_FALSE, control->TranslateAcceleratorW(&key));
}

// ---------------------------------------------------------------- the end

TEST_F(WebBrowserTest, DestructionDisconnectsAndClosesEverything) {
  CWebBrowserUI* control = Browser(L"autonavi=\"true\" homepage=\"http://127.0.0.1/a\"");
  {
    StringVariant url(L"http://127.0.0.1/a");
    EventCall call;
    call.Dispatch(control->GetWebBrowser2()).VariantRef(&url.value);
    // Completing a navigation installs the control as the document's host, so that the teardown
    // has that reference to give back as well.
    call.Invoke(Sink(control), DISPID_NAVIGATECOMPLETE2);
  }
  // While connected, the browser holds the sink; the documents gave back what they took.
  control->AddRef();
  EXPECT_EQ(1u, control->Release());
  // Kept now because the control must not be touched once it has been removed from its container.
  HWND host = control->GetHostWindow();
  static_cast<SkinUI::IContainerUI*>(
      window_->Find<SkinUI::CControlUI>(L"box")->GetInterface(L"IContainer"))
      ->Remove(control);
  // Lets work that was left to posted messages finish before the results are read.
  windowtest::DrainQueue();
  EXPECT_EQ(1, log_.unadvises);
  EXPECT_EQ(1, log_.closes);
  EXPECT_FALSE(::IsWindow(host));
  // The accelerator registration went with it: keys reach nothing dead.
  MSG key = {window_->hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  // The window and its manager outlive the control, so a stale registration would be reached by
  // this call.
  EXPECT_FALSE(window_->manager().TranslateAcceleratorW(&key));
}

// The window's end closes the browser at its WM_DESTROY, while the browser's own windows
// and the host's window still exist, after taking the handler back from its document.
TEST_F(WebBrowserTest, TheWindowsEndClosesTheBrowserBeforeItsWindowsAreDestroyed) {
  CWebBrowserUI* control = Browser(L"autonavi=\"true\" homepage=\"http://127.0.0.1/a\"");
  {
    StringVariant url(L"http://127.0.0.1/a");
    EventCall call;
    call.Dispatch(control->GetWebBrowser2()).VariantRef(&url.value);
    call.Invoke(Sink(control), DISPID_NAVIGATECOMPLETE2);
  }
  // The expected "own window up" entry means something only if the browser really made a window.
  ASSERT_NE(nullptr, log_.ownWindow);
  // Drops whatever was recorded so far, so the list compared below holds only the steps of the
  // window's end.
  log_.teardown.clear();
  window_.reset();
  // The order is part of the check: the document gives up its handler first, then the object is
  // closed, and only then does it lose its client site.
  const std::vector<std::string> expected = {"SetUIHandler(null)", "Close, own window up",
                                             "SetClientSite(null), host's window up"};
  EXPECT_EQ(expected, log_.teardown);
  EXPECT_EQ(1, log_.closes);
  EXPECT_EQ(1, log_.unadvises);
}

TEST_F(WebBrowserTest, ReleasingGivesBackEveryReference) {
  CWebBrowserUI* control = Browser(L"autonavi=\"true\" homepage=\"http://127.0.0.1/a\"");
  control->ReleaseControl();
  EXPECT_EQ(1, log_.unadvises);
  EXPECT_EQ(1, log_.closes);
  // The control outlives its object, because the window still owns it, and so it can still be
  // asked.
  EXPECT_EQ(nullptr, control->GetWebBrowser2());
  control->AddRef();
  // While connected the same pair of calls gives 1, the browser's hold on the sink. After the
  // release nothing is left.
  EXPECT_EQ(0u, control->Release());
}

// The activation locks an object that implements IRunnableObject running; every way the
// control lets go of the object undoes the lock (the fixture then finds every fake gone).
TEST_F(WebBrowserTest, TheRunningLockOfTheActivationIsUndoneWhenTheObjectIsLetGo) {
  struct Case {
    const char* name;
    // The window is passed by reference so that a case can destroy it. The control pointer is dead
    // after that.
    void (*letGo)(CWebBrowserUI* control, std::unique_ptr<HostWindow>& window);
  } cases[] = {
      {"ReleaseControl", [](CWebBrowserUI* c, std::unique_ptr<HostWindow>&) { c->ReleaseControl(); }},
      {"a new creation",
       [](CWebBrowserUI* c, std::unique_ptr<HostWindow>& w) {
         // The second creation lets go of the first object, and the layout then makes another with
         // a lock of its own. A final count of 0 therefore needs both locks undone.
         c->CreateControl(fakes::kClsidFakeBrowser);
         w->Layout();
         c->ReleaseControl();
       }},
      {"the window's end", [](CWebBrowserUI*, std::unique_ptr<HostWindow>& w) { w.reset(); }},
  };
  fakes::BrowserSetup setup;
  setup.runnable = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_ = fakes::BrowserLog();
    window_ = std::make_unique<HostWindow>();
    Restart(setup);
    // Counted after the factory exists and before the browser does, so the browser's own objects
    // are not part of it.
    const LONG alive = fakes::FakesAlive();  // the factory and what earlier cases left
    CWebBrowserUI* control = Browser();
    ASSERT_NE(nullptr, control->GetWebBrowser2());
    EXPECT_EQ(1, log_.runningLocks);
    c.letGo(control, window_);
    EXPECT_EQ(0, log_.runningLocks);
    browserClass_.reset();
    // With only the factory alive the count was 1, and 0 is expected now. Anything higher means
    // that a reference to the browser was kept.
    EXPECT_EQ(alive - 1, fakes::FakesAlive()) << "the browser stayed alive";  // less the factory
  }
}

// The objects the COM methods hand out are made without throwing: when memory runs out the
// browser hears E_OUTOFMEMORY and gets nothing, and nothing passes into its frames.
TEST_F(WebBrowserTest, ComMethodsAnswerOutOfMemoryWhenTheirObjectCannotBeMade) {
  testsupport::CFaultInjector::Install();
  CWebBrowserUI* control = Browser();
  ComPtr<IOleObject> object;
  ASSERT_EQ(S_OK, control->GetControl(IID_IOleObject, reinterpret_cast<void**>(object.GetAddressOf())));
  ComPtr<IOleClientSite> site;
  ASSERT_EQ(S_OK, object->GetClientSite(site.GetAddressOf()));
  ComPtr<IOleInPlaceSite> inPlace;
  ComPtr<IOleContainer> container;
  ASSERT_EQ(S_OK, site.As(&inPlace));
  ASSERT_EQ(S_OK, site.As(&container));
  struct Case {
    const char* name;
    // A std::function is used because these lambdas capture the site's interfaces and the control.
    std::function<HRESULT(IUnknown** out)> call;
  } cases[] = {
      {"GetWindowContext",
       [&](IUnknown** out) {
         // The method hands out two interfaces. The frame goes to the caller's pointer for
         // checking, and the document window is released by this local.
         ComPtr<IOleInPlaceUIWindow> document;
         RECT position = {}, clip = {};
         OLEINPLACEFRAMEINFO info = {};
         info.cb = sizeof info;
         return inPlace->GetWindowContext(reinterpret_cast<IOleInPlaceFrame**>(out),
                                          document.GetAddressOf(), &position, &clip, &info);
       }},
      {"EnumObjects",
       [&](IUnknown** out) {
         return container->EnumObjects(OLECONTF_EMBEDDINGS, reinterpret_cast<IEnumUnknown**>(out));
       }},
      {"QueryService for the download manager",
       [&](IUnknown** out) {
         return static_cast<IServiceProvider*>(control)->QueryService(
             __uuidof(IDownloadManager), __uuidof(IDownloadManager), reinterpret_cast<void**>(out));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IUnknown* out = reinterpret_cast<IUnknown*>(&out);  // not null: the method must clear it
    HRESULT hr = S_OK;
    bool fired = false;
    {
      // The first allocation inside this block fails. The block covers just the one call, so the
      // checks below and their messages can allocate normally.
      testsupport::CArmedFault fault(testsupport::EPlatformCall::kAllocation, 1);
      hr = c.call(&out);
      // Read while the fault is still armed. It guards against a call that never allocates, which
      // would not test the failure at all.
      fired = testsupport::CFaultInjector::Fired();
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(E_OUTOFMEMORY, hr);
    EXPECT_EQ(nullptr, out);
    // With memory back, the same call hands the object out.
    out = nullptr;
    EXPECT_EQ(S_OK, c.call(&out));
    ASSERT_NE(nullptr, out);
    // The pointer was filled as another interface type, but each COM interface begins with the
    // methods of IUnknown, so it can be released through that.
    out->Release();
  }
}

TEST_F(WebBrowserTest, CreatingAgainClosesTheFirstObject) {
  CWebBrowserUI* control = Browser();
  // Called while the first object is still connected. The replacement appears with the layout that
  // follows.
  EXPECT_TRUE(control->CreateControl(fakes::kClsidFakeBrowser));
  window_->Layout();
  EXPECT_EQ(1, log_.closes);
  EXPECT_EQ(1, log_.unadvises);
  // Two connections against one disconnection: the first object is fully let go of, while the
  // second stays connected.
  EXPECT_EQ(2, log_.advises);
  EXPECT_NE(nullptr, control->GetWebBrowser2());
}

}  // namespace
}  // namespace activextest
