// The ActiveX host with the tests' own windowless object: creation by class identifier,
// ProgID and module, the failures that leave the control empty, drawing through the host,
// messages through the control's message filter, and the release order.
#include <gtest/gtest.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "activex/HostWindow.h"
#include "activex/TestObjectModule.h"
#include "engine/activex/ActiveXUI.h"
#include "support/DibCanvas.h"
#include "support/NotifyRecorder.h"
#include "support/RectChecks.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CActiveXUI;

namespace activextest {
namespace {

// StringFromGUID2 writes the braced form, 38 characters and a terminator, so 64 is ample. If it
// wrote nothing, the zeroed buffer would give an empty string.
std::wstring GuidText(const GUID& guid) {
  wchar_t text[64] = {};
  ::StringFromGUID2(guid, text, 64);
  return text;
}

// The control sits at (20, 30) and is 120 x 80 inside a 400 x 300 window.
const RECT kControlRect = {20, 30, 140, 110};

// Each test is also a leak check: the number of live objects in the module is noted before the
// test and compared after the window has gone. Pointers held in a test body are released before
// TearDown runs, so only references kept by the window, the control or its site can upset the
// count.
class WindowlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, TestObjectModule()) << "activex_test_object.dll is not built";
    aliveAtStart_ = TestObjectsAlive();
  }
  void TearDown() override {
    // The window goes first because its control still holds the object. As a fixture member it
    // would otherwise outlive this function and the count would be one too high.
    window_.reset();
    EXPECT_EQ(aliveAtStart_, TestObjectsAlive()) << "an object leaked";
  }

  // A float ActiveX control named "x" at kControlRect with the given attributes, laid out.
  CActiveXUI* Host(const std::wstring& attributes) {
    // The attributes land inside the ActiveX tag, so they must be plain name="value" pairs; the
    // space at the end of the literal separates them from pos.
    std::wstring markup = L"<Container><ActiveX name=\"x\" float=\"true\" pos=\"20,30,140,110\" " +
                          attributes + L"/></Container>";
    window_->Attach(markup.c_str());
    return window_->Find<CActiveXUI>(L"x");
  }
  // Naming the module as well as the class lets the object be created without any registration, as
  // the "module and class" row below shows.
  std::wstring ModuleAttributes(const GUID& clsid) {
    return L"modulename=\"" + TestObjectModulePath() + L"\" clsid=\"" + GuidText(clsid) + L"\"";
  }
  LRESULT Offer(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    // The -1 comes back unchanged when the manager writes no result, so the return value means
    // something only if handled is true.
    LRESULT result = -1;
    *handled = window_->manager().MessageHandler(message, wParam, lParam, result);
    return result;
  }
  // The object's log stops counting at 64 messages. Tests compare the count before and after a
  // message, which works only while the log has room.
  int MessagesSeen() { return TestObjectLog()->messageCount; }

  std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>();
  LONG aliveAtStart_ = 0;
};

// ---------------------------------------------------------------- creation

struct CreationCase {
  const char* name;
  bool registered;        // the class and ProgID are registered in the prefix
  const wchar_t* module;  // the modulename attribute: nullptr none, L"*" the test module
  const wchar_t* clsid;   // the clsid attribute
  // Acceptance covers the text alone. An unregistered ProgID and a broken braced identifier are
  // refused here, but a well-formed identifier is accepted even if no such class can be created.
  bool createAccepted;    // CreateControl's answer
  // Tells whether the layout after CreateControl yields an object. It can be false although
  // createAccepted is true, as in "unknown class".
  bool objectMade;
};

// The identifier ending in 901 is the class the module serves. The one ending in 902 differs in
// the last digit only, so the module loads but its DllGetClassObject refuses it. The fourth row
// shows that a registered class still works when the named module cannot be loaded.
const CreationCase kCreationCases[] = {
    {"module and class", false, L"*", L"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}", true, true},
    {"registered class", true, nullptr, L"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}", true, true},
    {"registered ProgID", true, nullptr, L"SkinUITests.Windowless", true, true},
    {"missing module, registered class", true, L"Z:\\no\\such\\module.dll",
     L"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}", true, true},
    {"unknown class", false, nullptr, L"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}", true, false},
    {"missing module", false, L"Z:\\no\\such\\module.dll",
     L"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}", true, false},
    {"module without the class", false, L"*", L"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E902}", true,
     false},
    {"unregistered ProgID", false, nullptr, L"SkinUITests.Windowless", false, false},
    {"neither class nor ProgID", false, nullptr, L"not a class", false, false},
    {"broken braced class", false, nullptr, L"{5B7F2C34-broken}", false, false},
};

TEST_F(WindowlessHostTest, CreationByClassProgIdAndModule) {
  for (const CreationCase& c : kCreationCases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that it lasts for one row and outlives the window in the inner
    // block. Rows such as "unknown class" count on an earlier registration being gone.
    std::unique_ptr<TestObjectRegistration> registration;
    if (c.registered) {
      registration = std::make_unique<TestObjectRegistration>();
      ASSERT_TRUE(registration->ok());
    }
    {
      // The inner block ends the window, and with it the control, before the live count is
      // compared at the bottom of the loop.
      HostWindow window;
      window.Attach(
          L"<Container><ActiveX name=\"x\" float=\"true\" pos=\"20,30,140,110\"/>"
          L"</Container>");
      CActiveXUI* control = window.Find<CActiveXUI>(L"x");
      ASSERT_NE(nullptr, control);
      if (c.module != nullptr) {
        // The path is used within the same full expression, so even a temporary string stays alive
        // until SetModuleName returns.
        control->SetModuleName(wcscmp(c.module, L"*") == 0 ? TestObjectModulePath().c_str()
                                                           : c.module);
      }
      EXPECT_EQ(c.createAccepted, control->CreateControl(c.clsid));
      // Delayed: nothing until the next layout.
      ComPtr<IUnknown> object;
      EXPECT_EQ(E_PENDING, control->GetControl(IID_IUnknown, &object));
      window.Layout();
      HRESULT hr = control->GetControl(IID_IOleObject, &object);
      if (c.objectMade) {
        EXPECT_EQ(S_OK, hr);
        EXPECT_NE(nullptr, object.Get());
        // Exactly one object: the host must not leave a second one behind from trying the module
        // and then the registered class.
        EXPECT_EQ(1, TestObjectsAlive() - aliveAtStart_);
        EXPECT_EQ(window.hwnd(), control->GetHostWindow());
      } else {
        // E_PENDING is the answer both for a creation still to come and for one that failed. The
        // missing host window and the unchanged live count show that nothing was half made.
        EXPECT_EQ(E_PENDING, hr);
        EXPECT_EQ(nullptr, object.Get());
        EXPECT_EQ(nullptr, control->GetHostWindow());
        EXPECT_EQ(aliveAtStart_, TestObjectsAlive());
        if (!c.createAccepted) {
          EXPECT_TRUE(::IsEqualGUID(GUID_NULL, control->GetClisd()));
        }
        // A failed attempt is not repeated at every layout.
        window.Layout();
        EXPECT_EQ(E_PENDING, control->GetControl(IID_IUnknown, &object));
      }
      // Letting go here leaves the control as the last holder, so the end of the window has to end
      // the object too.
      object.Reset();
    }
    EXPECT_EQ(aliveAtStart_, TestObjectsAlive());
  }
}

TEST_F(WindowlessHostTest, FailedInitialisationLeavesTheControlEmpty) {
  // Both tags are found as CActiveXUI and must clean up alike when InitNew fails.
  for (const wchar_t* tag : {L"ActiveX", L"WebBrowser"}) {
    // Copies each wide character into a char, which is enough for these ASCII tag names.
    SCOPED_TRACE(std::string(tag, tag + wcslen(tag)));
    HostWindow window;
    const std::wstring markup = std::wstring(L"<Container><") + tag +
                                L" name=\"x\" float=\"true\" pos=\"20,30,140,110\" " +
                                ModuleAttributes(testobject::kClsidWindowless) + L"/></Container>";
    // The result is a global in the module and stays in force until set again. It is restored
    // right after Attach, before the checks, so a second attempt by the later Layout would succeed
    // and show up as made + 2.
    SetTestObjectInitNewResult(E_FAIL);
    const LONG made = TestObjectsMade();
    window.Attach(markup.c_str());
    SetTestObjectInitNewResult(S_OK);
    CActiveXUI* control = window.Find<CActiveXUI>(L"x");
    // The made count never falls, so it proves that an object was constructed and then dropped,
    // where the live count alone would look as if nothing had happened.
    EXPECT_EQ(made + 1, TestObjectsMade());
    ComPtr<IUnknown> object;
    EXPECT_EQ(E_PENDING, control->GetControl(IID_IUnknown, &object));
    EXPECT_EQ(aliveAtStart_, TestObjectsAlive());
    // Layout does not try again.
    window.Layout();
    EXPECT_EQ(made + 1, TestObjectsMade());
  }
}

TEST_F(WindowlessHostTest, GetControlWithoutOutPointerIsRefused) {
  // The control has a real object here, so the refusal can come only from the null out pointer and
  // not from a pending creation.
  CActiveXUI* control = Host(ModuleAttributes(testobject::kClsidWindowless));
  EXPECT_EQ(E_POINTER, control->GetControl(IID_IUnknown, nullptr));
}

TEST_F(WindowlessHostTest, DelayCreateSwitchedOffCreatesAtOnce) {
  CActiveXUI control;
  control.SetModuleName(TestObjectModulePath().c_str());
  EXPECT_TRUE(control.IsDelayCreate());
  EXPECT_TRUE(control.CreateControl(testobject::kClsidWindowless));
  ComPtr<IUnknown> object;
  EXPECT_EQ(E_PENDING, control.GetControl(IID_IUnknown, &object));
  // Switching the delay off carries out the creation that CreateControl had put off; no layout
  // takes part, as this control belongs to no window.
  control.SetDelayCreate(false);
  EXPECT_EQ(S_OK, control.GetControl(IID_IUnknown, &object));
  // Without a window the object exists but is not in place.
  EXPECT_EQ(nullptr, control.GetHostWindow());
  object.Reset();
}

TEST_F(WindowlessHostTest, InPlaceInThePaintWindowAtTheControl) {
  CActiveXUI* control = Host(ModuleAttributes(testobject::kClsidWindowless));
  testobject::ObjectLog* log = TestObjectLog();
  EXPECT_EQ(S_OK, log->activateResult);
  EXPECT_EQ(window_->hwnd(), control->GetHostWindow());
  EXPECT_EQ(window_->hwnd(), log->siteWindow);
  // Windowless: the object's rectangle is the control's, in the paint window.
  testsupport::ExpectRect(log->objectRect, 20, 30, 140, 110);
  EXPECT_STREQ(L"UIActiveX", log->hostName);
  EXPECT_EQ(1, log->initNew);
  EXPECT_EQ(1, log->setClientSiteWithSite);
  EXPECT_EQ(1, log->setSiteWithSite);
  // Frame information.
  EXPECT_EQ(S_OK, log->contextResult);
  EXPECT_EQ(sizeof(OLEINPLACEFRAMEINFO), log->frameInfo.cb);
  EXPECT_FALSE(log->frameInfo.fMDIApp);
  EXPECT_EQ(window_->hwnd(), log->frameInfo.hwndFrame);
  EXPECT_NE(nullptr, log->frameInfo.haccel);
  EXPECT_EQ(1u, log->frameInfo.cAccelEntries);
  EXPECT_EQ(window_->hwnd(), log->frameWindow);
  // 120 x 80 pixels in hundredths of a millimetre at the screen's resolution.
  HDC screen = ::GetDC(nullptr);
  const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
  const int dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  // At 96 dots per inch the width is 120 * 2540 / 96 = 3175 and the height 80 * 2540 / 96 =
  // 2116.67, which MulDiv rounds to 2117.
  EXPECT_EQ(::MulDiv(120, 2540, dpiX), log->extent.cx);
  EXPECT_EQ(::MulDiv(80, 2540, dpiY), log->extent.cy);

  // A move must reach the object twice over, as a new rectangle and as a new extent. The width is
  // now 200 pixels, or 5292 at 96 dots per inch.
  control->SetPos(RECT{50, 60, 250, 160});
  testsupport::ExpectRect(log->objectRect, 50, 60, 250, 160);
  EXPECT_EQ(::MulDiv(200, 2540, dpiX), log->extent.cx);
}

TEST_F(WindowlessHostTest, DrawsThroughTheHost) {
  CActiveXUI* control =
      Host(ModuleAttributes(testobject::kClsidWindowless) + L" bkcolor=\"#FF0000FF\"");
  // Starts out white, so pixels that nobody paints count neither as the object's orange nor as the
  // control's blue background.
  testsupport::CDibCanvas canvas(400, 300, 0xFFFFFFFF);
  ::SendMessageW(window_->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()),
                 PRF_CLIENT);
  const DWORD orange = 0xFF8000;
  // The mask leaves the top byte out of the comparison, because GDI fills do not keep a useful
  // alpha value there.
  EXPECT_TRUE(canvas.AllPixels(control->GetPos(), orange, 0x00FFFFFF));
  // Nothing outside the control, and not the control's own background either.
  EXPECT_EQ(0, canvas.Count(RECT{0, 0, 400, 30}, orange));
  EXPECT_EQ(0, canvas.Count(RECT{140, 0, 400, 300}, orange));
  EXPECT_EQ(0, canvas.Count(control->GetPos(), 0x0000FF));
  testsupport::ExpectRect(TestObjectLog()->lastDrawBounds, 20, 30, 140, 110);

  // A paint that misses the control does not draw the object.
  const int draws = TestObjectLog()->draws;
  // This rectangle starts at (200, 200), past the control's right edge 140 and bottom edge 110, so
  // the two do not meet.
  control->DoPaint(canvas.DC(), RECT{200, 200, 300, 300});
  EXPECT_EQ(draws, TestObjectLog()->draws);
}

TEST_F(WindowlessHostTest, DrawsIntoTheWindow) {
  CActiveXUI* control = Host(ModuleAttributes(testobject::kClsidWindowless));
  ::InvalidateRect(window_->hwnd(), nullptr, FALSE);
  ::UpdateWindow(window_->hwnd());
  testsupport::CDibCanvas canvas(400, 300, 0xFFFFFFFF);
  HDC screen = ::GetDC(window_->hwnd());
  ::BitBlt(canvas.DC(), 0, 0, 400, 300, screen, 0, 0, SRCCOPY);
  ::ReleaseDC(window_->hwnd(), screen);
  EXPECT_TRUE(canvas.AllPixels(control->GetPos(), 0xFF8000, 0x00FFFFFF));
  EXPECT_EQ(0, canvas.Count(RECT{150, 0, 400, 300}, 0xFF8000));
}

TEST_F(WindowlessHostTest, ShowActiveXIsAnnouncedBeforeActivation) {
  const std::wstring markup =
      L"<Container><ActiveX name=\"x\" float=\"true\" pos=\"20,30,140,110\" " +
      ModuleAttributes(testobject::kClsidWindowless) + L"/></Container>";
  // The false holds back the layout, and with it the creation, until the recorder is listening.
  window_->Attach(markup.c_str(), false);
  CActiveXUI* control = window_->Find<CActiveXUI>(L"x");
  testsupport::CNotifyRecorder recorder;
  // An impossible handle, so that a notification that never came is not mistaken for a null site
  // window.
  HWND siteWindowThen = reinterpret_cast<HWND>(-1);
  recorder.onNotify = [&](SkinUI::TNotifyUI&) { siteWindowThen = TestObjectLog()->siteWindow; };
  window_->manager().AddNotifier(&recorder);
  window_->Layout();
  ASSERT_EQ(1u, recorder.entries.size());
  EXPECT_EQ(L"showactivex", recorder.entries[0].type);
  EXPECT_EQ(control, recorder.entries[0].sender);
  EXPECT_EQ(nullptr, siteWindowThen);  // not yet in place
  EXPECT_EQ(window_->hwnd(), control->GetHostWindow());
  // The recorder is a local while the window lives on until TearDown, so the manager must not keep
  // a pointer to it.
  window_->manager().RemoveNotifier(&recorder);
}

TEST_F(WindowlessHostTest, ReleasedWhileAnnouncedIsNotActivated) {
  const std::wstring markup =
      L"<Container><ActiveX name=\"x\" float=\"true\" pos=\"20,30,140,110\" " +
      ModuleAttributes(testobject::kClsidWindowless) + L"/></Container>";
  window_->Attach(markup.c_str(), false);
  CActiveXUI* control = window_->Find<CActiveXUI>(L"x");
  testsupport::CNotifyRecorder recorder;
  // Releases the control from within its own DoCreateControl call, between the announcement and
  // the activation. DoCreateControl has to notice on return that its object is gone and report
  // false.
  recorder.onNotify = [&](SkinUI::TNotifyUI&) { control->ReleaseControl(); };
  window_->manager().AddNotifier(&recorder);
  EXPECT_FALSE(control->DoCreateControl());
  window_->manager().RemoveNotifier(&recorder);
  ComPtr<IUnknown> object;
  EXPECT_EQ(E_PENDING, control->GetControl(IID_IUnknown, &object));
  EXPECT_EQ(nullptr, control->GetHostWindow());
  EXPECT_EQ(aliveAtStart_, TestObjectsAlive());
}

// ---------------------------------------------------------------- messages

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// What the object sees and what the manager reports are separate answers: the context menu and
// help messages are shown to the object and still go on as unhandled.
struct MessageCase {
  const char* name;
  UINT message;
  LPARAM lParam;
  bool focused;  // the control has the focus first
  bool mouseEnabled;
  bool reaches;  // the object sees the message
  bool handled;  // the manager reports it handled
};

// Mouse rows are decided by position, (21, 31) being one pixel inside the corner at (20, 30), and
// key rows by focus. The click is a double-click message because WM_LBUTTONDOWN would make the
// object take the capture, and "move outside" would then reach it.
const MessageCase kMessageCases[] = {
    {"click inside", WM_LBUTTONDBLCLK, Point(60, 60), false, true, true, true},
    {"move inside", WM_MOUSEMOVE, Point(21, 31), false, true, true, true},
    {"move outside", WM_MOUSEMOVE, Point(200, 200), false, true, false, false},
    {"move inside, mouse disabled", WM_MOUSEMOVE, Point(60, 60), false, false, false, false},
    {"key without focus", WM_KEYDOWN, 0, false, true, false, false},
    {"key with focus", WM_KEYDOWN, 0, true, true, true, true},
    {"character with focus", WM_CHAR, 0, true, true, true, true},
    {"context menu", WM_CONTEXTMENU, 0, false, true, true, false},
    {"help", WM_HELP, 0, false, true, true, false},
    {"other message", WM_TIMER, 0, true, true, false, false},
};

TEST_F(WindowlessHostTest, MessagesReachTheObjectThroughTheFilter) {
  CActiveXUI* control = Host(ModuleAttributes(testobject::kClsidWindowless));
  for (const MessageCase& c : kMessageCases) {
    SCOPED_TRACE(c.name);
    control->SetMouseEnabled(c.mouseEnabled);
    if (c.focused) {
      control->SetFocus();
    } else {
      // Rows share one control, so the focus left by an earlier row has to be taken away
      // explicitly.
      window_->manager().SetFocus(nullptr);
    }
    ASSERT_EQ(c.focused, control->IsFocused());
    const int before = MessagesSeen();
    bool handled = false;
    const LRESULT result = Offer(c.message, 0, c.lParam, &handled);
    EXPECT_EQ(c.reaches ? 1 : 0, MessagesSeen() - before);
    if (c.reaches) {
      EXPECT_EQ(c.message, TestObjectLog()->messages[MessagesSeen() - 1]);
    }
    EXPECT_EQ(c.handled, handled);
    if (c.handled) {
      EXPECT_EQ(testobject::kMessageResult, result);
    }
  }
}

TEST_F(WindowlessHostTest, SetCursorOverTheObjectReachesItUnhandled) {
  Host(ModuleAttributes(testobject::kClsidWindowless));
  POINT inside = {60, 60};
  POINT outside = {300, 250};
  for (POINT at : {inside, outside}) {
    // ClientToScreen overwrites its argument, and the client position is still needed for the
    // check below. The real cursor is moved because WM_SETCURSOR carries no coordinates.
    POINT screen = at;
    ::ClientToScreen(window_->hwnd(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    const int before = MessagesSeen();
    LRESULT result = 0;
    // The filter lets the message on: the manager's own cursor handling decides.
    window_->manager().MessageHandler(WM_SETCURSOR, reinterpret_cast<WPARAM>(window_->hwnd()),
                                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), result);
    EXPECT_EQ(at.x == inside.x ? 1 : 0, MessagesSeen() - before) << "at " << at.x;
  }
}

TEST_F(WindowlessHostTest, CapturedObjectGetsTheMouseOutsideItself) {
  Host(ModuleAttributes(testobject::kClsidWindowless));
  bool handled = false;
  Offer(WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60), &handled);
  EXPECT_TRUE(handled);
  // The object has no window of its own, so the capture it asks for through its site is held by
  // the paint window.
  EXPECT_EQ(window_->hwnd(), ::GetCapture());
  int before = MessagesSeen();
  Offer(WM_MOUSEMOVE, MK_LBUTTON, Point(300, 250), &handled);
  EXPECT_EQ(1, MessagesSeen() - before);
  EXPECT_TRUE(handled);
  // The release is also outside the control and arrives only thanks to the capture. The object
  // then gives the capture up, and the same move as before no longer reaches it.
  Offer(WM_LBUTTONUP, 0, Point(300, 250), &handled);
  EXPECT_EQ(nullptr, ::GetCapture());
  before = MessagesSeen();
  Offer(WM_MOUSEMOVE, 0, Point(300, 250), &handled);
  EXPECT_EQ(0, MessagesSeen() - before);
  EXPECT_FALSE(handled);
}

TEST_F(WindowlessHostTest, HiddenObjectTakesNoMouse) {
  CActiveXUI* control = Host(ModuleAttributes(testobject::kClsidWindowless));
  control->SetVisible(false);
  const int before = MessagesSeen();
  bool handled = false;
  Offer(WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60), &handled);
  EXPECT_EQ(0, MessagesSeen() - before);
  EXPECT_FALSE(handled);
}

// ---------------------------------------------------------------- release

TEST_F(WindowlessHostTest, DestructionClosesTheObjectAndFreesTheSite) {
  CActiveXUI* control = Host(ModuleAttributes(testobject::kClsidWindowless));
  // This reference keeps the object alive past its control, so its site and its final count can be
  // examined.
  ComPtr<IOleObject> object;
  ASSERT_EQ(S_OK, control->GetControl(IID_IOleObject, &object));
  // A raw pointer, because the test reads the count that Release returns. GetClientSite has
  // already added the reference that is released below.
  IOleClientSite* site = nullptr;
  ASSERT_EQ(S_OK, object->GetClientSite(&site));
  ASSERT_NE(nullptr, site);
  testobject::ObjectLog* log = TestObjectLog();

  static_cast<SkinUI::IContainerUI*>(window_->manager().GetRoot()->GetInterface(L"IContainer"))
      ->Remove(control);
  // Lets a deletion that was posted for later run before the counters are read.
  windowtest::DrainQueue();

  EXPECT_EQ(1, log->setSiteNull);
  EXPECT_EQ(1, log->closeCalls);
  // The object's Close drops its client site without counting it, so this 1 proves that the host
  // itself called SetClientSite with null.
  EXPECT_EQ(1, log->setClientSiteNull);
  // The filter is gone with the control: messages no longer reach anything.
  bool handled = true;
  Offer(WM_LBUTTONDOWN, MK_LBUTTON, Point(60, 60), &handled);
  EXPECT_FALSE(handled);
  // The site outlives the control only through the reference held here, and answers
  // without reaching the dead control.
  IOleInPlaceSite* inPlace = nullptr;
  ASSERT_EQ(S_OK, site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)));
  HWND hwnd = nullptr;
  EXPECT_EQ(E_UNEXPECTED, inPlace->GetWindow(&hwnd));
  inPlace->Release();
  // Zero means that neither the object nor the host still holds the site.
  EXPECT_EQ(0u, site->Release());
  // Only this test's reference keeps the object now.
  EXPECT_EQ(0u, object.Detach()->Release());
}

}  // namespace
}  // namespace activextest
