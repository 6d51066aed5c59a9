// Ownership and lifetime: containers own their children, removal during an event is
// deferred, and a dying control leaves no pointer to itself in its paint manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "controls/ControlsFixture.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "support/NotifyRecorder.h"

using SkinUI::CButtonUI;
using SkinUI::CContainerUI;
using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;
using SkinUI::TEventUI;
using controlstest::ManagerWindow;
using controlstest::Rect;
using testsupport::CNotifyRecorder;

// The mortal button's delete keeps its memory on purpose (see below), which the compiler
// takes for a mismatched pair of allocation functions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// What a dead button's memory turns into: a control of no manager that counts every event
// that still reaches it. Any count means the manager called a control after its death.
class Tombstone : public CControlUI {
 public:
  void Event(TEventUI& /*event*/) override { ++eventsAfterDeath; }
  void DoEvent(TEventUI& /*event*/) override { ++eventsAfterDeath; }
  static int eventsAfterDeath;
};
int Tombstone::eventsAfterDeath = 0;

std::vector<void*> g_graves;
int g_deaths = 0;

// A button whose memory stays readable after delete, holding a tombstone.
class MortalButton : public CButtonUI {
 public:
  static void* operator new(size_t size) {
    return ::operator new(std::max(size, sizeof(Tombstone)));
  }
  static void operator delete(void* memory) {
    ++g_deaths;
    new (memory) Tombstone();
    g_graves.push_back(memory);
  }
};

class LifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tombstone::eventsAfterDeath = 0;
    g_deaths = 0;
    root = new CContainerUI;
    root->SetInset(Rect(50, 50, 120, 120));
    victim = new MortalButton;
    victim->SetName(L"victim");
    root->Add(victim);
    window.manager().AttachDialog(root);
    window.manager().AddNotifier(&recorder);
    root->SetPos(Rect(0, 0, 200, 200));
  }
  void TearDown() override {
    window.DestroyManager();
    for (void* grave : g_graves) {
      static_cast<Tombstone*>(grave)->~Tombstone();
      ::operator delete(grave);
    }
    g_graves.clear();
  }

  ManagerWindow window{200, 200};
  CNotifyRecorder recorder;
  CContainerUI* root = nullptr;
  CButtonUI* victim = nullptr;
};

TEST_F(LifetimeTest, RemovingAControlDuringItsOwnClickIsDeferred) {
  bool aliveDuringClick = false;
  recorder.onNotify = [&](SkinUI::TNotifyUI& msg) {
    if (msg.type != L"click") return;
    EXPECT_TRUE(root->Remove(msg.sender));
    aliveDuringClick = g_deaths == 0;
  };
  window.MouseMove(60, 60);
  window.ButtonDown(60, 60);
  window.ButtonUp(60, 60);
  EXPECT_EQ(1, recorder.Count(L"click"));
  EXPECT_TRUE(aliveDuringClick);
  EXPECT_EQ(0, g_deaths) << "the button finishes its event before it dies";
  EXPECT_EQ(0, root->GetCount());
  EXPECT_EQ(nullptr, victim->GetParent());

  window.Pump();  // WM_APP + 1 deletes it
  EXPECT_EQ(1, g_deaths);
  window.MouseMove(70, 70);
  window.MouseMove(10, 10);
  window.ButtonDown(60, 60);
  window.ButtonUp(60, 60);
  EXPECT_EQ(0, Tombstone::eventsAfterDeath);
  EXPECT_EQ(nullptr, window.manager().FindControl(L"victim"));
}

TEST_F(LifetimeTest, DeathClearsEveryPointerTheManagerHolds) {
  CPaintManagerUI& manager = window.manager();
  ASSERT_EQ(victim, manager.FindControl(L"victim"));
  window.MouseMove(60, 60);   // hot
  window.ButtonDown(60, 60);  // click control and focus
  ASSERT_EQ(victim, manager.GetFocus());
  window.Send(WM_KEYDOWN, 'A', 1);  // key control
  ASSERT_TRUE(manager.SetTimer(victim, 7, 60000));
  manager.SendNotify(victim, L"queued", 0, 0, true);

  root->SetDelayedDestroy(false);
  ASSERT_TRUE(root->Remove(victim));
  ASSERT_EQ(1, g_deaths);

  EXPECT_EQ(nullptr, manager.GetFocus());
  EXPECT_EQ(nullptr, manager.FindControl(L"victim"));
  EXPECT_FALSE(manager.KillTimer(victim, 7)) << "the timer entry went with the control";
  window.MouseMove(10, 10);                          // would leave the hot control
  window.ButtonUp(60, 60);                           // would release the click control
  window.Send(WM_KEYUP, 'A', 0xC0000001);            // would go to the key control
  window.Send(WM_TIMER, 17, 0);                      // the victim's timer
  EXPECT_EQ(0, Tombstone::eventsAfterDeath);
  ASSERT_EQ(1, recorder.Count(L"queued")) << "the queue went out with the messages";
  for (const auto& heard : recorder.entries) {
    if (heard.type == L"queued") {
      EXPECT_EQ(nullptr, heard.sender);
    }
  }
}

TEST_F(LifetimeTest, ContainerOwnershipFollowsItsDestroySettings) {
  // Deferred: alive until the manager's message.
  ASSERT_TRUE(root->Remove(victim));
  EXPECT_EQ(0, g_deaths);
  window.Pump();
  EXPECT_EQ(1, g_deaths);

  // Immediate.
  auto* second = new MortalButton;
  root->Add(second);
  root->SetDelayedDestroy(false);
  ASSERT_TRUE(root->RemoveAt(0));
  EXPECT_EQ(2, g_deaths);

  // Not destroyed at all: the caller owns it afterwards.
  auto* kept = new MortalButton;
  root->Add(kept);
  root->SetAutoDestroy(false);
  ASSERT_TRUE(root->Remove(kept));
  EXPECT_EQ(2, g_deaths);
  EXPECT_FALSE(root->Remove(kept)) << "no longer a child";
  delete kept;
  EXPECT_EQ(3, g_deaths);

  // The manager deletes the tree with itself.
  auto* last = new MortalButton;
  root->SetAutoDestroy(true);
  root->Add(last);
  EXPECT_FALSE(root->Add(nullptr));
  CControlUI orphan;
  EXPECT_FALSE(root->AddAt(&orphan, 5)) << "index out of range";
  window.DestroyManager();
  EXPECT_EQ(4, g_deaths);
}

TEST_F(LifetimeTest, ReattachingATreeDefersTheOldOne) {
  CPaintManagerUI& manager = window.manager();
  ASSERT_TRUE(manager.AttachDialog(new CContainerUI));
  EXPECT_EQ(0, g_deaths) << "the old tree dies after the current message";
  window.Pump();
  EXPECT_EQ(1, g_deaths);
  EXPECT_EQ(nullptr, manager.FindControl(L"victim"));
  EXPECT_FALSE(manager.AttachDialog(nullptr));
  EXPECT_EQ(nullptr, manager.GetRoot());
}

// A container that does not destroy its children hands a removed one back to the caller:
// nothing of the tree or the manager may stay with it, nor it with them.
TEST_F(LifetimeTest, AChildRemovedWithoutAutoDestroyComesBackDetached) {
  enum class Way { Remove, RemoveAt, RemoveAll };
  for (Way way : {Way::Remove, Way::RemoveAt, Way::RemoveAll}) {
    SCOPED_TRACE(static_cast<int>(way));
    ManagerWindow host{200, 200};
    CPaintManagerUI& manager = host.manager();
    auto* tree = new CContainerUI;
    auto* box = new CContainerUI;
    box->SetName(L"box");
    auto* inner = new CButtonUI;
    inner->SetName(L"inner");
    box->Add(inner);
    tree->Add(box);
    manager.AttachDialog(tree);
    tree->SetPos(Rect(0, 0, 200, 200));
    ASSERT_EQ(inner, manager.FindControl(L"inner"));
    manager.SetFocus(inner);
    ASSERT_EQ(inner, manager.GetFocus());
    ASSERT_TRUE(manager.SetTimer(inner, 3, 60000));

    tree->SetAutoDestroy(false);
    if (way == Way::Remove) {
      ASSERT_TRUE(tree->Remove(box));
    } else if (way == Way::RemoveAt) {
      ASSERT_TRUE(tree->RemoveAt(0));
    } else {
      tree->RemoveAll();
    }

    EXPECT_EQ(0, tree->GetCount());
    EXPECT_EQ(nullptr, box->GetParent());
    EXPECT_EQ(nullptr, box->GetManager());
    EXPECT_EQ(nullptr, inner->GetManager());
    EXPECT_EQ(box, inner->GetParent()) << "the removed subtree stays whole";
    EXPECT_EQ(nullptr, manager.FindControl(L"box"));
    EXPECT_EQ(nullptr, manager.FindControl(L"inner"));
    EXPECT_EQ(nullptr, manager.GetFocus());
    EXPECT_FALSE(manager.KillTimer(inner, 3)) << "the timer went with the removal";

    // The tree and its manager go; the caller's controls do not point into them.
    host.DestroyManager();
    box->SetVisible(false);
    box->SetText(L"still mine");
    inner->Invalidate();
    box->NeedUpdate();
    delete box;
  }
}

// A bad index leaves the list as it was, as the container's other operations do.
TEST_F(LifetimeTest, SetItemIndexOutsideTheListChangesNothing) {
  auto* second = new CButtonUI;
  root->Add(second);
  for (int index : {-1, 2, 7}) {
    EXPECT_FALSE(root->SetItemIndex(victim, index)) << index;
    ASSERT_EQ(2, root->GetCount()) << index;
    EXPECT_EQ(victim, root->GetItemAt(0)) << index;
    EXPECT_EQ(second, root->GetItemAt(1)) << index;
  }
  EXPECT_TRUE(root->SetItemIndex(victim, 1));
  EXPECT_EQ(victim, root->GetItemAt(1));
  window.DestroyManager();
  EXPECT_EQ(1, g_deaths) << "the moved child went with its tree";
}

}  // namespace
