// The process-wide colour adjustment that controls apply to their colours when they paint.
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

}  // namespace

void CPaintManagerUI::SetHSL(bool /*bUseHSL*/, short H, short S, short L) {
  if (m_H == H && m_S == S && m_L == L) return;
  m_H = Clamp(H, 0, 360);
  m_S = Clamp(S, 0, 200);
  m_L = Clamp(L, 0, 200);
  // Every attached window repaints with the new adjustment.
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
    if (manager->root != NULL) manager->root->Invalidate();
  }
}

void CPaintManagerUI::GetHSL(short* H, short* S, short* L) {
  if (H != NULL) *H = m_H;
  if (S != NULL) *S = m_S;
  if (L != NULL) *L = m_L;
}

}  // namespace SkinUI
