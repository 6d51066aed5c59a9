#include "tools/skin-preview/ActiveXStandInUI.h"

LPCWSTR CActiveXStandInUI::GetClass() const { return L"ActiveXStandInUI"; }

void CActiveXStandInUI::DoPaint(HDC /*hDC*/, const RECT& /*rcPaint*/) {}
