#include "support/ScreenReport.h"

#include <cstdio>

namespace testsupport {

namespace {

std::string Utf8(const wchar_t* text) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
  out.resize(static_cast<size_t>(bytes) - 1);
  return out;
}

std::string RectText(const RECT& rc) {
  char text[96];
  std::snprintf(text, sizeof text, "(%ld, %ld)-(%ld, %ld)", rc.left, rc.top, rc.right, rc.bottom);
  return text;
}

// Class, title and which process: enough to tell the test's own windows from any other.
std::string WindowName(HWND hwnd) {
  if (hwnd == nullptr) return "no window";
  wchar_t cls[128] = {};
  wchar_t title[128] = {};
  ::GetClassNameW(hwnd, cls, 128);
  ::GetWindowTextW(hwnd, title, 128);
  DWORD pid = 0;
  const DWORD thread = ::GetWindowThreadProcessId(hwnd, &pid);
  const char* whose = thread == ::GetCurrentThreadId()    ? "this thread's"
                      : pid == ::GetCurrentProcessId()     ? "this process's"
                                                           : "another process's";
  char head[64];
  std::snprintf(head, sizeof head, "%s window %p", whose, static_cast<void*>(hwnd));
  return std::string(head) + " \"" + Utf8(title) + "\" (" + Utf8(cls) + ")";
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT place, LPARAM lines) {
  *reinterpret_cast<std::string*>(lines) += " " + RectText(*place);
  return TRUE;
}

BOOL CALLBACK AddThreadWindow(HWND hwnd, LPARAM lines) {
  if (!::IsWindowVisible(hwnd)) return TRUE;
  std::string& out = *reinterpret_cast<std::string*>(lines);
  RECT place = {};
  ::GetWindowRect(hwnd, &place);
  const LONG_PTR ex = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  out += "\n  " + WindowName(hwnd) + " at " + RectText(place) + ":";
  out += ::IsIconic(hwnd) ? " minimised" : " shown";
  if ((ex & WS_EX_TOPMOST) != 0) out += ", topmost";
  if ((ex & WS_EX_LAYERED) != 0) {
    out += ", layered";
    BYTE alpha = 0;
    COLORREF key = 0;
    DWORD flags = 0;
    // Only a window given its look by SetLayeredWindowAttributes answers; one shown through
    // UpdateLayeredWindow does not.
    if (::GetLayeredWindowAttributes(hwnd, &key, &alpha, &flags)) {
      char text[64];
      std::snprintf(text, sizeof text, " (attributes: alpha %u, flags %lu)", alpha, flags);
      out += text;
    } else {
      out += " (no attributes: its picture comes from UpdateLayeredWindow)";
    }
  }
  return TRUE;
}

}  // namespace

std::string HexColour(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, value > 0x00FFFFFFUL ? "0x%08lx" : "0x%06lx", value);
  return text;
}

std::string DescribeScreenAt(const std::vector<POINT>& points) {
  const RECT screen = {::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  std::string out = "the screen is " + RectText(screen) + ", monitors:";
  ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&out));
  HDC dc = ::GetDC(nullptr);
  for (const POINT& p : points) {
    char head[64];
    std::snprintf(head, sizeof head, "\n  at (%ld, %ld): ", p.x, p.y);
    out += head;
    if (::PtInRect(&screen, p) == FALSE) out += "OUTSIDE the screen; ";
    const COLORREF pixel = ::GetPixel(dc, p.x, p.y);
    out += pixel == CLR_INVALID ? std::string("no pixel")
                                : "pixel " + HexColour(RGB(GetBValue(pixel), GetGValue(pixel), GetRValue(pixel)));
    out += ", " + WindowName(::WindowFromPoint(p));
  }
  ::ReleaseDC(nullptr, dc);
  out += "\n  visible windows of this thread:";
  ::EnumThreadWindows(::GetCurrentThreadId(), &AddThreadWindow, reinterpret_cast<LPARAM>(&out));
  return out;
}

}  // namespace testsupport
