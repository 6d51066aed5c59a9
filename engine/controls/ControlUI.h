// The base of every windowless control: identity, geometry and size limits, visibility and
// input flags, colours, background image and borders, tooltip, shortcut and user data; the
// base attributes of skin markup; the layout and repaint requests that keep the tree up to
// date; the fixed paint order; the events every control handles alike.
//
// A control belongs to one paint manager and at most one parent container, which owns it.
// The delegate lists let code hook a single control without deriving from it.
#pragma once

#include "engine/core/DpiScale.h"
#include "engine/core/EventSource.h"
#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/core/UIEvents.h"

namespace SkinUI {

// Relative positioning of a floating control: how far it moves and grows, in percent of
// the change of its parent's size since the previous layout.
struct TRelativePosUI {
  bool bRelative;
  SIZE szParent;  // the parent's size at the last layout
  int nMoveXPercent;
  int nMoveYPercent;
  int nZoomXPercent;
  int nZoomYPercent;
};

class SKINUI_API CControlUI {
 public:
  CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // ---- virtual operations, in table order
  virtual ~CControlUI();
  virtual CSkinString GetName() const;
  virtual void SetName(LPCWSTR pstrName);
  virtual LPCWSTR GetClass() const;
  virtual LPVOID GetInterface(LPCWSTR pstrName);
  virtual UINT GetControlFlags() const;
  virtual bool Activate();
  virtual CPaintManagerUI* GetManager() const;
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
  virtual CControlUI* GetParent() const;
  virtual CSkinString GetText() const;
  virtual void SetText(LPCWSTR pstrText);
  virtual const RECT& GetPos() const;
  virtual void SetPos(RECT rc);
  virtual int GetWidth() const;
  virtual int GetHeight() const;
  virtual int GetX() const;
  virtual int GetY() const;
  virtual RECT GetPadding() const;
  virtual void SetPadding(RECT rcPadding);
  virtual SIZE GetFixedXY() const;
  virtual void SetFixedXY(SIZE szXY);
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  virtual void SetRelativePos(SIZE szMove, SIZE szZoom);
  virtual void SetRelativeParentSize(SIZE sz);
  virtual TRelativePosUI GetRelativePos() const;
  virtual bool IsRelativePos() const;
  virtual CSkinString GetToolTip() const;
  virtual void SetToolTip(LPCWSTR pstrText);
  virtual void SetToolTipWidth(int nWidth);
  virtual int GetToolTipWidth() const;
  virtual WCHAR GetShortcut() const;
  virtual void SetShortcut(WCHAR ch);
  virtual bool IsContextMenuUsed() const;
  virtual void SetContextMenuUsed(bool bMenuUsed);
  virtual const CSkinString& GetUserData();
  virtual void SetUserData(LPCWSTR pstrText);
  virtual UINT_PTR GetTag() const;
  virtual void SetTag(UINT_PTR pTag);
  virtual bool IsVisible() const;
  virtual void SetVisible(bool bVisible = true);
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool bEnable = true);
  virtual bool IsMouseEnabled() const;
  virtual void SetMouseEnabled(bool bEnable = true);
  virtual bool IsKeyboardEnabled() const;
  virtual void SetKeyboardEnabled(bool bEnable = true);
  virtual bool IsFocused() const;
  virtual void SetFocus();
  virtual bool IsFloat() const;
  virtual void SetFloat(bool bFloat = true);
  virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);
  virtual void Init();
  virtual void DoInit();
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);
  virtual void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue);
  virtual SIZE EstimateSize(SIZE szAvailable);
  virtual void DoPaint(HDC hDC, const RECT& rcPaint);
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  virtual void PaintBorder(HDC hDC);
  virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

  // ---- non-virtual operations
  // The display scale of the control's window (100 % without a paint manager). Sizes,
  // places, paddings, borders and limits are kept in 96-DPI units as the skin gives them;
  // the item rectangle, and what the control answers from EstimateSize, are device pixels.
  const CDpiScale& GetScale() const;
  // Applies name="value" pairs separated by single spaces; answers the control.
  CControlUI* ApplyAttributeList(LPCWSTR pstrList);
  // Draws an image description into the item rectangle, clipped to the paint rectangle.
  bool DrawImage(HDC hDC, LPCWSTR pStrImage, LPCWSTR pStrModify = nullptr);
  DWORD GetAdjustColor(DWORD dwColor);
  void Invalidate();
  bool IsUpdateNeeded() const;
  void NeedUpdate();
  void NeedParentUpdate();
  CSkinString GetVirtualWnd() const;
  void SetVirtualWnd(LPCWSTR pstrValue);

  DWORD GetBkColor() const;
  void SetBkColor(DWORD dwBackColor);
  DWORD GetBkColor2() const;
  void SetBkColor2(DWORD dwBackColor);
  DWORD GetBkColor3() const;
  void SetBkColor3(DWORD dwBackColor);
  LPCWSTR GetBkImage();
  void SetBkImage(LPCWSTR pStrImage);
  DWORD GetBorderColor() const;
  void SetBorderColor(DWORD dwBorderColor);
  DWORD GetFocusBorderColor() const;
  void SetFocusBorderColor(DWORD dwBorderColor);
  bool IsColorHSL() const;
  void SetColorHSL(bool bColorHSL);
  int GetBorderSize() const;
  void SetBorderSize(int nSize);
  void SetBorderSize(RECT rc);
  int GetLeftBorderSize() const;
  void SetLeftBorderSize(int nSize);
  int GetTopBorderSize() const;
  void SetTopBorderSize(int nSize);
  int GetRightBorderSize() const;
  void SetRightBorderSize(int nSize);
  int GetBottomBorderSize() const;
  void SetBottomBorderSize(int nSize);
  int GetBorderStyle() const;
  void SetBorderStyle(int nStyle);
  SIZE GetBorderRound() const;
  void SetBorderRound(SIZE cxyRound);

  CEventSource onInit;
  CEventSource onDestroy;
  CEventSource onSize;
  CEventSource onEvent;
  CEventSource onNotify;

 protected:
  // Set-focus and kill-focus set and clear the focused flag, nothing more; true when the
  // event was one of the two.
  bool TrackFocus(const TEventUI& event);
  // With the mouse disabled, a mouse event goes on to the parent, or to the base handling
  // when there is none; true when the event was such a one.
  bool ForwardDisabledMouseEvent(TEventUI& event);

  CPaintManagerUI* manager;
  CControlUI* parent;
  CSkinString virtualWnd;
  CSkinString name;
  bool updateNeeded;
  bool contextMenuUsed;
  RECT itemRect;
  RECT padding;
  SIZE fixedXY;         // floating: offset from the parent's left/top (>= 0) or right/bottom
  SIZE fixedSize;    // 0 means not fixed
  SIZE minSize;
  SIZE maxSize;
  bool visible;
  bool internVisible;
  bool enabled;
  bool mouseEnabled;
  bool keyboardEnabled;
  bool focused;
  bool floating;
  bool inSetPos;     // inside onSize; keeps the delegates from re-entering it
  TRelativePosUI relativePos;
  CSkinString text;
  CSkinString toolTip;
  WCHAR shortcut;
  CSkinString userData;
  UINT_PTR tag;
  DWORD backColor;
  DWORD backColor2;
  DWORD backColor3;
  CSkinString bkImage;
  CSkinString foreImage;
  DWORD borderColor;
  DWORD focusBorderColor;
  bool colorHSL;
  int borderSize;
  int borderStyle;
  int tooltipWidth;
  SIZE borderRound;
  RECT paintRect;      // the part of the item rectangle painted in the current pass
  RECT borderSizes;  // per-side border widths

 private:
  // A changed size or place re-lays out the control itself when it floats, else its parent.
  void NeedLayoutUpdate();
};

}  // namespace SkinUI
