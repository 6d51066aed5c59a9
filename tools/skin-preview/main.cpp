// skin-preview: draws a skin document at a given window size into a PNG file with the
// engine, from a folder or a ZIP archive, without running the client; optionally with one
// named control hot or pushed. A broken document or a missing picture is reported as
// file:line:column: message. The area of a web browser control stays empty (what the
// document has behind it shows): in the client a native window of its own covers it.
// Exit codes: 0 done, 1 the skin is faulty or the picture cannot be written, 2 wrong usage.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb_image_write.h>

#include "app/SkinArchiveCheck.h"
#include "engine/controls/ControlUI.h"
#include "engine/core/FileHandle.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/markup/ZipArchive.h"
#include "engine/render/DibSection.h"
#include "engine/window/PaintManagerUI.h"

namespace {

using SkinUI::CFileHandle;

const wchar_t kUsage[] =
    L"usage: skin-preview <folder|archive.zip> <document.xml> <width> <height> <output.png>\n"
    L"                    [--hot <control> | --pushed <control>]\n"
    L"  Draws <document.xml> from the folder or ZIP archive at a window of <width> x <height>\n"
    L"  into <output.png>, with the named control hot (pointer over it) or pushed when asked.\n"
    L"  The document and every picture it names are checked first; a fault is reported as\n"
    L"  file:line:column: message. A web browser area stays empty: what the document has\n"
    L"  behind it shows (in the client a native browser window covers it).\n"
    L"exit status: 0 done, 1 faulty skin or output not written, 2 wrong usage\n";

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

 private:
  std::wstring location;
  bool isFolder = false;
  std::vector<BYTE> zipBytes;
  SkinUI::HZIPARCHIVE archive = nullptr;
};

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The document as markup text for the builder, its browser controls turned into plain
// controls: the preview never starts a browser.
std::wstring PreviewMarkup(const std::vector<BYTE>& bytes) {
  size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  const char* text = reinterpret_cast<const char*>(bytes.data()) + skip;
  const int length = static_cast<int>(bytes.size() - skip);
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
  std::wstring wide(units > 0 ? units : 0, L'\0');
  if (units > 0) ::MultiByteToWideChar(CP_UTF8, 0, text, length, &wide[0], units);
  const size_t start = wide.find(L'<');
  wide.erase(0, start == std::wstring::npos ? wide.size() : start);
  for (const wchar_t* tag : {L"WebBrowser", L"ActiveX"}) {
    ReplaceAll(wide, std::wstring(L"<") + tag + L" ", L"<Control ");
    ReplaceAll(wide, std::wstring(L"<") + tag + L">", L"<Control>");
    ReplaceAll(wide, std::wstring(L"<") + tag + L"/", L"<Control/");
    ReplaceAll(wide, std::wstring(L"</") + tag, L"</Control");
  }
  return wide;
}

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
            const std::wstring& output, const std::wstring& stateName, UINT state) {
  SkinSource source(location);
  if (!source.IsOpen()) return Fail(location + L": neither a folder nor a ZIP archive that can be read");

  // The document and every picture it names, first.
  SkinProblem problem;
  const SkinEntryReader read = [&source](const std::wstring& name, std::vector<BYTE>& bytes) {
    return source.Read(name, bytes);
  };
  if (!CheckSkinDocuments(read, {document}, problem)) {
    std::wstring where = source.Name(problem.document);
    if (problem.line > 0) {
      where += L":" + std::to_wstring(problem.line) + L":" + std::to_wstring(problem.column);
    }
    Write(stderr, where + L": " + problem.message + L"\n");
    return 1;
  }
  std::vector<BYTE> bytes;
  source.Read(document, bytes);
  const std::wstring markup = PreviewMarkup(bytes);

  // A hidden window of the asked size for the paint manager; nothing is shown.
  HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"skin-preview", WS_POPUP, 0, 0, width,
                                  height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return Fail(L"cannot create a window to draw in");
  source.UseForEngine();
  int result = 0;
  {
    SkinUI::CPaintManagerUI manager;
    manager.Init(window);
    SkinUI::CDialogBuilder builder;
    SkinUI::CControlUI* root = builder.Create(SkinUI::STRINGorID(markup.c_str()), nullptr, nullptr, &manager);
    if (root == nullptr || !manager.AttachDialog(root)) {
      result = Fail(source.Name(document) + L": the engine builds no controls from it");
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

bool ParseSize(const std::wstring& text, int& value) {
  wchar_t* end = nullptr;
  const long number = wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end != L'\0' || number < 1 || number > 16384) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::wstring> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  int width = 0, height = 0;
  std::wstring stateName;
  UINT state = 0;
  bool usage = args.size() != 5 && args.size() != 7;
  if (!usage && args.size() == 7) {
    if (args[5] == L"--hot") {
      state = MK_MBUTTON;  // any value but MK_LBUTTON: pointer over, not pressed
    } else if (args[5] == L"--pushed") {
      state = MK_LBUTTON;
    } else {
      usage = true;
    }
    stateName = args[6];
    if (stateName.empty()) usage = true;
  }
  if (!usage && (!ParseSize(args[2], width) || !ParseSize(args[3], height))) usage = true;
  if (usage) {
    Write(stderr, kUsage);
    return 2;
  }
  ::OleInitialize(nullptr);
  SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
  const int result = Preview(args[0], args[1], width, height, args[4], stateName, state);
  ::OleUninitialize();
  return result;
}
