// The fonts of one paint manager, addressed by index in the order the skin adds them, with
// the default font that any index outside the table answers. Fonts are measured with the
// device context the caller gives (the screen's when none) the first time their metrics
// are read; the table deletes every font it made.
//
// Sizes are 96-DPI units, as the skin writes them; each font is made at the table's scale
// (the window's), and made again in place when the scale changes, so that the records
// handed out stay valid (their font handles do not). The stock GUI font is made by the
// system for the screen's dots per inch: the default font takes its size from there.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/DpiScale.h"
#include "engine/core/SkinDefs.h"
#include "engine/render/MemoryDC.h"
#include "engine/window/FontInfo.h"

namespace SkinUI {

class CFontTable {
 public:
  // The default font is the stock GUI font, with `defaultFace` as its face when not empty.
  explicit CFontTable(LPCWSTR defaultFace);
  ~CFontTable();
  CFontTable(const CFontTable&) = delete;
  CFontTable& operator=(const CFontTable&) = delete;

  // Makes a font and inserts it at `index` (0 to Count()); null when it cannot be made.
  HFONT AddAt(int index, LPCWSTR face, int size, bool bold, bool underline, bool italic,
              HDC measureDC);
  // Replaces the default font; nothing changes when the new one cannot be made.
  void SetDefault(LPCWSTR face, int size, bool bold, bool underline, bool italic, HDC measureDC);
  TFontInfo* Default(HDC measureDC);
  // Makes every font again at `scale`; a font that cannot be made keeps its old face.
  void SetScale(const CDpiScale& scale, HDC measureDC);

  int Count() const { return static_cast<int>(fonts.size()); }
  // The entry at `index`, measured; null outside the table.
  TFontInfo* At(int index, HDC measureDC);
  int IndexOf(HFONT font) const;
  int IndexOf(LPCWSTR face, int size, bool bold, bool underline, bool italic) const;
  bool RemoveAt(int index);
  void RemoveAll();

 private:
  struct FontRelease {
    void operator()(TFontInfo* info) const;
  };

  void Measure(TFontInfo& info, HDC measureDC);
  HFONT MakeFont(const TFontInfo& info) const;
  HFONT MakeStockFont() const;

  CDpiScale scale;
  CDpiScale stockScale;        // the screen's, for which the system made its stock font
  LOGFONTW stockDescription;   // the stock font's, with the default face given
  bool defaultIsStock = true;
  TFontInfo defaultFont;  // its font object is owned
  std::vector<std::unique_ptr<TFontInfo, FontRelease>> fonts;
  // Measures fonts while there is no window (a skin laid out before its window paints):
  // a memory context compatible with the screen gives the screen's metrics, and keeping
  // one costs less than asking for the screen's context per font.
  CMemoryDC screenMeasureDC;
};

}  // namespace SkinUI
