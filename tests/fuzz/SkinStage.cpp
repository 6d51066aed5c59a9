#include "fuzz/SkinStage.h"

#include "support/MessageQueue.h"
#include "support/TestFiles.h"
#include "support/TestPaths.h"

using SkinUI::CControlUI;
using SkinUI::CPaintManagerUI;

namespace fuzz {

namespace {

const wchar_t kWindowClass[] = L"SkinUIFuzzStage";

// The three window sizes: a sliver, a small window and a large one.
const SIZE kSizes[] = {{3, 2}, {210, 97}, {640, 400}};

std::string ReadSkinFile(const char* name) {
  return testpaths::ReadFileBytes(testpaths::SourceDir() + L"\\resources\\skin\\" +
                                  std::wstring(name, name + strlen(name)));
}

// A small stand-in for the login background: magenta corners for the colour key, a
// half-transparent band, an opaque middle.
std::string SmallBackground() {
  const int width = 50, height = 30;
  std::vector<DWORD> pixels(width * height, 0xFF3366CC);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((x < 5 || x >= width - 5) && (y < 5 || y >= height - 5)) pixels[y * width + x] = 0xFFFF00FF;
      if (y >= 12 && y < 16) pixels[y * width + x] = 0x80FFFFFF;
    }
  }
  return testsupport::EncodePng(width, height, pixels);
}

}  // namespace

CSkinStage& CSkinStage::Get() {
  static CSkinStage stage;
  return stage;
}

CSkinStage::CSkinStage() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &CSkinStage::WindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  ::RegisterClassW(&wc);
  // A message-only window: the skin's window settings (size, transparency) act on it as on
  // any window, without a round trip to the X server for each.
  paintedWindow = ::CreateWindowExW(0, kWindowClass, L"fuzz stage", WS_POPUP, 0, 0, 400, 300,
                               HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), this);
  ::SetWindowLongPtrW(paintedWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  // The shipped skin's pictures, but the login background (1250 x 750) replaced by a small
  // one: decoding it for every input would cost more than everything else together.
  static const char* const kPictures[] = {
      "PlayGameBg.png", "close_h.png",    "close_n.png",    "close_p.png",
      "closebtn.png",   "kefubtn.png",    "maxbtn.png",     "minibtn.png",
      "minimize_h.png", "minimize_n.png", "minimize_p.png", "refreshbtn.png"};
  for (const char* name : kPictures) m_files.emplace_back(name, ReadSkinFile(name));
  m_files.emplace_back("loginBg.png", SmallBackground());
  static const char* const kDocuments[] = {"login.xml", "loginWebWnd.xml", "playGameWindow.xml"};
  for (const char* name : kDocuments) m_files.emplace_back(name, ReadSkinFile(name));
  m_files.emplace_back("builder-part.xml",
                       testpaths::ReadFileBytes(testpaths::SourceDir() +
                                                L"\\tests\\markup\\data\\builder-part.xml"));
  for (const SIZE& size : kSizes) {
    m_canvases.emplace_back(new testsupport::CDibCanvas(size.cx, size.cy));
  }
}

void CSkinStage::UseArchive(const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::pair<std::string, std::string>> entries = extra;
  entries.insert(entries.end(), m_files.begin(), m_files.end());
  // The engine keeps the first memory archive of the process; naming no archive closes it,
  // so that the next one is taken.
  CPaintManagerUI::SetResourceZip(L"", false);
  m_archive = testsupport::MakeStoredZip(entries);
  CPaintManagerUI::SetResourceZip(&m_archive[0], static_cast<unsigned int>(m_archive.size()));
}

void CSkinStage::TManagerRelease::operator()(CPaintManagerUI* manager) const {
  CSkinStage& stage = Get();
  if (stage.m_manager == manager) stage.m_manager = nullptr;
  delete manager;
  testsupport::DrainQueue();
}

CSkinStage::ManagerPtr CSkinStage::NewManager(size_t seed) {
  static const UINT kPercents[] = {100, 125, 150, 200};
  ManagerPtr manager(new CPaintManagerUI);
  manager->Init(paintedWindow);
  manager->SetScale(SkinUI::CDpiScale::FromPercent(kPercents[seed % 4]));
  m_manager = manager.get();
  return manager;
}

void CSkinStage::LayOutAndPaint(CControlUI* root, size_t sizes) {
  for (size_t i = 0; i < m_canvases.size() && i < sizes; ++i) {
    // The window itself keeps its size: resizing a window costs a round trip to the X
    // server, more than the layout and the paint together.
    testsupport::CDibCanvas& canvas = *m_canvases[i];
    const RECT client = canvas.Bounds();
    root->SetPos(client);
    canvas.Fill(0x00000000);
    root->DoPaint(canvas.DC(), client);
  }
  // What the paint left queued (deferred deletions, timers) goes now, while the manager
  // still exists.
  testsupport::DrainQueue();
}

LRESULT CALLBACK CSkinStage::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* stage = reinterpret_cast<CSkinStage*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (stage != nullptr && stage->m_manager != nullptr &&
      stage->m_manager->MessageHandler(message, wParam, lParam, result)) {
    return result;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace fuzz
