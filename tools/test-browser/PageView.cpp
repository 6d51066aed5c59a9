/*
 * Runs the child window that shows a page and turns its input into scrolling, focus changes,
 * typing and calls to the host. Messages enter at WindowProc, which holds the host while input is
 * handled, and go on to HandleMessage and its helpers. A new page, size, zoom or host flag only
 * marks the layout as stale; Layout rebuilds geometry and boxes together when painting or input
 * next needs them. The focus is kept as block and item, not as a box index, so it outlasts a new
 * layout. The window and the fetch mailbox exist from Create to Destroy, while page, zoom and
 * flags can be set without them.
 */
#include "tools/test-browser/PageView.h"

#include <windowsx.h>

#include <algorithm>

#include "tools/test-browser/FetchMailbox.h"
#include "tools/test-browser/HttpFetch.h"
#include "tools/test-browser/LiveCount.h"

namespace testbrowser {

namespace {

const wchar_t kClassName[] = L"TestBrowserView";
// In UTF-16 units, so a character outside the basic plane counts twice.
const size_t kMaxFieldLength = 1024;

// Links are left out: they react to a click, but Tab passes them by.
bool IsFocusable(TItemKind kind) {
  return kind == TItemKind::kTextField || kind == TItemKind::kPasswordField || kind == TItemKind::kSubmit ||
         kind == TItemKind::kButton;
}

bool IsTextInput(TItemKind kind) { return kind == TItemKind::kTextField || kind == TItemKind::kPasswordField; }

bool Contains(const RECT& rc, POINT pt) { return ::PtInRect(&rc, pt) != FALSE; }

// Nonzero means the class can be used. A later view finds it registered already, and registering
// the same name again would fail.
ATOM RegisterViewClass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExW(ModuleInstance(), kClassName, &wc)) return 1;
  wc.cbSize = sizeof wc;
  // With this style the second of two quick clicks arrives as WM_LBUTTONDBLCLK, which
  // HandleMessage treats like any other press.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;  // replaced per window when it is created
  wc.hInstance = ModuleInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return ::RegisterClassExW(&wc);
}

// Double buffer: everything is drawn into a bitmap the size of the window, then copied.
class CBackBuffer {
 public:
  CBackBuffer(HDC target, int width, int height)
      : m_dc(::CreateCompatibleDC(target)), m_bitmap(::CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1))),
        m_previous(::SelectObject(m_dc, m_bitmap)) {}
  // The bitmap has to leave the DC before it can be deleted.
  ~CBackBuffer() {
    ::SelectObject(m_dc, m_previous);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  CBackBuffer(const CBackBuffer&) = delete;
  CBackBuffer& operator=(const CBackBuffer&) = delete;
  HDC DC() const { return m_dc; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_previous;
};

}  // namespace

const wchar_t* CPageView::ClassName() { return kClassName; }

// Starts with an empty page, as SetPage puts one in for null, so the other methods use m_page
// without a null test.
CPageView::CPageView(IPageViewHost* host) : m_host(host), m_page(std::make_shared<TPage>()) {}

CPageView::~CPageView() { Destroy(); }

bool CPageView::Create(HWND parent, const RECT& rc) {
  if (m_hwnd != nullptr) return true;
  if (!RegisterViewClass()) return false;
  m_hwnd = ::CreateWindowExW(0, kClassName, L"TestBrowser", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS |
                                 WS_TABSTOP,
                             rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, nullptr, ModuleInstance(),
                             nullptr);
  // Messages sent during creation went to DefWindowProc. The view's pointer is stored before the
  // procedure is replaced, so the first message to reach WindowProc finds it.
  if (m_hwnd == nullptr) return false;
  ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPageView::WindowProc));
  m_mailbox = std::make_shared<CFetchMailbox>(m_hwnd, kFetchMessage);
  m_layoutValid = false;
  // A page with a marquee may have been set before there was a window to own the timer.
  UpdateMarqueeTimer();
  return true;
}

// m_hwnd is cleared first: a nested call then returns at once, and WindowProc passes what still
// arrives during destruction to DefWindowProc and not to this view.
void CPageView::Destroy() {
  if (m_hwnd == nullptr) return;
  HWND hwnd = m_hwnd;
  m_hwnd = nullptr;
  // Fetches share the mailbox and may outlast the window, so it is closed before this view gives
  // up its own reference.
  m_mailbox->Close();
  m_mailbox.reset();
  MSG msg;
  // Throws away messages still queued for the window, from kFetchMessage up to kPostedMessage; the
  // range needs the two in that order.
  while (::PeekMessageW(&msg, hwnd, kFetchMessage, kPostedMessage, PM_REMOVE)) {
  }
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  ::DestroyWindow(hwnd);
}

void CPageView::Move(const RECT& rc) {
  if (m_hwnd == nullptr) return;
  ::MoveWindow(m_hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// Null stands for an empty page. Frames, scroll, focus and marquee start anew, while zoom and host
// flags belong to the view and stay.
void CPageView::SetPage(std::shared_ptr<TPage> page) {
  m_page = page ? std::move(page) : std::make_shared<TPage>();
  m_frames.clear();
  m_scroll = 0;
  m_focus = {-1, -1};
  m_marqueeOffset = 0;
  Refresh();
  UpdateMarqueeTimer();
}

// Frames may arrive in any order; the gaps hold null until theirs comes. A repaint is enough,
// because the frame's page is laid out when it is drawn and not in m_layout.
void CPageView::SetFramePage(int frame, std::shared_ptr<TPage> page) {
  if (frame < 0 || frame > 4096) return;
  if (m_frames.size() <= static_cast<size_t>(frame)) m_frames.resize(frame + 1);
  m_frames[frame] = std::move(page);
  if (m_hwnd != nullptr) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CPageView::ClearFrames() { m_frames.clear(); }

void CPageView::SetHostFlags(bool noBorder, bool noScroll) {
  if (noBorder == m_noBorder && noScroll == m_noScroll) return;
  m_noBorder = noBorder;
  m_noScroll = noScroll;
  Refresh();
}

// m_scroll is in window pixels and has to change with the zoom: 300 at 150 % is 200 on the page
// and becomes 400 at 200 %. Layout later brings it into range.
void CPageView::SetZoom(int percent) {
  if (percent <= 0 || percent == m_zoom) return;
  // The same part of the page stays at the top of the window.
  m_scroll = ZoomedLength(UnzoomedLength(m_scroll, m_zoom), percent);
  m_zoom = percent;
  Refresh();
}

// No erase is asked for, since a paint covers the whole client area.
void CPageView::Refresh() {
  m_layoutValid = false;
  if (m_hwnd != nullptr) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Whether a scroll bar is needed depends on the page's height, which depends on the width. So the
// page is laid out once at the width without a bar, and that height decides.
TViewGeometry CPageView::CurrentGeometry() const {
  RECT client = {0, 0, 0, 0};
  if (m_hwnd != nullptr) ::GetClientRect(m_hwnd, &client);
  // Either side can forbid: the host through its flag or the page through its body's settings.
  const bool scrollAllowed = !m_noScroll && !m_page->BodyForbidsScrolling();
  const bool noBorder = m_noBorder || m_page->BodyWantsNoBorder();
  TViewGeometry g = CPageRenderer::Geometry(client, noBorder, false, 0);
  // The layout works at 100 %: a page area 296 wide at 200 % is laid out at 148, and its height is
  // doubled again for the comparison in window pixels.
  const TLayout wide =
      CPageLayout::Lay(*m_page, UnzoomedLength(g.page.right - g.page.left, m_zoom), m_renderer);
  g = CPageRenderer::Geometry(client, noBorder, scrollAllowed, ZoomedLength(wide.height, m_zoom));
  return g;
}

void CPageView::Layout() {
  if (m_layoutValid) return;
  m_geometry = CurrentGeometry();
  const TViewGeometry& g = m_geometry;
  // Laid out again at the final width, which is 16 pixels less when there is a bar.
  m_layout =
      CPageLayout::Lay(*m_page, UnzoomedLength(g.page.right - g.page.left, m_zoom), m_renderer);
  m_layoutValid = true;
  // A shorter page or a taller window can leave the old scroll past the end, and without a bar
  // there is nothing to scroll.
  m_scroll = g.scrollBarShown ? std::max(0, std::min(m_scroll, g.MaxScroll(ShownHeight()))) : 0;
}

// Needs a current layout. An item may have several boxes, of which the first counts; -1 when
// nothing has the focus.
int CPageView::FocusedBox() const {
  for (size_t i = 0; i < m_layout.boxes.size(); ++i) {
    if (static_cast<int>(m_layout.boxes[i].block) == m_focus.first &&
        static_cast<int>(m_layout.boxes[i].item) == m_focus.second) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The pointer leads into m_page and is good only until the page is replaced, so it must not be
// used after a call to the host.
TPageItem* CPageView::FocusedItem() const {
  if (m_focus.first < 0 || static_cast<size_t>(m_focus.first) >= m_page->blocks.size()) return nullptr;
  auto& items = m_page->blocks[m_focus.first].items;
  if (m_focus.second < 0 || static_cast<size_t>(m_focus.second) >= items.size()) return nullptr;
  return &items[m_focus.second];
}

void CPageView::Paint(HDC dc) {
  // Has to come first: it may correct m_scroll, and FocusedBox searches the boxes it makes.
  Layout();
  const TViewGeometry& g = m_geometry;
  TPaintState state;
  state.scroll = m_scroll;
  state.focusedItem = FocusedBox();
  state.hasFocus = m_hwnd != nullptr && ::GetFocus() == m_hwnd;
  state.marqueeOffset = m_marqueeOffset;
  state.zoom = m_zoom;
  m_renderer.Draw(dc, g, *m_page, m_layout, state, m_frames);
}

void CPageView::PaintTo(HDC dc, const RECT& bounds) {
  // Drawn as the window shows it, moved to the bounds' corner.
  const int saved = ::SaveDC(dc);
  ::SetViewportOrgEx(dc, bounds.left, bounds.top, nullptr);
  ::IntersectClipRect(dc, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  // With a window, the bounds only move and clip the picture, which keeps the window's size and
  // scroll.
  if (m_hwnd != nullptr) {
    Paint(dc);
  } else {
    // Without a window the bounds serve as the client area. The page is laid out for them from its
    // top and with no scroll bar, and the stored layout is left alone.
    RECT client = {0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    const TViewGeometry g = CPageRenderer::Geometry(client, m_noBorder, false, 0);
    const TLayout layout =
        CPageLayout::Lay(*m_page, UnzoomedLength(g.page.right - g.page.left, m_zoom), m_renderer);
    TPaintState state;
    state.zoom = m_zoom;
    m_renderer.Draw(dc, g, *m_page, layout, state, m_frames);
  }
  ::RestoreDC(dc, saved);
}

// Callers pass any position, even a negative one or one past the end; it is brought into range
// here. Without a scroll bar nothing happens.
void CPageView::ScrollTo(int scroll) {
  Layout();
  const TViewGeometry& g = m_geometry;
  if (!g.scrollBarShown) return;
  scroll = std::max(0, std::min(scroll, g.MaxScroll(ShownHeight())));
  if (scroll == m_scroll) return;
  m_scroll = scroll;
  ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Can be called repeatedly: setting a timer with the same id replaces it, so there is one at most.
void CPageView::UpdateMarqueeTimer() {
  if (m_hwnd == nullptr) return;
  if (m_page->HasMarquee()) {
    ::SetTimer(m_hwnd, kMarqueeTimer, kMarqueeInterval, nullptr);
  } else {
    ::KillTimer(m_hwnd, kMarqueeTimer);
  }
}

// Goes through fields and buttons in page order and wraps at both ends. With three of them, Tab on
// the third goes to the first.
void CPageView::MoveFocus(bool backwards) {
  Layout();
  std::vector<std::pair<int, int>> order;
  for (size_t b = 0; b < m_page->blocks.size(); ++b) {
    for (size_t i = 0; i < m_page->blocks[b].items.size(); ++i) {
      if (IsFocusable(m_page->blocks[b].items[i].kind)) order.emplace_back(static_cast<int>(b), static_cast<int>(i));
    }
  }
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), m_focus);
  // Nothing focused yet: Tab takes the first, Shift+Tab the last.
  if (at == order.end()) {
    m_focus = backwards ? order.back() : order.front();
  } else if (backwards) {
    m_focus = at == order.begin() ? order.back() : *(at - 1);
  } else {
    m_focus = (at + 1) == order.end() ? order.front() : *(at + 1);
  }
  ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// True means that the key has been used up and the caller should not dispatch it. Other keys and
// other windows' messages are left to the caller.
bool CPageView::TranslateKey(const MSG& msg) {
  if (m_hwnd == nullptr || msg.hwnd != m_hwnd || msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  MoveFocus(::GetKeyState(VK_SHIFT) < 0);
  return true;
}

void CPageView::OnLeftButtonDown(POINT pt) {
  if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
  if (m_hwnd == nullptr) return;  // the focus change may have closed the browser
  Layout();
  // A copy, because ScrollTo calls Layout, which may rewrite m_geometry.
  const TViewGeometry g = m_geometry;
  if (g.scrollBarShown && Contains(g.scrollBar, pt)) {
    // A page step keeps kLineScroll pixels of the old view in sight and is at least 1, even in a
    // tiny window.
    const int page = std::max(1, static_cast<int>(g.page.bottom - g.page.top) - kLineScroll);
    const RECT thumb = g.Thumb(ShownHeight(), m_scroll);
    if (Contains(g.UpArrow(), pt)) {
      ScrollTo(m_scroll - kLineScroll);
    } else if (Contains(g.DownArrow(), pt)) {
      ScrollTo(m_scroll + kLineScroll);
    } else if (Contains(thumb, pt)) {
      // The drag is measured from this point and this scroll; capture keeps the mouse messages
      // coming when the pointer leaves the window.
      m_draggingThumb = true;
      m_dragStartY = pt.y;
      m_dragStartScroll = m_scroll;
      ::SetCapture(m_hwnd);
    } else {
      ScrollTo(pt.y < thumb.top ? m_scroll - page : m_scroll + page);
    }
    return;
  }
  if (!Contains(g.page, pt)) return;
  // Where the enlarged page shows the point, on the page as it is laid out.
  const POINT at = {UnzoomedLength(pt.x - g.page.left, m_zoom),
                    UnzoomedLength(pt.y - g.page.top + m_scroll, m_zoom)};
  // At 200 % with the page area's corner at 2,2 and scroll 100, a click at 102,52 is looked up at
  // 50,75 of the layout. The first box that contains the point takes the click.
  for (const TLayoutBox& box : m_layout.boxes) {
    if (!Contains(box.rc, at)) continue;
    const TPageItem item = m_page->blocks[box.block].items[box.item];  // a copy: the host may replace the page
    if (IsFocusable(item.kind)) {
      m_focus = {static_cast<int>(box.block), static_cast<int>(box.item)};
      ::InvalidateRect(m_hwnd, nullptr, FALSE);
    }
    if (item.kind == TItemKind::kLink) {
      m_host->OnLinkClicked(item);
    } else if (item.kind == TItemKind::kSubmit) {
      m_host->OnSubmit(item.form, static_cast<int>(box.block), static_cast<int>(box.item));
    }
    // The loop must end here: the host may have replaced the page, and the layout's boxes with it.
    return;
  }
}

void CPageView::OnChar(wchar_t c) {
  TPageItem* item = FocusedItem();
  if (item == nullptr) return;
  if (c == L'\r') {
    if (IsTextInput(item->kind) || item->kind == TItemKind::kSubmit) {
      // Both values are read before the call, after which the item may be gone. Enter in a field
      // passes -1, -1 for the button; Enter on a submit button passes its own place.
      const int form = item->form;
      const bool button = item->kind == TItemKind::kSubmit;
      m_host->OnSubmit(form, button ? m_focus.first : -1, button ? m_focus.second : -1);
    }
    return;
  }
  if (!IsTextInput(item->kind)) return;
  if (c == L'\b') {
    if (!item->text.empty()) {
      // For the units D83D DE00 this removes DE00; D83D then lies in the range tested next and
      // goes too.
      item->text.pop_back();
      // A character outside the basic plane is two units; both go.
      if (!item->text.empty() && item->text.back() >= 0xD800 && item->text.back() <= 0xDBFF) item->text.pop_back();
    }
  } else if (c >= 0x20 && c != 0x7F) {
    if (item->text.size() >= kMaxFieldLength) return;
    // Typed text goes straight into the page's item, so whoever shares the TPage sees the current
    // value.
    item->text.push_back(c);
  } else {
    return;
  }
  ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

// Covers the messages whose handling can call the host. One that newly calls the host has to be
// added here, or the browser could end in the middle of it.
bool CPageView::IsInputMessage(UINT message) const {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         message == WM_CONTEXTMENU || message == WM_TIMER || message == kFetchMessage || message == kPostedMessage ||
         message == WM_SETFOCUS;
}

LRESULT CALLBACK CPageView::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<CPageView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The pointer is null before Create has stored it and after Destroy has cleared it; in between,
  // Destroy's cleared m_hwnd no longer matches.
  if (view == nullptr || view->m_hwnd != hwnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (!view->IsInputMessage(message)) return view->HandleMessage(message, wParam, lParam);
  // What the host does on input may end the browser (and this view) unless it is held.
  IPageViewHost* host = view->m_host;
  host->Hold();
  const LRESULT result = view->HandleMessage(message, wParam, lParam);
  // This may be the end of the browser and the view, so only locals are used from here on.
  host->Unhold();
  return result;
}

LRESULT CPageView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept because m_hwnd becomes null if the view is destroyed while the message is handled.
  HWND hwnd = m_hwnd;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      RECT client;
      ::GetClientRect(hwnd, &client);
      {
        // The inner block ends the buffer before EndPaint, as it was made from the paint DC.
        CBackBuffer buffer(dc, client.right, client.bottom);
        Paint(buffer.DC());
        ::BitBlt(dc, 0, 0, client.right, client.bottom, buffer.DC(), 0, 0, SRCCOPY);
      }
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    }
    // Reports the background as erased: painting covers it all, and erasing first would flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      m_layoutValid = false;
      ::InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    // Inside a dialog, Tab, Enter and the arrows would otherwise be taken for dialog navigation.
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_SETFOCUS:
      ::InvalidateRect(hwnd, nullptr, FALSE);
      m_host->OnViewFocus();
      return 0;
    case WM_KILLFOCUS:
      ::InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLeftButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_MOUSEMOVE:
      if (m_draggingThumb) {
        Layout();
        const TViewGeometry g = m_geometry;
        const int track = (g.scrollBar.bottom - g.scrollBar.top) - 2 * TViewGeometry::kScrollBarWidth;
        const RECT thumb = g.Thumb(ShownHeight(), m_scroll);
        const int free = track - (thumb.bottom - thumb.top);
        if (free > 0) {
          const int dy = GET_Y_LPARAM(lParam) - m_dragStartY;
          // Counted from the start of the drag, so rounding does not add up. With 300 pixels free
          // and a range of 1296, moving 75 down scrolls by 324.
          ScrollTo(m_dragStartScroll + static_cast<int>(static_cast<long long>(dy) *
                                                        g.MaxScroll(ShownHeight()) / free));
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_draggingThumb) {
        // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED before it returns.
        m_draggingThumb = false;
        ::ReleaseCapture();
      }
      return 0;
    // Also ends the drag when another window takes the capture and no button-up arrives here.
    case WM_CAPTURECHANGED:
      m_draggingThumb = false;
      return 0;
    case WM_MOUSEWHEEL:
      // Turning the wheel away from the user gives a positive delta and scrolls up. Multiplying
      // first keeps the fractions of a notch that finer wheels send.
      ScrollTo(m_scroll - GET_WHEEL_DELTA_WPARAM(wParam) * kLineScroll / WHEEL_DELTA);
      return 0;
    case WM_CONTEXTMENU: {
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Both -1 means that the menu was asked for from the keyboard; it is then placed at the
      // client area's top left corner, in screen coordinates like a mouse position.
      if (pt.x == -1 && pt.y == -1) {
        pt = POINT{0, 0};
        ::ClientToScreen(hwnd, &pt);
      }
      m_host->OnContextMenu(pt);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_TAB:
          MoveFocus(::GetKeyState(VK_SHIFT) < 0);
          return 0;
        case VK_UP:
          ScrollTo(m_scroll - kLineScroll);
          return 0;
        case VK_DOWN:
          ScrollTo(m_scroll + kLineScroll);
          return 0;
        case VK_PRIOR:
        case VK_NEXT: {
          Layout();
          const TViewGeometry g = m_geometry;
          const int page = std::max(1, static_cast<int>(g.page.bottom - g.page.top) - kLineScroll);
          ScrollTo(wParam == VK_PRIOR ? m_scroll - page : m_scroll + page);
          return 0;
        }
        default:
          break;
      }
      break;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_TIMER:
      // Every other timer id on this window is the host's.
      if (wParam == kMarqueeTimer) {
        m_marqueeOffset += 3;
        ::InvalidateRect(hwnd, nullptr, FALSE);
      } else {
        m_host->OnHostTimer(wParam);
      }
      return 0;
    // m_mailbox is there whenever this runs: Destroy clears m_hwnd before it drops the mailbox,
    // and WindowProc then lets nothing through.
    case kFetchMessage: {
      // What the host does with one result may close the window; the rest are then freed.
      auto arrived = m_mailbox->Take();
      for (auto& fetch : arrived) {
        if (m_hwnd == nullptr) break;
        // release() hands the fetch over, and from then on the host has to delete it.
        m_host->OnFetchDone(fetch.release());
      }
      return 0;
    }
    case kPostedMessage:
      m_host->OnPosted(wParam, lParam);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace testbrowser
