// The application's message loop and the pre-translation that gives the paint managers of
// the concerned frames the first look at each message. Messages are posted and the real loop
// runs until the quit that the test posts last.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/UIEvents.h"
#include "engine/window/PaintManagerUI.h"
#include "window/TestWindow.h"

using SkinUI::CPaintManagerUI;
using windowtest::DrainQueue;
using windowtest::KeyDownLParam;
using windowtest::TestWindow;

namespace {

// Draining after each test keeps messages that are still queued from showing up in the next one.
class MessageLoopTest : public ::testing::Test {
 protected:
  void TearDown() override { DrainQueue(); }

  // Runs the application's loop over everything posted so far.
  static void RunLoop() {
    ::PostQuitMessage(0);
    // The quit request is only delivered once the posted messages have been taken from the queue,
    // so the loop handles all of them and then returns.
    CPaintManagerUI::MessageLoop();
  }
};

// Journal shared by the filters and translators of one test: who was offered what, in order.
using Journal = std::vector<std::string>;

// Notes its name for each key press it is offered and reports consumption through bHandled; its
// return value is 0 either way. Other messages are passed over without an entry, so the WM_CHAR
// that follows a key does not blur the journal.
class RecordingFilter : public SkinUI::IMessageFilterUI {
 public:
  RecordingFilter(std::string name, Journal* journal, bool consumeKeys)
      : name_(std::move(name)), journal_(journal), consumeKeys_(consumeKeys) {}
  LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
    if (uMsg != WM_KEYDOWN) return 0;
    journal_->push_back(name_);
    bHandled = consumeKeys_;
    return 0;
  }

 private:
  std::string name_;
  Journal* journal_;
  bool consumeKeys_;
};

// The accelerator counterpart of the filter. Here the return value decides: S_OK claims the key,
// S_FALSE passes it on to whoever is asked next.
class RecordingTranslator : public SkinUI::ITranslateAccelerator {
 public:
  RecordingTranslator(std::string name, Journal* journal, bool consumeKeys)
      : name_(std::move(name)), journal_(journal), consumeKeys_(consumeKeys) {}
  LRESULT TranslateAcceleratorW(MSG* pMsg) override {
    if (pMsg->message != WM_KEYDOWN) return S_FALSE;
    journal_->push_back(name_);
    return consumeKeys_ ? S_OK : S_FALSE;
  }

 private:
  std::string name_;
  Journal* journal_;
  bool consumeKeys_;
};

// Find gives the position in the static list of attached managers, and a negative one when the
// manager is not there.
bool IsAttached(CPaintManagerUI* manager) {
  return CPaintManagerUI::m_aPreMessages.Find(manager) >= 0;
}

// ---------------------------------------------------------------- the loop

TEST_F(MessageLoopTest, GoesOnAfterAHandlerThrows) {
  TestWindow window;
  ASSERT_NE(window.Create(nullptr, L"thrower", WS_POPUP, 0, 0, 0, 40, 40), nullptr);
  int thrown = 0;
  int after = 0;
  // The first message throws out of the handler and the second only counts. The second was queued
  // before the loop began, so it is counted only if the loop outlives the exception.
  window.onMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT*) -> bool {
    if (msg == WM_APP + 1) {
      ++thrown;
      throw std::runtime_error("handler failed");
    }
    if (msg == WM_APP + 2) ++after;
    return false;
  };
  window.PostMessageW(WM_APP + 1);
  window.PostMessageW(WM_APP + 2);
  RunLoop();
  EXPECT_EQ(thrown, 1);
  EXPECT_EQ(after, 1);
}

// No paint manager is attached to the window, and the thread message has no window at all. The key
// must still arrive after both kinds have passed through pre-translation.
TEST_F(MessageLoopTest, ThreadMessagesAndUnmanagedWindowsAreDispatched) {
  TestWindow window;
  ASSERT_NE(window.Create(nullptr, L"plain", WS_POPUP, 0, 0, 0, 40, 40), nullptr);
  window.PostMessageW(WM_KEYDOWN, 'A', KeyDownLParam('A'));
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP + 3, 0, 0);
  RunLoop();
  EXPECT_EQ(window.Count(WM_KEYDOWN, 'A'), 1);
  EXPECT_EQ(window.Count(WM_CHAR), 1);  // translated too
}

// ---------------------------------------------------------------- attachment

TEST(PaintManagerAttachment, InitListsManagersInOrderAndDestructionRemovesThem) {
  TestWindow first;
  TestWindow second;
  ASSERT_NE(first.Create(nullptr, L"first", WS_POPUP, 0, 0, 0, 40, 40), nullptr);
  ASSERT_NE(second.Create(nullptr, L"second", WS_POPUP, 0, 0, 0, 40, 40), nullptr);
  // The list is static and shared by all managers, so positions and sizes are checked relative to
  // what it held before this test.
  const int before = CPaintManagerUI::m_aPreMessages.GetSize();
  {
    CPaintManagerUI a;
    CPaintManagerUI b;
    EXPECT_EQ(a.GetPaintWindow(), nullptr);
    EXPECT_FALSE(IsAttached(&a));
    a.Init(nullptr);  // no window, no attachment
    EXPECT_FALSE(IsAttached(&a));

    // Attachment order is list order: the manager initialised first takes position `before`, the
    // next one `before + 1`.
    a.Init(first);
    b.Init(second);
    EXPECT_EQ(a.GetPaintWindow(), first.GetHWND());
    EXPECT_EQ(b.GetPaintWindow(), second.GetHWND());
    ASSERT_EQ(CPaintManagerUI::m_aPreMessages.GetSize(), before + 2);
    EXPECT_EQ(CPaintManagerUI::m_aPreMessages[before], &a);
    EXPECT_EQ(CPaintManagerUI::m_aPreMessages[before + 1], &b);

    a.Init(second);  // moved, not listed twice
    EXPECT_EQ(a.GetPaintWindow(), second.GetHWND());
    EXPECT_EQ(CPaintManagerUI::m_aPreMessages.GetSize(), before + 2);
  }
  // Both managers went out of scope with the block, and their destruction must have taken their
  // entries along.
  EXPECT_EQ(CPaintManagerUI::m_aPreMessages.GetSize(), before);
}

// The manager is never given a window: registering and consulting filters and translators works
// without one, so its methods are called directly instead of through the loop.
TEST(PaintManagerAttachment, RegistrationsAddAndRemoveOneEntryAtATime) {
  CPaintManagerUI manager;
  Journal journal;
  RecordingFilter filter("f", &journal, false);
  RecordingTranslator translator("t", &journal, false);
  // Removing something that was not registered, or adding null, is answered with false.
  EXPECT_FALSE(manager.RemovePreMessageFilter(&filter));
  EXPECT_FALSE(manager.RemoveMessageFilter(&filter));
  EXPECT_FALSE(manager.RemoveTranslateAccelerator(&translator));
  EXPECT_FALSE(manager.AddPreMessageFilter(nullptr));
  EXPECT_FALSE(manager.AddTranslateAccelerator(nullptr));

  // Registered twice: consulted twice, and each removal takes one registration away.
  EXPECT_TRUE(manager.AddPreMessageFilter(&filter));
  EXPECT_TRUE(manager.AddPreMessageFilter(&filter));
  EXPECT_TRUE(manager.AddTranslateAccelerator(&translator));
  EXPECT_TRUE(manager.AddTranslateAccelerator(&translator));
  EXPECT_TRUE(manager.AddMessageFilter(&filter));
  MSG msg = {nullptr, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  LRESULT lRes = 0;
  // Nobody consumes the key, so both calls return false and every registration gets its turn. The
  // filter is also registered as an ordinary message filter, yet it appears only twice in the
  // journal: pre-translation does not consult that list.
  EXPECT_FALSE(manager.TranslateAcceleratorW(&msg));
  EXPECT_FALSE(manager.PreMessageHandler(WM_KEYDOWN, 'A', 0, lRes));
  EXPECT_EQ(journal, (Journal{"t", "t", "f", "f"}));

  EXPECT_TRUE(manager.RemovePreMessageFilter(&filter));
  EXPECT_TRUE(manager.RemoveTranslateAccelerator(&translator));
  journal.clear();
  manager.TranslateAcceleratorW(&msg);
  manager.PreMessageHandler(WM_KEYDOWN, 'A', 0, lRes);
  EXPECT_EQ(journal, (Journal{"t", "f"}));

  EXPECT_TRUE(manager.RemovePreMessageFilter(&filter));
  EXPECT_TRUE(manager.RemoveTranslateAccelerator(&translator));
  // Two registrations allow two removals and the third fails. The ordinary message filter
  // registration is separate and is still there to be removed next.
  EXPECT_FALSE(manager.RemovePreMessageFilter(&filter));
  EXPECT_TRUE(manager.RemoveMessageFilter(&filter));
  EXPECT_FALSE(manager.RemoveMessageFilter(&filter));
  journal.clear();
  manager.TranslateAcceleratorW(&msg);
  manager.PreMessageHandler(WM_KEYDOWN, 'A', 0, lRes);
  EXPECT_TRUE(journal.empty());
}

// ---------------------------------------------------------------- top-level frames

TEST_F(MessageLoopTest, TopLevelFrameSeesItsKeysFirstAndCanConsumeThem) {
  struct Case {
    const char* name;
    UINT key;
    bool translatorConsumes;
    bool filterConsumes;
    Journal offered;  // in order
    bool dispatched;  // the window received the key and its character
  };
  // The translator is asked before the filter, so a key it claims never reaches the filter. When
  // either consumes the key, it is not dispatched and no character is made from it.
  const Case cases[] = {
      {"nobody consumes", 'A', false, false, {"translator", "filter"}, true},
      {"the pre-message filter consumes Tab", VK_TAB, false, true, {"translator", "filter"},
       false},
      {"the pre-message filter consumes a letter", 'A', false, true, {"translator", "filter"},
       false},
      {"the accelerator consumes", 'A', true, false, {"translator"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow frame;
    ASSERT_NE(frame.Create(nullptr, L"frame", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
    TestWindow stranger;
    ASSERT_NE(stranger.Create(nullptr, L"stranger", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
    Journal journal;
    CPaintManagerUI manager;
    manager.Init(frame);
    RecordingTranslator translator("translator", &journal, c.translatorConsumes);
    RecordingFilter filter("filter", &journal, c.filterConsumes);
    manager.AddTranslateAccelerator(&translator);
    manager.AddPreMessageFilter(&filter);
    // A frame that is not the message's window is never asked.
    CPaintManagerUI strangerManager;
    strangerManager.Init(stranger);
    // Set to consume, so asking it by mistake would show twice: as an entry in the journal and as
    // a key missing from the frame.
    RecordingTranslator strangerTranslator("stranger", &journal, true);
    strangerManager.AddTranslateAccelerator(&strangerTranslator);

    frame.PostMessageW(WM_KEYDOWN, c.key, KeyDownLParam(c.key));
    RunLoop();

    EXPECT_EQ(journal, c.offered);
    EXPECT_EQ(frame.Count(WM_KEYDOWN, c.key), c.dispatched ? 1 : 0);
    // WM_CHAR is made by translating the key press, so its absence shows that a consumed key was
    // dropped before that step too.
    EXPECT_EQ(frame.Count(WM_CHAR), c.dispatched ? 1 : 0);
  }
}

TEST_F(MessageLoopTest, OnlyTheFirstManagerAttachedToATopLevelWindowIsAsked) {
  TestWindow frame;
  ASSERT_NE(frame.Create(nullptr, L"frame", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
  Journal journal;
  CPaintManagerUI first;
  CPaintManagerUI second;
  first.Init(frame);
  second.Init(frame);
  RecordingTranslator firstTranslator("first", &journal, false);
  // This one would consume the key. The key arriving at the frame therefore confirms, besides the
  // journal, that the second manager was passed over.
  RecordingTranslator secondTranslator("second", &journal, true);
  first.AddTranslateAccelerator(&firstTranslator);
  second.AddTranslateAccelerator(&secondTranslator);

  frame.PostMessageW(WM_KEYDOWN, 'A', KeyDownLParam('A'));
  RunLoop();
  EXPECT_EQ(journal, (Journal{"first"}));
  EXPECT_EQ(frame.Count(WM_KEYDOWN, 'A'), 1);
}

// ---------------------------------------------------------------- native child windows

// A top-level frame containing a child frame containing a native child window (such as an
// embedded browser's), plus an unrelated frame.
class NestedFramesTest : public MessageLoopTest {
 protected:
  // Each window is the parent of the next, so creation has to run from the outside in. The native
  // window gets no manager of its own; its keys concern the managers of the windows around it.
  void SetUp() override {
    ASSERT_NE(outer.Create(nullptr, L"outer", WS_POPUP, 0, 0, 0, 300, 200), nullptr);
    ASSERT_NE(inner.Create(outer, L"inner", WS_CHILD | WS_VISIBLE, 0, 10, 10, 200, 100),
              nullptr);
    ASSERT_NE(native.Create(inner, L"native", WS_CHILD | WS_VISIBLE, 0, 5, 5, 100, 50),
              nullptr);
    ASSERT_NE(unrelated.Create(nullptr, L"unrelated", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
    // Attached outermost first, as frames are created.
    outerManager.Init(outer);
    innerManager.Init(inner);
    unrelatedManager.Init(unrelated);
  }

  // Windows are declared before the managers, so the managers are destroyed first, while their
  // windows still exist.
  TestWindow outer;
  TestWindow inner;
  TestWindow native;
  TestWindow unrelated;
  CPaintManagerUI outerManager;
  CPaintManagerUI innerManager;
  CPaintManagerUI unrelatedManager;
};

TEST_F(NestedFramesTest, KeyIsOfferedOnceToEachContainingFrameInnermostFirst) {
  struct Case {
    const char* name;
    bool outerTranslatorConsumes;
    bool innerTranslatorConsumes;
    bool innerFilterConsumes;
    Journal offered;
    bool dispatched;
  };
  // A translator that consumes ends the walk at once: with the outer one, both inner entries and
  // the outer translator are journalled, but not the outer filter. A filter that consumes changes
  // nothing here, neither the walk nor the dispatch.
  const Case cases[] = {
      {"nobody consumes", false, false, false,
       {"inner translator", "inner filter", "outer translator", "outer filter"}, true},
      // A pre-message filter cannot keep a child window's key from it.
      {"inner filter consumes", false, false, true,
       {"inner translator", "inner filter", "outer translator", "outer filter"}, true},
      {"outer translator consumes", true, false, false,
       {"inner translator", "inner filter", "outer translator"}, false},
      {"inner translator consumes", false, true, false, {"inner translator"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    RecordingTranslator outerTranslator("outer translator", &journal, c.outerTranslatorConsumes);
    RecordingFilter outerFilter("outer filter", &journal, false);
    RecordingTranslator innerTranslator("inner translator", &journal, c.innerTranslatorConsumes);
    RecordingFilter innerFilter("inner filter", &journal, c.innerFilterConsumes);
    // Would swallow the key if it were asked; it must not be, because its window does not contain
    // the native one.
    RecordingTranslator unrelatedTranslator("unrelated", &journal, true);
    outerManager.AddTranslateAccelerator(&outerTranslator);
    outerManager.AddPreMessageFilter(&outerFilter);
    innerManager.AddTranslateAccelerator(&innerTranslator);
    innerManager.AddPreMessageFilter(&innerFilter);
    unrelatedManager.AddTranslateAccelerator(&unrelatedTranslator);
    // The windows live through all the cases, so the record of the previous key has to go. The two
    // frames need no clearing, as they should never receive a key in this test.
    native.seen.clear();

    native.PostMessageW(WM_KEYDOWN, 'B', KeyDownLParam('B'));
    RunLoop();

    EXPECT_EQ(journal, c.offered);
    EXPECT_EQ(native.Count(WM_KEYDOWN, 'B'), c.dispatched ? 1 : 0);
    EXPECT_EQ(native.Count(WM_CHAR), c.dispatched ? 1 : 0);
    EXPECT_EQ(inner.Count(WM_KEYDOWN), 0);
    EXPECT_EQ(outer.Count(WM_KEYDOWN), 0);

    // These objects end with this round while the managers live on, so they are unregistered here;
    // otherwise the next round would call into destroyed translators and filters.
    outerManager.RemoveTranslateAccelerator(&outerTranslator);
    outerManager.RemovePreMessageFilter(&outerFilter);
    innerManager.RemoveTranslateAccelerator(&innerTranslator);
    innerManager.RemovePreMessageFilter(&innerFilter);
    unrelatedManager.RemoveTranslateAccelerator(&unrelatedTranslator);
  }
}

// The message's own window is a child that has a manager, so the walk starts with that manager
// instead of a parent's.
TEST_F(NestedFramesTest, KeyForAChildFrameItselfReachesItsOwnManagerAndTheOuterOne) {
  Journal journal;
  RecordingTranslator outerTranslator("outer", &journal, false);
  RecordingTranslator innerTranslator("inner", &journal, false);
  outerManager.AddTranslateAccelerator(&outerTranslator);
  innerManager.AddTranslateAccelerator(&innerTranslator);
  inner.PostMessageW(WM_KEYDOWN, 'C', KeyDownLParam('C'));
  RunLoop();
  EXPECT_EQ(journal, (Journal{"inner", "outer"}));
  EXPECT_EQ(inner.Count(WM_KEYDOWN, 'C'), 1);
}

// A translator that destroys a paint manager (as closing a frame would) when it is offered a
// key.
struct DestroyingTranslator : SkinUI::ITranslateAccelerator {
  // Points at the test's own pointer, so the destroyer can clear it and the test can tell what is
  // left to delete.
  CPaintManagerUI** victim = nullptr;
  Journal* journal = nullptr;
  LRESULT TranslateAcceleratorW(MSG* pMsg) override {
    if (pMsg->message != WM_KEYDOWN) return S_FALSE;
    journal->push_back("destroyer");
    // The victim may be the very manager that is calling this translator. Returning S_FALSE
    // afterwards makes the walk go on without it.
    delete *victim;
    *victim = nullptr;
    return S_FALSE;
  }
};

// The list of managers changes while a key is being offered along it. The managers that remain
// must each still be asked once, and the destroyed one not at all.
TEST_F(MessageLoopTest, ManagersDestroyedDuringTheWalkAreNeitherCalledNorSkipped) {
  struct Case {
    const char* name;
    bool destroyItsOwnManager;  // else a manager attached before it
  };
  const Case cases[] = {{"an earlier manager", false}, {"its own manager", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow outer;
    TestWindow inner;
    TestWindow native;
    ASSERT_NE(outer.Create(nullptr, L"outer", WS_POPUP, 0, 0, 0, 300, 200), nullptr);
    ASSERT_NE(inner.Create(outer, L"inner", WS_CHILD, 0, 10, 10, 200, 100), nullptr);
    ASSERT_NE(native.Create(inner, L"native", WS_CHILD, 0, 5, 5, 100, 50), nullptr);
    Journal journal;
    // Attached first to the same window as outerManager. Allocated with new, as the destroyer
    // deletes its victim.
    CPaintManagerUI* earlier = new CPaintManagerUI;
    earlier->Init(outer);
    CPaintManagerUI outerManager;
    outerManager.Init(outer);
    CPaintManagerUI* innerManager = new CPaintManagerUI;
    innerManager->Init(inner);

    DestroyingTranslator destroyer;
    destroyer.victim = c.destroyItsOwnManager ? &innerManager : &earlier;
    destroyer.journal = &journal;
    innerManager->AddTranslateAccelerator(&destroyer);
    RecordingFilter innerFilter("inner filter", &journal, false);
    innerManager->AddPreMessageFilter(&innerFilter);
    RecordingTranslator outerTranslator("outer", &journal, false);
    outerManager.AddTranslateAccelerator(&outerTranslator);
    RecordingTranslator earlierTranslator("earlier", &journal, false);
    if (earlier != nullptr) earlier->AddTranslateAccelerator(&earlierTranslator);

    native.PostMessageW(WM_KEYDOWN, 'D', KeyDownLParam('D'));
    RunLoop();

    // Managers attached later are asked first, so outerManager comes before the earlier one. When
    // the inner manager goes, its filter is no longer asked but both outer ones are; when the
    // earlier goes, the inner filter still gets its turn and "earlier" is missing. Unlike a key
    // for a top-level window, a child's key is offered to both managers of the outer window.
    const Journal expected = c.destroyItsOwnManager
                                 ? Journal{"destroyer", "outer", "earlier"}
                                 : Journal{"destroyer", "inner filter", "outer"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(native.Count(WM_KEYDOWN, 'D'), 1);
    // The destroyer has set one of the two pointers to null, and deleting null does nothing, so
    // each manager is deleted exactly once.
    delete earlier;
    delete innerManager;
  }
}

}  // namespace
