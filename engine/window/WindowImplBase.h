// The base of every skinned frame: a native window with one paint manager whose control tree
// is built from a skin document when the window is created. The skin draws the whole window
// (no native caption or border); the skin's caption area drags the window, its resize border
// sizes it, its corners can be rounded; the standard title-bar buttons ("closebtn",
// "minbtn", "maxbtn", "restorebtn") become window commands; Enter and Escape reach
// ResponseDefaultKeyEvent. Notifications of the controls arrive through the class's
// notification map (NotifyPump.h).
//
// Life of a frame:
//
//   state        | window   | paint manager                 | reached by
//   -------------+----------+-------------------------------+-----------------------------
//   constructed  | none     | exists, not attached          | the constructor
//   created      | exists   | attached, tree built, frame   | WM_CREATE (OnCreate), then
//                |          | registered as pre-message     | InitWindow; the first paint
//                |          | filter and notifier           | lays out and sends "windowinit"
//   running      | exists   | gets what the frame leaves    | HandleMessage
//   ending       | children | hears WM_DESTROY even when    | WM_DESTROY (OnDestroy first);
//                | still up | the frame handled it: hosted  | then the child windows go
//                |          | objects are closed now        |
//   finished     | gone     | forgets the frame; the tree   | WM_NCDESTROY (OnFinalMessage);
//                |          | goes with the manager         | derived frames delete themselves
//
// A derived frame names its window class, skin folder and skin document, and usually
// overrides InitWindow, OnFinalMessage (to delete itself) and OnClick or its own map.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/core/UIEvents.h"
#include "engine/window/NotifyPump.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowWnd.h"

namespace SkinUI {

// Where a frame's skin files come from.
enum SKIN_RESOURCETYPE {
  SKIN_RESTYPE_FILE = 1,         // the resource folder
  SKIN_RESTYPE_ZIP = 2,          // a ZIP file in the resource folder (GetZIPFileName)
  SKIN_RESTYPE_RESOURCE = 3,     // the document is resource "xml"/<number of GetSkinDocument>
  SKIN_RESTYPE_ZIPRESOURCE = 4,  // the archive resource "ZIPRES"/GetResourceID, in memory
};

class SKINUI_API WindowImplBase : public CWindowWnd,
                                  public CNotifyPump,
                                  public INotifyUI,
                                  public IMessageFilterUI,
                                  public IDialogBuilderCallback {
 public:
  WindowImplBase();
  WindowImplBase(const WindowImplBase&) = delete;
  WindowImplBase& operator=(const WindowImplBase&) = delete;

  // ---- CWindowWnd
  UINT GetClassStyle() const override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

  // ---- the frame's own virtual operations, in table order
  virtual ~WindowImplBase();
  virtual void InitWindow();
  virtual void OnClick(TNotifyUI& msg);
  virtual CSkinString GetSkinDirectory() = 0;
  virtual CSkinString GetSkinDocument() = 0;
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);
  virtual SKIN_RESOURCETYPE GetResourceType() const;
  virtual CSkinString GetZIPFileName() const;
  virtual UINT32 GetResourceID() const;

  // Message handlers: `bHandled` arrives true; a handler that wants the message to go on to
  // the paint manager and the default procedure sets it to false.
  virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // No message is routed here; kept for frames that call it themselves.
  virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnErasebkgnd(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LONG GetStyle();
  // WM_DPICHANGED (the window went to a monitor of another scale, or the scale of its
  // monitor changed): the paint manager takes the new scale, which remakes fonts and
  // pictures and lays the tree out anew, and the window takes the rectangle the system
  // suggests. Declared last, after the table of the frame's other operations.
  virtual LRESULT OnDpiChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  // ---- INotifyUI, IMessageFilterUI, IDialogBuilderCallback
  void Notify(TNotifyUI& msg) override;
  // Enter and Escape go to ResponseDefaultKeyEvent; the key is never consumed here.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  CControlUI* CreateControl(LPCWSTR pstrClass) override;

  // The display scale the frame is drawn at (its paint manager's).
  const CDpiScale& GetScale() const { return paintManager.GetScale(); }
  CPaintManagerUI* GetPaintManager() { return &paintManager; }

  // The process's copy of the skin archive resource, made by the first frame that needs it
  // and kept for the rest of the process (the paint manager reads it in place).
  static LPBYTE m_lpResourceZIPBuffer;
  static DWORD m_dwResourceZIPSize;

  // A frame whose skin cannot be built ends the process: the box "加载资源文件失败", then
  // exit code 1. The handler runs first, so that whatever other processes see of this one
  // (a single-instance guard above all) is let go before the box holds the process on the
  // screen. One handler for the process; null removes it.
  typedef void(CALLBACK* SkinFailureHandler)(void* context);
  static void SetSkinFailureHandler(SkinFailureHandler handler, void* context);

 protected:
  CPaintManagerUI paintManager;

  // Declared after the frame's own virtual operations so that they keep their table order.
  SKIN_DECLARE_MESSAGE_MAP(WindowImplBase)

 protected:
  // False by default: a frame whose archive resource is missing or empty stays a window
  // without a skin. A frame that is nothing without its skin answers true, and then ends
  // the process as for a skin that does not build.
  virtual bool NeedsSkinArchive() const;

 private:
  // Points the resource settings at the frame's skin; false when its archive resource is
  // missing or empty (the frame then stays without a skin, unless NeedsSkinArchive).
  bool SetUpSkinResources();
  CControlUI* BuildSkin();
  [[noreturn]] static void EndWithSkinFailure();
  // Rounds the window's corners by the skin's round corner at the window's scale.
  void UpdateRoundCorners();
};

}  // namespace SkinUI
