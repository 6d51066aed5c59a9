// The paint manager's painting: the layout that is due before a paint, the two paint paths
// of WM_PAINT, printing into a given context (WM_PRINTCLIENT), the drawn window shadow, and
// what the managers of a process share for painting.
//
// WM_PAINT, one pass:
//   no update rectangle            -> nothing (handled)
//   (the update rectangle is asked for first only when something must happen before the
//   paint begins: a layout, a focus move, a new off-screen bitmap; otherwise it is
//   BeginPaint's, one call to the system where asking first cost as much again)
//   no root                        -> BeginPaint/EndPaint validate the window (handled)
//   alphaBackground clear (normal) -> layout when due; the tree is painted into the
//                                     off-screen bitmap, which is kept until the next full
//                                     layout, and the dirty rectangle copied to the window
//   alphaBackground set (layered)  -> layout when due; the whole tree is painted into a new
//                                     32-bit bitmap that UpdateLayeredWindow shows with its
//                                     per-pixel alpha
// Every pass answers handled.
#include <shlwapi.h>

#include "engine/controls/ControlUI.h"
#include "engine/core/SkinRect.h"
#include "engine/core/SystemLibrary.h"
#include "engine/render/DibSection.h"
#include "engine/render/ObjectSelection.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/ImageTable.h"
#include "engine/window/InputRouter.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowShadowInfo.h"

namespace SkinUI {

HPEN CPaintManagerUI::updateRectPen = nullptr;

namespace {

const COLORREF kUpdateRectColor = RGB(220, 0, 0);
const int kShadowDescriptionSize = 512;

// Paints the window between BeginPaint and EndPaint, which validates it on every path.
class CPaintScope {
 public:
  explicit CPaintScope(HWND painted) : paintedWindow(painted), paintStruct() { ::BeginPaint(painted, &paintStruct); }
  ~CPaintScope() { ::EndPaint(paintedWindow, &paintStruct); }
  CPaintScope(const CPaintScope&) = delete;
  CPaintScope& operator=(const CPaintScope&) = delete;

  const RECT& PaintRect() const { return paintStruct.rcPaint; }

 private:
  HWND paintedWindow;
  PAINTSTRUCT paintStruct;
};

}  // namespace

// ---------------------------------------------------------------- process and accessors

void CPaintManagerUI::PrepareProcessForPainting() {
  if (updateRectPen != nullptr) return;
  updateRectPen = ::CreatePen(PS_SOLID, 1, kUpdateRectColor);
  // The common controls are started by the first tooltip, the only one of them the engine
  // makes: a window's first picture needs none of them. Stays loaded: the drawing routines
  // look AlphaBlend and GradientFill up in it.
  LoadSystemLibrary(L"msimg32.dll");
}

HDC CPaintManagerUI::GetPaintDC() const { return paintDC; }

HBITMAP CPaintManagerUI::GetPaintOffscreenBitmap() const { return offscreenBitmap.Get(); }

HDC CPaintManagerUI::GetPictureDC() {
  // One context for every picture the window draws: each is selected in for its drawing
  // and out again, which costs a fraction of making a context per picture. Null without a
  // window; drawing then makes its own.
  if (!pictureDC && paintDC != nullptr) pictureDC.Create(paintDC);
  return pictureDC.Get();
}

bool CPaintManagerUI::IsLayered() const {
  return paintWindow != nullptr &&
         (::GetWindowLongPtrW(paintWindow, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

void CPaintManagerUI::ReloadSkin() {
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    static_cast<CPaintManagerUI*>(m_aPreMessages[i])->ReloadAllImages();
  }
}

// ---------------------------------------------------------------- layout

bool CPaintManagerUI::LayoutTree() {
  updateNeeded = false;
  RECT client = {};
  ::GetClientRect(paintWindow, &client);
  // A minimised or empty window is laid out (and told "windowinit") once it has a size.
  if (::IsRectEmpty(&client) || root == nullptr) return false;
  bool wholeTree = false;
  if (root->IsUpdateNeeded()) {
    root->SetPos(client);
    wholeTree = true;
  } else {
    // Containers come before their children, so that each subtree is laid out once.
    CControlUI* control = nullptr;
    while ((control = root->FindControl(__FindControlFromUpdate, nullptr,
                                        FIND_VISIBLE | FIND_ME_FIRST)) != nullptr) {
      control->SetPos(control->GetPos());
      // A control whose SetPos does not clear its request would be found for ever.
      if (control->IsUpdateNeeded()) break;
    }
  }
  if (firstLayout) {
    firstLayout = false;
    SendNotify(root, L"windowinit", 0, 0, false);
  }
  return wholeTree;
}

// ---------------------------------------------------------------- WM_PAINT

bool CPaintManagerUI::OnPaintMessage() {
  if (root != nullptr && !images->IsAlphaBackground() && !updateNeeded &&
      !input->IsFocusNeeded() && offscreenBitmap && offscreenDC) {
    CPaintScope paint(paintWindow);
    if (!::IsRectEmpty(&paint.PaintRect())) DrawOffscreen(paint.PaintRect(), paint.PaintRect());
    // A control that asked for layout while it painted gets it in a paint of its own.
    if (updateNeeded) ::InvalidateRect(paintWindow, nullptr, FALSE);
    return true;
  }
  RECT update = {};
  if (!::GetUpdateRect(paintWindow, &update, FALSE)) return true;
  if (root == nullptr) {
    CPaintScope validate(paintWindow);
    return true;
  }
  if (images->IsAlphaBackground()) {
    PaintLayered();
  } else {
    PaintOffscreen(update);
  }
  return true;
}

void CPaintManagerUI::PaintOffscreen(const RECT& rcUpdate) {
  if (updateNeeded && LayoutTree()) {
    // The window may have a new size: the bitmap is made again at the client size.
    ReleaseOffscreen();
  }
  if (input->IsFocusNeeded()) SetNextTabControl(true);
  if (!offscreenBitmap || !offscreenDC) CreateOffscreen();
  {
    CPaintScope paint(paintWindow);
    DrawOffscreen(paint.PaintRect(), rcUpdate);
  }
  // A control that asked for layout while it painted gets it in a paint of its own.
  if (updateNeeded) ::InvalidateRect(paintWindow, nullptr, FALSE);
}

void CPaintManagerUI::CreateOffscreen() {
  ReleaseOffscreen();
  RECT client = {};
  ::GetClientRect(paintWindow, &client);
  offscreenDC.Create(paintDC);
  offscreenBitmap.Reset(::CreateCompatibleBitmap(paintDC, RectWidth(client), RectHeight(client)));
  if (offscreenDC && offscreenBitmap) {
    offscreenSelection.reset(new CObjectSelection(offscreenDC.Get(), offscreenBitmap.Get()));
  }
  // Without a whole surface there is none: the next paint tries again.
  if (!offscreenSelection || !offscreenSelection->Succeeded()) ReleaseOffscreen();
}

void CPaintManagerUI::ReleaseOffscreen() {
  // Selected out first: a bitmap still selected into a context cannot be deleted.
  offscreenSelection.reset();
  offscreenBitmap.Reset();
  offscreenDC.Reset();
}

void CPaintManagerUI::DrawOffscreen(const RECT& rcPaint, const RECT& rcUpdate) {
  // Without a surface the window stays as it is; the next paint tries again.
  if (root != nullptr && offscreenDC && offscreenBitmap) {
    HDC hDC = offscreenDC.Get();
    const int saved = ::SaveDC(hDC);
    root->DoPaint(hDC, rcPaint);
    // By index, the size read on every round: a control may leave the list while it paints.
    for (size_t i = 0; i < postPaintControls.size(); ++i) {
      postPaintControls[i]->DoPostPaint(hDC, rcPaint);
    }
    ::RestoreDC(hDC, saved);
    ::BitBlt(paintDC, rcPaint.left, rcPaint.top, RectWidth(rcPaint), RectHeight(rcPaint), hDC,
             rcPaint.left, rcPaint.top, SRCCOPY);
  }
  if (showUpdateRect) {
    CObjectSelection pen(paintDC, updateRectPen);
    CObjectSelection brush(paintDC, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(paintDC, rcUpdate.left, rcUpdate.top, rcUpdate.right, rcUpdate.bottom);
  }
}

void CPaintManagerUI::PaintLayered() {
  const LONG_PTR style = ::GetWindowLongPtrW(paintWindow, GWL_EXSTYLE);
  if ((style & WS_EX_LAYERED) == 0) {
    ::SetWindowLongPtrW(paintWindow, GWL_EXSTYLE, style | WS_EX_LAYERED);
  }
  RECT client = {};
  ::GetClientRect(paintWindow, &client);
  CPaintScope paint(paintWindow);
  if (updateNeeded) LayoutTree();
  if (input->IsFocusNeeded()) SetNextTabControl(true);
  // The whole client area is painted every time, onto pixels that start fully transparent.
  void* bits = nullptr;
  backgroundDC.Create(paintDC);
  backgroundBitmap.Reset(CreateDibSection32(paintDC, RectWidth(client), RectHeight(client), &bits));
  if (root != nullptr && backgroundDC && backgroundBitmap) {
    CObjectSelection selection(backgroundDC.Get(), backgroundBitmap.Get());
    RECT content = client;
    if (windowShadow) DrawWindowShadow(content);
    root->DoPaint(backgroundDC.Get(), content);
    RECT window = {};
    ::GetWindowRect(paintWindow, &window);
    POINT destination = {window.left, window.top};
    SIZE size = {RectWidth(client), RectHeight(client)};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(paintWindow, nullptr, &destination, &size, backgroundDC.Get(), &source,
                          0, &blend, ULW_ALPHA);
  }
  // The window keeps what it was given; the surface is not needed until the next paint, and
  // a window that leaves the layered path would otherwise hold it for good.
  backgroundDC.Reset();
  backgroundBitmap.Reset();
}

// ---------------------------------------------------------------- WM_PRINTCLIENT

bool CPaintManagerUI::OnPrintClientMessage(WPARAM wParam, LPARAM lParam) {
  HDC target = reinterpret_cast<HDC>(wParam);
  if (target == nullptr) return false;
  RECT client = {};
  ::GetClientRect(paintWindow, &client);
  const int saved = ::SaveDC(target);
  if (root != nullptr) root->DoPaint(target, client);
  if ((lParam & PRF_CHILDREN) != 0) {
    for (HWND child = ::GetWindow(paintWindow, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      RECT position = {};
      ::GetWindowRect(child, &position);
      ::MapWindowPoints(HWND_DESKTOP, paintWindow, reinterpret_cast<LPPOINT>(&position), 2);
      ::SetWindowOrgEx(target, -position.left, -position.top, nullptr);
      ::SendMessageW(child, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
    }
  }
  ::RestoreDC(target, saved);
  return false;
}

// ---------------------------------------------------------------- window shadow

void CPaintManagerUI::CalRealShadowRect(const RECT& rcWnd, TWindowShadowInfo& info) const {
  const LONG left = shadowTopLeft.right;
  const LONG top = shadowTopLeft.bottom;
  const LONG right = rcWnd.right - (shadowTopRight.right - shadowTopRight.left);
  const LONG bottom = rcWnd.bottom - (shadowBottomLeft.bottom - shadowBottomLeft.top);
  info.topLeft = {0, 0, left, top};
  info.top = {left, 0, right, top};
  info.topRight = {right, 0, rcWnd.right, shadowTopRight.bottom};
  info.left = {0, top, left, bottom};
  info.right = {right, shadowTopRight.bottom, rcWnd.right, bottom};
  info.bottomLeft = {0, bottom, shadowBottomLeft.right, rcWnd.bottom};
  info.bottom = {shadowBottomLeft.right, bottom, right, rcWnd.bottom};
  info.bottomRight = {right, bottom, rcWnd.right, rcWnd.bottom};
}

void CPaintManagerUI::GenerateShadowRenderString(const RECT& rcSource, const RECT& rcDest,
                                                 LPWSTR pstrOut, int cchOut) const {
  if (pstrOut == nullptr || cchOut <= 0) return;
  // Truncated, never overrun, when the picture's name is too long for the buffer.
  ::wnsprintfW(pstrOut, cchOut, L"file='%s' dest='%u,%u,%u,%u' source='%u,%u,%u,%u'",
               shadowImage.GetData(), static_cast<unsigned>(rcDest.left),
               static_cast<unsigned>(rcDest.top), static_cast<unsigned>(rcDest.right),
               static_cast<unsigned>(rcDest.bottom), static_cast<unsigned>(rcSource.left),
               static_cast<unsigned>(rcSource.top), static_cast<unsigned>(rcSource.right),
               static_cast<unsigned>(rcSource.bottom));
}

void CPaintManagerUI::DrawWindowShadow(RECT& rcWnd) {
  // The pieces are 96-DPI units of the skin: they are laid out over the window's size in
  // those units, and their descriptions place them at the window's scale.
  const RECT window = rcWnd;
  const RECT units = {0, 0, scale.Unscale(window.right), scale.Unscale(window.bottom)};
  TWindowShadowInfo info = {};
  CalRealShadowRect(units, info);
  if (backgroundDC) {
    const struct {
      const RECT& source;
      const RECT& destination;
    } pieces[] = {
        {shadowTopLeft, info.topLeft},       {shadowTop, info.top},
        {shadowTopRight, info.topRight},     {shadowLeft, info.left},
        {shadowRight, info.right},           {shadowBottomLeft, info.bottomLeft},
        {shadowBottom, info.bottom},         {shadowBottomRight, info.bottomRight},
    };
    WCHAR description[kShadowDescriptionSize];
    for (const auto& piece : pieces) {
      GenerateShadowRenderString(piece.source, piece.destination, description,
                                 kShadowDescriptionSize);
      CRenderEngine::DrawImageString(backgroundDC.Get(), this, rcWnd, rcWnd, description);
    }
  }
  rcWnd = {scale.Scale(info.topLeft.right), scale.Scale(info.topLeft.bottom),
           window.right - scale.Scale(units.right - info.bottomRight.left),
           window.bottom - scale.Scale(units.bottom - info.bottomRight.top)};
}

}  // namespace SkinUI
