// Notification maps: a static table per class that sends a notification (by its type and,
// optionally, the sender's name) to a member function, searched from the object's own class
// up the chain of base classes; and the registration of "virtual windows", other pumps that
// take the notifications of controls carrying their name.
//
// How a class gets a map:
//
//   // MyFrame.h
//   class CMyFrame : public WindowImplBase {
//     SKIN_DECLARE_MESSAGE_MAP(CMyFrame)
//    public:
//     ...
//    private:
//     void OnOkClick(TNotifyUI& msg);
//     void OnSelect(TNotifyUI& msg);
//   };
//
//   // MyFrame.cpp
//   SKIN_BEGIN_MESSAGE_MAP(CMyFrame, WindowImplBase)
//     SKIN_ON_CLICK_CTRNAME(L"okbtn", OnOkClick)
//     SKIN_ON_MSGTYPE(L"itemselect", OnSelect)
//   SKIN_END_MESSAGE_MAP()
//
// Every handler is stored as a pointer to a member function of CNotifyPump, converted from
// a pointer to a member of the declaring class with static_cast. The conversion and the call
// through the converted pointer are well defined because:
//   - static_cast from "member of Derived" to "member of CNotifyPump" compiles only when
//     CNotifyPump is an unambiguous, non-virtual base of Derived (one inheritance path); the
//     member pointer then carries the this-adjustment between the two, so a frame whose
//     CNotifyPump part does not sit at offset 0 (WindowImplBase) is called correctly;
//   - the handler's signature must match the entry's form exactly, or static_cast fails to
//     compile: a wrong handler is a build error, never a wrong call;
//   - a pump dispatches only the maps reached from its own GetMessageMap, that is the maps of
//     its dynamic class and of that class's bases (SKIN_BEGIN_MESSAGE_MAP checks that the
//     named base really is a base), so the object always has the member that is called;
//   - a pointer to a virtual member function dispatches virtually through the converted
//     pointer as well (WindowImplBase's "click" entry reaches a derived OnClick).
// The (WPARAM, LPARAM) form is the other member of the entry's handler union; the entry's
// signature tells which member is set, and only that one is read.
#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/core/StdStringPtrMap.h"
#include "engine/core/UIEvents.h"

namespace SkinUI {

class CNotifyPump;

// The stored form of every handler, and the handler of MSGMAP_SIG_NOTIFY.
typedef void (CNotifyPump::*SKIN_PMSG)(TNotifyUI& msg);
// The handler of MSGMAP_SIG_WPARAM_LPARAM: the notification's wParam and lParam.
typedef void (CNotifyPump::*SKIN_PMSG_PARAMS)(WPARAM wParam, LPARAM lParam);

enum : UINT32 {
  MSGMAP_SIG_END = 0,
  MSGMAP_SIG_WPARAM_LPARAM = 1,
  MSGMAP_SIG_NOTIFY = 2,
};

// An entry's handler in the form its signature names. Made from either pointer type, so
// that a table entry stays one brace-enclosed line.
union SKIN_MSGMAP_HANDLER {
  constexpr SKIN_MSGMAP_HANDLER(std::nullptr_t) : notify(nullptr) {}
  constexpr SKIN_MSGMAP_HANDLER(SKIN_PMSG handler) : notify(handler) {}
  constexpr SKIN_MSGMAP_HANDLER(SKIN_PMSG_PARAMS handler) : params(handler) {}

  SKIN_PMSG notify;         // MSGMAP_SIG_NOTIFY
  SKIN_PMSG_PARAMS params;  // MSGMAP_SIG_WPARAM_LPARAM
};

struct SKIN_MSGMAP_ENTRY {
  CSkinString msgType;          // compared exactly with the notification's type
  CSkinString ctrlName;         // the sender's name; empty: any sender
  UINT32 signature;             // MSGMAP_SIG_END marks the end of the table
  SKIN_MSGMAP_HANDLER handler;  // null in the end entry
};

struct SKIN_MSGMAP {
  const SKIN_MSGMAP* (*getBaseMap)();  // the base class's map; null answered at the end
  const SKIN_MSGMAP_ENTRY* entries;
};

class SKINUI_API CNotifyPump {
 public:
  CNotifyPump() = default;
  CNotifyPump(const CNotifyPump&) = delete;
  CNotifyPump& operator=(const CNotifyPump&) = delete;

  // Virtual windows: notifications whose virtual window name equals `name` (ignoring case)
  // go to `pump` first. The pump is not owned.
  bool AddVirtualWnd(LPCWSTR name, CNotifyPump* pump);
  bool RemoveVirtualWnd(LPCWSTR name);

  void NotifyPump(TNotifyUI& msg);
  // Looks the notification up in this object's maps, most derived first, and calls the
  // handler found; false when no map has an entry for it.
  bool LoopDispatch(TNotifyUI& msg);

  static const SKIN_MSGMAP messageMap;
  static const SKIN_MSGMAP* _GetBaseMessageMap();
  virtual const SKIN_MSGMAP* GetMessageMap() const;

 protected:
  // Not virtual: pumps are deleted through their own classes, never through this base.
  ~CNotifyPump() = default;

 private:
  static const SKIN_MSGMAP_ENTRY _messageEntries[];

  CStdStringPtrMap virtualWndMap;  // name -> CNotifyPump*
};

}  // namespace SkinUI

// Declares the map of `theClass`, inside its class body. The map's members are public; the
// declarations that follow the macro are private until the next access specifier.
#define SKIN_DECLARE_MESSAGE_MAP(theClass)                            \
 public:                                                              \
  typedef theClass SkinMapClass;                                      \
  static const SkinUI::SKIN_MSGMAP messageMap;                        \
  static const SkinUI::SKIN_MSGMAP* _GetBaseMessageMap();             \
  const SkinUI::SKIN_MSGMAP* GetMessageMap() const override;          \
                                                                      \
 private:                                                             \
  static const SkinUI::SKIN_MSGMAP_ENTRY _messageEntries[];

// Defines the map of `theClass`, whose lookup continues with the map of `baseClass`, at
// namespace scope of a source file. Entries follow, then SKIN_END_MESSAGE_MAP().
#define SKIN_BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  static_assert(std::is_base_of<baseClass, theClass>::value &&                           \
                    !std::is_same<baseClass, theClass>::value,                          \
                "the map's base class must be a base of the class");                     \
  const SkinUI::SKIN_MSGMAP* theClass::_GetBaseMessageMap() { return &baseClass::messageMap; } \
  const SkinUI::SKIN_MSGMAP theClass::messageMap = {&theClass::_GetBaseMessageMap,       \
                                                    &theClass::_messageEntries[0]};      \
  const SkinUI::SKIN_MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; } \
  const SkinUI::SKIN_MSGMAP_ENTRY theClass::_messageEntries[] = {

// A notification of `msgType` from any control: memberFxn(TNotifyUI&).
#define SKIN_ON_MSGTYPE(msgType, memberFxn) \
  SKIN_ON_MSGTYPE_CTRNAME(msgType, L"", memberFxn)

// A notification of `msgType` from the control named `ctrlName`: memberFxn(TNotifyUI&).
#define SKIN_ON_MSGTYPE_CTRNAME(msgType, ctrlName, memberFxn)     \
  {msgType, ctrlName, SkinUI::MSGMAP_SIG_NOTIFY,                  \
   static_cast<SkinUI::SKIN_PMSG>(&SkinMapClass::memberFxn)},

// A "click" from the control named `ctrlName`: memberFxn(TNotifyUI&).
#define SKIN_ON_CLICK_CTRNAME(ctrlName, memberFxn) \
  SKIN_ON_MSGTYPE_CTRNAME(L"click", ctrlName, memberFxn)

// A notification of `msgType` from the control named `ctrlName` (empty: any control),
// passed on as its two parameters: memberFxn(WPARAM, LPARAM).
#define SKIN_ON_MSGTYPE_PARAMS(msgType, ctrlName, memberFxn)               \
  {msgType, ctrlName, SkinUI::MSGMAP_SIG_WPARAM_LPARAM,                    \
   static_cast<SkinUI::SKIN_PMSG_PARAMS>(&SkinMapClass::memberFxn)},

#define SKIN_END_MESSAGE_MAP() \
  {L"", L"", SkinUI::MSGMAP_SIG_END, nullptr}};
