// Control events and notifications, their type and flag values, and the small
// interfaces through which windows plug into the paint manager and the builder.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"

namespace SkinUI {

// Event types; the *_BEGIN and *_END values only bound the key and mouse ranges.
enum EventTypeUI {
  EVENT_FIRST = 1,
  EVENT_KEY_BEGIN,
  EVENT_KEYDOWN,
  EVENT_KEYUP,
  EVENT_CHAR,
  EVENT_SYSKEY,
  EVENT_KEY_END,
  EVENT_MOUSE_BEGIN,
  EVENT_MOUSEMOVE,
  EVENT_MOUSELEAVE,
  EVENT_MOUSEENTER,
  EVENT_MOUSEHOVER,
  EVENT_BUTTONDOWN,
  EVENT_BUTTONUP,
  EVENT_RBUTTONDOWN,
  EVENT_DBLCLICK,
  EVENT_CONTEXTMENU,
  EVENT_SCROLLWHEEL,
  EVENT_MOUSE_END,
  EVENT_KILLFOCUS,
  EVENT_SETFOCUS,
  EVENT_WINDOWSIZE,
  EVENT_SETCURSOR,
  EVENT_TIMER,
  EVENT_NOTIFY,
  EVENT_COMMAND,
  EVENT_LAST,
};

// The mouse events lie strictly between the two mouse markers.
inline bool IsMouseEventType(int type) {
  return type > EVENT_MOUSE_BEGIN && type < EVENT_MOUSE_END;
}

// Search flags of FindControl.
enum : UINT {
  FIND_ALL = 0x00000000,
  FIND_VISIBLE = 0x00000001,
  FIND_ENABLED = 0x00000002,
  FIND_HITTEST = 0x00000004,
  FIND_TOP_FIRST = 0x00000008,
  FIND_ME_FIRST = 0x80000000,
};

// Control state bits (a button's state word).
enum : UINT {
  STATE_FOCUSED = 0x00000001,
  STATE_SELECTED = 0x00000002,
  STATE_DISABLED = 0x00000004,
  STATE_HOT = 0x00000008,
  STATE_PUSHED = 0x00000010,
  STATE_CAPTURED = 0x00000040,
};

// Control flags answered by GetControlFlags.
enum : UINT {
  CTRLFLAG_TABSTOP = 0x00000001,
  CTRLFLAG_SETCURSOR = 0x00000002,
};

// One control event, built on the stack by the paint manager.
// wParam and lParam are pointer-sized: some events carry a control pointer in them.
struct TEventUI {
  int type;
  CControlUI* sender;
  DWORD timestamp;
  POINT mousePos;
  WCHAR key;
  WORD keyState;
  WPARAM wParam;
  LPARAM lParam;
};

// One notification, delivered to every registered notifier.
struct TNotifyUI {
  CSkinString type;
  CSkinString virtualWnd;
  CControlUI* sender;
  DWORD timestamp;
  POINT mousePos;
  WPARAM wParam;
  LPARAM lParam;
};

// Callback of FindControl: answers a control to stop the search, null to go on.
typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

class INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;
};

class IMessageFilterUI {
 public:
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

class ITranslateAccelerator {
 public:
  // S_OK (0) means the message was translated and is consumed.
  virtual LRESULT TranslateAcceleratorW(MSG* pMsg) = 0;
};

class IDialogBuilderCallback {
 public:
  // A control for a tag neither the builder's table nor a plug-in makes, or null.
  virtual CControlUI* CreateControl(LPCWSTR pstrClass) = 0;
  // Asked for every control the builder has made for an element, whoever made it, before
  // the control gets its children, its attributes or a manager: answers the control to
  // build in its place. Answering the one given keeps it; answering another hands the
  // given one back to the builder, which deletes it; null skips the element with
  // everything inside it. A tool that must not run what a skin names (an ActiveX object
  // is a library or a COM class of the document's choosing) decides it here, on the
  // control itself, whatever tag, spelling or included document it came from.
  virtual CControlUI* ReviewControl(LPCWSTR /*pstrClass*/, CControlUI* pControl) {
    return pControl;
  }
};

class IContainerUI {
 public:
  virtual CControlUI* GetItemAt(int iIndex) const = 0;
  virtual int GetItemIndex(CControlUI* pControl) const = 0;
  virtual bool SetItemIndex(CControlUI* pControl, int iIndex) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CControlUI* pControl) = 0;
  virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
  virtual bool Remove(CControlUI* pControl) = 0;
  virtual bool RemoveAt(int iIndex) = 0;
  virtual void RemoveAll() = 0;
};

}  // namespace SkinUI
