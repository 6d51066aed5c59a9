// A label that reacts to the mouse and the keyboard: it draws a picture and a text colour
// per state and sends "click" when it is activated (a press and a release inside it, or
// Space or Return while it has the focus).
//
// The state word (STATE_* bits):
//
//   event                                  | condition                       | state change
//   ---------------------------------------+---------------------------------+------------------------
//   mouse enter                            | enabled                         | + HOT
//   mouse leave                            | enabled                         | - HOT
//   button down / double click             | enabled, point inside           | + PUSHED + CAPTURED
//   mouse move                             | CAPTURED, point inside          | + PUSHED
//   mouse move                             | CAPTURED, point outside         | - PUSHED
//   button up                              | CAPTURED (inside: "click" first)| - PUSHED - CAPTURED
//   SetEnabled(false)                      |                                 | all bits cleared
//   every paint                            |                                 | FOCUSED := IsFocused, DISABLED := !IsEnabled
//
// Picture per state, first that applies: disabled image (when disabled), pushed image,
// hot image, hot background colour (when hot without a hot image), focused image, normal
// image; the fore image is drawn over it (the hot and pushed fore images replace it).
#pragma once

#include "engine/controls/LabelUI.h"

namespace SkinUI {

class SKINUI_API CButtonUI : public CLabelUI {
 public:
  CButtonUI();

  LPCWSTR GetClass() const override;
  LPVOID GetInterface(LPCWSTR pstrName) override;
  UINT GetControlFlags() const override;

  bool Activate() override;
  void SetEnabled(bool bEnable = true) override;
  void DoEvent(TEventUI& event) override;

  LPCWSTR GetNormalImage();
  void SetNormalImage(LPCWSTR pStrImage);
  LPCWSTR GetHotImage();
  void SetHotImage(LPCWSTR pStrImage);
  LPCWSTR GetHotForeImage();
  void SetHotForeImage(LPCWSTR pStrImage);
  LPCWSTR GetPushedImage();
  void SetPushedImage(LPCWSTR pStrImage);
  LPCWSTR GetFocusedImage();
  void SetFocusedImage(LPCWSTR pStrImage);
  LPCWSTR GetDisabledImage();
  void SetDisabledImage(LPCWSTR pStrImage);
  LPCWSTR GetForeImage();
  void SetForeImage(LPCWSTR pStrImage);

  void SetHotBkColor(DWORD dwColor);
  DWORD GetHotBkColor() const;
  void SetHotTextColor(DWORD dwColor);
  DWORD GetHotTextColor() const;
  void SetPushedTextColor(DWORD dwColor);
  DWORD GetPushedTextColor() const;
  void SetFocusedTextColor(DWORD dwColor);
  DWORD GetFocusedTextColor() const;

  // The state word; see the table above.
  UINT GetButtonState() const;

  SIZE EstimateSize(SIZE szAvailable) override;
  void SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) override;
  void PaintText(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;

 protected:
  // Draws one of the state pictures; one that cannot be drawn is cleared for good.
  bool DrawStateImage(HDC hDC, CSkinString& image);
  void RefreshPaintState();

  UINT buttonState;
  DWORD hotBkColor;
  DWORD hotTextColor;
  DWORD pushedTextColor;
  DWORD focusedTextColor;
  CSkinString normalImage;
  CSkinString hotImage;
  CSkinString hotForeImage;
  CSkinString pushedImage;
  CSkinString pushedForeImage;
  CSkinString focusedImage;
  CSkinString disabledImage;
};

}  // namespace SkinUI
