// Where the skin targets build, lay out and paint: one hidden window for the whole run, a
// fresh paint manager on it for every input (so that nothing one input loads is seen by the
// next), the skin's pictures in a generated archive, and canvases of three sizes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/window/PaintManagerUI.h"
#include "support/DibCanvas.h"

namespace fuzz {

class CSkinStage {
 public:
  // Deletes a manager of the stage (with its control tree) and unhooks it from the window.
  struct TManagerRelease {
    void operator()(SkinUI::CPaintManagerUI* manager) const;
  };
  typedef std::unique_ptr<SkinUI::CPaintManagerUI, TManagerRelease> ManagerPtr;

  static CSkinStage& Get();

  // A new manager attached to the stage's window, drawing at one of the display scales the
  // client meets (100, 125, 150 or 200 %), picked by `seed` (an input's size, say): every
  // length of a skin is then multiplied, and every picture resampled. The previous manager
  // must be gone.
  ManagerPtr NewManager(size_t seed = 0);

  // The skin's pictures and documents as archive entries (name, bytes).
  const std::vector<std::pair<std::string, std::string>>& SkinFiles() const { return m_files; }
  // Makes the process's resource archive a stored archive of the skin files plus `extra`.
  void UseArchive(const std::vector<std::pair<std::string, std::string>>& extra);

  // Lays the tree out at each of the three window sizes (or the first `sizes` of them) and
  // paints it into a canvas of that size.
  void LayOutAndPaint(SkinUI::CControlUI* root, size_t sizes = 3);

 private:
  CSkinStage();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND paintedWindow = nullptr;
  SkinUI::CPaintManagerUI* m_manager = nullptr;  // the one in use, for the window procedure
  std::vector<std::pair<std::string, std::string>> m_files;
  std::string m_archive;
  std::vector<std::unique_ptr<testsupport::CDibCanvas>> m_canvases;
};

}  // namespace fuzz
