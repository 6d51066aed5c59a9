// The site object's interfaces as a hosted object sees them: what it answers, the container
// and its one-object enumerator, the in-place frame, and its answers once the control is
// gone.
#include <gtest/gtest.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>

#include "activex/HostWindow.h"
#include "activex/TestObjectModule.h"
#include "engine/activex/ActiveXUI.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CActiveXUI;

namespace activextest {
namespace {

// Drives the site that an ActiveX control gives its hosted object, calling it through COM as that
// object would. The fixture puts one test object into a real window from skin markup, then asks
// the object itself for its client site, so the tests see the pointer the object was given. They
// check identity, fixed answers, capture and focus state, enumeration, the in-place frame and the
// answers after the control is removed. Teardown must release the interfaces and the window before
// it compares the count of live test objects with the one taken at the start.
class SiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, TestObjectModule());
    // Taken before the markup creates the control, so the object under test is not part of the
    // baseline that TearDown compares with.
    aliveAtStart_ = TestObjectsAlive();
    const std::wstring markup =
        L"<Container><ActiveX name=\"x\" float=\"true\" pos=\"20,30,140,110\" modulename=\"" +
        TestObjectModulePath() +
        L"\" clsid=\"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}\"/>"
        L"</Container>";
    window_->Attach(markup.c_str());
    control_ = window_->Find<CActiveXUI>(L"x");
    ASSERT_EQ(S_OK, control_->GetControl(IID_IOleObject, &object_));
    // GetClientSite hands out a counted reference, which keeps the site alive even after the
    // control is removed from the tree.
    ASSERT_EQ(S_OK, object_->GetClientSite(&site_));
    ASSERT_NE(nullptr, site_.Get());
  }
  void TearDown() override {
    // The references held here go first, then the window with its control. With either still in
    // place the count below could include an object that is merely still in use.
    site_.Reset();
    object_.Reset();
    window_.reset();
    EXPECT_EQ(aliveAtStart_, TestObjectsAlive());
  }
  // Answers an owned reference to another interface of the site. A refusal is recorded as a
  // failure but does not stop the test, and the result is then null.
  template <class I>
  ComPtr<I> Part(REFIID iid) {
    ComPtr<I> part;
    EXPECT_EQ(S_OK, site_->QueryInterface(iid, reinterpret_cast<void**>(part.GetAddressOf())));
    return part;
  }

  // Held by pointer so that TearDown can destroy the window while the fixture still exists and
  // then count the objects.
  std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>();
  // Borrowed from the window's tree: not to be used after window_ is reset or the control is
  // removed.
  CActiveXUI* control_ = nullptr;
  ComPtr<IOleObject> object_;
  ComPtr<IOleClientSite> site_;
  LONG aliveAtStart_ = 0;
};

TEST_F(SiteTest, AnswersItsInterfacesWithOneIdentity) {
  struct Asked {
    const char* name;
    IID iid;
    bool answered;
  };
  const Asked asked[] = {
      {"IUnknown", IID_IUnknown, true},
      {"IOleClientSite", IID_IOleClientSite, true},
      {"IOleInPlaceSiteWindowless", IID_IOleInPlaceSiteWindowless, true},
      {"IOleInPlaceSiteEx", IID_IOleInPlaceSiteEx, true},
      {"IOleInPlaceSite", IID_IOleInPlaceSite, true},
      {"IOleWindow", IID_IOleWindow, true},
      {"IOleControlSite", IID_IOleControlSite, true},
      {"IObjectWithSite", IID_IObjectWithSite, true},
      {"IOleContainer", IID_IOleContainer, true},
      // A plain ActiveX control is no document host: the site has nothing to hand on.
      {"IDispatch", IID_IDispatch, false},
      {"IDocHostUIHandler", IID_IDocHostUIHandler, false},
      {"IOleCommandTarget", IID_IOleCommandTarget, false},
      {"IServiceProvider", IID_IServiceProvider, false},
  };
  // COM requires QueryInterface for IUnknown to give the same pointer whichever interface of an
  // object is asked, so this one pointer stands for the whole site.
  ComPtr<IUnknown> identity;
  site_.As(&identity);
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.name);
    ComPtr<IUnknown> part;
    EXPECT_EQ(a.answered ? S_OK : E_NOINTERFACE,
              site_->QueryInterface(a.iid, reinterpret_cast<void**>(part.GetAddressOf())));
    // A refused interface leaves nothing to trace back to the identity, so only the result code is
    // checked for those rows.
    if (part == nullptr) continue;
    ComPtr<IUnknown> back;
    part.As(&back);
    EXPECT_EQ(identity.Get(), back.Get());
  }
}

// One row of the table below: the call receives the site as a plain IUnknown and finds the
// interface it needs by itself.
struct ConstantAnswer {
  const char* method;
  std::function<HRESULT(IUnknown*)> call;
  HRESULT expected;
};

// Answers a borrowed pointer, so table rows can call through it in one expression with nothing to
// release. It uses the result unchecked, so ask only for interfaces the site answers.
template <class I>
I* As(IUnknown* unknown, REFIID iid) {
  I* part = nullptr;
  unknown->QueryInterface(iid, reinterpret_cast<void**>(&part));
  part->Release();  // the site outlives the call: the test holds it
  return part;
}

IOleInPlaceSiteWindowless* InPlace(IUnknown* u) {
  return As<IOleInPlaceSiteWindowless>(u, IID_IOleInPlaceSiteWindowless);
}
IOleClientSite* Client(IUnknown* u) { return As<IOleClientSite>(u, IID_IOleClientSite); }
IOleControlSite* Control(IUnknown* u) { return As<IOleControlSite>(u, IID_IOleControlSite); }
IOleContainer* Container(IUnknown* u) { return As<IOleContainer>(u, IID_IOleContainer); }

// At namespace scope because the table's lambdas capture nothing, and not const because AdjustRect
// and OnPosRectChange take a pointer to a writable RECT.
RECT g_rect = {0, 0, 1, 1};

// The rows run in this order against one site, so a row must not disturb what a later one expects.
// The last, for instance, gets E_FAIL only while no row before it has called SetSite.
const ConstantAnswer kConstantAnswers[] = {
    {"SaveObject", [](IUnknown* u) { return Client(u)->SaveObject(); }, E_NOTIMPL},
    {"OnShowWindow", [](IUnknown* u) { return Client(u)->OnShowWindow(TRUE); }, E_NOTIMPL},
    {"RequestNewObjectLayout", [](IUnknown* u) { return Client(u)->RequestNewObjectLayout(); },
     E_NOTIMPL},
    {"ContextSensitiveHelp", [](IUnknown* u) { return InPlace(u)->ContextSensitiveHelp(TRUE); },
     S_OK},
    {"CanInPlaceActivate", [](IUnknown* u) { return InPlace(u)->CanInPlaceActivate(); }, S_OK},
    {"RequestUIActivate", [](IUnknown* u) { return InPlace(u)->RequestUIActivate(); }, S_OK},
    {"CanWindowlessActivate", [](IUnknown* u) { return InPlace(u)->CanWindowlessActivate(); },
     S_OK},
    {"ScrollRect", [](IUnknown* u) { return InPlace(u)->ScrollRect(1, 1, &g_rect, &g_rect); },
     S_OK},
    {"AdjustRect", [](IUnknown* u) { return InPlace(u)->AdjustRect(&g_rect); }, S_OK},
    {"Scroll",
     [](IUnknown* u) {
       return InPlace(u)->Scroll(SIZE{1, 1});
     },
     E_NOTIMPL},
    {"DiscardUndoState", [](IUnknown* u) { return InPlace(u)->DiscardUndoState(); }, E_NOTIMPL},
    {"DeactivateAndUndo", [](IUnknown* u) { return InPlace(u)->DeactivateAndUndo(); }, E_NOTIMPL},
    {"OnPosRectChange", [](IUnknown* u) { return InPlace(u)->OnPosRectChange(&g_rect); },
     E_NOTIMPL},
    {"OnControlInfoChanged", [](IUnknown* u) { return Control(u)->OnControlInfoChanged(); }, S_OK},
    {"LockInPlaceActive", [](IUnknown* u) { return Control(u)->LockInPlaceActive(TRUE); }, S_OK},
    {"TransformCoords",
     [](IUnknown* u) {
       POINTL p = {};
       POINTF f = {};
       return Control(u)->TransformCoords(&p, &f, XFORMCOORDS_POSITION);
     },
     S_OK},
    {"TranslateAccelerator",
     [](IUnknown* u) {
       MSG m = {};
       return Control(u)->TranslateAccelerator(&m, 0);
     },
     S_FALSE},
    {"ShowPropertyFrame", [](IUnknown* u) { return Control(u)->ShowPropertyFrame(); }, E_NOTIMPL},
    {"ParseDisplayName",
     [](IUnknown* u) {
       ULONG eaten = 0;
       IMoniker* m = nullptr;
       return Container(u)->ParseDisplayName(nullptr, nullptr, &eaten, &m);
     },
     E_NOTIMPL},
    {"LockContainer", [](IUnknown* u) { return Container(u)->LockContainer(TRUE); }, S_OK},
    {"GetSite without a site",
     [](IUnknown* u) {
       void* p = nullptr;
       return As<IObjectWithSite>(u, IID_IObjectWithSite)->GetSite(IID_IUnknown, &p);
     },
     E_FAIL},
};

TEST_F(SiteTest, ConstantAnswers) {
  for (const ConstantAnswer& a : kConstantAnswers) {
    SCOPED_TRACE(a.method);
    // Each call must bring its own arguments; the loop supplies nothing but the site.
    EXPECT_EQ(a.expected, a.call(site_.Get()));
  }
}

TEST_F(SiteTest, StateAnswers) {
  ComPtr<IOleInPlaceSiteWindowless> inPlace =
      Part<IOleInPlaceSiteWindowless>(IID_IOleInPlaceSiteWindowless);
  // The steps build on each other: capture starts free, is taken, then given back. Both the site's
  // answer and the system's are checked, because a windowless object has no window and the capture
  // must land on the paint window.
  EXPECT_EQ(S_FALSE, inPlace->GetCapture());
  EXPECT_EQ(S_OK, inPlace->SetCapture(TRUE));
  EXPECT_EQ(S_OK, inPlace->GetCapture());
  EXPECT_EQ(window_->hwnd(), ::GetCapture());
  EXPECT_EQ(S_OK, inPlace->SetCapture(FALSE));
  EXPECT_EQ(S_FALSE, inPlace->GetCapture());
  EXPECT_EQ(nullptr, ::GetCapture());

  EXPECT_EQ(S_FALSE, inPlace->GetFocus());
  EXPECT_EQ(S_OK, inPlace->SetFocus(TRUE));
  EXPECT_EQ(S_OK, inPlace->GetFocus());
  // Focus set through the site has to show in the control and in the paint manager alike, not just
  // in the site's own answer.
  EXPECT_TRUE(control_->IsFocused());
  EXPECT_EQ(control_, window_->manager().GetFocus());
  EXPECT_EQ(S_OK, inPlace->SetFocus(FALSE));
  EXPECT_EQ(S_FALSE, inPlace->GetFocus());

  HWND hwnd = nullptr;
  EXPECT_EQ(S_OK, inPlace->GetWindow(&hwnd));
  EXPECT_EQ(window_->hwnd(), hwnd);
  HDC dc = nullptr;
  EXPECT_EQ(E_POINTER, inPlace->GetDC(nullptr, 0, nullptr));
  EXPECT_EQ(S_OK, inPlace->GetDC(nullptr, OLEDC_PAINTBKGND, &dc));
  ASSERT_NE(nullptr, dc);
  // Every DC obtained through the site goes back through the site, as the windowless site protocol
  // requires.
  EXPECT_EQ(S_OK, inPlace->ReleaseDC(dc));
  EXPECT_EQ(S_OK, inPlace->InvalidateRect(nullptr, FALSE));
  // Starts at -1 so that the 0 expected below can only come from the call writing the result.
  LRESULT result = -1;
  EXPECT_EQ(S_OK, inPlace->OnDefWindowMessage(WM_NULL, 0, 0, &result));
  EXPECT_EQ(0, result);

  ComPtr<IOleControlSite> controlSite = Part<IOleControlSite>(IID_IOleControlSite);
  // The SetFocus(FALSE) above left the focus off, so the S_OK that follows shows that
  // OnFocus(TRUE) turned it on.
  EXPECT_EQ(S_OK, controlSite->OnFocus(TRUE));
  EXPECT_EQ(S_OK, inPlace->GetFocus());
  // A junk non-null value, never dereferenced: finding null afterwards proves that the failing
  // call cleared its out parameter.
  IDispatch* extended = reinterpret_cast<IDispatch*>(0x1);
  // The test object has no IDispatch.
  EXPECT_EQ(E_NOINTERFACE, controlSite->GetExtendedControl(&extended));
  EXPECT_EQ(nullptr, extended);
  EXPECT_EQ(E_POINTER, controlSite->GetExtendedControl(nullptr));
}

TEST_F(SiteTest, ContainerEnumeratesTheOneObject) {
  ComPtr<IOleContainer> container;
  EXPECT_EQ(S_OK, site_->GetContainer(&container));
  ASSERT_NE(nullptr, container.Get());
  EXPECT_EQ(E_POINTER, site_->GetContainer(nullptr));
  ComPtr<IEnumUnknown> objects;
  ASSERT_EQ(S_OK, container->EnumObjects(OLECONTF_EMBEDDINGS, &objects));
  // The second round repeats the first after Reset, which must put the enumerator back before its
  // single object.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "after construction" : "after Reset");
    IUnknown* found = nullptr;
    // Neither 0 nor 1, so both counts checked below must have been written by Next.
    ULONG fetched = 7;
    EXPECT_EQ(S_OK, objects->Next(1, &found, &fetched));
    EXPECT_EQ(1u, fetched);
    ComPtr<IUnknown> identity;
    object_.As(&identity);
    EXPECT_EQ(identity.Get(), found);
    // Next hands its caller a reference, and found is a raw pointer, so it is released by hand.
    if (found != nullptr) found->Release();
    found = nullptr;
    EXPECT_EQ(S_FALSE, objects->Next(1, &found, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(nullptr, found);
    objects->Reset();
  }
  // The last Reset left the enumerator at the start. Skipping one passes the only object, so the
  // Next below finds nothing; it may pass a null count because it asks for a single element.
  EXPECT_EQ(S_OK, objects->Skip(1));
  IUnknown* found = nullptr;
  EXPECT_EQ(S_FALSE, objects->Next(1, &found, nullptr));
  ComPtr<IEnumUnknown> clone;
  EXPECT_EQ(E_NOTIMPL, objects->Clone(&clone));
  // The site of the site supplies the container when it has one.
  ComPtr<IObjectWithSite> withSite = Part<IObjectWithSite>(IID_IObjectWithSite);
  EXPECT_EQ(S_OK, withSite->SetSite(container.Get()));
  ComPtr<IOleContainer> again;
  EXPECT_EQ(S_OK, site_->GetContainer(&again));
  EXPECT_EQ(container.Get(), again.Get());
  ComPtr<IUnknown> siteOfSite;
  EXPECT_EQ(S_OK,
            withSite->GetSite(IID_IUnknown, reinterpret_cast<void**>(siteOfSite.GetAddressOf())));
  // Undoes the SetSite above, so the site no longer refers to a container that it handed out
  // itself.
  EXPECT_EQ(S_OK, withSite->SetSite(nullptr));
}

TEST_F(SiteTest, WindowContextHandsOutAFrame) {
  ComPtr<IOleInPlaceSite> inPlace = Part<IOleInPlaceSite>(IID_IOleInPlaceSite);
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT pos = {};
  RECT clip = {};
  OLEINPLACEFRAMEINFO info = {};
  // All other out pointers are valid here, so the E_POINTER is due to the missing frame info
  // alone.
  EXPECT_EQ(E_POINTER, inPlace->GetWindowContext(&frame, &document, &pos, &clip, nullptr));
  ASSERT_EQ(S_OK, inPlace->GetWindowContext(&frame, &document, &pos, &clip, &info));
  ASSERT_NE(nullptr, frame.Get());
  EXPECT_EQ(nullptr, document.Get());
  // Without a window of its own the object works at the control in the paint window.
  EXPECT_EQ(20, pos.left);
  // The markup's pos is "20,30,140,110" as left, top, right, bottom, which gives 20 for pos.left
  // and 110 for clip.bottom.
  EXPECT_EQ(110, clip.bottom);

  HWND hwnd = nullptr;
  EXPECT_EQ(S_OK, frame->GetWindow(&hwnd));
  EXPECT_EQ(window_->hwnd(), hwnd);
  EXPECT_EQ(INPLACE_E_NOTOOLSPACE, frame->RequestBorderSpace(nullptr));
  MSG msg = {};
  EXPECT_EQ(S_FALSE, frame->TranslateAccelerator(&msg, 0));
  EXPECT_EQ(S_OK, frame->SetStatusText(L"x"));
  EXPECT_EQ(S_OK, frame->EnableModeless(TRUE));
  // The frame must answer for each interface that IOleInPlaceFrame derives from as well as for
  // itself.
  for (const IID& iid :
       {IID_IUnknown, IID_IOleWindow, IID_IOleInPlaceUIWindow, IID_IOleInPlaceFrame}) {
    ComPtr<IUnknown> part;
    EXPECT_EQ(S_OK, frame->QueryInterface(iid, reinterpret_cast<void**>(part.GetAddressOf())));
  }
  // The frame keeps the active object while it is set, and lets go when it is replaced.
  ComPtr<IUnknown> identity;
  object_.As(&identity);
  // Reads the reference count without changing it: AddRef raises it by one and Release answers the
  // value after taking that one back.
  auto references = [&] {
    identity->AddRef();
    return identity->Release();
  };
  const ULONG before = references();
  // Only counted, never called: any object serves.
  auto* active = reinterpret_cast<IOleInPlaceActiveObject*>(identity.Get());
  EXPECT_EQ(S_OK, frame->SetActiveObject(active, nullptr));
  // If the count was 4 before, it is 5 while the frame holds the object and 4 again once null
  // replaces it.
  EXPECT_EQ(before + 1, references());
  EXPECT_EQ(S_OK, frame->SetActiveObject(nullptr, nullptr));
  EXPECT_EQ(before, references());
}

TEST_F(SiteTest, AnswersNothingOnceTheControlIsGone) {
  // Takes the control out of the tree while the fixture still holds the site and the object, so
  // the site outlives its control. From here control_ must not be used.
  static_cast<SkinUI::IContainerUI*>(window_->manager().GetRoot()->GetInterface(L"IContainer"))
      ->Remove(control_);
  // Lets messages queued by the removal run before the site is asked anything.
  windowtest::DrainQueue();
  ComPtr<IOleInPlaceSiteWindowless> inPlace =
      Part<IOleInPlaceSiteWindowless>(IID_IOleInPlaceSiteWindowless);
  HWND hwnd = nullptr;
  EXPECT_EQ(E_UNEXPECTED, inPlace->GetWindow(&hwnd));
  EXPECT_EQ(E_UNEXPECTED, inPlace->GetCapture());
  EXPECT_EQ(E_UNEXPECTED, inPlace->GetFocus());
  EXPECT_EQ(E_UNEXPECTED, inPlace->OnInPlaceActivate());
  EXPECT_EQ(E_UNEXPECTED, site_->ShowObject());
  HDC dc = nullptr;
  // The out pointer is valid, unlike in the E_POINTER check of StateAnswers, so the error here
  // comes from the missing control.
  EXPECT_EQ(E_UNEXPECTED, inPlace->GetDC(nullptr, 0, &dc));
  ComPtr<IOleContainer> container;
  // The container itself is still handed out; it is listing its objects that fails without the
  // control.
  ASSERT_EQ(S_OK, site_->GetContainer(&container));
  ComPtr<IEnumUnknown> objects;
  EXPECT_EQ(E_UNEXPECTED, container->EnumObjects(OLECONTF_EMBEDDINGS, &objects));
}

}  // namespace
}  // namespace activextest
