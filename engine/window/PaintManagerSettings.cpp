// The window settings that a skin's Window element stores in the paint manager: sizes, the
// resize border, the caption area, round corners, opacity, the update-rectangle frame and
// the pieces of an optional drawn shadow. The frame reads them when it handles its window's
// messages; the paint path reads the shadow. Also the process-wide colour adjustment that
// controls apply to their colours when they paint.
#include "engine/window/PaintManagerUI.h"

#include "engine/controls/ControlUI.h"

namespace SkinUI {

short CPaintManagerUI::m_H = 180;
short CPaintManagerUI::m_S = 100;
short CPaintManagerUI::m_L = 100;

namespace {

short Clamp(short value, short low, short high) {
  return value < low ? low : (value > high ? high : value);
}

typedef BOOL(WINAPI* LPSETLAYEREDWINDOWATTRIBUTES)(HWND, COLORREF, BYTE, DWORD);

RECT PieceRect(int x, int y, int cx, int cy) {
  RECT rc = {x, y, x + cx, y + cy};
  return rc;
}

}  // namespace

SIZE CPaintManagerUI::GetInitSize() const { return initSize; }

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  initSize.cx = cx;
  initSize.cy = cy;
  // Once a tree is attached the window has its size; the skin's size is only the start.
  if (root == nullptr && paintWindow != nullptr) {
    const SIZE size = scale.Scale(initSize);
    ::SetWindowPos(paintWindow, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

SIZE CPaintManagerUI::GetMinInfo() const { return minInfo; }

void CPaintManagerUI::SetMinInfo(int cx, int cy) {
  minInfo.cx = cx;
  minInfo.cy = cy;
}

SIZE CPaintManagerUI::GetMaxInfo() const { return maxInfo; }

void CPaintManagerUI::SetMaxInfo(int cx, int cy) {
  maxInfo.cx = cx;
  maxInfo.cy = cy;
}

const RECT& CPaintManagerUI::GetSizeBox() const { return sizeBox; }

void CPaintManagerUI::SetSizeBox(const RECT& rcSizeBox) { sizeBox = rcSizeBox; }

const RECT& CPaintManagerUI::GetCaptionRect() const { return captionRect; }

void CPaintManagerUI::SetCaptionRect(const RECT& rcCaption) { captionRect = rcCaption; }

SIZE CPaintManagerUI::GetRoundCorner() const { return roundCorner; }

void CPaintManagerUI::SetRoundCorner(int cx, int cy) {
  roundCorner.cx = cx;
  roundCorner.cy = cy;
}

bool CPaintManagerUI::IsShowUpdateRect() const { return showUpdateRect; }

void CPaintManagerUI::SetShowUpdateRect(bool show) { showUpdateRect = show; }

int CPaintManagerUI::GetTransparent() const { return opacity; }

// A value from 0 to 255 makes the window layered with that constant opacity; any other
// value takes the layered style away again (the stored opacity stays clamped).
void CPaintManagerUI::SetTransparent(int nOpacity) {
  opacity = nOpacity < 0 ? 0 : (nOpacity > 255 ? 255 : nOpacity);
  if (paintWindow == nullptr) return;
  HMODULE user32 = ::GetModuleHandleW(L"User32.dll");
  if (user32 == nullptr) return;
  LPSETLAYEREDWINDOWATTRIBUTES setLayeredWindowAttributes =
      reinterpret_cast<LPSETLAYEREDWINDOWATTRIBUTES>(
          reinterpret_cast<void*>(::GetProcAddress(user32, "SetLayeredWindowAttributes")));
  if (setLayeredWindowAttributes == nullptr) return;
  const bool layered = nOpacity >= 0 && nOpacity <= 255;
  const LONG_PTR style = ::GetWindowLongPtrW(paintWindow, GWL_EXSTYLE);
  const LONG_PTR wanted = layered ? (style | WS_EX_LAYERED) : (style & ~WS_EX_LAYERED);
  if (wanted != style) ::SetWindowLongPtrW(paintWindow, GWL_EXSTYLE, wanted);
  setLayeredWindowAttributes(paintWindow, 0, static_cast<BYTE>(nOpacity), LWA_ALPHA);
}

bool CPaintManagerUI::HasWindowShadow() const { return windowShadow; }

void CPaintManagerUI::SetHasWindowShadow(bool bShadow) { windowShadow = bShadow; }

LPCWSTR CPaintManagerUI::GetWindowShadowImage() const { return shadowImage.GetData(); }

void CPaintManagerUI::SetWindowShadowImage(LPCWSTR pStrImage) { shadowImage = pStrImage; }

void CPaintManagerUI::SetTopleftShadowRect(int x, int y, int cx, int cy) {
  shadowTopLeft = PieceRect(x, y, cx, cy);
}

void CPaintManagerUI::SetToprightShadowRect(int x, int y, int cx, int cy) {
  shadowTopRight = PieceRect(x, y, cx, cy);
}

void CPaintManagerUI::SetBottomleftShadowRect(int x, int y, int cx, int cy) {
  shadowBottomLeft = PieceRect(x, y, cx, cy);
}

void CPaintManagerUI::SetBottomrightShadowRect(int x, int y, int cx, int cy) {
  shadowBottomRight = PieceRect(x, y, cx, cy);
}

// The edges are the strips of the picture between the corners.
void CPaintManagerUI::CalMiddleShadowRect() {
  shadowTop = {shadowTopLeft.right, 0, shadowTopRight.left, shadowTopLeft.bottom};
  shadowBottom = {shadowBottomLeft.right, shadowBottomLeft.top, shadowBottomRight.left,
                  shadowBottomLeft.bottom};
  shadowLeft = {shadowTopLeft.left, shadowTopLeft.bottom, shadowTopLeft.right,
                shadowBottomLeft.top};
  shadowRight = {shadowTopRight.left, shadowTopRight.bottom, shadowTopRight.right,
                 shadowBottomRight.top};
}

const RECT& CPaintManagerUI::GetTopleftShadowRect() const { return shadowTopLeft; }
const RECT& CPaintManagerUI::GetToprightShadowRect() const { return shadowTopRight; }
const RECT& CPaintManagerUI::GetBottomleftShadowRect() const { return shadowBottomLeft; }
const RECT& CPaintManagerUI::GetBottomrightShadowRect() const { return shadowBottomRight; }
const RECT& CPaintManagerUI::GetTopShadowRect() const { return shadowTop; }
const RECT& CPaintManagerUI::GetBottomShadowRect() const { return shadowBottom; }
const RECT& CPaintManagerUI::GetLeftShadowRect() const { return shadowLeft; }
const RECT& CPaintManagerUI::GetRightShadowRect() const { return shadowRight; }

// ---------------------------------------------------------------- colour adjustment

void CPaintManagerUI::SetHSL(bool /*bUseHSL*/, short H, short S, short L) {
  if (m_H == H && m_S == S && m_L == L) return;
  m_H = Clamp(H, 0, 360);
  m_S = Clamp(S, 0, 200);
  m_L = Clamp(L, 0, 200);
  // Every attached window repaints with the new adjustment.
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
    if (manager->root != nullptr) manager->root->Invalidate();
  }
}

void CPaintManagerUI::GetHSL(short* H, short* S, short* L) {
  if (H != nullptr) *H = m_H;
  if (S != nullptr) *S = m_S;
  if (L != nullptr) *L = m_L;
}

}  // namespace SkinUI
