// A control holding an ordered list of children that it owns, lays out inside its inset,
// paints with clipping and searches; optionally with scroll bars. The plain container
// gives every child the whole inner rectangle; the box layouts derive from it.
#pragma once

#include "engine/controls/ControlUI.h"
#include "engine/core/StdPtrArray.h"

namespace SkinUI {

class CScrollBarUI;

class SKINUI_API CContainerUI : public CControlUI, public IContainerUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;

  // ---- IContainerUI
  CControlUI* GetItemAt(int iIndex) const override;
  int GetItemIndex(CControlUI* pControl) const override;
  bool SetItemIndex(CControlUI* pControl, int iIndex) override;
  int GetCount() const override;
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  bool Remove(CControlUI* pControl) override;
  bool RemoveAt(int iIndex) override;
  void RemoveAll() override;

  void DoEvent(TEventUI& event) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void SetMouseEnabled(bool bEnable = true) override;

  // ---- virtual operations added by the container, in table order
  virtual RECT GetInset() const;
  virtual void SetInset(RECT rcInset);
  virtual int GetChildPadding() const;
  virtual void SetChildPadding(int iPadding);
  virtual bool IsAutoDestroy() const;
  virtual void SetAutoDestroy(bool bAuto);
  virtual bool IsDelayedDestroy() const;
  virtual void SetDelayedDestroy(bool bDelayed);
  virtual bool IsMouseChildEnabled() const;
  virtual void SetMouseChildEnabled(bool bEnable = true);
  virtual int FindSelectable(int iIndex, bool bForward = true) const;
  virtual SIZE GetScrollPos() const;
  virtual SIZE GetScrollRange() const;
  virtual void SetScrollPos(SIZE szPos);
  virtual void LineUp();
  virtual void LineDown();
  virtual void PageUp();
  virtual void PageDown();
  virtual void HomeUp();
  virtual void EndDown();
  virtual void LineLeft();
  virtual void LineRight();
  virtual void PageLeft();
  virtual void PageRight();
  virtual void HomeLeft();
  virtual void EndRight();
  virtual void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false);
  virtual CScrollBarUI* GetVerticalScrollBar() const;
  virtual CScrollBarUI* GetHorizontalScrollBar() const;
  virtual void SetFloatPos(int iIndex);
  virtual void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);

  void SetPos(RECT rc) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;
  CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;

  // ---- descendants by name (-1 or the empty text, and false, when there is none)
  CControlUI* FindSubControl(LPCWSTR pstrSubControlName);
  CSkinString GetSubControlText(LPCWSTR pstrSubControlName);
  bool SetSubControlText(LPCWSTR pstrSubControlName, LPCWSTR pstrText);
  int GetSubControlFixedHeight(LPCWSTR pstrSubControlName);
  bool SetSubControlFixedHeight(LPCWSTR pstrSubControlName, int cy);
  int GetSubControlFixedWdith(LPCWSTR pstrSubControlName);
  bool SetSubControlFixedWdith(LPCWSTR pstrSubControlName, int cx);
  CSkinString GetSubControlUserData(LPCWSTR pstrSubControlName);
  bool SetSubControlUserData(LPCWSTR pstrSubControlName, LPCWSTR pstrText);

 protected:
  // The item rectangle less the inset.
  RECT GetInsetRect() const;
  // The inset rectangle less the strips of the scroll bars that are shown.
  RECT GetInnerRect() const;
  // Deletes a removed child at once, or through the paint manager when deletion is
  // deferred; nothing when the container does not destroy its children.
  void DestroyChild(CControlUI* pControl);

  CStdPtrArray items;
  RECT inset;
  int childPadding;
  bool autoDestroy;
  bool delayedDestroy;
  bool mouseChildEnabled;
  bool scrollProcess;  // set during the one re-layout after the vertical bar is shown
  CScrollBarUI* verticalScrollBar;
  CScrollBarUI* horizontalScrollBar;

 private:
  // The scrolling steps: a line is the default font's height and 8 (8 without a window); a
  // page is the item's extent less the inset and the other axis's shown scroll bar.
  int GetLineHeight() const;
  int GetLineWidth() const;
  int GetPageHeight() const;
  int GetPageWidth() const;
};

}  // namespace SkinUI
