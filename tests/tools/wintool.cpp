// A small Windows-side helper for the black-box tests: it lists the desktop's top-level
// windows (with the texts of their child controls, which X tools cannot read) and posts
// messages to them. It runs under the same wineserver as the program under test.
//
//   wintool list                      one line per top-level window:
//                                     hwnd<TAB>pid<TAB>visible<TAB>class<TAB>title<TAB>l,t,r,b<TAB>child texts joined by |<TAB>state
//                                     (state: Z maximised, I minimised, N neither)
//   wintool post HWND MSG WPARAM LPARAM   PostMessageW (numbers in decimal or 0x hex)
//   wintool command HWND ID           posts WM_COMMAND with the id (answers a message box: 1 = OK)
//   wintool children HWND            one line per descendant window of HWND:
//                                     hwnd<TAB>parent<TAB>visible<TAB>class<TAB>l,t,r,b
//                                     (the rectangle relative to HWND's window rectangle)
//   wintool pixel X Y                 the screen pixel at X,Y as RRGGBB
//   wintool screen                    the screen as the system sees it, in device pixels
//                                     whatever the display scale: WIDTHxHEIGHT of the virtual
//                                     screen, as Xvfb's -screen gives a size
//   wintool show HWND CMD             ShowWindow with the command (0 hides, 5 shows)
//   wintool hold                      keeps one hidden window until it is ended, so that Wine's
//                                     desktop process stays up between short-lived programs
//   wintool record FILE ARGS...       appends ARGS (one line, tab-separated, UTF-8) to FILE:
//                                     stands in for the program the shell opens addresses with
//   wintool load DLL                  LoadLibraryW of DLL: 0 when it loaded
//   wintool create CLSID              CoCreateInstance of the class (in-process): prints the
//                                     result code; shows that a registration reaches a module
//   wintool icon-pixels EXE ID        the icon resource ID of EXE at the system's large and at its
//                                     small icon size, one line each: width height and the pixels
//                                     (0xAARRGGBB in decimal, rows from the top), as the display
//                                     driver hands a window's icons to X (_NET_WM_ICON)
//   wintool region HWND X Y           whether the point X,Y of HWND's window (relative to its
//                                     top-left corner) lies inside the window's region: "in",
//                                     "out", or "none" for a window without one
//   wintool gui-thread HWND           the active and the focus window of HWND's thread:
//                                     active<TAB>focus (0 for none)
//   wintool guard NAME                holds a mutex named NAME that others may only
//                                     synchronise with (as a client run elevated, or by another
//                                     user, holds its single-instance guard), prints "held" and
//                                     keeps it until its standard input ends
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
  if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
  return out;
}

void PrintUtf8(const std::wstring& text) {
  const std::string out = Utf8(text);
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
  // A tooltip answers its current text only when asked (the shell's tray icons show theirs in
  // one); a window that does not answer soon is left without a text.
  if (buffer[0] == L'\0') {
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    DWORD_PTR copied = 0;
    if (_wcsicmp(cls, TOOLTIPS_CLASSW) == 0 &&
        ::SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 1000,
                              &copied) == 0) {
      buffer[0] = L'\0';
    }
  }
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

struct TChildListing {
  HWND root;
  RECT rootRect;
};

BOOL CALLBACK ListChild(HWND hwnd, LPARAM param) {
  const auto* listing = reinterpret_cast<const TChildListing*>(param);
  wchar_t cls[256] = {};
  ::GetClassNameW(hwnd, cls, 256);
  RECT rc = {};
  ::GetWindowRect(hwnd, &rc);
  ::OffsetRect(&rc, -listing->rootRect.left, -listing->rootRect.top);
  wchar_t line[160];
  swprintf(line, 160, L"%llu\t%llu\t%d\t", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)),
           static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(::GetParent(hwnd))),
           ::IsWindowVisible(hwnd) ? 1 : 0);
  wchar_t rect[96];
  swprintf(rect, 96, L"\t%ld,%ld,%ld,%ld\n", rc.left, rc.top, rc.right, rc.bottom);
  PrintUtf8(std::wstring(line) + Clean(cls) + rect);
  return TRUE;
}

unsigned long long Number(const wchar_t* text) { return wcstoull(text, nullptr, 0); }

HWND WindowArgument(const wchar_t* text) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(Number(text)));
}

int Hold() {
  HWND window = ::CreateWindowExW(0, L"STATIC", L"wintool hold", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 1;
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  return 0;
}

int Record(int argc, wchar_t** argv) {
  std::wstring line;
  for (int i = 3; i < argc; ++i) {
    if (i > 3) line += L'\t';
    line += argv[i];
  }
  line += L'\n';
  FILE* file = _wfopen(argv[2], L"ab");
  if (file == nullptr) return 1;
  const std::string bytes = Utf8(line);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  return 0;
}

// One icon's pixels as "width height p p p ...", or false when it has none.
bool PrintIconPixels(HICON icon) {
  ICONINFO info = {};
  if (icon == nullptr || !::GetIconInfo(icon, &info)) return false;
  bool printed = false;
  BITMAP bitmap = {};
  if (info.hbmColor != nullptr && ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap) != 0) {
    const int width = bitmap.bmWidth;
    const int height = bitmap.bmHeight;
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::basic_string<DWORD> pixels(static_cast<size_t>(width) * height, 0);
    HDC screen = ::GetDC(nullptr);
    if (::GetDIBits(screen, info.hbmColor, 0, height, &pixels[0], &header, DIB_RGB_COLORS) == height) {
      printf("%d %d", width, height);
      for (DWORD pixel : pixels) printf(" %lu", static_cast<unsigned long>(pixel));
      printf("\n");
      printed = true;
    }
    ::ReleaseDC(nullptr, screen);
  }
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  return printed;
}

int IconPixels(const wchar_t* exe, const wchar_t* id) {
  HMODULE module = ::LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return 1;
  int status = 0;
  const int sizes[][2] = {{::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)},
                          {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)}};
  for (const auto& size : sizes) {
    HICON icon = static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(static_cast<WORD>(Number(id))),
                                                 IMAGE_ICON, size[0], size[1], LR_DEFAULTCOLOR));
    if (!PrintIconPixels(icon)) status = 1;
    if (icon != nullptr) ::DestroyIcon(icon);
  }
  ::FreeLibrary(module);
  return status;
}

int GuiThread(HWND window) {
  const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (thread == 0 || !::GetGUIThreadInfo(thread, &info)) return 1;
  printf("%llu\t%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hwndActive)),
         static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(info.hwndFocus)));
  return 0;
}

// Says "held" and waits until standard input ends: how a test keeps something held for as
// long as it wants.
void SayHeldUntilInputEnds() {
  puts("held");
  fflush(stdout);
  char buffer[64];
  DWORD read = 0;
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  while (::ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read != 0) {
  }
}

int Guard(const wchar_t* name) {
  // Everyone: SYNCHRONIZE only. Full access, which an old client asked for, is refused.
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return 1;
  BYTE aclBytes[256];
  ACL* acl = reinterpret_cast<ACL*>(aclBytes);
  SECURITY_DESCRIPTOR descriptor;
  if (!::InitializeAcl(acl, sizeof aclBytes, ACL_REVISION) ||
      !::AddAccessAllowedAce(acl, ACL_REVISION, SYNCHRONIZE, everyone) ||
      !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
    return 1;
  }
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  HANDLE mutex = ::CreateMutexW(&attributes, FALSE, name);
  const DWORD error = ::GetLastError();
  ::FreeSid(everyone);
  if (mutex == nullptr || error == ERROR_ALREADY_EXISTS) return 1;
  SayHeldUntilInputEnds();
  ::CloseHandle(mutex);
  return 0;
}

// Holds a system-wide hot key, as another program of the player's would, until standard
// input closes; says "held" once it has it.
int HoldHotKey(const wchar_t* modifiers, const wchar_t* key) {
  if (!::RegisterHotKey(nullptr, 1, static_cast<UINT>(Number(modifiers)),
                        static_cast<UINT>(Number(key)))) {
    printf("refused %lu\n", ::GetLastError());
    return 1;
  }
  SayHeldUntilInputEnds();
  ::UnregisterHotKey(nullptr, 1);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && wcscmp(argv[1], L"list") == 0) {
    ::EnumWindows(ListWindow, 0);
    return 0;
  }
  if (argc == 6 && wcscmp(argv[1], L"post") == 0) {
    return ::PostMessageW(WindowArgument(argv[2]), static_cast<UINT>(Number(argv[3])), static_cast<WPARAM>(Number(argv[4])),
                          static_cast<LPARAM>(Number(argv[5])))
               ? 0
               : 1;
  }
  if (argc == 4 && wcscmp(argv[1], L"command") == 0) {
    return ::PostMessageW(WindowArgument(argv[2]), WM_COMMAND, static_cast<WPARAM>(Number(argv[3])), 0) ? 0 : 1;
  }
  if (argc == 3 && wcscmp(argv[1], L"children") == 0) {
    TChildListing listing = {WindowArgument(argv[2]), {}};
    if (!::IsWindow(listing.root) || !::GetWindowRect(listing.root, &listing.rootRect)) return 1;
    ::EnumChildWindows(listing.root, ListChild, reinterpret_cast<LPARAM>(&listing));
    return 0;
  }
  if (argc == 4 && wcscmp(argv[1], L"pixel") == 0) {
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, static_cast<int>(Number(argv[2])), static_cast<int>(Number(argv[3])));
    ::ReleaseDC(nullptr, screen);
    printf("%02X%02X%02X\n", GetRValue(c), GetGValue(c), GetBValue(c));
    return 0;
  }
  if (argc == 2 && wcscmp(argv[1], L"screen") == 0) {
    // A program that is not aware of the display scale would be given scaled-down metrics.
    ::SetProcessDPIAware();
    printf("%dx%d\n", ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
    return 0;
  }
  if (argc == 4 && wcscmp(argv[1], L"show") == 0) {
    ::ShowWindow(WindowArgument(argv[2]), static_cast<int>(Number(argv[3])));
    return 0;
  }
  if (argc == 3 && wcscmp(argv[1], L"broadcast") == 0) {
    // A registered message to every top-level window, as the shell sends "TaskbarCreated".
    const UINT message = ::RegisterWindowMessageW(argv[2]);
    return message != 0 && ::PostMessageW(HWND_BROADCAST, message, 0, 0) ? 0 : 1;
  }
  if (argc == 3 && wcscmp(argv[1], L"tray-forget") == 0) {
    // The shell loses the window's icon, as a restarting shell does.
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = WindowArgument(argv[2]);
    return ::Shell_NotifyIconW(NIM_DELETE, &data) ? 0 : 1;
  }
  if (argc == 4 && wcscmp(argv[1], L"icon-pixels") == 0) return IconPixels(argv[2], argv[3]);
  if (argc == 3 && wcscmp(argv[1], L"gui-thread") == 0) return GuiThread(WindowArgument(argv[2]));
  if (argc == 5 && wcscmp(argv[1], L"region") == 0) {
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(WindowArgument(argv[2]), region);
    const BOOL inside = ::PtInRegion(region, static_cast<int>(Number(argv[3])), static_cast<int>(Number(argv[4])));
    ::DeleteObject(region);
    puts(kind == ERROR ? "none" : inside ? "in" : "out");
    return 0;
  }
  if (argc == 2 && wcscmp(argv[1], L"hold") == 0) return Hold();
  if (argc >= 3 && wcscmp(argv[1], L"record") == 0) return Record(argc, argv);
  if (argc == 3 && wcscmp(argv[1], L"load") == 0) return ::LoadLibraryW(argv[2]) != nullptr ? 0 : 1;
  if (argc == 3 && wcscmp(argv[1], L"create") == 0) {
    CLSID clsid = {};
    if (FAILED(::CLSIDFromString(argv[2], &clsid))) return 2;
    ::CoInitialize(nullptr);
    IUnknown* object = nullptr;
    const HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                          reinterpret_cast<void**>(&object));
    if (object != nullptr) object->Release();
    ::CoUninitialize();
    printf("0x%08lX\n", static_cast<unsigned long>(hr));
    return 0;
  }
  if (argc == 3 && wcscmp(argv[1], L"guard") == 0) return Guard(argv[2]);
  if (argc == 4 && wcscmp(argv[1], L"hotkey") == 0) return HoldHotKey(argv[2], argv[3]);
  fputs(
      "usage: wintool list | post HWND MSG WPARAM LPARAM | command HWND ID | pixel X Y | show HWND "
      "CMD"
      " | broadcast NAME | tray-forget HWND | hold | record FILE ARGS... | load DLL | create CLSID"
      " | icon-pixels EXE ID | gui-thread HWND | region HWND X Y | guard NAME | hotkey MODIFIERS VK\n",
      stderr);
  return 2;
}
