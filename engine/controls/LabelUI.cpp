/*
 * Draws a line of text in one of two ways: through the render engine, as plain text or HTML, or
 * through GDI+ with gradient, outline and shadow. The effect switch selects both the painting path
 * and the string that GetText and SetText work on, so each mode has its own text. Markup
 * attributes go through the public setters, whose values are read at the next paint. PaintText
 * fills in missing colours, insets the rectangle and then branches. GDI+ is started by the first
 * effect paint and shut down by the destructor.
 */
#include "engine/controls/LabelUI.h"

#include <gdiplus.h>

#include <cwchar>

#include "engine/controls/AttributeValues.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Runs an accessor's body; any failure inside leaves as the operation's name.
template <typename Body>
auto Guarded(const wchar_t* operation, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    // The thrown value is a const wchar_t pointer, so a handler for std::exception does not match
    // it and the original exception is lost. Pass a string literal: it must outlive the unwinding.
    throw operation;
  }
}

// A GDI+ colour from an engine colour's red, green and blue and a separate alpha.
Gdiplus::Color EffectColor(int alpha, DWORD color) {
  // The casts keep the low byte, so 0xFF336699 gives red 0x33, green 0x66 and blue 0x99, and its
  // own top byte is dropped. The alpha is meant to be 0 to 255; 300 would become 44.
  return Gdiplus::Color(static_cast<BYTE>(alpha), static_cast<BYTE>(color >> 16),
                        static_cast<BYTE>(color >> 8), static_cast<BYTE>(color));
}

// Marks a second gradient colour as not set. Opaque white has the same value and so counts as
// unset; 0x00FFFFFF gives a white second colour, because EffectColor ignores the top byte.
const DWORD kNoSecondColor = 0xFFFFFFFF;

}  // namespace

// Zero text colours mean "not chosen" and are replaced at the first paint. With no second colour
// and equal alphas, effect text starts out in one even, partly transparent colour.
CLabelUI::CLabelUI()
    : textColor(0),
      disabledTextColor(0),
      font(-1),
      textStyle(DT_VCENTER),
      textPadding(),
      showHtml(false),
      effectHorizontalAlign(Gdiplus::StringAlignmentNear),
      effectVerticalAlign(Gdiplus::StringAlignmentCenter),
      shadowAlpha(60),
      shadowAlpha2(60),
      textAlpha(168),
      textAlpha2(168),
      strokeAlpha(255),
      gradientLength(0),
      gradientAngle(0),
      effectEnabled(false),
      strokeEnabled(false),
      shadowEnabled(false),
      textColor2(kNoSecondColor),
      textShadowColorA(0xFF000000),
      textShadowColorB(kNoSecondColor),
      strokeColor(0),
      shadowOffset{0, 0, 0, 0},
      gdiplusToken(0),
      textRenderingHint(Gdiplus::TextRenderingHintSystemDefault) {}

CLabelUI::~CLabelUI() {
  // Nothing may leave a destructor; GDI+ is shut down only if this label started it.
  if (gdiplusToken != 0) Gdiplus::GdiplusShutdown(gdiplusToken);
}

LPCWSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"Label") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

CSkinString CLabelUI::GetText() const {
  return Guarded(L"CLabelUI::GetText", [this] {
    // A text set while effects were off stays in the base and is not answered here once they are
    // on. Switching the mode copies nothing between the two strings.
    return effectEnabled ? effectText : CControlUI::GetText();
  });
}

void CLabelUI::SetText(LPCWSTR pstrText) {
  Guarded(L"CLabelUI::SetText", [this, pstrText] {
    if (effectEnabled) {
      effectText = pstrText;
    } else {
      CControlUI::SetText(pstrText);
    }
  });
}

// ---------------------------------------------------------------- text settings

void CLabelUI::SetTextStyle(UINT uStyle) {
  textStyle = uStyle;
  Invalidate();
}

UINT CLabelUI::GetTextStyle() const { return textStyle; }

void CLabelUI::SetTextColor(DWORD dwTextColor) {
  textColor = dwTextColor;
  Invalidate();
}

DWORD CLabelUI::GetTextColor() const { return textColor; }

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
  disabledTextColor = dwTextColor;
  Invalidate();
}

DWORD CLabelUI::GetDisabledTextColor() const { return disabledTextColor; }

void CLabelUI::SetFont(int index) {
  font = index;
  Invalidate();
}

int CLabelUI::GetFont() const { return font; }

RECT CLabelUI::GetTextPadding() const { return textPadding; }

void CLabelUI::SetTextPadding(RECT rc) {
  textPadding = rc;
  Invalidate();
}

bool CLabelUI::IsShowHtml() const { return showHtml; }

void CLabelUI::SetShowHtml(bool bShowHtml) {
  if (showHtml == bShowHtml) return;
  showHtml = bShowHtml;
  Invalidate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  // Without a window there is no font to measure; the fixed size is all there is.
  if (fixedSize.cy != 0 || manager == nullptr) return CControlUI::EstimateSize(szAvailable);
  // The height is the font's height plus 4 units, and the width is 0 unless one is fixed. At 150 %
  // with a font height of 20 this gives 20 + 6 = 26 pixels; the font height is added as it is,
  // without scaling.
  SIZE size = {GetScale().Scale(fixedSize.cx),
               manager->GetFontInfo(GetFont())->metrics.tmHeight + GetScale().Scale(4)};
  return size;
}

void CLabelUI::DoEvent(TEventUI& event) {
  // Focus moves set the flag without a repaint.
  if (TrackFocus(event)) return;
  CControlUI::DoEvent(event);
}

// ---------------------------------------------------------------- attributes

void CLabelUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  // Names must match in full and in case; one that matches no branch goes to the base class.
  const auto is = [pstrName](LPCWSTR attribute) { return wcscmp(pstrName, attribute) == 0; };
  if (is(L"align")) {
    // Each word found anywhere in the value changes the style, in this order; "vcenter"
    // therefore also counts as "center".
    if (wcsstr(pstrValue, L"left") != nullptr) {
      // DT_LEFT and DT_TOP are zero, so it is the clearing of the opposing bits that selects them.
      // Starting from DT_VCENTER, "right,bottom" first becomes DT_RIGHT alone, then DT_RIGHT,
      // DT_BOTTOM and DT_SINGLELINE.
      textStyle &= ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      textStyle |= DT_LEFT;
    }
    if (wcsstr(pstrValue, L"center") != nullptr) {
      textStyle &= ~DT_RIGHT;
      textStyle |= DT_CENTER;
    }
    if (wcsstr(pstrValue, L"right") != nullptr) {
      textStyle &= ~(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      textStyle |= DT_RIGHT;
    }
    if (wcsstr(pstrValue, L"top") != nullptr) {
      textStyle &= ~(DT_VCENTER | DT_BOTTOM);
      textStyle |= DT_TOP | DT_SINGLELINE;
    }
    if (wcsstr(pstrValue, L"vcenter") != nullptr) {
      textStyle &= ~DT_BOTTOM;
      // DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so the
      // vertical words set it as well.
      textStyle |= DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }
    if (wcsstr(pstrValue, L"bottom") != nullptr) {
      textStyle &= ~DT_VCENTER;
      textStyle |= DT_BOTTOM | DT_SINGLELINE;
    }
  } else if (is(L"endellipsis")) {
    if (ParseAttributeBool(pstrValue)) {
      textStyle |= DT_END_ELLIPSIS;
    } else {
      textStyle &= ~DT_END_ELLIPSIS;
    }
  } else if (is(L"font")) {
    SetFont(ParseAttributeInt(pstrValue));
  } else if (is(L"textcolor")) {
    SetTextColor(ParseAttributeColor(pstrValue));
  } else if (is(L"disabledtextcolor")) {
    SetDisabledTextColor(ParseAttributeColor(pstrValue));
  } else if (is(L"textpadding")) {
    SetTextPadding(ParseAttributeRect(pstrValue));
  } else if (is(L"showhtml")) {
    SetShowHtml(ParseAttributeBool(pstrValue));
  } else if (is(L"enabledeffect")) {
    SetEnabledEffect(ParseAttributeBool(pstrValue));
  } else if (is(L"rhaa")) {
    SetTextRenderingHintAntiAlias(ParseAttributeInt(pstrValue));
  } else if (is(L"transshadow")) {
    SetTransShadow(ParseAttributeInt(pstrValue));
  } else if (is(L"transtext")) {
    SetTransText(ParseAttributeInt(pstrValue));
  } else if (is(L"transshadow1")) {
    SetTransShadow1(ParseAttributeInt(pstrValue));
  } else if (is(L"transtext1")) {
    SetTransText1(ParseAttributeInt(pstrValue));
  } else if (is(L"gradientangle")) {
    SetGradientAngle(ParseAttributeInt(pstrValue));
  } else if (is(L"enabledstroke")) {
    SetEnabledStroke(ParseAttributeBool(pstrValue));
  } else if (is(L"enabledshadow")) {
    SetEnabledShadow(ParseAttributeBool(pstrValue));
  } else if (is(L"transstroke")) {
    SetTransStroke(ParseAttributeInt(pstrValue));
  } else if (is(L"gradientlength")) {
    SetGradientLength(ParseAttributeInt(pstrValue));
  } else if (is(L"shadowoffset")) {
    // The pair is not a size: cx carries the distance and cy the angle in degrees.
    const SIZE offsetAndAngle = ParseAttributeSize(pstrValue);
    SetShadowOffset(offsetAndAngle.cx, offsetAndAngle.cy);
  } else if (is(L"textcolor1")) {
    SetTextColor1(ParseAttributeColor(pstrValue));
  } else if (is(L"textshadowcolora")) {
    SetTextShadowColorA(ParseAttributeColor(pstrValue));
  } else if (is(L"textshadowcolorb")) {
    SetTextShadowColorB(ParseAttributeColor(pstrValue));
  } else if (is(L"strokecolor")) {
    SetStrokeColor(ParseAttributeColor(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

// ---------------------------------------------------------------- painting

void CLabelUI::UseDefaultTextColors() {
  // The default is written into the member, so it sticks: later changes of the manager's default
  // do not reach this label, and GetTextColor answers the filled-in value. An explicit 0 is
  // replaced too; opaque black is 0xFF000000. The manager must not be null here.
  if (textColor == 0) textColor = manager->GetDefaultFontColor();
  if (disabledTextColor == 0) disabledTextColor = manager->GetDefaultDisabledColor();
}

RECT CLabelUI::GetTextRect() const {
  // The item rectangle is already in device pixels, so only the padding is scaled. At 150 % a left
  // edge of 10 with a padding of 4 gives 16. Padding larger than the label leaves an inverted
  // rectangle, since nothing is clamped here.
  const RECT padding = GetScale().ScaleMargins(textPadding);
  RECT rc = itemRect;
  rc.left += padding.left;
  rc.right -= padding.right;
  rc.top += padding.top;
  rc.bottom -= padding.bottom;
  return rc;
}

void CLabelUI::PaintText(HDC hDC) {
  // Default colours and fonts both come from the manager, so nothing can be drawn without one.
  if (manager == nullptr) return;
  // This has to come before the branch, because the effect path builds its text gradient from
  // textColor too.
  UseDefaultTextColors();
  RECT rc = GetTextRect();
  if (GetEnabledEffect()) {
    PaintEffectText(hDC, rc);
    return;
  }
  // This tests the plain string only. Moved above the branch, it would suppress an effect text
  // whenever the plain one is empty.
  if (text.IsEmpty()) return;
  const DWORD color = IsEnabled() ? textColor : disabledTextColor;
  // DT_SINGLELINE is added whatever the align attribute left in the style, so clearing it there
  // does not make the text wrap.
  DrawLabelText(hDC, rc, color, DT_SINGLELINE | textStyle);
}

void CLabelUI::DrawLabelText(HDC hDC, RECT& rc, DWORD dwColor, UINT uStyle) {
  if (showHtml) {
    int links = 0;  // a label reports no links
    // The font index is not part of this call, unlike the plain one below.
    CRenderEngine::DrawHtmlText(hDC, manager, rc, text, dwColor, nullptr, nullptr, links, uStyle);
  } else {
    CRenderEngine::DrawText(hDC, manager, rc, text, dwColor, font, uStyle);
  }
}

void CLabelUI::PaintEffectText(HDC hDC, const RECT& rcText) {
  // GDI+ reads a layout rectangle without width or height as one without limits and would
  // draw the text beside the label; a label whose padding leaves no room shows no text, as
  // its plain text does.
  if (::IsRectEmpty(&rcText)) return;
  // GDI+ is started by the first paint that needs it, not by every label made: a window's
  // labels are built before its first paint, and most of them never draw with effects.
  if (gdiplusToken == 0) {
    const Gdiplus::GdiplusStartupInput startupInput;
    if (Gdiplus::GdiplusStartup(&gdiplusToken, &startupInput, nullptr) != Gdiplus::Ok) {
      // A zero token makes the next paint try again and keeps the destructor from shutting down
      // what never started.
      gdiplusToken = 0;
      return;
    }
  }
  // The GDI+ objects in this method are locals, so they are gone before the destructor can call
  // GdiplusShutdown, which must not run while such objects exist.
  Gdiplus::Font gdiFont(hDC, manager->GetFont(GetFont()));
  Gdiplus::Graphics graphics(hDC);
  graphics.SetTextRenderingHint(
      static_cast<Gdiplus::TextRenderingHint>(textRenderingHint));
  Gdiplus::StringFormat format;
  format.SetAlignment(static_cast<Gdiplus::StringAlignment>(effectHorizontalAlign));
  format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(effectVerticalAlign));

  const Gdiplus::RectF textRect(static_cast<Gdiplus::REAL>(rcText.left),
                                static_cast<Gdiplus::REAL>(rcText.top),
                                static_cast<Gdiplus::REAL>(rcText.right - rcText.left),
                                static_cast<Gdiplus::REAL>(rcText.bottom - rcText.top));
  // Offsets and gradient lengths are 96-DPI units, as the skin gives them.
  const CDpiScale& scale = GetScale();
  // The length is cut to a whole number before scaling. SetShadowOffset stores values made from
  // integers, so they lose nothing here.
  const auto scaled = [&scale](Gdiplus::REAL length) {
    return static_cast<Gdiplus::REAL>(scale.Scale(static_cast<int>(length)));
  };
  Gdiplus::RectF shadowRect = textRect;
  shadowRect.Offset(scaled(shadowOffset[0]), scaled(shadowOffset[1]));
  // Zero means the height of the text rectangle, which the empty test at the top keeps above zero.
  const Gdiplus::REAL length = gradientLength == 0
                                   ? textRect.Height
                                   : static_cast<Gdiplus::REAL>(scale.Scale(gradientLength));
  // gradientAngle serves as a distance, not as degrees: it is the x coordinate of the starting
  // point. With 10, a length of 20 and 100 % scale, the gradient runs from (10, 0) to (0, 20);
  // with 0 it is vertical. The points are in the coordinates of the drawing surface, not relative
  // to the label, and the brush repeats beyond them.
  const Gdiplus::PointF start(static_cast<Gdiplus::REAL>(scale.Scale(gradientAngle)), 0);
  const Gdiplus::PointF end(0, length);
  // This points into the label's own string, which must not change until the last DrawString. The
  // length of -1 passed there means the text is null-terminated.
  LPCWSTR shownText = effectText.GetData();

  // Without a second colour both ends share the first, but the two alphas still apply: 200 and 0
  // fade a single colour out.
  const DWORD shadowB = textShadowColorB == kNoSecondColor ? textShadowColorA
                                                               : textShadowColorB;
  Gdiplus::LinearGradientBrush shadowBrush(start, end,
                                           EffectColor(shadowAlpha, textShadowColorA),
                                           EffectColor(shadowAlpha2, shadowB));
  // Same fallback as for the shadow; the end colour is textColor unless SetTextColor1 gave
  // another.
  const DWORD text1 = textColor2 == kNoSecondColor ? textColor : textColor2;
  Gdiplus::LinearGradientBrush textBrush(start, end, EffectColor(textAlpha, textColor),
                                         EffectColor(textAlpha2, text1));

  // Enabling the stroke is not enough, as its colour starts at 0, which means none. The order is
  // outline, shadow, text: each later drawing covers the earlier ones, and a text alpha below 255
  // lets them show through.
  if (strokeEnabled && strokeColor != 0) {
    const Gdiplus::PointF strokeEnd(0, textRect.Height + scaled(2));
    // Both ends have the same colour and alpha, so the brush paints evenly and its end points do
    // not matter to the look.
    Gdiplus::LinearGradientBrush strokeBrush(start, strokeEnd,
                                             EffectColor(strokeAlpha, strokeColor),
                                             EffectColor(strokeAlpha, strokeColor));
    // The outline is the shownText drawn one unit off in each of the four directions.
    const Gdiplus::REAL unit = scaled(1);
    // At 200 % the unit is 2 pixels, so the copies lie at (-2, 0), (2, 0), (0, -2) and (0, 2).
    const Gdiplus::REAL offsets[4][2] = {{-unit, 0}, {unit, 0}, {0, -unit}, {0, unit}};
    for (const auto& offset : offsets) {
      Gdiplus::RectF outline = textRect;
      outline.Offset(offset[0], offset[1]);
      graphics.DrawString(shownText, -1, &gdiFont, outline, &format, &strokeBrush);
    }
  }
  // Only two zero colours suppress an enabled shadow. An unset second colour is not zero, so a
  // first colour of 0 alone still draws a black shadow.
  if (shadowEnabled && (textShadowColorA != 0 || textShadowColorB != 0)) {
    graphics.DrawString(shownText, -1, &gdiFont, shadowRect, &format, &shadowBrush);
  }
  graphics.DrawString(shownText, -1, &gdiFont, textRect, &format, &textBrush);
}

// ---------------------------------------------------------------- effects

void CLabelUI::SetTransShadow(int nAlpha) {
  // The effect setters only store their value; unlike SetTextColor they request no repaint, so a
  // change shows when the label is next painted. Alphas are not range-checked here.
  Guarded(L"CLabelUI::SetTransShadow", [&] { shadowAlpha = nAlpha; });
}

int CLabelUI::GetTransShadow() const {
  return Guarded(L"CLabelUI::GetTransShadow", [&] { return shadowAlpha; });
}

void CLabelUI::SetTransShadow1(int nAlpha) {
  // Alpha at the end point of the shadow gradient; SetTransShadow gives the one at its start.
  Guarded(L"CLabelUI::SetTransShadow1", [&] { shadowAlpha2 = nAlpha; });
}

int CLabelUI::GetTransShadow1() const {
  return Guarded(L"CLabelUI::GetTransShadow1", [&] { return shadowAlpha2; });
}

void CLabelUI::SetTransText(int nAlpha) {
  Guarded(L"CLabelUI::SetTransText", [&] { textAlpha = nAlpha; });
}

int CLabelUI::GetTransText() const {
  return Guarded(L"CLabelUI::GetTransText", [&] { return textAlpha; });
}

void CLabelUI::SetTransText1(int nAlpha) {
  // Alpha at the end point of the text gradient, where 0 lets the text fade out completely.
  Guarded(L"CLabelUI::SetTransText1", [&] { textAlpha2 = nAlpha; });
}

int CLabelUI::GetTransText1() const {
  return Guarded(L"CLabelUI::GetTransText1", [&] { return textAlpha2; });
}

void CLabelUI::SetTransStroke(int nAlpha) {
  Guarded(L"CLabelUI::SetTransStroke", [&] { strokeAlpha = nAlpha; });
}

int CLabelUI::GetTransStroke() const {
  return Guarded(L"CLabelUI::GetTransStroke", [&] { return strokeAlpha; });
}

void CLabelUI::SetGradientLength(int nLength) {
  // With 0 the length is taken from the text rectangle at each paint, so the gradient follows a
  // resized label. Other values are 96-DPI units.
  Guarded(L"CLabelUI::SetGradientLength", [&] { gradientLength = nLength; });
}

int CLabelUI::GetGradientLength() const {
  return Guarded(L"CLabelUI::GetGradientLength", [&] { return gradientLength; });
}

void CLabelUI::SetTextRenderingHintAntiAlias(int nTextRenderingHintAntiAlias) {
  Guarded(L"CLabelUI::SetTextRenderingHintAntiAlias", [&] {
    // 0 to 5 are the values of Gdiplus::TextRenderingHint. Anything else, such as 6 or -1, becomes
    // 0, the system default, so the cast while painting gets a defined value.
    const bool known = nTextRenderingHintAntiAlias >= 0 && nTextRenderingHintAntiAlias <= 5;
    textRenderingHint = known ? nTextRenderingHintAntiAlias : 0;
  });
}

int CLabelUI::GetTextRenderingHintAntiAlias() const {
  return Guarded(L"CLabelUI::GetTextRenderingHintAntiAlias",
                 [&] { return textRenderingHint; });
}

void CLabelUI::SetShadowOffset(int nOffset, int nAngle) {
  Guarded(L"CLabelUI::SetShadowOffset", [&] {
    // An angle outside -180 to 180 is ignored and the previous offset stays in force.
    if (nAngle > 180 || nAngle < -180) return;
    RECT rc = itemRect;
    if (nAngle >= 0 && nAngle <= 180) {
      rc.top -= nOffset;
    } else if (nAngle >= -179 && nAngle < 0) {
      rc.top += nOffset;
    }
    if (nAngle >= -89 && nAngle <= 90) {
      rc.left -= nOffset;
    } else if (nAngle > 90 || nAngle < -90) {
      rc.left += nOffset;
    }
    shadowOffset[0] = static_cast<float>(rc.top);
    shadowOffset[1] = static_cast<float>(rc.left);
  });
}

Gdiplus::RectF CLabelUI::GetShadowOffset() const {
  return Guarded(L"CLabelUI::GetShadowOffset", [&] {
    // SetShadowOffset does not write the last two elements, so the width and height keep the zeros
    // given by the constructor.
    return Gdiplus::RectF(shadowOffset[0], shadowOffset[1], shadowOffset[2],
                          shadowOffset[3]);
  });
}

void CLabelUI::SetTextColor1(DWORD dwTextColor1) {
  // Passing 0xFFFFFFFF removes the second colour again, and the text returns to textColor at both
  // ends.
  Guarded(L"CLabelUI::SetTextColor1", [&] { textColor2 = dwTextColor1; });
}

DWORD CLabelUI::GetTextColor1() const {
  // While no second colour is set, this answers the marker 0xFFFFFFFF and not the colour that
  // painting falls back to.
  return Guarded(L"CLabelUI::GetTextColor1", [&] { return textColor2; });
}

void CLabelUI::SetTextShadowColorA(DWORD dwTextShadowColorA) {
  Guarded(L"CLabelUI::SetTextShadowColorA", [&] { textShadowColorA = dwTextShadowColorA; });
}

DWORD CLabelUI::GetTextShadowColorA() const {
  return Guarded(L"CLabelUI::GetTextShadowColorA", [&] { return textShadowColorA; });
}

void CLabelUI::SetTextShadowColorB(DWORD dwTextShadowColorB) {
  // The marker 0xFFFFFFFF works here as well and makes the shadow use its first colour throughout.
  Guarded(L"CLabelUI::SetTextShadowColorB", [&] { textShadowColorB = dwTextShadowColorB; });
}

DWORD CLabelUI::GetTextShadowColorB() const {
  return Guarded(L"CLabelUI::GetTextShadowColorB", [&] { return textShadowColorB; });
}

void CLabelUI::SetStrokeColor(DWORD dwStrokeColor) {
  // A colour of 0 turns the outline off even while the stroke is enabled. The top byte has no
  // effect on opacity, which comes from SetTransStroke.
  Guarded(L"CLabelUI::SetStrokeColor", [&] { strokeColor = dwStrokeColor; });
}

DWORD CLabelUI::GetStrokeColor() const {
  return Guarded(L"CLabelUI::GetStrokeColor", [&] { return strokeColor; });
}

void CLabelUI::SetGradientAngle(int nAngle) {
  Guarded(L"CLabelUI::SetGradientAngle", [&] { gradientAngle = nAngle; });
}

int CLabelUI::GetGradientAngle() const {
  return Guarded(L"CLabelUI::GetGradientAngle", [&] { return gradientAngle; });
}

void CLabelUI::SetEnabledStroke(bool bEnableStroke) {
  Guarded(L"CLabelUI::SetEnabledStroke", [&] { strokeEnabled = bEnableStroke; });
}

bool CLabelUI::GetEnabledStroke() const {
  return Guarded(L"CLabelUI::GetEnabledStroke", [&] { return strokeEnabled; });
}

void CLabelUI::SetEnabledShadow(bool bEnableShadow) {
  Guarded(L"CLabelUI::SetEnabledShadow", [&] { shadowEnabled = bEnableShadow; });
}

bool CLabelUI::GetEnabledShadow() const {
  return Guarded(L"CLabelUI::GetEnabledShadow", [&] { return shadowEnabled; });
}

void CLabelUI::SetEnabledEffect(bool bEnableEffect) {
  // This also changes which string GetText and SetText use, so set the text after switching the
  // mode.
  Guarded(L"CLabelUI::SetEnabledEffect", [&] { effectEnabled = bEnableEffect; });
}

bool CLabelUI::GetEnabledEffect() const {
  return Guarded(L"CLabelUI::GetEnabledEffect", [&] { return effectEnabled; });
}

}  // namespace SkinUI
