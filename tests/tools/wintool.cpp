// A small Windows-side helper for the black-box tests: it lists the desktop's top-level
// windows (with the texts of their child controls, which X tools cannot read) and posts
// messages to them. It runs under the same wineserver as the program under test.
//
//   wintool list                      one line per top-level window:
//                                     hwnd<TAB>pid<TAB>visible<TAB>class<TAB>title<TAB>l,t,r,b<TAB>child texts joined by |<TAB>state
//                                     (state: Z maximised, I minimised, N neither)
//   wintool post HWND MSG WPARAM LPARAM   PostMessageW (numbers in decimal or 0x hex)
//   wintool command HWND ID           posts WM_COMMAND with the id (answers a message box: 1 = OK)
//   wintool pixel X Y                 the screen pixel at X,Y as RRGGBB
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void PrintUtf8(const std::wstring& text) {
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
  if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
  fwrite(out.data(), 1, out.size(), stdout);
}

std::wstring Clean(std::wstring s) {
  for (auto& c : s) {
    if (c == L'\t' || c == L'\n' || c == L'\r' || c == L'|') c = L' ';
  }
  return s;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t buffer[1024] = {};
  ::GetWindowTextW(hwnd, buffer, 1024);
  return Clean(buffer);
}

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
  auto* texts = reinterpret_cast<std::wstring*>(param);
  std::wstring text = WindowText(child);
  if (!text.empty()) {
    if (!texts->empty()) texts->push_back(L'|');
    *texts += text;
  }
  return TRUE;
}

BOOL CALLBACK ListWindow(HWND hwnd, LPARAM) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[256] = {};
  ::GetClassNameW(hwnd, cls, 256);
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  std::wstring children;
  ::EnumChildWindows(hwnd, CollectChild, reinterpret_cast<LPARAM>(&children));
  wchar_t head[128];
  swprintf(head, 128, L"%llu\t%lu\t%d\t", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)), pid,
           ::IsWindowVisible(hwnd) ? 1 : 0);
  wchar_t rect[96];
  swprintf(rect, 96, L"\t%ld,%ld,%ld,%ld\t", rc.left, rc.top, rc.right, rc.bottom);
  const wchar_t* state = ::IsZoomed(hwnd) ? L"Z" : ::IsIconic(hwnd) ? L"I" : L"N";
  PrintUtf8(std::wstring(head) + Clean(cls) + L"\t" + WindowText(hwnd) + rect + children + L"\t" +
            state + L"\n");
  return TRUE;
}

unsigned long long Number(const wchar_t* text) { return wcstoull(text, nullptr, 0); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && wcscmp(argv[1], L"list") == 0) {
    ::EnumWindows(ListWindow, 0);
    return 0;
  }
  if (argc == 6 && wcscmp(argv[1], L"post") == 0) {
    HWND hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(Number(argv[2])));
    return ::PostMessageW(hwnd, static_cast<UINT>(Number(argv[3])), static_cast<WPARAM>(Number(argv[4])),
                          static_cast<LPARAM>(Number(argv[5])))
               ? 0
               : 1;
  }
  if (argc == 4 && wcscmp(argv[1], L"command") == 0) {
    HWND hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(Number(argv[2])));
    return ::PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(Number(argv[3])), 0) ? 0 : 1;
  }
  if (argc == 4 && wcscmp(argv[1], L"pixel") == 0) {
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, static_cast<int>(Number(argv[2])), static_cast<int>(Number(argv[3])));
    ::ReleaseDC(nullptr, screen);
    printf("%02X%02X%02X\n", GetRValue(c), GetGValue(c), GetBValue(c));
    return 0;
  }
  fputs("usage: wintool list | post HWND MSG WPARAM LPARAM | command HWND ID | pixel X Y\n", stderr);
  return 2;
}
