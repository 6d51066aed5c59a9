#include "engine/window/WindowImplBase.h"

#include <new>

#include "engine/controls/ControlUI.h"
#include "engine/core/Point.h"
#include "engine/core/ResourceBytes.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/render/GdiObject.h"
#include "engine/window/MaximisedArea.h"

namespace SkinUI {

// A null pointer means that no archive has been loaded yet. The pointer and the size are set
// together, after the bytes have been copied.
LPBYTE WindowImplBase::m_lpResourceZIPBuffer = nullptr;
DWORD WindowImplBase::m_dwResourceZIPSize = 0;

namespace {

WindowImplBase::SkinFailureHandler g_skinFailureHandler = nullptr;
void* g_skinFailureContext = nullptr;

}  // namespace

SKIN_BEGIN_MESSAGE_MAP(WindowImplBase, CNotifyPump)
  SKIN_ON_MSGTYPE(L"click", OnClick)
SKIN_END_MESSAGE_MAP()

namespace {

// The work area of the window's monitor, with the monitor's top-left corner at (0, 0): the
// coordinates in which the system places a maximised top-level window (a pixel less at the
// edge of an auto-hide taskbar).
RECT MonitorRelativeWorkArea(HWND hWnd) { return MaximisedAreaOfWindow(hWnd); }

// Controls that keep a press inside the caption area to themselves.
bool KeepsTheClick(const CControlUI* control) {
  // Answering HTCAPTION for one of these would turn its mouse input into non-client messages, and
  // a press would drag the window. The test compares the name from GetClass, ignoring case, so a
  // control that reports a different class name drags the window.
  static const LPCWSTR kClasses[] = {L"ButtonUI", L"OptionUI", L"TextUI"};
  for (LPCWSTR name : kClasses) {
    if (::_wcsicmp(control->GetClass(), name) == 0) return true;
  }
  return false;
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

// The control tree is not deleted here but in OnFinalMessage, while the paint manager member is
// still alive.
WindowImplBase::~WindowImplBase() = default;

// Without CS_DBLCLKS the system sends no double-click messages for the client area, which here is
// the whole window.
UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

// ---------------------------------------------------------------- message routing

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // Only locals after a handler has run: closing handlers may destroy the window, and a
  // frame usually deletes itself then.
  LRESULT lRes = 0;
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY:
      lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
      // The paint manager hears its window's end whatever the frame did with it: its
      // controls let go of what lives in the child windows while those still exist.
      if (bHandled) {
        LRESULT ignored = 0;
        paintManager.MessageHandler(uMsg, wParam, lParam, ignored);
      }
      break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_ERASEBKGND: lRes = OnErasebkgnd(uMsg, wParam, lParam, bHandled); break;
    case WM_DPICHANGED: lRes = OnDpiChanged(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = FALSE; break;
  }
  if (bHandled) return lRes;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  if (paintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// ---------------------------------------------------------------- creation

bool WindowImplBase::SetUpSkinResources() {
  // The folder is set for every resource type, archives included. It is a static setting, so
  // creating another frame replaces it.
  CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + GetSkinDirectory());
  switch (GetResourceType()) {
    case SKIN_RESTYPE_ZIP:
      CPaintManagerUI::SetResourceZip(GetZIPFileName().GetData(), true);
      break;
    case SKIN_RESTYPE_ZIPRESOURCE: {
      // The test looks at the pointer and not at the resource number: once one frame has loaded an
      // archive, later frames of this type use the same bytes whatever their GetResourceID
      // returns.
      if (m_lpResourceZIPBuffer == nullptr) {
        BYTE* bytes = nullptr;
        DWORD size = 0;
        if (!LoadResourceBytes(CPaintManagerUI::GetResourceDll(),
                               MAKEINTRESOURCEW(GetResourceID()), L"ZIPRES", bytes, size)) {
          return false;
        }
        // An empty resource takes the same path as a failed allocation: the copy stays null and
        // the frame gets no skin.
        LPBYTE copy = size != 0 ? new (std::nothrow) BYTE[size] : nullptr;
        if (copy == nullptr) return false;
        ::CopyMemory(copy, bytes, size);
        // Stored only after the copy is complete, so a failure above leaves the pointer null and
        // the next frame tries again.
        m_lpResourceZIPBuffer = copy;
        m_dwResourceZIPSize = size;
      }
      CPaintManagerUI::SetResourceZip(m_lpResourceZIPBuffer, m_dwResourceZIPSize);
      break;
    }
    default:
      break;
  }
  return true;
}

CControlUI* WindowImplBase::BuildSkin() {
  CDialogBuilder builder;
  // Kept in a local because the builder is given a pointer into this string, which must stay valid
  // until Create returns.
  const CSkinString document = GetSkinDocument();
  if (GetResourceType() == SKIN_RESTYPE_RESOURCE) {
    // The document name is a decimal resource number here: "101" becomes 101, and text that does
    // not start with a number becomes 0.
    const UINT id = static_cast<UINT>(::_wtoi(document.GetData()));
    return builder.Create(STRINGorID(id), L"xml", this, &paintManager);
  }
  return builder.Create(STRINGorID(document.GetData()), nullptr, this, &paintManager);
}

LRESULT WindowImplBase::OnCreate(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                 BOOL& bHandled) {
  // The skin draws the caption: without it (and with OnNcCalcSize) the whole window is
  // client area.
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
  ::SetWindowLongPtrW(hwnd, GWL_STYLE,
                      (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_CLIPSIBLINGS |
                          WS_CLIPCHILDREN);
  RECT client = {};
  ::GetClientRect(hwnd, &client);
  ::SetWindowPos(hwnd, nullptr, client.left, client.top, client.right - client.left,
                 client.bottom - client.top, SWP_FRAMECHANGED);

  paintManager.Init(hwnd);
  paintManager.AddPreMessageFilter(this);

  if (!SetUpSkinResources()) {
    if (NeedsSkinArchive()) EndWithSkinFailure();
    return 0;
  }
  CControlUI* root = BuildSkin();
  if (root == nullptr) EndWithSkinFailure();
  paintManager.AttachDialog(root);
  paintManager.AddNotifier(this);
  InitWindow();
  bHandled = TRUE;
  return 0;
}

void WindowImplBase::SetSkinFailureHandler(SkinFailureHandler handler, void* context) {
  g_skinFailureHandler = handler;
  g_skinFailureContext = context;
}

void WindowImplBase::EndWithSkinFailure() {
  // Once only, even should the handler itself end up here.
  const SkinFailureHandler handler = g_skinFailureHandler;
  g_skinFailureHandler = nullptr;
  if (handler != nullptr) handler(g_skinFailureContext);
  ::MessageBoxW(nullptr, L"加载资源文件失败", L"SkinUI", MB_OK | MB_ICONERROR);
  ::ExitProcess(1);
}

bool WindowImplBase::NeedsSkinArchive() const { return false; }

void WindowImplBase::InitWindow() {}

// ---------------------------------------------------------------- the frame's settings

CSkinString WindowImplBase::GetZIPFileName() const { return CSkinString(); }

// With this default only the folder is set and the document is looked up by name. A frame that
// uses an archive overrides this together with GetZIPFileName or GetResourceID.
SKIN_RESOURCETYPE WindowImplBase::GetResourceType() const { return SKIN_RESTYPE_FILE; }

UINT32 WindowImplBase::GetResourceID() const { return 0; }

// Reads the style of the existing window, so it needs a valid handle. WS_CAPTION includes
// WS_BORDER, so the thin border bit is cleared as well.
LONG WindowImplBase::GetStyle() {
  const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
  return style & ~static_cast<LONG>(WS_CAPTION);
}

CControlUI* WindowImplBase::CreateControl(LPCWSTR /*pstrClass*/) { return nullptr; }

// ---------------------------------------------------------------- non-client area

LRESULT WindowImplBase::OnNcActivate(UINT /*uMsg*/, WPARAM wParam, LPARAM /*lParam*/,
                                     BOOL& bHandled) {
  // A minimised window passes the message on, and the value returned below is then discarded.
  // Otherwise the default procedure never sees it and cannot draw a native caption over the skin.
  if (::IsIconic(hwnd)) bHandled = FALSE;
  // TRUE for a deactivation lets the change go ahead; the system ignores the result when the
  // window is being activated.
  return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT /*uMsg*/, WPARAM wParam, LPARAM lParam,
                                     BOOL& /*bHandled*/) {
  if (lParam == 0) return 0;
  // lParam points to a different structure depending on wParam, but in both cases the rectangle to
  // edit arrives as the proposed window rectangle and leaves as the client area.
  LPRECT rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                       : reinterpret_cast<LPRECT>(lParam);
  // Leaving the rectangle unchanged makes the client area as large as the window, which removes
  // the native border.
  if (!::IsZoomed(hwnd)) return 0;
  // Maximised: the client area is exactly the work area, which leaves the taskbar visible.
  const RECT work = MonitorRelativeWorkArea(hwnd);
  rect->right = rect->left + (work.right - work.left);
  rect->bottom = rect->top + (work.bottom - work.top);
  return WVR_REDRAW;
}

LRESULT WindowImplBase::OnNcPaint(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                                  BOOL& /*bHandled*/) {
  return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam,
                                    BOOL& /*bHandled*/) {
  CPoint pt(lParam);
  ::ScreenToClient(hwnd, &pt);
  RECT client = {};
  ::GetClientRect(hwnd, &client);

  const CDpiScale& scale = paintManager.GetScale();
  if (!::IsZoomed(hwnd)) {
    const RECT box = scale.ScaleMargins(paintManager.GetSizeBox());
    const bool left = pt.x < client.left + box.left;
    const bool right = pt.x > client.right - box.right;
    if (pt.y < client.top + box.top) {
      return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    }
    if (pt.y > client.bottom - box.bottom) {
      return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    }
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }

  // The caption's left and right are margins from the sides; top and bottom are distances
  // from the top edge.
  const RECT caption = scale.ScaleMargins(paintManager.GetCaptionRect());
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right &&
      pt.y >= caption.top && pt.y < caption.bottom) {
    CControlUI* control = paintManager.FindControl(pt);
    if (control != nullptr && !KeepsTheClick(control)) return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam,
                                        BOOL& bHandled) {
  // The paint manager and the default procedure still see the message.
  bHandled = FALSE;
  if (lParam == 0) return 0;
  MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
  const RECT work = MonitorRelativeWorkArea(hwnd);
  info->ptMaxPosition.x = work.left;
  info->ptMaxPosition.y = work.top;
  info->ptMaxSize.x = work.right - work.left;
  info->ptMaxSize.y = work.bottom - work.top;
  info->ptMaxTrackSize.x = work.right - work.left;
  info->ptMaxTrackSize.y = work.bottom - work.top;
  const SIZE minimum = paintManager.GetScale().Scale(paintManager.GetMinInfo());
  info->ptMinTrackSize.x = minimum.cx;
  info->ptMinTrackSize.y = minimum.cy;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/,
                               BOOL& bHandled) {
  UpdateRoundCorners();
  bHandled = FALSE;
  return 0;
}

void WindowImplBase::UpdateRoundCorners() {
  const SIZE corner = paintManager.GetScale().Scale(paintManager.GetRoundCorner());
  if (::IsIconic(hwnd) || (corner.cx == 0 && corner.cy == 0)) return;
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  ::OffsetRect(&rc, -rc.left, -rc.top);
  CGdiObject<HRGN> region(
      ::CreateRoundRectRgn(rc.left, rc.top, rc.right + 1, rc.bottom + 1, corner.cx, corner.cy));
  // The window owns the region once it has taken it.
  if (region && ::SetWindowRgn(hwnd, region.Get(), TRUE) != 0) region.Release();
}

LRESULT WindowImplBase::OnDpiChanged(UINT /*uMsg*/, WPARAM wParam, LPARAM lParam,
                                     BOOL& /*bHandled*/) {
  // The scale first, so that the resize below lays out, and moves what follows the
  // window, at the new one; the corners too, as a window whose size stays the same hears of
  // no resize.
  paintManager.SetScale(CDpiScale::FromDpi(LOWORD(wParam)));
  UpdateRoundCorners();
  const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
  if (suggested != nullptr) {
    ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                     BOOL& /*bHandled*/) {
  if (wParam == SC_CLOSE) {
    // Alt+F4 and the system menu go through the frame's own close handling.
    ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    return 0;
  }
  // Other commands go straight to the previous window procedure, so neither HandleCustomMessage
  // nor the paint manager sees them.
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// ---------------------------------------------------------------- handlers left to frames

namespace {

// The zero is only a placeholder: with the flag cleared, HandleMessage ignores it and goes on to
// the next stage.
LRESULT NotHandled(BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

}  // namespace

// An unclaimed WM_CLOSE travels down to the default procedure, which destroys the window. An
// override that leaves the flag TRUE keeps the window open unless it destroys it itself.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}
LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  return NotHandled(bHandled);
}

// A nonzero result with the flag left TRUE reports the background as erased, so nothing is filled
// in before the skin is painted.
LRESULT WindowImplBase::OnErasebkgnd(UINT, WPARAM, LPARAM, BOOL& /*bHandled*/) { return 1; }

// ---------------------------------------------------------------- notifications and keys

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

// An override that does not call this version loses the four standard title-bar buttons.
void WindowImplBase::OnClick(TNotifyUI& msg) {
  const CSkinString name = msg.sender != nullptr ? msg.sender->GetName() : CSkinString();
  if (name == L"closebtn") {
    // Close posts WM_CLOSE, so this click is finished before the window starts to go. IDOK travels
    // as wParam and becomes the result of ShowModal for a modal frame.
    Close(IDOK);
  } else if (name == L"minbtn") {
    SendMessageW(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    SendMessageW(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == L"restorebtn") {
    SendMessageW(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

// Enter also arrives here but does nothing by default; a frame that wants a default button
// overrides this method.
LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
  if (wParam == VK_ESCAPE) {
    Close(IDOK);
    return 1;
  }
  return 0;
}

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    return ResponseDefaultKeyEvent(wParam);
  }
  return 0;
}

// ---------------------------------------------------------------- end of the window

void WindowImplBase::OnFinalMessage(HWND /*hWnd*/) {
  // Both registrations hold a pointer to this frame, which is often deleted right after this call.
  // A derived frame that deletes itself must call this version first, since it uses the paint
  // manager member.
  paintManager.RemovePreMessageFilter(this);
  paintManager.RemoveNotifier(this);
  CControlUI* tree = paintManager.GetRoot();
  if (tree == nullptr) return;
  // Reaping the root makes the manager let go of it: the tree is ours to delete then.
  paintManager.ReapObjects(tree);
  delete tree;
}

}  // namespace SkinUI
