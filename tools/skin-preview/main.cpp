// skin-preview: draws a skin document at a given window size into a PNG file with the
// engine, from a folder or a ZIP archive, without running the client; optionally with one
// named control hot or pushed. A broken document or a missing picture is reported as
// file:line:column: message. With a display scale, the document is drawn as the client
// draws it on a display of that scale. The area of an ActiveX or web browser control stays empty
// (what the document has behind it shows): in the client a native window of its own covers
// it, and a preview never loads a library or creates a COM object a document names.
// Exit codes: 0 done, 1 the skin is faulty or the output is refused or cannot be written,
// 2 wrong usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb_image_write.h>

#include "app/SameFile.h"
#include "app/SkinArchiveCheck.h"
#include "engine/controls/ControlUI.h"
#include "engine/core/DpiScale.h"
#include "engine/core/FileHandle.h"
#include "engine/core/SystemLibrary.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/markup/ZipArchive.h"
#include "engine/render/DibSection.h"
#include "engine/window/PaintManagerUI.h"
#include "tools/skin-preview/PreviewBuilderCallback.h"

namespace {

using SkinUI::CFileHandle;

// The window's sides, in pixels.
constexpr long kMaxSide = 16384;

// Display scales, in percent.
constexpr long kMinScale = 25;
constexpr long kMaxScale = 500;

const wchar_t kUsage[] =
    L"usage: skin-preview <folder|archive.zip> <document.xml> <width> <height> <output.png>\n"
    L"                    [--hot <control> | --pushed <control>] [--scale <percent>]\n"
    L"  Draws <document.xml> from the folder or ZIP archive at a window of <width> x <height>\n"
    L"  pixels (each a whole number from 1 to 16384) into <output.png>, with the named\n"
    L"  control hot (pointer over it) or pushed when asked.\n"
    L"  --scale draws it as the client does on a display of that scale (a whole number of\n"
    L"  percent from 25 to 500; 100 when not given, 150 for 144 DPI): every length of the\n"
    L"  skin, written in 96-DPI units, is that many percent as long in pixels, rounded to\n"
    L"  the nearer pixel (halves away from zero). <width> and <height> are the picture's\n"
    L"  pixels. Beside a picture, the same picture drawn for a scale is named with \"@\" and\n"
    L"  the percent before its extension (close_n.png, close_n@150.png, close_n@200.png):\n"
    L"  it is used at that scale, its pixels the skin's units times the scale (its source\n"
    L"  parts and corners too); at a scale without one, the picture is resampled smoothly,\n"
    L"  nine-grid corners kept whole at their scaled size.\n"
    L"  The document and every picture it names are checked first; a fault is reported as\n"
    L"  file:line:column: message. Documents may be UTF-8 or UTF-16 with its byte-order mark.\n"
    L"  <output.png> must not be the folder or the archive, nor a document or picture the\n"
    L"  skin uses; an existing other file is replaced.\n"
    L"  ActiveX and web browser controls stay empty areas: nothing a document names is\n"
    L"  loaded or run, and what the document has behind them shows (in the client a native\n"
    L"  browser window covers them).\n"
    L"exit status: 0 done, 1 faulty skin or output refused or not written, 2 wrong usage\n";

void Write(FILE* stream, const std::wstring& text) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], bytes,
                          nullptr, nullptr);
  }
  fwrite(utf8.data(), 1, utf8.size(), stream);
  fflush(stream);
}

int Fail(const std::wstring& message) {
  Write(stderr, L"skin-preview: " + message + L"\n");
  return 1;
}

bool ReadFileBytes(const std::wstring& path, std::vector<BYTE>& bytes) {
  CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file.IsValid() || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart > 256 * 1024 * 1024) {
    return false;
  }
  bytes.assign(static_cast<size_t>(size.QuadPart), 0);
  DWORD got = 0;
  return bytes.empty() || (::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got,
                                      nullptr) && got == bytes.size());
}

// The skin's files: a folder's, or a ZIP archive's (held in memory for the engine too).
class SkinSource {
 public:
  explicit SkinSource(const std::wstring& location) : location(location) {
    const DWORD attributes = ::GetFileAttributesW(location.c_str());
    isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!isFolder && ReadFileBytes(location, zipBytes) && !zipBytes.empty()) {
      archive = SkinUI::ZipArchiveOpen(zipBytes.data(), static_cast<DWORD>(zipBytes.size()),
                                       SkinUI::ZIP_SOURCE_MEMORY);
    }
  }
  ~SkinSource() {
    if (archive != nullptr) SkinUI::ZipArchiveClose(archive);
  }
  SkinSource(const SkinSource&) = delete;
  SkinSource& operator=(const SkinSource&) = delete;

  bool IsOpen() const { return isFolder || archive != nullptr; }

  bool Read(const std::wstring& name, std::vector<BYTE>& bytes) const {
    if (isFolder) return ReadFileBytes(location + L"\\" + name, bytes);
    int index = -1;
    SkinUI::ZipArchiveEntry entry;
    if (SkinUI::ZipArchiveFind(archive, name.c_str(), true, &index, &entry) != SkinUI::ZIP_OK) return false;
    bytes.assign(entry.uncompressedSize, 0);
    if (bytes.empty()) return true;
    const SkinUI::ZIPRESULT result = SkinUI::ZipArchiveExtract(archive, index, bytes.data(),
                                                               entry.uncompressedSize, SkinUI::ZIP_SOURCE_MEMORY);
    return result == SkinUI::ZIP_OK || result == SkinUI::ZIP_MORE;
  }

  // Points the engine's resource settings at the skin's files.
  void UseForEngine() {
    if (isFolder) {
      SkinUI::CPaintManagerUI::SetResourceZip(L"");
      SkinUI::CPaintManagerUI::SetResourcePath((location + L"\\").c_str());
    } else {
      SkinUI::CPaintManagerUI::SetResourceZip(zipBytes.data(), static_cast<unsigned>(zipBytes.size()));
    }
  }

  // How a file of the skin is named in messages.
  std::wstring Name(const std::wstring& file) const { return location + (isFolder ? L"\\" : L"/") + file; }

  // What an output at `path` would write over: the folder or archive itself, or (in a
  // folder) one of the files `used` of the skin; empty when nothing of the skin.
  std::wstring Overwritten(const std::wstring& path, const std::vector<std::wstring>& used) const {
    if (SameFile(path, location)) return isFolder ? L"the skin folder" : L"the skin archive";
    if (!isFolder) return std::wstring();
    for (const std::wstring& file : used) {
      if (SameFile(path, location + L"\\" + file)) return L"\"" + file + L"\", a file the skin uses";
    }
    return std::wstring();
  }

 private:
  std::wstring location;
  bool isFolder = false;
  std::vector<BYTE> zipBytes;
  SkinUI::HZIPARCHIVE archive = nullptr;
};

bool WritePng(const std::wstring& path, int width, int height, const std::vector<BYTE>& rgba) {
  int size = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
  if (png == nullptr) return false;
  CFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  const bool ok = file.IsValid() && size > 0 &&
                  ::WriteFile(file.Get(), png, static_cast<DWORD>(size), &written, nullptr) &&
                  written == static_cast<DWORD>(size);
  free(png);
  return ok;
}

int Preview(const std::wstring& location, const std::wstring& document, int width, int height,
            const std::wstring& output, const std::wstring& stateName, UINT state, UINT scale) {
  SkinSource source(location);
  if (!source.IsOpen()) return Fail(location + L": neither a folder nor a ZIP archive that can be read");

  // The document and every picture it names, first; what was read is what the skin uses.
  SkinProblem problem;
  std::vector<std::wstring> used;
  const SkinEntryReader read = [&source, &used](const std::wstring& name, std::vector<BYTE>& bytes) {
    used.push_back(name);
    return source.Read(name, bytes);
  };
  if (!CheckSkinDocuments(read, {document}, problem, scale)) {
    std::wstring where = source.Name(problem.document);
    if (problem.line > 0) {
      where += L":" + std::to_wstring(problem.line) + L":" + std::to_wstring(problem.column);
    }
    Write(stderr, where + L": " + problem.message + L"\n");
    return 1;
  }
  const std::wstring overwritten = source.Overwritten(output, used);
  if (!overwritten.empty()) {
    return Fail(output + L": the output must not be " + overwritten + L" (" +
                CanonicalPath(output) + L"); name another file");
  }

  // A hidden window of the asked size for the paint manager; nothing is shown.
  HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"skin-preview", WS_POPUP, 0, 0, width,
                                  height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return Fail(L"cannot create a window to draw in");
  source.UseForEngine();
  int result = 0;
  {
    SkinUI::CPaintManagerUI manager;
    manager.Init(window);
    // The scale asked for, not the one of the display the tool happens to run on.
    manager.SetScale(SkinUI::CDpiScale::FromPercent(scale));
    // The builder reads the document and its includes itself, as the client's does; the
    // callback decides on every control it makes.
    SkinUI::CDialogBuilder builder;
    PreviewBuilderCallback callback;
    SkinUI::CControlUI* root =
        builder.Create(SkinUI::STRINGorID(document.c_str()), nullptr, &callback, &manager);
    if (root == nullptr || !manager.AttachDialog(root)) {
      WCHAR reason[100] = {};
      builder.GetLastErrorMessage(reason, 99);
      result = Fail(source.Name(document) + L": the engine builds no controls from it" +
                    (reason[0] != L'\0' ? std::wstring(L" (") + reason + L")" : std::wstring()));
    } else {
      // The document's own window size has been applied by now; the asked size wins.
      ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      RECT client = {0, 0, width, height};
      root->SetPos(client);
      if (!stateName.empty()) {
        SkinUI::CControlUI* control = manager.FindControl(stateName.c_str());
        if (control == nullptr || !control->IsVisible()) {
          result = Fail(source.Name(document) + L": no visible control named \"" + stateName + L"\"");
        } else {
          // The pointer over the control's middle, and pressed there for "pushed".
          const RECT& at = control->GetPos();
          const LPARAM point = MAKELPARAM((at.left + at.right) / 2, (at.top + at.bottom) / 2);
          LRESULT ignored = 0;
          manager.MessageHandler(WM_MOUSEMOVE, 0, point, ignored);
          if (state == MK_LBUTTON) manager.MessageHandler(WM_LBUTTONDOWN, MK_LBUTTON, point, ignored);
          root->SetPos(client);
        }
      }
      if (result == 0) {
        void* bits = nullptr;
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP dib = SkinUI::CreateDibSection32(screen, width, height, &bits);
        ::ReleaseDC(nullptr, screen);
        if (dc == nullptr || dib == nullptr || bits == nullptr) {
          result = Fail(L"cannot create a bitmap of that size");
        } else {
          HGDIOBJ old = ::SelectObject(dc, dib);
          LRESULT ignored = 0;
          manager.MessageHandler(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT, ignored);
          ::GdiFlush();
          // Top-down BGRA to RGBA. A window with a transparent background keeps the alpha
          // it was drawn with; any other is opaque, as GDI leaves alpha alone.
          const bool layered = manager.IsAlphaBackground();
          const BYTE* pixels = static_cast<const BYTE*>(bits);
          std::vector<BYTE> rgba(static_cast<size_t>(width) * height * 4);
          for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = pixels[i + 2];
            rgba[i + 1] = pixels[i + 1];
            rgba[i + 2] = pixels[i];
            rgba[i + 3] = layered ? pixels[i + 3] : 255;
          }
          ::SelectObject(dc, old);
          if (!WritePng(output, width, height, rgba)) result = Fail(L"cannot write " + output);
        }
        if (dib != nullptr) ::DeleteObject(dib);
        if (dc != nullptr) ::DeleteDC(dc);
      }
    }
  }
  ::DestroyWindow(window);
  return result;
}

// Empty when `text` is a side of the window, in pixels; otherwise what is wrong with it.
std::wstring ParseSize(const wchar_t* name, const std::wstring& text, int& value) {
  const std::wstring limits = std::wstring(L"; the window's ") + name + L" is a whole number of pixels from 1 to " +
                              std::to_wstring(kMaxSide);
  const std::wstring argument = std::wstring(L"<") + name + L"> \"" + text + L"\"";
  size_t digits = text.size() > 0 && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
  const size_t first = digits;
  while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') ++digits;
  if (digits == first || digits != text.size()) return argument + L" is not a whole number" + limits;
  const size_t length = text.size() - first;
  const long number = length > 9 ? kMaxSide + 1 : wcstol(text.c_str(), nullptr, 10);
  if (number < 1 || number > kMaxSide) return argument + L" is out of range" + limits;
  value = static_cast<int>(number);
  return std::wstring();
}

// Empty when `text` is a display scale in percent; otherwise what is wrong with it.
std::wstring ParseScale(const std::wstring& text, UINT& value) {
  const std::wstring limits = L"; the scale is a whole number of percent from " +
                              std::to_wstring(kMinScale) + L" to " + std::to_wstring(kMaxScale);
  const std::wstring argument = L"--scale \"" + text + L"\"";
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') ++digits;
  if (digits == 0 || digits != text.size()) return argument + L" is not a whole number" + limits;
  const long number = text.size() > 6 ? kMaxScale + 1 : wcstol(text.c_str(), nullptr, 10);
  if (number < kMinScale || number > kMaxScale) return argument + L" is out of range" + limits;
  value = static_cast<UINT>(number);
  return std::wstring();
}

int WrongUsage(const std::wstring& problem) {
  if (!problem.empty()) Write(stderr, L"skin-preview: " + problem + L"\n");
  Write(stderr, kUsage);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Before anything can load a library, as in the client: none may come from the folder of
  // the tool, the skin or the current folder.
  SkinUI::RestrictLibrarySearchToSystem();
  const std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  // Five arguments, then options, each with its value.
  if (args.size() < 5 || (args.size() - 5) % 2 != 0) return WrongUsage(std::wstring());
  std::wstring stateName;
  UINT state = 0;
  UINT scale = 100;
  bool scaleGiven = false;
  std::wstring problem;
  for (size_t i = 5; i + 1 < args.size() && problem.empty(); i += 2) {
    const std::wstring& option = args[i];
    const std::wstring& value = args[i + 1];
    if (option == L"--hot" || option == L"--pushed") {
      if (!stateName.empty()) return WrongUsage(L"--hot and --pushed are given once, one of them");
      // Any value but MK_LBUTTON for hot: pointer over, not pressed.
      state = option == L"--pushed" ? MK_LBUTTON : MK_MBUTTON;
      stateName = value;
      if (stateName.empty()) return WrongUsage(option + L" names no control");
    } else if (option == L"--scale") {
      if (scaleGiven) return WrongUsage(L"--scale is given once");
      scaleGiven = true;
      problem = ParseScale(value, scale);
    } else {
      return WrongUsage(L"unknown option \"" + option + L"\"; it is --hot, --pushed or --scale");
    }
  }
  int width = 0, height = 0;
  if (problem.empty()) problem = ParseSize(L"width", args[2], width);
  if (problem.empty()) problem = ParseSize(L"height", args[3], height);
  if (!problem.empty()) return WrongUsage(problem);
  ::OleInitialize(nullptr);
  SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
  const int result = Preview(args[0], args[1], width, height, args[4], stateName, state, scale);
  ::OleUninitialize();
  return result;
}
