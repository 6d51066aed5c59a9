#include "engine/controls/ButtonUI.h"

#include <cwchar>

#include "engine/controls/AttributeValues.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

// Zero stands for "no colour of its own": the paint methods test each of these against 0 before
// using it.
CButtonUI::CButtonUI()
    : buttonState(0),
      hotBkColor(0),
      hotTextColor(0),
      pushedTextColor(0),
      focusedTextColor(0) {
  textStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

LPCWSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"Button") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const {
  UINT flags = 0;
  if (IsKeyboardEnabled()) flags |= CTRLFLAG_TABSTOP;
  if (IsEnabled()) flags |= CTRLFLAG_SETCURSOR;
  return flags;
}

// The base decides first; when it refuses, no "click" goes out. Without a manager the answer is
// still true, though nobody is told.
bool CButtonUI::Activate() {
  if (!CControlUI::Activate()) return false;
  if (manager != nullptr) manager->SendNotify(this, L"click");
  return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
  CControlUI::SetEnabled(bEnable);
  // Dropping the captured bit as well cancels a press in progress, so the release that follows
  // sends no "click". IsEnabled() is asked rather than bEnable because the base has the last word
  // on the result.
  if (!IsEnabled()) buttonState = 0;
}

UINT CButtonUI::GetButtonState() const { return buttonState; }

// Cases that end in break go on to the label's handler at the bottom; those that return have used
// the event up.
void CButtonUI::DoEvent(TEventUI& event) {
  if (ForwardDisabledMouseEvent(event)) return;
  switch (event.type) {
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS:
      Invalidate();
      break;
    case EVENT_KEYDOWN:
      if (IsKeyboardEnabled() && (event.key == VK_SPACE || event.key == VK_RETURN)) {
        Activate();
        return;
      }
      break;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
      if (::PtInRect(&itemRect, event.mousePos) && IsEnabled()) {
        // CAPTURED remembers that the press began here and stays until the release; PUSHED follows
        // the pointer and only drives the look.
        buttonState |= STATE_PUSHED | STATE_CAPTURED;
        Invalidate();
      }
      return;
    case EVENT_MOUSEMOVE:
      // Moves count only during a press that began on this button, so dragging in from elsewhere
      // with the mouse button held does not push it.
      if ((buttonState & STATE_CAPTURED) != 0) {
        if (::PtInRect(&itemRect, event.mousePos)) {
          buttonState |= STATE_PUSHED;
        } else {
          buttonState &= ~STATE_PUSHED;
        }
        Invalidate();
      }
      return;
    case EVENT_BUTTONUP:
      if ((buttonState & STATE_CAPTURED) != 0) {
        // Activate runs before the bits are cleared, so they are still set while "click" is being
        // sent. If that disables the button, SetEnabled has already zeroed the word and the
        // clearing below changes nothing.
        if (::PtInRect(&itemRect, event.mousePos)) Activate();
        buttonState &= ~(STATE_PUSHED | STATE_CAPTURED);
        Invalidate();
      }
      return;
    case EVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && manager != nullptr) {
        manager->SendNotify(this, L"menu", event.wParam, event.lParam);
      }
      return;
    case EVENT_MOUSEENTER:
      if (IsEnabled()) {
        buttonState |= STATE_HOT;
        Invalidate();
      }
      break;
    case EVENT_MOUSELEAVE:
      // A disabled button can skip this, as SetEnabled(false) has already cleared HOT.
      if (IsEnabled()) {
        buttonState &= ~STATE_HOT;
        Invalidate();
      }
      break;
    case EVENT_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

// ---------------------------------------------------------------- pictures and colours

LPCWSTR CButtonUI::GetNormalImage() { return normalImage; }

// Only the name is kept here; drawing it is left to the next paint. Setting a name again also
// brings back a picture that DrawStateImage had emptied after a failure. The same holds for the
// other picture setters.
void CButtonUI::SetNormalImage(LPCWSTR pStrImage) {
  normalImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetHotImage() { return hotImage; }

void CButtonUI::SetHotImage(LPCWSTR pStrImage) {
  hotImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetHotForeImage() { return hotForeImage; }

void CButtonUI::SetHotForeImage(LPCWSTR pStrImage) {
  hotForeImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetPushedImage() { return pushedImage; }

void CButtonUI::SetPushedImage(LPCWSTR pStrImage) {
  pushedImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetFocusedImage() { return focusedImage; }

void CButtonUI::SetFocusedImage(LPCWSTR pStrImage) {
  focusedImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetDisabledImage() { return disabledImage; }

void CButtonUI::SetDisabledImage(LPCWSTR pStrImage) {
  disabledImage = pStrImage;
  Invalidate();
}

LPCWSTR CButtonUI::GetForeImage() { return foreImage; }

void CButtonUI::SetForeImage(LPCWSTR pStrImage) {
  foreImage = pStrImage;
  Invalidate();
}

// The colour setters only store the value, which shows at the next paint, whatever causes it.
void CButtonUI::SetHotBkColor(DWORD dwColor) { hotBkColor = dwColor; }

DWORD CButtonUI::GetHotBkColor() const { return hotBkColor; }

void CButtonUI::SetHotTextColor(DWORD dwColor) { hotTextColor = dwColor; }

DWORD CButtonUI::GetHotTextColor() const { return hotTextColor; }

void CButtonUI::SetPushedTextColor(DWORD dwColor) { pushedTextColor = dwColor; }

DWORD CButtonUI::GetPushedTextColor() const { return pushedTextColor; }

void CButtonUI::SetFocusedTextColor(DWORD dwColor) { focusedTextColor = dwColor; }

DWORD CButtonUI::GetFocusedTextColor() const { return focusedTextColor; }

SIZE CButtonUI::EstimateSize(SIZE szAvailable) {
  if (fixedSize.cy != 0 || manager == nullptr) return CControlUI::EstimateSize(szAvailable);
  SIZE size = {GetScale().Scale(fixedSize.cx),
               manager->GetFontInfo(GetFont())->metrics.tmHeight + GetScale().Scale(8)};
  return size;
}

void CButtonUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  // Names are compared exactly, case included; what matches none of them falls to the label.
  const auto is = [pstrName](LPCWSTR attribute) { return wcscmp(pstrName, attribute) == 0; };
  if (is(L"normalimage")) {
    SetNormalImage(pstrValue);
  } else if (is(L"hotimage")) {
    SetHotImage(pstrValue);
  } else if (is(L"pushedimage")) {
    SetPushedImage(pstrValue);
  } else if (is(L"focusedimage")) {
    SetFocusedImage(pstrValue);
  } else if (is(L"disabledimage")) {
    SetDisabledImage(pstrValue);
  } else if (is(L"foreimage")) {
    SetForeImage(pstrValue);
  } else if (is(L"hotforeimage")) {
    SetHotForeImage(pstrValue);
  } else if (is(L"hotbkcolor")) {
    SetHotBkColor(ParseAttributeColor(pstrValue));
  } else if (is(L"hottextcolor")) {
    SetHotTextColor(ParseAttributeColor(pstrValue));
  } else if (is(L"pushedtextcolor")) {
    SetPushedTextColor(ParseAttributeColor(pstrValue));
  } else if (is(L"focusedtextcolor")) {
    SetFocusedTextColor(ParseAttributeColor(pstrValue));
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

// ---------------------------------------------------------------- painting

void CButtonUI::RefreshPaintState() {
  // These two bits are derived, not tracked by events, so between a change and the next paint
  // GetButtonState can still give the old value.
  if (IsFocused()) {
    buttonState |= STATE_FOCUSED;
  } else {
    buttonState &= ~STATE_FOCUSED;
  }
  if (!IsEnabled()) {
    buttonState |= STATE_DISABLED;
  } else {
    buttonState &= ~STATE_DISABLED;
  }
}

bool CButtonUI::DrawStateImage(HDC hDC, CSkinString& image) {
  if (DrawImage(hDC, image)) return true;
  // The reference is to the caller's own field, so from the next paint on the IsEmpty tests pass
  // the picture over instead of trying it again.
  image.Empty();
  return false;
}

void CButtonUI::PaintText(HDC hDC) {
  RefreshPaintState();
  if (manager == nullptr) return;
  UseDefaultTextColors();
  if (text.IsEmpty()) return;

  RECT rc = GetTextRect();
  DWORD color = IsEnabled() ? textColor : disabledTextColor;
  // Pushed comes before hot and hot before focused, and a state without a colour gives way to the
  // next. With HOT and FOCUSED set, hotTextColor 0 and focusedTextColor 0xFF0000FF, the text takes
  // the focused colour.
  if ((buttonState & STATE_PUSHED) != 0 && pushedTextColor != 0) {
    color = pushedTextColor;
  } else if ((buttonState & STATE_HOT) != 0 && hotTextColor != 0) {
    color = hotTextColor;
  } else if ((buttonState & STATE_FOCUSED) != 0 && focusedTextColor != 0) {
    color = focusedTextColor;
  }
  DrawLabelText(hDC, rc, color, textStyle);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  RefreshPaintState();
  const UINT state = buttonState;
  // True means that the state's picture stands in for the normal one; false sends the code on to
  // the normal picture below.
  bool drawFore = false;
  if ((state & STATE_DISABLED) != 0 && !disabledImage.IsEmpty()) {
    drawFore = DrawStateImage(hDC, disabledImage);
  } else if ((state & STATE_PUSHED) != 0 && !pushedImage.IsEmpty()) {
    DrawStateImage(hDC, pushedImage);
    if (!pushedForeImage.IsEmpty()) {
      DrawStateImage(hDC, pushedForeImage);
      return;
    }
    drawFore = true;
  } else if ((state & STATE_HOT) != 0 && !hotImage.IsEmpty()) {
    DrawStateImage(hDC, hotImage);
    if (!hotForeImage.IsEmpty()) {
      DrawStateImage(hDC, hotForeImage);
      return;
    }
    drawFore = true;
  } else if ((state & STATE_HOT) != 0 && hotBkColor != 0) {
    // The colour fills the whole paint rectangle and ends the work here, so neither the normal nor
    // the fore image is drawn with it.
    CRenderEngine::DrawColor(hDC, paintRect, GetAdjustColor(hotBkColor));
    return;
  } else if ((state & STATE_FOCUSED) != 0 && !focusedImage.IsEmpty()) {
    drawFore = DrawStateImage(hDC, focusedImage);
  }
  // A state without a picture of its own (or whose picture failed) shows the normal one.
  if (!drawFore) {
    if (!normalImage.IsEmpty()) {
      DrawStateImage(hDC, normalImage);
    } else if (foreImage.IsEmpty()) {
      return;
    }
  }
  if (!foreImage.IsEmpty()) DrawStateImage(hDC, foreImage);
}

}  // namespace SkinUI
