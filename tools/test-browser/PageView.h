// The browser's child window: shows the current page (double-buffered), scrolls it, and
// turns clicks and keys into what a page does: a link click, focus on a field, typing into
// it, Tab between fields, Enter or a submit button submitting the form. What leaves the page
// (navigating, submitting, the context menu) goes to the host, the browser object. The
// window also carries the browser's loading results and timers, so every event the browser
// fires comes from this window's messages on the thread that created it.
#pragma once

#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "tools/test-browser/Page.h"
#include "tools/test-browser/PageLayout.h"
#include "tools/test-browser/PageRenderer.h"
#include "tools/test-browser/PageViewHost.h"

namespace testbrowser {

class CFetchMailbox;

class CPageView {
 public:
  static constexpr UINT kFetchMessage = WM_APP + 10;
  static constexpr UINT kPostedMessage = WM_APP + 11;
  static constexpr UINT_PTR kMarqueeTimer = 1;
  static constexpr UINT kMarqueeInterval = 40;
  static constexpr UINT_PTR kFirstHostTimer = 100;  // the host's timers use ids from here
  static constexpr int kLineScroll = 40;

  explicit CPageView(IPageViewHost* host);
  ~CPageView();
  CPageView(const CPageView&) = delete;
  CPageView& operator=(const CPageView&) = delete;

  static const wchar_t* ClassName();
  bool Create(HWND parent, const RECT& rc);
  void Destroy();
  HWND Window() const { return m_hwnd; }
  // Where fetches started for this window deliver; null while there is no window.
  const std::shared_ptr<CFetchMailbox>& Mailbox() const { return m_mailbox; }
  void Move(const RECT& rc);

  void SetPage(std::shared_ptr<TPage> page);
  const std::shared_ptr<TPage>& Page() const { return m_page; }
  void SetFramePage(int frame, std::shared_ptr<TPage> page);
  void ClearFrames();
  // DOCHOSTUIFLAG_NO3DBORDER and DOCHOSTUIFLAG_SCROLL_NO from the host.
  void SetHostFlags(bool noBorder, bool noScroll);
  // The body's settings or the page's text changed: lay out and draw again.
  void Refresh();
  // Draws the page as it shows now into any DC (IViewObject::Draw, WM_PRINTCLIENT).
  void PaintTo(HDC dc, const RECT& bounds);
  // Tab between fields when the host's message loop offers keys first; true if used.
  bool TranslateKey(const MSG& msg);
  // The optical zoom in percent (100: none): the page is laid out for the window's width
  // divided by it and shown enlarged (or shrunk) by it; scrolling happens in the window's
  // pixels, clicks land where the enlarged page shows an item.
  void SetZoom(int percent);
  int Zoom() const { return m_zoom; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool IsInputMessage(UINT message) const;
  void Layout();
  TViewGeometry CurrentGeometry() const;
  void Paint(HDC dc);
  void ScrollTo(int scroll);
  // The laid-out page's height in the window's pixels.
  int ShownHeight() const { return ZoomedLength(m_layout.height, m_zoom); }
  void OnLeftButtonDown(POINT pt);
  void OnChar(wchar_t c);
  void MoveFocus(bool backwards);
  int FocusedBox() const;
  TPageItem* FocusedItem() const;
  void UpdateMarqueeTimer();

  IPageViewHost* m_host;
  HWND m_hwnd = nullptr;
  std::shared_ptr<CFetchMailbox> m_mailbox;
  CPageRenderer m_renderer;
  std::shared_ptr<TPage> m_page;
  std::vector<std::shared_ptr<TPage>> m_frames;
  TLayout m_layout;
  TViewGeometry m_geometry;  // with m_layout, valid while m_layoutValid
  bool m_layoutValid = false;
  bool m_noBorder = false;
  bool m_noScroll = false;
  int m_scroll = 0;  // in the window's pixels
  int m_zoom = 100;
  std::pair<int, int> m_focus{-1, -1};  // block and item of the focused field or button
  int m_marqueeOffset = 0;
  bool m_draggingThumb = false;
  int m_dragStartY = 0;
  int m_dragStartScroll = 0;
};

}  // namespace testbrowser
