// The platform giving out part-way: CreateDIBSection, CreateCompatibleBitmap,
// CreateCompatibleDC, CreateFontIndirect and memory allocation failing at each of their
// calls in turn during a paint of a skinned frame and during a skin load. Nothing crashes
// and nothing leaks; a paint that lost its surface skips that frame and the next one draws
// the window as before; a skin load either builds the whole tree or none of it, with the
// reason (the frame then shows its failure box).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/render/RenderEngine.h"
#include "engine/window/PaintManagerUI.h"
#include "engine/window/WindowImplBase.h"
#include "support/DibCanvas.h"
#include "support/FaultInjector.h"
#include "support/GdiObjectCounter.h"
#include "support/MessageQueue.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

using namespace SkinUI;
using testsupport::CArmedFault;
using testsupport::CFaultInjector;
using testsupport::CGdiObjectCounter;
using testsupport::EPlatformCall;

namespace {

const EPlatformCall kCalls[] = {EPlatformCall::kCreateDIBSection,
                                EPlatformCall::kCreateCompatibleBitmap,
                                EPlatformCall::kCreateCompatibleDC,
                                EPlatformCall::kCreateFontIndirect, EPlatformCall::kAllocation};

// A GDI call fails once or from then on. An allocation fails once: when every allocation
// fails from some point on, the threads library under the C++ run-time recurses in its
// mutex set-up until the stack overflows, before any code of ours can answer.
std::vector<bool> Ways(EPlatformCall call) {
  if (call == EPlatformCall::kAllocation) return {false};
  return {false, true};
}

std::wstring Picture(const wchar_t* name, int width, int height, DWORD argb) {
  const std::wstring path = testpaths::ScratchDir() + L"\\" + name;
  const std::string png = testsupport::EncodePng(width, height, std::vector<DWORD>(width * height, argb));
  testpaths::WriteFileBytes(path, png.data(), png.size());
  return path;
}

// A skin with every kind of drawing the client's skins do: a nine-grid background with a
// colour key, faded and tiled pictures, fonts, text; `layered` makes it a per-pixel alpha
// window as the login window is.
std::wstring Skin(bool layered) {
  static const std::wstring background = Picture(L"fault-bg.png", 24, 24, 0xFF3366CC);
  static const std::wstring button = Picture(L"fault-button.png", 27, 27, 0x80FF8000);
  return std::wstring(L"<Window size=\"300,200\"") + (layered ? L" bktrans=\"true\"" : L"") +
         L"><Font name=\"Tahoma\" size=\"13\" default=\"true\"/>"
         L"<Font name=\"Arial\" size=\"15\" bold=\"true\"/>"
         L"<VerticalLayout bkcolor=\"#FF204060\" bkimage=\"file='" + background +
         L"' corner='4,4,4,4' mask='0xffff00ff'\">"
         L"<Label name=\"title\" text=\"hello\" textcolor=\"#FFFFFFFF\" font=\"1\" height=\"24\"/>"
         L"<Label text=\"effect\" enabledeffect=\"true\" height=\"24\"/>"
         L"<Button text=\"OK\" normalimage=\"file='" + button + L"' fade='200'\" height=\"30\"/>"
         L"<Control bkimage=\"file='" + button + L"' xtiled='true'\" height=\"20\"/>"
         L"</VerticalLayout></Window>";
}

class FaultFrame : public WindowImplBase {
 public:
  explicit FaultFrame(std::wstring skin) : skin_(std::move(skin)) {}
  ~FaultFrame() override {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  CPaintManagerUI& Manager() { return paintManager; }

 protected:
  LPCWSTR GetWindowClass() const override { return L"SkinUIFaultFrame"; }
  CSkinString GetSkinDirectory() override { return L""; }
  CSkinString GetSkinDocument() override { return skin_.c_str(); }

 private:
  std::wstring skin_;
};

// What the window shows: the off-screen picture of a normal window (a layered window keeps
// none), read back pixel by pixel.
std::vector<DWORD> Shown(CPaintManagerUI& manager) {
  HBITMAP bitmap = manager.GetPaintOffscreenBitmap();
  if (bitmap == nullptr) return {};
  BITMAP info = {};
  ::GetObjectW(bitmap, sizeof info, &info);
  std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = -info.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  HDC screen = ::GetDC(nullptr);
  ::GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  for (DWORD& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

class PlatformFault : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CGdiObjectCounter::Install();
    CFaultInjector::Install();
    // The C++ run-time keeps a block per thread from the first exception on; made here, it
    // is not taken for a leak of the first failed allocation.
    try {
      throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
  }
  void TearDown() override {
    CFaultInjector::Disarm();
    CFaultInjector::TrackAllocations(false);
    testsupport::DrainQueue();
  }
};

// Resizing makes the manager lay the tree out anew and make its paint surface again, so
// that every paint goes through all the platform calls a first paint makes.
void ResizeAndPaint(HWND window, int width, int height) {
  ::SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// ---------------------------------------------------------------- painting

TEST_F(PlatformFault, APaintThatLosesAnyCallSkipsItsFrameAndTheNextDrawsAsBefore) {
  for (bool layered : {false, true}) {
    FaultFrame frame(Skin(layered));
    HWND window = frame.Create(nullptr, L"faults", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0);
    ASSERT_NE(nullptr, window);
    ResizeAndPaint(window, 310, 210);
    ResizeAndPaint(window, 300, 200);
    const std::vector<DWORD> reference = Shown(frame.Manager());
    ASSERT_EQ(layered, reference.empty());
    const size_t objects = CGdiObjectCounter::Live();
    for (EPlatformCall call : kCalls) {
      CFaultInjector::ResetCounts();
      ResizeAndPaint(window, 310, 210);
      ResizeAndPaint(window, 300, 200);
      const unsigned calls = CFaultInjector::Calls(call);
      for (bool sticky : Ways(call)) {
        for (unsigned nth = 1; nth <= calls; ++nth) {
          SCOPED_TRACE(testing::Message() << (layered ? "layered, " : "off-screen, ") << NameOf(call)
                                          << " number " << nth << (sticky ? " and on" : ""));
          {
            CArmedFault fault(call, nth, sticky);
            ResizeAndPaint(window, 310, 210);
            ResizeAndPaint(window, 300, 200);
          }
          ResizeAndPaint(window, 310, 210);
          ResizeAndPaint(window, 300, 200);
          ASSERT_TRUE(::IsWindow(window));
          ASSERT_NE(nullptr, frame.Manager().GetRoot());
          EXPECT_EQ(reference, Shown(frame.Manager()));
          EXPECT_EQ(objects, CGdiObjectCounter::Live());
        }
      }
    }
  }
}

// ---------------------------------------------------------------- skin loading

// Builds the skin for a manager of a hidden window with the fault armed, attaches and
// paints it, and destroys everything again once the fault is disarmed; answers the
// builder's message. An allocation that fails while the tree is attached or painted
// throws, as it would inside a window procedure, which drops the message.
// (The message goes into the caller's buffer: a string made here would be an allocation
// still held when the caller counts them.)
void LoadPaintAndDestroy(HWND window, const std::wstring& skin, EPlatformCall call, unsigned nth,
                         bool sticky, bool* built, WCHAR (&message)[100]) {
  CPaintManagerUI manager;
  manager.Init(window);
  testsupport::CDibCanvas canvas(300, 200);
  CDialogBuilder builder;
  message[0] = L'\0';
  CArmedFault fault(call, nth, sticky);
  CControlUI* root = builder.Create(skin.c_str(), nullptr, nullptr, &manager);
  *built = root != nullptr;
  builder.GetLastErrorMessage(message, 100);
  if (root != nullptr) {
    try {
      manager.AttachDialog(root);
      root->SetPos(canvas.Bounds());
      root->DoPaint(canvas.DC(), canvas.Bounds());
    } catch (const std::bad_alloc&) {
    }
  }
  CFaultInjector::Disarm();
}

// A picture only the general decoder reads (grey), loaded once: that decoder keeps state per
// thread, made at its first use, which the skin's pictures (all read row by row) reach only
// when a fault sends one of them there.
bool LoadAPictureOnlyTheGeneralDecoderReads() {
  std::string png = testsupport::PngStart(1, 1, 0, 8, 0);
  testsupport::PutChunk(png, "IDAT", testsupport::Deflate(std::string("\0\x80", 2)));
  testsupport::PutChunk(png, "IEND", "");
  testsupport::ImagePtr image(CRenderEngine::LoadImageFromMemory(png.data(), png.size(), 0));
  return image != nullptr;
}

TEST_F(PlatformFault, ASkinLoadThatLosesAnyCallBuildsAllOrNothingAndLeaksNothing) {
  HWND window = ::CreateWindowExW(0, L"STATIC", L"faults", WS_POPUP, 0, 0, 300, 200, nullptr,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, window);
  const std::wstring skin = Skin(false);
  bool built = false;
  WCHAR message[100];
  // Once for what a process makes only once (GDI+, stock objects, the decoders' state).
  LoadPaintAndDestroy(window, skin, EPlatformCall::kAllocation, 0, false, &built, message);
  ASSERT_TRUE(built);
  ASSERT_TRUE(LoadAPictureOnlyTheGeneralDecoderReads());
  const size_t objects = CGdiObjectCounter::Live();
  for (EPlatformCall call : kCalls) {
    // Armed at call 0, which never comes: the calls are only counted.
    LoadPaintAndDestroy(window, skin, call, 0, false, &built, message);
    const unsigned calls = CFaultInjector::Calls(call);
    // A skin load paints into a DIB of the test's own: it makes no compatible bitmap.
    if (call != EPlatformCall::kCreateCompatibleBitmap) {
      ASSERT_GT(calls, 0u) << NameOf(call);
    }
    for (bool sticky : Ways(call)) {
      for (unsigned nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE(testing::Message() << NameOf(call) << " number " << nth
                                        << (sticky ? " and on" : ""));
        CFaultInjector::TrackAllocations(true);
        LoadPaintAndDestroy(window, skin, call, nth, sticky, &built, message);
        EXPECT_EQ(0u, CFaultInjector::LiveAllocations());
        CFaultInjector::TrackAllocations(false);
        EXPECT_EQ(objects, CGdiObjectCounter::Live());
        // Without memory the build makes nothing and says so; without a font or a picture
        // surface it goes on, and the controls draw without them.
        if (!built) {
          EXPECT_STREQ(L"Out of memory", message);
        }
        if (call != EPlatformCall::kAllocation) {
          EXPECT_TRUE(built);
        }
      }
    }
  }
  ::DestroyWindow(window);
}

// ---------------------------------------------------------------- the failure box

int WINAPI PrintMessageBox(HWND /*owner*/, LPCWSTR text, LPCWSTR caption, UINT /*style*/) {
  const std::wstring line = std::wstring(L"BOX ") + caption + L"|" + text + L"\n";
  char utf8[512] = {};
  ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8, sizeof utf8 - 1, nullptr, nullptr);
  fputs(utf8, stdout);
  fflush(stdout);
  return IDOK;
}

// A frame whose skin build runs out of memory: allocation number `nth`, counted from the
// moment the frame names its skin document, fails.
class StarvedFrame : public FaultFrame {
 public:
  StarvedFrame(std::wstring skin, unsigned nth) : FaultFrame(std::move(skin)), nth_(nth) {}

 protected:
  CSkinString GetSkinDocument() override {
    CSkinString document = FaultFrame::GetSkinDocument();
    CFaultInjector::Arm(EPlatformCall::kAllocation, nth_);
    return document;
  }

 private:
  unsigned nth_;
};

// Run by the test below in a child process, whose end it watches (the frame ends the
// process when its skin cannot be built); DISABLED_ keeps it out of ordinary runs.
TEST_F(PlatformFault, DISABLED_FrameWhoseSkinRunsOutOfMemory) {
  CFaultInjector::ReplaceImport("user32.dll", "MessageBoxW", reinterpret_cast<void*>(&PrintMessageBox));
  wchar_t nth[16] = L"0";
  ::GetEnvironmentVariableW(L"MICROCLIENT_FAULT_NTH", nth, 16);
  StarvedFrame frame(Skin(false), static_cast<unsigned>(_wtoi(nth)));
  frame.Create(nullptr, L"faults", WS_POPUP, 0, 0, 0, 0);
  CFaultInjector::Disarm();
  puts(frame.Manager().GetRoot() != nullptr ? "BUILT" : "NOTHING");
}

// What a child run of this program printed, and how it ended.
struct TChildRun {
  std::string output;
  DWORD exitCode = ~0u;
};

TChildRun RunChildOnce(const wchar_t* arguments) {
  TChildRun run;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    run.output = "CreatePipe failed with error " + std::to_string(::GetLastError());
    return run;
  }
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = std::wstring(L"\"") + self + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  const BOOL started = ::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
  const DWORD startError = ::GetLastError();
  ::CloseHandle(writeEnd);
  if (!started) run.output = "CreateProcessW failed with error " + std::to_string(startError);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      run.output.append(buffer, got);
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
  }
  ::CloseHandle(readEnd);
  return run;
}

// A child that printed nothing at all did not reach GoogleTest's first line: Wine now and then
// refuses or ends a new process before its main begins (the test wrapper runs such a program
// once more for the same reason). One more run tells that from a fault of ours, which ends the
// same way again; the retry is said on the output.
TChildRun RunChild(const wchar_t* arguments) {
  TChildRun run = RunChildOnce(arguments);
  if (run.exitCode != 0 && run.output.find("Google Test") == std::string::npos) {
    fprintf(stderr, "NO START: a child run ended with status %lu before GoogleTest began (%s); running it once more\n",
            static_cast<unsigned long>(run.exitCode), run.output.c_str());
    // Named in the test command's list of runs made twice (a path of the Linux side).
    char log[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA("MICROCLIENT_RETRY_LOG", log, MAX_PATH);
    if (length > 0 && length < MAX_PATH - 2) {
      std::string path = std::string("Z:") + log;
      for (char& c : path) {
        if (c == '/') c = '\\';
      }
      if (FILE* file = fopen(path.c_str(), "a")) {
        fprintf(file, "faults_tests.exe child of PlatformFault (no start)\n");
        fclose(file);
      }
    }
    run = RunChildOnce(arguments);
  }
  return run;
}

// A frame whose skin build runs out of memory shows the failure box and ends the process,
// or, when the failed allocation only cost the build something it can do without (a
// string that keeps its old text), has its skin; it never runs on without one.
TEST_F(PlatformFault, AFrameWhoseSkinRunsOutOfMemoryShowsTheFailureBoxAndEnds) {
  // The child's work is not this program's: it must not report this program's as done.
  wchar_t done[MAX_PATH] = L"";
  const bool hadDone = ::GetEnvironmentVariableW(L"MICROCLIENT_TEST_DONE", done, MAX_PATH) > 0;
  ::SetEnvironmentVariableW(L"MICROCLIENT_TEST_DONE", nullptr);
  const std::string box = "BOX SkinUI|\xE5\x8A\xA0\xE8\xBD\xBD\xE8\xB5\x84\xE6\xBA\x90\xE6\x96"
                          "\x87\xE4\xBB\xB6\xE5\xA4\xB1\xE8\xB4\xA5";  // 加载资源文件失败
  int boxes = 0;
  for (int nth = 1; nth <= 40; nth += 3) {
    SCOPED_TRACE(testing::Message() << "allocation " << nth);
    ::SetEnvironmentVariableW(L"MICROCLIENT_FAULT_NTH", std::to_wstring(nth).c_str());
    const TChildRun run = RunChild(
        L"--gtest_also_run_disabled_tests "
        L"--gtest_filter=PlatformFault.DISABLED_FrameWhoseSkinRunsOutOfMemory");
    const bool showedBox = run.output.find(box) != std::string::npos;
    if (showedBox) {
      ++boxes;
      EXPECT_EQ(1u, run.exitCode) << run.output;
    } else {
      EXPECT_NE(std::string::npos, run.output.find("BUILT")) << run.output;
      EXPECT_EQ(0u, run.exitCode) << run.output;
    }
  }
  EXPECT_GT(boxes, 0);
  ::SetEnvironmentVariableW(L"MICROCLIENT_FAULT_NTH", nullptr);
  if (hadDone) ::SetEnvironmentVariableW(L"MICROCLIENT_TEST_DONE", done);
}

}  // namespace
