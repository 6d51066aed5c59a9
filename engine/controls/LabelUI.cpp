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
    throw operation;
  }
}

// A GDI+ colour from an engine colour's red, green and blue and a separate alpha.
Gdiplus::Color EffectColor(int alpha, DWORD color) {
  return Gdiplus::Color(static_cast<BYTE>(alpha), static_cast<BYTE>(color >> 16),
                        static_cast<BYTE>(color >> 8), static_cast<BYTE>(color));
}

const DWORD kNoSecondColor = 0xFFFFFFFF;

}  // namespace

CLabelUI::CLabelUI()
    : m_dwTextColor(0),
      m_dwDisabledTextColor(0),
      m_iFont(-1),
      m_uTextStyle(DT_VCENTER),
      m_rcTextPadding(),
      m_bShowHtml(false),
      m_hAlign(Gdiplus::StringAlignmentNear),
      m_vAlign(Gdiplus::StringAlignmentCenter),
      m_TransShadow(60),
      m_TransShadow1(60),
      m_TransText(168),
      m_TransText1(168),
      m_TransStroke(255),
      m_GradientLength(0),
      m_GradientAngle(0),
      m_EnableEffect(false),
      m_bEnableStroke(false),
      m_bEnableShadow(false),
      m_dwTextColor1(kNoSecondColor),
      m_dwTextShadowColorA(0xFF000000),
      m_dwTextShadowColorB(kNoSecondColor),
      m_dwStrokeColor(0),
      m_ShadowOffset{0, 0, 0, 0},
      m_gdiplusToken(0),
      m_TextRenderingHintAntiAlias(Gdiplus::TextRenderingHintSystemDefault) {
  const Gdiplus::GdiplusStartupInput startupInput;
  if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &startupInput, nullptr) != Gdiplus::Ok) {
    m_gdiplusToken = 0;
  }
}

CLabelUI::~CLabelUI() {
  // Nothing may leave a destructor; GDI+ is shut down only if this label started it.
  if (m_gdiplusToken != 0) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

LPCWSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"Label") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

CSkinString CLabelUI::GetText() const {
  return Guarded(L"CLabelUI::GetText", [this] {
    return m_EnableEffect ? m_sEffectText : CControlUI::GetText();
  });
}

void CLabelUI::SetText(LPCWSTR pstrText) {
  Guarded(L"CLabelUI::SetText", [this, pstrText] {
    if (m_EnableEffect) {
      m_sEffectText = pstrText;
    } else {
      CControlUI::SetText(pstrText);
    }
  });
}

// ---------------------------------------------------------------- text settings

void CLabelUI::SetTextStyle(UINT uStyle) {
  m_uTextStyle = uStyle;
  Invalidate();
}

UINT CLabelUI::GetTextStyle() const { return m_uTextStyle; }

void CLabelUI::SetTextColor(DWORD dwTextColor) {
  m_dwTextColor = dwTextColor;
  Invalidate();
}

DWORD CLabelUI::GetTextColor() const { return m_dwTextColor; }

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
  m_dwDisabledTextColor = dwTextColor;
  Invalidate();
}

DWORD CLabelUI::GetDisabledTextColor() const { return m_dwDisabledTextColor; }

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  Invalidate();
}

int CLabelUI::GetFont() const { return m_iFont; }

RECT CLabelUI::GetTextPadding() const { return m_rcTextPadding; }

void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}

bool CLabelUI::IsShowHtml() const { return m_bShowHtml; }

void CLabelUI::SetShowHtml(bool bShowHtml) {
  if (m_bShowHtml == bShowHtml) return;
  m_bShowHtml = bShowHtml;
  Invalidate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
  // Without a window there is no font to measure; the fixed size is all there is.
  if (m_cxyFixed.cy != 0 || m_pManager == nullptr) return CControlUI::EstimateSize(szAvailable);
  SIZE size = {m_cxyFixed.cx, m_pManager->GetFontInfo(GetFont())->metrics.tmHeight + 4};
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
  const auto is = [pstrName](LPCWSTR name) { return wcscmp(pstrName, name) == 0; };
  if (is(L"align")) {
    // Each word found anywhere in the value changes the style, in this order; "vcenter"
    // therefore also counts as "center".
    if (wcsstr(pstrValue, L"left") != nullptr) {
      m_uTextStyle &= ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      m_uTextStyle |= DT_LEFT;
    }
    if (wcsstr(pstrValue, L"center") != nullptr) {
      m_uTextStyle &= ~DT_RIGHT;
      m_uTextStyle |= DT_CENTER;
    }
    if (wcsstr(pstrValue, L"right") != nullptr) {
      m_uTextStyle &= ~(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      m_uTextStyle |= DT_RIGHT;
    }
    if (wcsstr(pstrValue, L"top") != nullptr) {
      m_uTextStyle &= ~(DT_VCENTER | DT_BOTTOM);
      m_uTextStyle |= DT_TOP | DT_SINGLELINE;
    }
    if (wcsstr(pstrValue, L"vcenter") != nullptr) {
      m_uTextStyle &= ~DT_BOTTOM;
      m_uTextStyle |= DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }
    if (wcsstr(pstrValue, L"bottom") != nullptr) {
      m_uTextStyle &= ~DT_VCENTER;
      m_uTextStyle |= DT_BOTTOM | DT_SINGLELINE;
    }
  } else if (is(L"endellipsis")) {
    if (ParseAttributeBool(pstrValue)) {
      m_uTextStyle |= DT_END_ELLIPSIS;
    } else {
      m_uTextStyle &= ~DT_END_ELLIPSIS;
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
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

RECT CLabelUI::GetTextRect() const {
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  return rc;
}

void CLabelUI::PaintText(HDC hDC) {
  if (m_pManager == nullptr) return;
  UseDefaultTextColors();
  RECT rc = GetTextRect();
  if (GetEnabledEffect()) {
    PaintEffectText(hDC, rc);
    return;
  }
  if (m_sText.IsEmpty()) return;
  const DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  DrawLabelText(hDC, rc, color, DT_SINGLELINE | m_uTextStyle);
}

void CLabelUI::DrawLabelText(HDC hDC, RECT& rc, DWORD dwColor, UINT uStyle) {
  // Rich text goes to the render engine's markup drawer once it has one; until then the
  // text is drawn as it stands, markup included, in the label's font.
  CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, dwColor, m_iFont, uStyle);
}

void CLabelUI::PaintEffectText(HDC hDC, const RECT& rcText) {
  Gdiplus::Font font(hDC, m_pManager->GetFont(GetFont()));
  Gdiplus::Graphics graphics(hDC);
  graphics.SetTextRenderingHint(
      static_cast<Gdiplus::TextRenderingHint>(m_TextRenderingHintAntiAlias));
  Gdiplus::StringFormat format;
  format.SetAlignment(static_cast<Gdiplus::StringAlignment>(m_hAlign));
  format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(m_vAlign));

  const Gdiplus::RectF textRect(static_cast<Gdiplus::REAL>(rcText.left),
                                static_cast<Gdiplus::REAL>(rcText.top),
                                static_cast<Gdiplus::REAL>(rcText.right - rcText.left),
                                static_cast<Gdiplus::REAL>(rcText.bottom - rcText.top));
  Gdiplus::RectF shadowRect = textRect;
  shadowRect.Offset(m_ShadowOffset[0], m_ShadowOffset[1]);
  const Gdiplus::REAL length = m_GradientLength == 0
                                   ? textRect.Height
                                   : static_cast<Gdiplus::REAL>(m_GradientLength);
  const Gdiplus::PointF start(static_cast<Gdiplus::REAL>(m_GradientAngle), 0);
  const Gdiplus::PointF end(0, length);
  LPCWSTR text = m_sEffectText.GetData();

  const DWORD shadowB = m_dwTextShadowColorB == kNoSecondColor ? m_dwTextShadowColorA
                                                               : m_dwTextShadowColorB;
  Gdiplus::LinearGradientBrush shadowBrush(start, end,
                                           EffectColor(m_TransShadow, m_dwTextShadowColorA),
                                           EffectColor(m_TransShadow1, shadowB));
  const DWORD text1 = m_dwTextColor1 == kNoSecondColor ? m_dwTextColor : m_dwTextColor1;
  Gdiplus::LinearGradientBrush textBrush(start, end, EffectColor(m_TransText, m_dwTextColor),
                                         EffectColor(m_TransText1, text1));

  if (m_bEnableStroke && m_dwStrokeColor != 0) {
    const Gdiplus::PointF strokeEnd(0, textRect.Height + 2);
    Gdiplus::LinearGradientBrush strokeBrush(start, strokeEnd,
                                             EffectColor(m_TransStroke, m_dwStrokeColor),
                                             EffectColor(m_TransStroke, m_dwStrokeColor));
    // The outline is the text drawn one pixel off in each of the four directions.
    const Gdiplus::REAL offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& offset : offsets) {
      Gdiplus::RectF outline = textRect;
      outline.Offset(offset[0], offset[1]);
      graphics.DrawString(text, -1, &font, outline, &format, &strokeBrush);
    }
  }
  if (m_bEnableShadow && (m_dwTextShadowColorA != 0 || m_dwTextShadowColorB != 0)) {
    graphics.DrawString(text, -1, &font, shadowRect, &format, &shadowBrush);
  }
  graphics.DrawString(text, -1, &font, textRect, &format, &textBrush);
}

// ---------------------------------------------------------------- effects

void CLabelUI::SetTransShadow(int nAlpha) {
  Guarded(L"CLabelUI::SetTransShadow", [&] { m_TransShadow = nAlpha; });
}

int CLabelUI::GetTransShadow() const {
  return Guarded(L"CLabelUI::GetTransShadow", [&] { return m_TransShadow; });
}

void CLabelUI::SetTransShadow1(int nAlpha) {
  Guarded(L"CLabelUI::SetTransShadow1", [&] { m_TransShadow1 = nAlpha; });
}

int CLabelUI::GetTransShadow1() const {
  return Guarded(L"CLabelUI::GetTransShadow1", [&] { return m_TransShadow1; });
}

void CLabelUI::SetTransText(int nAlpha) {
  Guarded(L"CLabelUI::SetTransText", [&] { m_TransText = nAlpha; });
}

int CLabelUI::GetTransText() const {
  return Guarded(L"CLabelUI::GetTransText", [&] { return m_TransText; });
}

void CLabelUI::SetTransText1(int nAlpha) {
  Guarded(L"CLabelUI::SetTransText1", [&] { m_TransText1 = nAlpha; });
}

int CLabelUI::GetTransText1() const {
  return Guarded(L"CLabelUI::GetTransText1", [&] { return m_TransText1; });
}

void CLabelUI::SetTransStroke(int nAlpha) {
  Guarded(L"CLabelUI::SetTransStroke", [&] { m_TransStroke = nAlpha; });
}

int CLabelUI::GetTransStroke() const {
  return Guarded(L"CLabelUI::GetTransStroke", [&] { return m_TransStroke; });
}

void CLabelUI::SetGradientLength(int nLength) {
  Guarded(L"CLabelUI::SetGradientLength", [&] { m_GradientLength = nLength; });
}

int CLabelUI::GetGradientLength() const {
  return Guarded(L"CLabelUI::GetGradientLength", [&] { return m_GradientLength; });
}

void CLabelUI::SetTextRenderingHintAntiAlias(int nTextRenderingHintAntiAlias) {
  Guarded(L"CLabelUI::SetTextRenderingHintAntiAlias", [&] {
    const bool known = nTextRenderingHintAntiAlias >= 0 && nTextRenderingHintAntiAlias <= 5;
    m_TextRenderingHintAntiAlias = known ? nTextRenderingHintAntiAlias : 0;
  });
}

int CLabelUI::GetTextRenderingHintAntiAlias() const {
  return Guarded(L"CLabelUI::GetTextRenderingHintAntiAlias",
                 [&] { return m_TextRenderingHintAntiAlias; });
}

void CLabelUI::SetShadowOffset(int nOffset, int nAngle) {
  Guarded(L"CLabelUI::SetShadowOffset", [&] {
    if (nAngle > 180 || nAngle < -180) return;
    RECT rc = m_rcItem;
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
    m_ShadowOffset[0] = static_cast<float>(rc.top);
    m_ShadowOffset[1] = static_cast<float>(rc.left);
  });
}

Gdiplus::RectF CLabelUI::GetShadowOffset() const {
  return Guarded(L"CLabelUI::GetShadowOffset", [&] {
    return Gdiplus::RectF(m_ShadowOffset[0], m_ShadowOffset[1], m_ShadowOffset[2],
                          m_ShadowOffset[3]);
  });
}

void CLabelUI::SetTextColor1(DWORD dwTextColor1) {
  Guarded(L"CLabelUI::SetTextColor1", [&] { m_dwTextColor1 = dwTextColor1; });
}

DWORD CLabelUI::GetTextColor1() const {
  return Guarded(L"CLabelUI::GetTextColor1", [&] { return m_dwTextColor1; });
}

void CLabelUI::SetTextShadowColorA(DWORD dwTextShadowColorA) {
  Guarded(L"CLabelUI::SetTextShadowColorA", [&] { m_dwTextShadowColorA = dwTextShadowColorA; });
}

DWORD CLabelUI::GetTextShadowColorA() const {
  return Guarded(L"CLabelUI::GetTextShadowColorA", [&] { return m_dwTextShadowColorA; });
}

void CLabelUI::SetTextShadowColorB(DWORD dwTextShadowColorB) {
  Guarded(L"CLabelUI::SetTextShadowColorB", [&] { m_dwTextShadowColorB = dwTextShadowColorB; });
}

DWORD CLabelUI::GetTextShadowColorB() const {
  return Guarded(L"CLabelUI::GetTextShadowColorB", [&] { return m_dwTextShadowColorB; });
}

void CLabelUI::SetStrokeColor(DWORD dwStrokeColor) {
  Guarded(L"CLabelUI::SetStrokeColor", [&] { m_dwStrokeColor = dwStrokeColor; });
}

DWORD CLabelUI::GetStrokeColor() const {
  return Guarded(L"CLabelUI::GetStrokeColor", [&] { return m_dwStrokeColor; });
}

void CLabelUI::SetGradientAngle(int nAngle) {
  Guarded(L"CLabelUI::SetGradientAngle", [&] { m_GradientAngle = nAngle; });
}

int CLabelUI::GetGradientAngle() const {
  return Guarded(L"CLabelUI::GetGradientAngle", [&] { return m_GradientAngle; });
}

void CLabelUI::SetEnabledStroke(bool bEnableStroke) {
  Guarded(L"CLabelUI::SetEnabledStroke", [&] { m_bEnableStroke = bEnableStroke; });
}

bool CLabelUI::GetEnabledStroke() const {
  return Guarded(L"CLabelUI::GetEnabledStroke", [&] { return m_bEnableStroke; });
}

void CLabelUI::SetEnabledShadow(bool bEnableShadow) {
  Guarded(L"CLabelUI::SetEnabledShadow", [&] { m_bEnableShadow = bEnableShadow; });
}

bool CLabelUI::GetEnabledShadow() const {
  return Guarded(L"CLabelUI::GetEnabledShadow", [&] { return m_bEnableShadow; });
}

void CLabelUI::SetEnabledEffect(bool bEnableEffect) {
  Guarded(L"CLabelUI::SetEnabledEffect", [&] { m_EnableEffect = bEnableEffect; });
}

bool CLabelUI::GetEnabledEffect() const {
  return Guarded(L"CLabelUI::GetEnabledEffect", [&] { return m_EnableEffect; });
}

}  // namespace SkinUI
