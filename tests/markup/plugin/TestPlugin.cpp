// A control plug-in module for the tests of CPaintManagerUI::LoadPlugin. Its factory
// answers the tag "TestControl" with a recognisable value; it never makes real controls.
#include <windows.h>

namespace SkinUI {
class CControlUI;
}

extern "C" __declspec(dllexport) SkinUI::CControlUI* CreateControl(LPCWSTR pstrType) {
  static int marker;
  if (pstrType == nullptr || ::lstrcmpW(pstrType, L"TestControl") != 0) return nullptr;
  return reinterpret_cast<SkinUI::CControlUI*>(&marker);
}
