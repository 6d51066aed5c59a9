/*
 * Drives an in-process browser COM server loaded from a DLL the way an embedding program would:
 * make the object through its class factory, give it a client site, activate it, subscribe to its
 * events, navigate, then tear it all down. SetUp goes as far as the client site; activation and
 * Advise are left to the test. Waits are built on the event recorder's counts and need the message
 * loop to run. TearDown turns leaked references into test failures.
 */
#include "testbrowser/BrowserFixture.h"

#include <exdispid.h>
#include <ocidl.h>

#include "support/TestPaths.h"
#include "tools/test-browser/TestBrowserApi.h"

using Microsoft::WRL::ComPtr;

namespace browsertest {

namespace {

typedef HRESULT(WINAPI* GetClassObjectProc)(REFCLSID, REFIID, void**);
typedef HRESULT(WINAPI* CanUnloadNowProc)();

const wchar_t kHostClass[] = L"BrowserTestHostWindow";

// GetProcAddress's result as the export's own type (through a plain function pointer type,
// which GCC accepts as the neutral step between two function pointer types).
template <typename Proc>
Proc Export(const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(::GetProcAddress(CTestBrowserModule::Handle(), name)));
}

}  // namespace

const RECT BrowserTest::kPlace = {10, 20, 410, 320};

HMODULE CTestBrowserModule::Handle() {
  // The static local makes the load happen on the first call only, and a failed load is remembered
  // as null too. The module is not freed here, so export addresses stay valid between tests.
  static HMODULE module = ::LoadLibraryW((testpaths::BinaryDir() + L"\\testbrowser.dll").c_str());
  return module;
}

HRESULT CTestBrowserModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  auto proc = Export<GetClassObjectProc>("DllGetClassObject");
  return proc != nullptr ? proc(clsid, iid, out) : E_FAIL;
}

HRESULT CTestBrowserModule::CanUnloadNow() {
  auto proc = Export<CanUnloadNowProc>("DllCanUnloadNow");
  return proc != nullptr ? proc() : E_FAIL;
}

LONG CTestBrowserModule::LiveObjects() {
  auto proc = Export<TestBrowserLiveObjectsProc>("TestBrowserLiveObjects");
  // -1 marks a missing export, so it cannot pass for the count of zero that TearDown waits for.
  return proc != nullptr ? proc() : -1;
}

void BrowserTest::SetUp() {
  ASSERT_NE(nullptr, CTestBrowserModule::Handle()) << "testbrowser.dll not found in the build tree";
  // Each test registers the class again. From the second test on the call fails because the name
  // is taken, and the window is created from the class already there.
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kHostClass;
  ::RegisterClassExW(&wc);
  window = ::CreateWindowExW(0, kHostClass, L"browser test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                             700, 500, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, window);
  host.reset(new CBrowserTestHost(window));
  host->position = kPlace;
  ASSERT_TRUE(server.Start());
  CreateBrowser();
}

void BrowserTest::CreateBrowser() {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(S_OK, CTestBrowserModule::GetClassObject(CLSID_TestBrowser, IID_IClassFactory,
                                                     reinterpret_cast<void**>(factory.GetAddressOf())));
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(browser.GetAddressOf())));
  ASSERT_EQ(S_OK, browser.As(&web));
  ASSERT_EQ(S_OK, browser->SetClientSite(host.get()));
}

HRESULT BrowserTest::Activate(LONG verb, const RECT& place) {
  // The site must hold the same rectangle that DoVerb gets, because an in-place object may also
  // ask its site for the position while it activates.
  host->position = place;
  return browser->DoVerb(verb, nullptr, host.get(), 0, window, &place);
}

void BrowserTest::Advise() {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(S_OK, browser.As(&container));
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.GetAddressOf()));
  // The cookie is also the mark of a live connection: ReleaseBrowser unadvises only when it is not
  // zero.
  ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(&events), &cookie));
}

HRESULT BrowserTest::Navigate(const std::wstring& url) {
  VARIANT address;
  address.vt = VT_BSTR;
  address.bstrVal = ::SysAllocString(url.c_str());
  // The string stays the caller's, so it is freed after the call whatever the result.
  const HRESULT hr = web->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  ::VariantClear(&address);
  return hr;
}

::testing::AssertionResult BrowserTest::WaitForDocumentComplete(int count) {
  ::testing::AssertionResult done = PumpUntil(
      [&] { return events.Count(DISPID_DOCUMENTCOMPLETE) >= count; },
      "DocumentComplete number " + std::to_string(count));
  if (!done) done << " (" << events.Count(DISPID_DOCUMENTCOMPLETE) << " came)";
  return done;
}

::testing::AssertionResult BrowserTest::Load(const std::string& path, const std::string& html) {
  server.Route(path, testsupport::HttpResponse::Html(html));
  // Read before navigating, since the recorder's count adds up over the test: after two earlier
  // loads this waits for the third DocumentComplete and not for one already recorded.
  const int before = events.Count(DISPID_DOCUMENTCOMPLETE);
  const HRESULT navigated = Navigate(path);
  if (navigated != S_OK) {
    return ::testing::AssertionFailure() << "Navigate2 to " << path << " answered 0x" << std::hex
                                         << navigated;
  }
  ::testing::AssertionResult done = WaitForDocumentComplete(before + 1);
  if (!done) done << " loading " << path;
  return done;
}

HWND BrowserTest::BrowserWindow() {
  ComPtr<IOleInPlaceObject> inPlace;
  HWND hwnd = nullptr;
  if (browser && SUCCEEDED(browser.As(&inPlace))) inPlace->GetWindow(&hwnd);
  return hwnd;
}

ComPtr<IHTMLDocument2> BrowserTest::Document() {
  ComPtr<IDispatch> dispatch;
  ComPtr<IHTMLDocument2> document;
  if (SUCCEEDED(web->get_Document(dispatch.GetAddressOf())) && dispatch) dispatch.As(&document);
  return document;
}

void BrowserTest::ReleaseBrowser() {
  // Lets a test release the browser itself; the later call from TearDown then does nothing.
  if (!browser) return;
  if (cookie != 0) {
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    if (SUCCEEDED(browser.As(&container)) &&
        SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.GetAddressOf()))) {
      EXPECT_EQ(S_OK, point->Unadvise(cookie));
    }
    cookie = 0;
  }
  // Close comes while the site is still set, so the browser can reach its host as it deactivates.
  // Both pointers are then dropped, as each holds its own reference to the object.
  browser->Close(OLECLOSE_NOSAVE);
  browser->SetClientSite(nullptr);
  web.Reset();
  browser.Reset();
}

// A box of this process: the test programs beside this one show boxes of the same class and
// title on the same desktop.
HWND BrowserTest::FindBox(const wchar_t* title) {
  // A null parent searches the top-level windows, and passing the last box resumes the search
  // after it, so boxes of other processes are stepped over.
  for (HWND box = ::FindWindowExW(nullptr, nullptr, L"TestBrowserBox", title); box != nullptr;
       box = ::FindWindowExW(nullptr, box, L"TestBrowserBox", title)) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(box, &process);
    if (process == ::GetCurrentProcessId()) return box;
  }
  return nullptr;
}

void BrowserTest::Click(int x, int y) {
  HWND hwnd = BrowserWindow();
  ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void BrowserTest::TearDown() {
  ReleaseBrowser();
  // Loads still in flight end on their own; their threads count as live objects until then.
  EXPECT_TRUE(PumpUntil([] { return CTestBrowserModule::LiveObjects() == 0; },
                        "every object of the browser to be freed"))
      << CTestBrowserModule::LiveObjects() << " objects of the browser are still alive";
  EXPECT_EQ(S_OK, CTestBrowserModule::CanUnloadNow());
  // TearDown also runs when SetUp stopped at a failed assertion, so the host and window may be
  // null. A count of 1 is the reference the object starts with.
  if (host) {
    EXPECT_EQ(1, host->References()) << "the browser kept references to its host";
    EXPECT_EQ(1, host->downloads.References());
  }
  EXPECT_EQ(1, events.References()) << "the browser kept references to the event sink";
  server.Stop();
  if (window != nullptr) ::DestroyWindow(window);
  window = nullptr;
  host.reset();
}

}  // namespace browsertest
