// Notification maps without windows: which entry a notification finds, the chain of base
// maps, the two handler forms, and virtual windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/window/NotifyPump.h"

using SkinUI::CControlUI;
using SkinUI::CNotifyPump;
using SkinUI::TNotifyUI;

namespace {

// What the handlers saw, in call order.
struct Calls {
  std::vector<std::string> names;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Data in front of the pump part, so that CNotifyPump does not sit at offset 0 of the pumps
// below: a handler reached through a badly converted member pointer would see the wrong
// object (a wrong `tag`).
struct Padding {
  virtual ~Padding() = default;
  int padding[7] = {};
};

// The empty-name entry comes before the named one.
class AnyFirstPump : public Padding, public CNotifyPump {
 public:
  explicit AnyFirstPump(Calls& calls) : calls_(calls) {}
  int tag = 0x5EED;

 protected:
  void OnAnyClick(TNotifyUI&) { Record("any"); }
  void OnOkClick(TNotifyUI&) { Record("ok"); }
  void OnLateAnyClick(TNotifyUI&) { Record("late-any"); }
  void OnValue(WPARAM wParam, LPARAM lParam) {
    Record("value");
    calls_.wParam = wParam;
    calls_.lParam = lParam;
  }
  void OnStrange(TNotifyUI&) { Record("strange"); }
  void Record(const char* what) {
    calls_.names.push_back(tag == 0x5EED ? what : "wrong object");
  }

  Calls& calls_;

  SKIN_DECLARE_MESSAGE_MAP(AnyFirstPump)
};

SKIN_BEGIN_MESSAGE_MAP(AnyFirstPump, CNotifyPump)
  SKIN_ON_MSGTYPE(L"click", OnAnyClick)
  SKIN_ON_CLICK_CTRNAME(L"okbtn", OnOkClick)
  SKIN_ON_MSGTYPE(L"dblclick", OnAnyClick)
  SKIN_ON_MSGTYPE(L"dblclick", OnLateAnyClick)
  SKIN_ON_MSGTYPE_PARAMS(L"valuechanged", L"", OnValue)
  // An entry of a form the pump does not know is never called.
  {L"strange", L"", 7, static_cast<SkinUI::SKIN_PMSG>(&AnyFirstPump::OnStrange)},
SKIN_END_MESSAGE_MAP()

// The same two click entries in the other order.
class NamedFirstPump : public CNotifyPump {
 public:
  explicit NamedFirstPump(Calls& calls) : calls_(calls) {}

 private:
  void OnAnyClick(TNotifyUI&) { calls_.names.push_back("any"); }
  void OnOkClick(TNotifyUI&) { calls_.names.push_back("ok"); }
  Calls& calls_;

  SKIN_DECLARE_MESSAGE_MAP(NamedFirstPump)
};

SKIN_BEGIN_MESSAGE_MAP(NamedFirstPump, CNotifyPump)
  SKIN_ON_CLICK_CTRNAME(L"okbtn", OnOkClick)
  SKIN_ON_MSGTYPE(L"click", OnAnyClick)
SKIN_END_MESSAGE_MAP()

// A derived map that names one more button and one more notification.
class DerivedPump : public AnyFirstPump {
 public:
  explicit DerivedPump(Calls& calls) : AnyFirstPump(calls) {}

 private:
  void OnCancelClick(TNotifyUI&) { Record("cancel"); }
  void OnTimer(TNotifyUI&) { Record("timer"); }

  SKIN_DECLARE_MESSAGE_MAP(DerivedPump)
};

SKIN_BEGIN_MESSAGE_MAP(DerivedPump, AnyFirstPump)
  SKIN_ON_CLICK_CTRNAME(L"cancelbtn", OnCancelClick)
  SKIN_ON_MSGTYPE(L"timer", OnTimer)
SKIN_END_MESSAGE_MAP()

TNotifyUI Notification(LPCWSTR type, CControlUI* sender, LPCWSTR virtualWnd = L"") {
  TNotifyUI msg = {};
  msg.type = type;
  msg.virtualWnd = virtualWnd;
  msg.sender = sender;
  return msg;
}

class NotifyPumpTest : public ::testing::Test {
 protected:
  NotifyPumpTest() {
    okButton.SetName(L"okbtn");
    otherButton.SetName(L"other");
    cancelButton.SetName(L"cancelbtn");
  }

  // Dispatches through `pump` and answers what was called, "-" when nothing was.
  template <typename Pump>
  std::string Dispatch(Pump& pump, LPCWSTR type, CControlUI* sender) {
    calls.names.clear();
    TNotifyUI msg = Notification(type, sender);
    const bool dispatched = pump.LoopDispatch(msg);
    std::string seen;
    for (const std::string& name : calls.names) seen += (seen.empty() ? "" : ",") + name;
    EXPECT_EQ(dispatched, !calls.names.empty()) << seen;
    return dispatched ? seen : "-";
  }

  Calls calls;
  CControlUI okButton;
  CControlUI otherButton;
  CControlUI cancelButton;
};

TEST_F(NotifyPumpTest, NamedEntryWinsOverAnySenderWhateverTheOrder) {
  AnyFirstPump anyFirst(calls);
  NamedFirstPump namedFirst(calls);
  struct Case {
    LPCWSTR type;
    CControlUI* sender;
    const char* expected;
  };
  const Case cases[] = {
      {L"click", &okButton, "ok"},
      {L"click", &otherButton, "any"},
      {L"click", nullptr, "any"},
      {L"Click", &okButton, "-"},  // types compare exactly
      {L"unknown", &okButton, "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dispatch(anyFirst, c.type, c.sender), c.expected) << "any first";
    EXPECT_EQ(Dispatch(namedFirst, c.type, c.sender), c.expected) << "named first";
  }
}

TEST_F(NotifyPumpTest, LaterAnySenderEntryReplacesAnEarlierOne) {
  AnyFirstPump pump(calls);
  EXPECT_EQ(Dispatch(pump, L"dblclick", &okButton), "late-any");
}

TEST_F(NotifyPumpTest, DerivedMapIsSearchedBeforeTheBaseMap) {
  DerivedPump pump(calls);
  EXPECT_EQ(Dispatch(pump, L"click", &cancelButton), "cancel");
  EXPECT_EQ(Dispatch(pump, L"timer", &okButton), "timer");
  // The derived map has no entry for these: the base map answers.
  EXPECT_EQ(Dispatch(pump, L"click", &okButton), "ok");
  EXPECT_EQ(Dispatch(pump, L"click", &otherButton), "any");
  EXPECT_EQ(Dispatch(pump, L"nothing", &otherButton), "-");
}

TEST_F(NotifyPumpTest, ParameterFormGetsWParamAndLParam) {
  DerivedPump pump(calls);
  TNotifyUI msg = Notification(L"valuechanged", &okButton);
  msg.wParam = 17;
  msg.lParam = -3;
  EXPECT_TRUE(pump.LoopDispatch(msg));
  EXPECT_EQ(calls.names, std::vector<std::string>{"value"});
  EXPECT_EQ(calls.wParam, 17u);
  EXPECT_EQ(calls.lParam, -3);
}

TEST_F(NotifyPumpTest, EntryOfUnknownFormIsNotCalled) {
  AnyFirstPump pump(calls);
  EXPECT_EQ(Dispatch(pump, L"strange", &okButton), "-");
}

// A pump that only hears notifications of its virtual window.
class VirtualPump : public CNotifyPump {
 public:
  explicit VirtualPump(Calls& calls) : calls_(calls) {}

 private:
  void OnClick(TNotifyUI&) { calls_.names.push_back("virtual"); }
  Calls& calls_;

  SKIN_DECLARE_MESSAGE_MAP(VirtualPump)
};

SKIN_BEGIN_MESSAGE_MAP(VirtualPump, CNotifyPump)
  SKIN_ON_CLICK_CTRNAME(L"okbtn", OnClick)
SKIN_END_MESSAGE_MAP()

TEST_F(NotifyPumpTest, VirtualWindowTakesItsNotificationsFirst) {
  AnyFirstPump frame(calls);
  VirtualPump page(calls);
  ASSERT_TRUE(frame.AddVirtualWnd(L"Page", &page));

  struct Case {
    LPCWSTR virtualWnd;
    CControlUI* sender;
    const char* expected;
  };
  const Case cases[] = {
      {L"page", &okButton, "virtual"},  // names compare ignoring case
      {L"PAGE", &okButton, "virtual"},
      {L"page", &otherButton, "any"},   // the page has no entry: the frame's own map
      {L"other", &okButton, "ok"},      // no such virtual window
      {L"", &okButton, "ok"},
  };
  for (const Case& c : cases) {
    calls.names.clear();
    TNotifyUI msg = Notification(L"click", c.sender, c.virtualWnd);
    frame.NotifyPump(msg);
    ASSERT_EQ(calls.names.size(), 1u) << static_cast<const void*>(c.virtualWnd);
    EXPECT_EQ(calls.names[0], c.expected);
  }

  ASSERT_TRUE(frame.RemoveVirtualWnd(L"Page"));
  calls.names.clear();
  TNotifyUI msg = Notification(L"click", &okButton, L"page");
  frame.NotifyPump(msg);
  EXPECT_EQ(calls.names, std::vector<std::string>{"ok"});
}

TEST_F(NotifyPumpTest, VirtualWindowRegistrationRefusesDuplicatesAndUnknownNames) {
  AnyFirstPump frame(calls);
  VirtualPump page(calls);
  VirtualPump other(calls);
  EXPECT_TRUE(frame.AddVirtualWnd(L"page", &page));
  EXPECT_FALSE(frame.AddVirtualWnd(L"page", &other));
  EXPECT_FALSE(frame.AddVirtualWnd(L"empty", nullptr));
  EXPECT_FALSE(frame.RemoveVirtualWnd(L"unknown"));
  EXPECT_TRUE(frame.RemoveVirtualWnd(L"page"));
  EXPECT_FALSE(frame.RemoveVirtualWnd(L"page"));
}

}  // namespace
