// The web browser control as the host of its documents, called the way the browser calls
// it: the document host handler row by row with and without a window's handler, the
// script-error command, the download manager service, and the command target's refusals.
#include <downloadmgr.h>
#include <gtest/gtest.h>
#include <mshtmhst.h>
#include <wrl/client.h>

#include <functional>
#include <string>

#include "activex/ComFakes.h"
#include "activex/RecordingHandler.h"
#include "engine/activex/WebBrowserUI.h"

using Microsoft::WRL::ComPtr;
using SkinUI::CWebBrowserUI;

namespace activextest {
namespace {

// Group under which the tests send OLECMDID_SHOWSCRIPTERROR. The control matches the group by
// value, so a changed digit here would turn the script-error answers into
// OLECMDERR_E_UNKNOWNGROUP.
const GUID kDocHostCommandGroup = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

// Gives each test a fresh control held by value and a handler that stays unattached until the test
// sets it. Both behaviours, with and without a handler, can therefore be driven from the same
// fixture.
class DocumentHostTest : public ::testing::Test {
 protected:
  // The count covers the whole process, so the end of a test is compared with its start and not
  // with zero. A fake leaked by an earlier test then does not fail the later ones.
  void SetUp() override { aliveAtStart_ = fakes::FakesAlive(); }
  void TearDown() override {
    // Every COM part of the control was let go of by whoever took it.
    control_.AddRef();
    // Release answers the count that is left. The AddRef above makes 1 out of a balanced 0, so 0
    // comes back; one reference kept by a test or by the control would make it 1. The ComPtr
    // locals of the test body are already gone when this runs.
    EXPECT_EQ(0u, control_.Release()) << "a reference to the control's parts leaked";
    EXPECT_EQ(aliveAtStart_, fakes::FakesAlive()) << "a fake was not let go of";
  }
  // Fixes one base as the way into the control. The identity test also relies on it, comparing
  // every IUnknown it gets with the one reached through this base.
  IDocHostUIHandler* Handler() { return static_cast<IDocHostUIHandler*>(&control_); }

  CWebBrowserUI control_;
  RecordingHandler handler_;
  LONG aliveAtStart_ = 0;
};

// ---------------------------------------------------------------- the handler table

struct HostRow {
  // Must be spelled exactly as RecordingHandler records the call: it is compared with the recorded
  // name and also yields the expected result through ResultOf.
  const char* method;
  std::function<HRESULT(IDocHostUIHandler*)> call;
  // The answer when no handler is set. A row that is not forwarded must give the same answer with
  // a handler.
  HRESULT withoutHandler;
  // True when the call has to reach the window's handler exactly once and bring its result back
  // unchanged.
  bool forwarded;
};

// These arguments live at namespace scope so that the captureless lambdas below can use them and
// their addresses stay fixed, which lets a test compare the very pointer the handler received.
POINT g_point = {3, 4};
MSG g_msg = {};
RECT g_border = {1, 2, 3, 4};
wchar_t g_url[] = L"http://127.0.0.1/page.html";

// One row for each call. GetHostInfo is the only row not forwarded: the control answers it itself.
// The default answers differ on purpose between S_OK, S_FALSE and E_NOTIMPL, so a row cannot pass
// on a blanket result.
const HostRow kHostRows[] = {
    {"ShowContextMenu",
     [](IDocHostUIHandler* h) { return h->ShowContextMenu(5, &g_point, nullptr, nullptr); }, S_OK,
     true},
    {"GetHostInfo",
     [](IDocHostUIHandler* h) {
       DOCHOSTUIINFO info = {};
       return h->GetHostInfo(&info);
     },
     S_OK, false},
    {"ShowUI",
     [](IDocHostUIHandler* h) { return h->ShowUI(5, nullptr, nullptr, nullptr, nullptr); }, S_OK,
     true},
    {"HideUI", [](IDocHostUIHandler* h) { return h->HideUI(); }, S_OK, true},
    {"UpdateUI", [](IDocHostUIHandler* h) { return h->UpdateUI(); }, S_OK, true},
    {"EnableModeless", [](IDocHostUIHandler* h) { return h->EnableModeless(TRUE); }, S_OK, true},
    {"OnDocWindowActivate", [](IDocHostUIHandler* h) { return h->OnDocWindowActivate(TRUE); }, S_OK,
     true},
    {"OnFrameWindowActivate", [](IDocHostUIHandler* h) { return h->OnFrameWindowActivate(TRUE); },
     E_NOTIMPL, true},
    {"ResizeBorder", [](IDocHostUIHandler* h) { return h->ResizeBorder(&g_border, nullptr, TRUE); },
     E_NOTIMPL, true},
    {"TranslateAccelerator",
     [](IDocHostUIHandler* h) { return h->TranslateAccelerator(&g_msg, nullptr, 5); }, S_FALSE,
     true},
    {"GetOptionKeyPath",
     [](IDocHostUIHandler* h) {
       LPOLESTR key = nullptr;
       return h->GetOptionKeyPath(&key, 5);
     },
     E_NOTIMPL, true},
    {"GetDropTarget",
     [](IDocHostUIHandler* h) {
       IDropTarget* target = nullptr;
       return h->GetDropTarget(nullptr, &target);
     },
     S_FALSE, true},
    {"GetExternal",
     [](IDocHostUIHandler* h) {
       IDispatch* external = nullptr;
       return h->GetExternal(&external);
     },
     S_FALSE, true},
    {"TranslateUrl",
     [](IDocHostUIHandler* h) {
       OLECHAR* out = nullptr;
       return h->TranslateUrl(5, g_url, &out);
     },
     E_NOTIMPL, true},
    {"FilterDataObject",
     [](IDocHostUIHandler* h) {
       IDataObject* out = nullptr;
       return h->FilterDataObject(nullptr, &out);
     },
     E_NOTIMPL, true},
};

TEST_F(DocumentHostTest, HandlerTableWithoutAHandler) {
  for (const HostRow& row : kHostRows) {
    SCOPED_TRACE(row.method);
    EXPECT_EQ(row.withoutHandler, row.call(Handler()));
  }
}

TEST_F(DocumentHostTest, HandlerTableWithAHandler) {
  control_.SetWebBrowserEventHandler(&handler_);
  for (const HostRow& row : kHostRows) {
    SCOPED_TRACE(row.method);
    // The handler is shared by all rows, so the previous row's call has to go before the count of
    // one below means anything.
    handler_.calls.clear();
    const HRESULT result = row.call(Handler());
    if (row.forwarded) {
      // ResultOf gives a code derived from the method's name, so a control that swallowed the
      // handler's result and answered plain S_OK would be caught here.
      EXPECT_EQ(RecordingHandler::ResultOf(row.method), result);
      // An assertion and not an expectation, because the next line reads the first element.
      ASSERT_EQ(1u, handler_.calls.size());
      EXPECT_EQ(row.method, handler_.calls[0]);
    } else {
      EXPECT_EQ(row.withoutHandler, result);
      EXPECT_TRUE(handler_.calls.empty());
    }
  }
}

TEST_F(DocumentHostTest, ForwardedCallsCarryTheirArguments) {
  control_.SetWebBrowserEventHandler(&handler_);
  // Each call uses a number and pointer different from the call before, so a stale record cannot
  // satisfy the checks. ResizeBorder with FALSE, for example, must replace the 9 left by
  // TranslateUrl with 0.
  Handler()->ShowContextMenu(CONTEXT_MENU_TEXTSELECT, &g_point, nullptr, nullptr);
  EXPECT_EQ(static_cast<DWORD>(CONTEXT_MENU_TEXTSELECT), handler_.lastDword);
  EXPECT_EQ(&g_point, handler_.lastPointer);
  Handler()->TranslateUrl(9, g_url, nullptr);
  EXPECT_EQ(9u, handler_.lastDword);
  EXPECT_EQ(g_url, handler_.lastPointer);
  Handler()->ResizeBorder(&g_border, nullptr, FALSE);
  EXPECT_EQ(0u, handler_.lastDword);
  EXPECT_EQ(&g_border, handler_.lastPointer);
}

TEST_F(DocumentHostTest, HostInfoAsksForNoBorderAndNoScrollBars) {
  // The pass without a handler has to come first: setting a null handler does not remove one, so
  // the control cannot be taken back to that state.
  for (bool withHandler : {false, true}) {
    SCOPED_TRACE(withHandler ? "with a handler" : "without a handler");
    if (withHandler) control_.SetWebBrowserEventHandler(&handler_);
    DOCHOSTUIINFO info = {};
    // Both fields start with values the browser might have put there, to tell apart what the
    // control adds to and what it overwrites.
    info.dwFlags = DOCHOSTUIFLAG_DIALOG;
    info.dwDoubleClick = DOCHOSTUIDBLCLK_SHOWCODE;
    EXPECT_EQ(S_OK, Handler()->GetHostInfo(&info));
    EXPECT_EQ(sizeof(DOCHOSTUIINFO), info.cbSize);
    // The flags are merged: DOCHOSTUIFLAG_DIALOG is 1, so 1 | 0x0C gives 0x0D. The double-click
    // setting below is replaced instead, and cbSize is filled in although it came in as 0.
    EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIFLAG_DIALOG | 0x0C), info.dwFlags);
    EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT), info.dwDoubleClick);
    EXPECT_EQ(E_INVALIDARG, Handler()->GetHostInfo(nullptr));
  }
}

TEST_F(DocumentHostTest, OutPointersComeBackClearedWhenNothingIsSupplied) {
  for (bool withHandler : {false, true}) {
    SCOPED_TRACE(withHandler ? "with the default handler" : "without a handler");
    SkinUI::CWebBrowserEventHandler defaults;
    if (withHandler) control_.SetWebBrowserEventHandler(&defaults);
    // The value 1 is a marker that is never dereferenced. Finding null afterwards proves the
    // control wrote to the out pointer; starting from null would prove nothing. The other three
    // pointers work the same way.
    OLECHAR* url = reinterpret_cast<OLECHAR*>(0x1);
    Handler()->TranslateUrl(0, g_url, &url);
    EXPECT_EQ(nullptr, url);
    IDataObject* data = reinterpret_cast<IDataObject*>(0x1);
    Handler()->FilterDataObject(nullptr, &data);
    EXPECT_EQ(nullptr, data);
    LPOLESTR key = reinterpret_cast<LPOLESTR>(0x1);
    Handler()->GetOptionKeyPath(&key, 0);
    EXPECT_EQ(nullptr, key);
    IDispatch* external = reinterpret_cast<IDispatch*>(0x1);
    // The result depends on who answered, S_FALSE from the control alone and E_NOTIMPL with the
    // default handler, but the pointer must be cleared in both cases.
    EXPECT_EQ(withHandler ? E_NOTIMPL : S_FALSE, Handler()->GetExternal(&external));
    EXPECT_EQ(nullptr, external);
  }
}

TEST_F(DocumentHostTest, NullHandlerKeepsTheOldOne) {
  control_.SetWebBrowserEventHandler(&handler_);
  // Null is ignored and does not detach. The HideUI call that follows must still be recorded by
  // the first handler.
  control_.SetWebBrowserEventHandler(nullptr);
  Handler()->HideUI();
  EXPECT_EQ(std::vector<std::string>{"HideUI"}, handler_.calls);
}

TEST_F(DocumentHostTest, AnswersItsFourInterfacesAndItsIdentity) {
  struct Asked {
    const char* name;
    IID iid;
    bool answered;
  };
  // The last two rows are refusals. IDownloadManager is refused here because it is a service,
  // handed out by QueryService, and not an interface of the control itself.
  const Asked asked[] = {
      {"IUnknown", IID_IUnknown, true},
      {"IDocHostUIHandler", IID_IDocHostUIHandler, true},
      {"IDispatch", IID_IDispatch, true},
      {"DWebBrowserEvents2", DIID_DWebBrowserEvents2, true},
      {"IServiceProvider", IID_IServiceProvider, true},
      {"IOleCommandTarget", IID_IOleCommandTarget, true},
      {"IOleClientSite", IID_IOleClientSite, false},
      {"IDownloadManager", __uuidof(IDownloadManager), false},
  };
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.name);
    ComPtr<IUnknown> part;
    EXPECT_EQ(a.answered ? S_OK : E_NOINTERFACE,
              Handler()->QueryInterface(a.iid, reinterpret_cast<void**>(part.GetAddressOf())));
    EXPECT_EQ(a.answered, part != nullptr);
    // A refused interface leaves nothing to ask for its identity.
    if (part == nullptr) continue;
    ComPtr<IUnknown> identity;
    part.As(&identity);
    // COM demands that asking any interface of an object for IUnknown yields one and the same
    // pointer. The bases of the control sit at different addresses, so each must lead back to the
    // same one.
    EXPECT_EQ(static_cast<IUnknown*>(Handler()), identity.Get());
  }
  EXPECT_EQ(E_POINTER, Handler()->QueryInterface(IID_IUnknown, nullptr));
}

// ---------------------------------------------------------------- the command target

TEST_F(DocumentHostTest, CommandTargetKnowsOnlyTheScriptErrorCommand) {
  ComPtr<IOleCommandTarget> target;
  ASSERT_EQ(S_OK, Handler()->QueryInterface(IID_IOleCommandTarget,
                                            reinterpret_cast<void**>(target.GetAddressOf())));
  // Any valid GUID other than the command group would do.
  const GUID otherGroup = IID_IOleCommandTarget;
  struct Command {
    const char* name;
    const GUID* group;
    DWORD id;
    HRESULT expected;
  };
  // The first two rows pair the right command with a wrong group, the third the right group with a
  // wrong command, so the two error codes show which check refused.
  const Command commands[] = {
      {"no group", nullptr, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_UNKNOWNGROUP},
      {"another group", &otherGroup, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_UNKNOWNGROUP},
      {"another command", &kDocHostCommandGroup, OLECMDID_SHOWMESSAGE, OLECMDERR_E_NOTSUPPORTED},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    VARIANT out;
    ::VariantInit(&out);
    EXPECT_EQ(c.expected, target->Exec(c.group, c.id, 0, nullptr, &out));
    // A refused command must leave the output as it was initialised.
    EXPECT_EQ(VT_EMPTY, V_VT(&out));
  }
  // The status query is refused even for the one command that Exec carries out.
  OLECMD query = {OLECMDID_SHOWSCRIPTERROR, 0};
  EXPECT_EQ(OLECMDERR_E_NOTSUPPORTED,
            target->QueryStatus(&kDocHostCommandGroup, 1, &query, nullptr));
}

struct ScriptErrorCase {
  const char* name;
  // kNoVariant passes a null pointer, kEmpty a VARIANT of type VT_EMPTY, and kDocument a fake
  // document as VT_UNKNOWN.
  enum Input { kNoVariant, kEmpty, kDocument } input;
  fakes::DocumentSetup setup;
  HRESULT expected;
  bool answered;  // the output says VARIANT_TRUE
  // Either 0, when the control gives up before it reaches the event object, or 5, when it reads
  // all the error's properties.
  size_t asked;   // names looked up on the event object
};

// Starts from a document that has every part and lets the caller take one away, so each case
// differs from the working one in a single respect.
fakes::DocumentSetup Setup(void (*change)(fakes::DocumentSetup&)) {
  fakes::DocumentSetup setup;
  change(setup);
  return setup;
}

// The cases follow the path from the input to the document, its window and its event, breaking it
// one step later each time. In the last one only the fifth read, errorUrl, fails: the failure
// becomes the result, yet the output still says VARIANT_TRUE.
const ScriptErrorCase kScriptErrorCases[] = {
    {"no input", ScriptErrorCase::kNoVariant, {}, S_FALSE, false, 0},
    {"empty input", ScriptErrorCase::kEmpty, {}, S_FALSE, false, 0},
    {"not an HTML document", ScriptErrorCase::kDocument,
     Setup([](fakes::DocumentSetup& s) { s.html = false; }), S_FALSE, false, 0},
    {"document without a window", ScriptErrorCase::kDocument,
     Setup([](fakes::DocumentSetup& s) { s.window = false; }), S_FALSE, false, 0},
    {"window without an event", ScriptErrorCase::kDocument,
     Setup([](fakes::DocumentSetup& s) { s.event = false; }), S_FALSE, false, 0},
    {"a script error", ScriptErrorCase::kDocument, {}, S_OK, true, 5},
    {"the address cannot be read", ScriptErrorCase::kDocument,
     Setup([](fakes::DocumentSetup& s) { s.errorUrlRead = DISP_E_EXCEPTION; }), DISP_E_EXCEPTION,
     true, 5},
};

TEST_F(DocumentHostTest, ScriptErrorCommand) {
  ComPtr<IOleCommandTarget> target;
  ASSERT_EQ(S_OK, Handler()->QueryInterface(IID_IOleCommandTarget,
                                            reinterpret_cast<void**>(target.GetAddressOf())));
  for (const ScriptErrorCase& c : kScriptErrorCases) {
    SCOPED_TRACE(c.name);
    // A new log for each case keeps the counts separate. It is declared ahead of the document
    // because the document records into it.
    fakes::DocumentLog log;
    VARIANT in;
    ::VariantInit(&in);
    if (c.input == ScriptErrorCase::kDocument) {
      V_VT(&in) = VT_UNKNOWN;
      // The single reference NewDocument returns now belongs to the VARIANT, and VariantClear at
      // the end of the pass gives it back. TearDown would report the fake as alive otherwise.
      V_UNKNOWN(&in) = fakes::NewDocument(c.setup, &log);
    }
    VARIANT out;
    ::VariantInit(&out);
    EXPECT_EQ(c.expected,
              target->Exec(&kDocHostCommandGroup, OLECMDID_SHOWSCRIPTERROR, 0,
                           c.input == ScriptErrorCase::kNoVariant ? nullptr : &in, &out));
    if (c.answered) {
      EXPECT_EQ(VT_BOOL, V_VT(&out));
      EXPECT_EQ(VARIANT_TRUE, V_BOOL(&out));
    } else {
      EXPECT_EQ(VT_EMPTY, V_VT(&out));
    }
    ASSERT_EQ(c.asked, log.namesAsked.size());
    if (c.asked == 5) {
      const std::vector<std::wstring> names = {L"errorLine", L"errorCharacter", L"errorCode",
                                               L"errorMessage", L"errorUrl"};
      EXPECT_EQ(names, log.namesAsked);
      for (size_t i = 0; i < log.invokeFlags.size(); ++i) {
        // Each value must be read as a plain property, without arguments.
        EXPECT_EQ(DISPATCH_PROPERTYGET, log.invokeFlags[i]);
        EXPECT_EQ(0, log.invokeArgs[i]);
      }
      // The loop above would pass on an empty list, so the number of Invoke calls is checked as
      // well: five names looked up and five values read.
      EXPECT_EQ(5u, log.invokeFlags.size());
    }
    ::VariantClear(&in);
    ::VariantClear(&out);
  }
}

// ---------------------------------------------------------------- downloads

TEST_F(DocumentHostTest, DownloadManagerService) {
  ComPtr<IServiceProvider> services;
  ASSERT_EQ(S_OK, Handler()->QueryInterface(IID_IServiceProvider,
                                            reinterpret_cast<void**>(services.GetAddressOf())));
  const IID manager = __uuidof(IDownloadManager);
  void* other = reinterpret_cast<void*>(0x1);
  // Here the service is right and the interface wrong; the second call below swaps the two. Both
  // must match, and each refusal has to clear the marker in the out pointer.
  EXPECT_EQ(E_NOINTERFACE, services->QueryService(manager, IID_IUnknown, &other));
  EXPECT_EQ(nullptr, other);
  other = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, services->QueryService(IID_IOleClientSite, manager, &other));
  EXPECT_EQ(nullptr, other);
  EXPECT_EQ(E_POINTER, services->QueryService(manager, manager, nullptr));

  ComPtr<IDownloadManager> downloads;
  ASSERT_EQ(S_OK, services->QueryService(manager, manager,
                                         reinterpret_cast<void**>(downloads.GetAddressOf())));
  ASSERT_NE(nullptr, downloads.Get());
  // Without a handler every download is taken and dropped.
  EXPECT_EQ(S_OK, downloads->Download(nullptr, nullptr, BINDVERB_GET, 0, nullptr, nullptr, nullptr,
                                      CP_UTF8));
  // The manager was obtained before this handler was set and must still reach it, so it has to
  // find the handler at the time of the download.
  control_.SetWebBrowserEventHandler(&handler_);
  EXPECT_EQ(
      RecordingHandler::ResultOf("Download"),
      downloads->Download(nullptr, nullptr, BINDVERB_POST, 0, nullptr, nullptr, nullptr, CP_UTF8));
  // POST, unlike the GET sent before, shows that the verb comes from this call.
  EXPECT_EQ(static_cast<DWORD>(BINDVERB_POST), handler_.lastDword);
}

// Does without the fixture because the control has to be destroyed while the test still holds the
// manager. The handler is declared outside the block so that it outlives the control and can show
// that nothing reached it.
TEST(DocumentHostLifetimeTest, DownloadManagerOutlivesTheControl) {
  ComPtr<IDownloadManager> downloads;
  RecordingHandler handler;
  {
    CWebBrowserUI control;
    control.SetWebBrowserEventHandler(&handler);
    const IID manager = __uuidof(IDownloadManager);
    ASSERT_EQ(S_OK, static_cast<IServiceProvider*>(&control)->QueryService(
                        manager, manager, reinterpret_cast<void**>(downloads.GetAddressOf())));
  }
  // The browser kept the manager: a late download is dropped without reaching anything.
  EXPECT_EQ(S_OK, downloads->Download(nullptr, nullptr, BINDVERB_GET, 0, nullptr, nullptr, nullptr,
                                      CP_UTF8));
  EXPECT_TRUE(handler.calls.empty());
  // Detach gives up the ComPtr's reference without releasing it, so the count can be read here.
  // Zero means this was the last one and the destroyed control left none behind.
  EXPECT_EQ(0u, downloads.Detach()->Release());
}

}  // namespace
}  // namespace activextest
