// A control that draws one text inside its rectangle: alignment, padding, a font of the
// window's font table, an enabled and a disabled colour, optional rich-text markup, and
// optional GDI+ effects (gradient fill, outline, shadow) that draw a separate effect text.
//
// Each label starts GDI+ when it is made and shuts it down when it goes. The effect
// accessors, GetText and SetText turn a failure inside them into a thrown wide text naming
// the operation, such as L"CLabelUI::SetText".
#pragma once

#include "engine/controls/ControlUI.h"
#include "engine/core/SkinDefs.h"

// GDI+ is only drawn with inside the label; users of the shadow offset include <gdiplus.h>.
namespace Gdiplus {
struct RectF;
}

namespace SkinUI {

class SKINUI_API CLabelUI : public CControlUI {
 public:
  CLabelUI();
  ~CLabelUI() override;

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;

  // With effects enabled these are the effect text.
  CSkinString GetText() const override;
  void SetText(LPCWSTR pstrText) override;

  void SetTextStyle(UINT uStyle);
  UINT GetTextStyle() const;
  void SetTextColor(DWORD dwTextColor);
  DWORD GetTextColor() const;
  void SetDisabledTextColor(DWORD dwTextColor);
  DWORD GetDisabledTextColor() const;
  void SetFont(int index);
  int GetFont() const;
  RECT GetTextPadding() const;
  void SetTextPadding(RECT rc);
  bool IsShowHtml() const;
  void SetShowHtml(bool bShowHtml = true);

  SIZE EstimateSize(SIZE szAvailable) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
  void PaintText(HDC hDC) override;

  // ---- effects (stored only; they show at the next paint)
  void SetTransShadow(int nAlpha);
  int GetTransShadow() const;
  void SetTransShadow1(int nAlpha);
  int GetTransShadow1() const;
  void SetTransText(int nAlpha);
  int GetTransText() const;
  void SetTransText1(int nAlpha);
  int GetTransText1() const;
  void SetTransStroke(int nAlpha);
  int GetTransStroke() const;
  void SetGradientLength(int nLength);
  int GetGradientLength() const;
  void SetTextRenderingHintAntiAlias(int nTextRenderingHintAntiAlias);
  int GetTextRenderingHintAntiAlias() const;
  void SetShadowOffset(int nOffset, int nAngle);
  Gdiplus::RectF GetShadowOffset() const;
  void SetTextColor1(DWORD dwTextColor1);
  DWORD GetTextColor1() const;
  void SetTextShadowColorA(DWORD dwTextShadowColorA);
  DWORD GetTextShadowColorA() const;
  void SetTextShadowColorB(DWORD dwTextShadowColorB);
  DWORD GetTextShadowColorB() const;
  void SetStrokeColor(DWORD dwStrokeColor);
  DWORD GetStrokeColor() const;
  void SetGradientAngle(int nAngle);
  int GetGradientAngle() const;
  void SetEnabledStroke(bool bEnableStroke);
  bool GetEnabledStroke() const;
  void SetEnabledShadow(bool bEnableShadow);
  bool GetEnabledShadow() const;
  void SetEnabledEffect(bool bEnableEffect);
  bool GetEnabledEffect() const;

 protected:
  // Draws the text (as rich text when show html is set) without effects.
  void DrawLabelText(HDC hDC, RECT& rc, DWORD dwColor, UINT uStyle);
  // Draws the effect text with GDI+ into the text rectangle.
  void PaintEffectText(HDC hDC, const RECT& rcText);
  // Text colours still 0 take the window's defaults; needs the paint manager.
  void UseDefaultTextColors();
  // The item rectangle less the text padding.
  RECT GetTextRect() const;

  DWORD textColor;
  DWORD disabledTextColor;
  int font;
  UINT textStyle;
  RECT textPadding;
  bool showHtml;

  int effectHorizontalAlign;  // GDI+ StringAlignment of the effect text
  int effectVerticalAlign;  // GDI+ line alignment of the effect text
  int shadowAlpha;
  int shadowAlpha2;
  int textAlpha;
  int textAlpha2;
  int strokeAlpha;
  int gradientLength;
  int gradientAngle;
  bool effectEnabled;
  bool strokeEnabled;
  bool shadowEnabled;
  DWORD textColor2;
  DWORD textShadowColorA;
  DWORD textShadowColorB;
  DWORD strokeColor;
  // The shadow offset as GDI+ keeps a rectangle: x, y, width, height.
  float shadowOffset[4];
  CSkinString effectText;
  // GDI+ as this label started it, at its first effect paint, with the default start-up
  // input (version 1, no callback); 0 until then.
  ULONG_PTR gdiplusToken;
  int textRenderingHint;
};

}  // namespace SkinUI
