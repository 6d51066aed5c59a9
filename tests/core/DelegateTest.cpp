/*
 * Checks delegates, which wrap a free function or a member function with its object, and the event
 * source that holds a list of them. The callbacks append letters to one shared text, so a test
 * reads from it which of them ran and in what order. The source keeps its own copy of each
 * delegate, recognises equal ones when adding and removing, and stops a call at the first delegate
 * that answers false. The fixture clears the shared text before each test, and tests that call
 * twice clear it in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/EventSource.h"
#include "engine/core/UIEvents.h"

using SkinUI::CDelegate;
using SkinUI::CDelegateBase;
using SkinUI::CDelegateStatic;
using SkinUI::CEventSource;
using SkinUI::MakeDelegate;

namespace {

// Free functions record their calls in this text.
std::string g_calls;

// Its answer depends on the parameter, so a test can see both that the argument arrives and that
// the result comes back.
bool StaticA(void* param) {
  g_calls += "A";
  return param != nullptr;
}
bool StaticB(void*) {
  g_calls += "B";
  return true;
}
bool StaticFalse(void*) {
  g_calls += "F";
  return false;
}

// Records its own letter, so calls on two objects of this class can be told apart. The last
// parameter is kept to check that it is passed through unchanged.
class Listener {
 public:
  explicit Listener(char name) : name_(name) {}
  bool OnEvent(void* param) {
    g_calls += name_;
    lastParam_ = param;
    return true;
  }
  bool Refuse(void*) {
    g_calls += '!';
    return false;
  }
  void* lastParam_ = nullptr;

 private:
  char name_;
};

class DelegateTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
};

TEST_F(DelegateTest, StaticDelegateCallsTheFunction) {
  CDelegateStatic d(&StaticA);
  int value = 0;
  EXPECT_TRUE(d(&value));
  EXPECT_FALSE(d(nullptr));
  EXPECT_EQ("AA", g_calls);
  // A delegate for a free function has no object, so only the function pointer identifies it.
  EXPECT_EQ(nullptr, d.GetObjectW());
  EXPECT_EQ(reinterpret_cast<void*>(&StaticA), d.GetFn());
}

TEST_F(DelegateTest, MemberDelegateCallsTheMemberOnItsObject) {
  Listener x('x');
  CDelegate<Listener> d(&x, &Listener::OnEvent);
  int value = 0;
  EXPECT_TRUE(d(&value));
  EXPECT_EQ(&value, x.lastParam_);
  EXPECT_EQ("x", g_calls);
  EXPECT_EQ(&x, d.GetObjectW());
  EXPECT_FALSE(MakeDelegate(&x, &Listener::Refuse)(nullptr));
}

TEST_F(DelegateTest, EqualsComparesObjectAndFunction) {
  Listener x('x');
  Listener y('y');
  // Equality needs the same object and the same function. The cases below change one of the two at
  // a time, then compare a member delegate with a static one.
  const CDelegate<Listener> xEvent(&x, &Listener::OnEvent);
  EXPECT_TRUE(xEvent.Equals(CDelegate<Listener>(&x, &Listener::OnEvent)));
  EXPECT_FALSE(xEvent.Equals(CDelegate<Listener>(&y, &Listener::OnEvent)));
  EXPECT_FALSE(xEvent.Equals(CDelegate<Listener>(&x, &Listener::Refuse)));
  EXPECT_TRUE(CDelegateStatic(&StaticA).Equals(CDelegateStatic(&StaticA)));
  EXPECT_FALSE(CDelegateStatic(&StaticA).Equals(CDelegateStatic(&StaticB)));
  EXPECT_FALSE(xEvent.Equals(CDelegateStatic(&StaticA)));
}

TEST_F(DelegateTest, CopyIsAnEqualDelegateOfTheSameKind) {
  Listener x('x');
  const CDelegate<Listener> d(&x, &Listener::OnEvent);
  // Copy returns a new object that belongs to the caller, hence the unique_ptr. Calling it through
  // the base class still reaches the right kind of delegate.
  std::unique_ptr<CDelegateBase> copy(d.Copy());
  ASSERT_NE(nullptr, copy);
  EXPECT_TRUE(copy->Equals(d));
  EXPECT_TRUE((*copy)(nullptr));
  std::unique_ptr<CDelegateBase> staticCopy(CDelegateStatic(&StaticB).Copy());
  ASSERT_NE(nullptr, staticCopy);
  EXPECT_TRUE((*staticCopy)(nullptr));
  EXPECT_EQ("xB", g_calls);
}

// A delegate that counts the live copies of itself, to see that the source owns them.
class CountedDelegate : public CDelegateBase {
 public:
  // The counter's address is handed to the base class as the object, with no function. The
  // original and all its copies therefore compare as equal, which the ownership test relies on.
  explicit CountedDelegate(int* live) : CDelegateBase(live, nullptr), live_(live) { ++*live_; }
  // Copies count too. Without this constructor the destructor would subtract copies that were
  // never added.
  CountedDelegate(const CountedDelegate& rhs) : CDelegateBase(rhs), live_(rhs.live_) {
    ++*live_;
  }
  ~CountedDelegate() override { --*live_; }
  CDelegateBase* Copy() const override { return new CountedDelegate(*this); }
  bool Invoke(void*) override { return true; }

 private:
  int* live_;
};

class EventSourceTest : public DelegateTest {};

TEST_F(EventSourceTest, EmptySourceAnswersTrueAndIsFalse) {
  CEventSource source;
  EXPECT_FALSE(static_cast<bool>(source));
  // With no delegates nothing refuses the event, so the answer is true.
  EXPECT_TRUE(source(nullptr));
  source += &StaticB;
  EXPECT_TRUE(static_cast<bool>(source));
  source -= &StaticB;
  EXPECT_FALSE(static_cast<bool>(source));
}

TEST_F(EventSourceTest, CallsInRegistrationOrderAndStopsAtFalse) {
  Listener x('x');
  CEventSource source;
  source += &StaticB;
  source += &StaticFalse;
  source += MakeDelegate(&x, &Listener::OnEvent);
  // StaticB runs, StaticFalse refuses, and the listener after it is not reached, so the text is
  // BF. Once StaticFalse is removed, the call gets through to the listener.
  EXPECT_FALSE(source(nullptr));
  EXPECT_EQ("BF", g_calls);

  g_calls.clear();
  source -= &StaticFalse;
  int value = 0;
  EXPECT_TRUE(source(&value));
  EXPECT_EQ("Bx", g_calls);
  EXPECT_EQ(&value, x.lastParam_);
}

TEST_F(EventSourceTest, AddingAnEqualDelegateTwiceKeepsOne) {
  Listener x('x');
  Listener y('y');
  CEventSource source;
  source += &StaticB;
  source += &StaticB;
  // A bare function and a CDelegateStatic made from it count as the same delegate. The listeners x
  // and y share a function but are different objects, so both are kept.
  source += CDelegateStatic(&StaticB);
  source += MakeDelegate(&x, &Listener::OnEvent);
  source += MakeDelegate(&x, &Listener::OnEvent);
  source += MakeDelegate(&y, &Listener::OnEvent);
  EXPECT_TRUE(source(nullptr));
  EXPECT_EQ("Bxy", g_calls);
}

TEST_F(EventSourceTest, RemovingWhatWasNeverAddedChangesNothing) {
  Listener x('x');
  CEventSource source;
  source -= &StaticB;
  EXPECT_FALSE(static_cast<bool>(source));
  source += &StaticA;
  source += MakeDelegate(&x, &Listener::OnEvent);
  source -= &StaticB;
  // The object is registered, but with another member function, so nothing matches and OnEvent
  // stays in the list.
  source -= MakeDelegate(&x, &Listener::Refuse);
  int value = 0;
  EXPECT_TRUE(source(&value));
  EXPECT_EQ("Ax", g_calls);

  g_calls.clear();
  source -= MakeDelegate(&x, &Listener::OnEvent);
  source -= &StaticA;
  EXPECT_FALSE(static_cast<bool>(source));
  EXPECT_TRUE(source(&value));
  EXPECT_EQ("", g_calls);
}

TEST_F(EventSourceTest, OwnsItsCopies) {
  int live = 0;
  {
    CountedDelegate original(&live);
    CEventSource source;
    source += original;
    source += original;  // equal: not copied again
    // One is the original and one the copy held by the source. Removing takes the count to 1,
    // adding again brings it back to 2.
    EXPECT_EQ(2, live);
    source -= original;
    EXPECT_EQ(1, live);
    source += original;
    EXPECT_EQ(2, live);
  }
  // Leaving the block destroys the source first and with it the copy it still held, then the
  // original. A leaked copy would leave the count above 0.
  EXPECT_EQ(0, live);
}

TEST_F(EventSourceTest, CarriesEventRecords) {
  // Answers false only for a button press, so the same delegate shows both a passed and a refused
  // event. The delegate stores the address of hook, which must live as long as it can be called.
  struct Hook {
    bool Swallow(void* param) {
      seen = static_cast<SkinUI::TEventUI*>(param)->type;
      return seen != SkinUI::EVENT_BUTTONDOWN;
    }
    int seen = 0;
  } hook;
  CEventSource onEvent;
  onEvent += MakeDelegate(&hook, &Hook::Swallow);
  SkinUI::TEventUI event = {};
  event.type = SkinUI::EVENT_MOUSEMOVE;
  EXPECT_TRUE(onEvent(&event));
  event.type = SkinUI::EVENT_BUTTONDOWN;
  EXPECT_FALSE(onEvent(&event));
  EXPECT_EQ(SkinUI::EVENT_BUTTONDOWN, hook.seen);
}

TEST(EventRecordTest, RangeMarkersAndPointerSizedParameters) {
  // Controls classify events by these open ranges.
  EXPECT_EQ(2, SkinUI::EVENT_KEY_BEGIN);
  // Both ends are markers and not events themselves, so key events have the values 3 to 6 and
  // mouse events 9 to 18.
  EXPECT_EQ(7, SkinUI::EVENT_KEY_END);
  EXPECT_EQ(8, SkinUI::EVENT_MOUSE_BEGIN);
  EXPECT_EQ(19, SkinUI::EVENT_MOUSE_END);
  EXPECT_EQ(27, SkinUI::EVENT_LAST);
  // The context-menu event carries a control pointer in wParam.
  EXPECT_EQ(sizeof(void*), sizeof(SkinUI::TEventUI().wParam));
  EXPECT_EQ(sizeof(void*), sizeof(SkinUI::TNotifyUI().lParam));
}

}  // namespace
