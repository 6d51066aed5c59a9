#include "engine/window/FontTable.h"

#include <algorithm>

#include "engine/render/ObjectSelection.h"
#include "engine/window/WindowDpi.h"

namespace SkinUI {

namespace {

LOGFONTW StockFontDescription() {
  LOGFONTW description = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  description.lfCharSet = DEFAULT_CHARSET;
  return description;
}

// The system renders and keeps every glyph of a font as a bitmap about as tall as the font:
// a skin font 32,768 pixels high made one letter cost 700 MiB that stayed taken. No text of
// a window is taller than this.
const int kMaxFontHeight = 1024;

// A font of the skin: the stock GUI font's description with the face, the height in device
// pixels and the flags replaced. Bold adds to the stock weight rather than setting it.
HFONT CreateSkinFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
  LOGFONTW description = StockFontDescription();
  ::lstrcpynW(description.lfFaceName, face != nullptr ? face : L"", LF_FACESIZE);
  description.lfHeight = -std::max(-kMaxFontHeight, std::min(size, kMaxFontHeight));
  if (bold) description.lfWeight += FW_BOLD;
  if (underline) description.lfUnderline = TRUE;
  if (italic) description.lfItalic = TRUE;
  return ::CreateFontIndirectW(&description);
}

// The record keeps the arguments as passed (not the weight the font was made with); its
// metrics stay zero until the font is measured.
TFontInfo Describe(HFONT font, LPCWSTR face, int size, bool bold, bool underline, bool italic) {
  TFontInfo info;
  info.font = font;
  info.faceName = face;
  info.size = size;
  info.bold = bold;
  info.underline = underline;
  info.italic = italic;
  return info;
}

}  // namespace

void CFontTable::FontRelease::operator()(TFontInfo* info) const {
  if (info->font != nullptr) ::DeleteObject(info->font);
  delete info;
}

CFontTable::CFontTable(LPCWSTR defaultFace)
    : stockScale(CDpiScale::FromDpi(SystemDpi())), stockDescription(StockFontDescription()) {
  LOGFONTW& description = stockDescription;
  if (defaultFace != nullptr && defaultFace[0] != L'\0') {
    ::lstrcpynW(description.lfFaceName, defaultFace, LF_FACESIZE);
  }
  defaultFont = Describe(MakeStockFont(), description.lfFaceName,
                         stockScale.Unscale(-description.lfHeight),
                         description.lfWeight >= FW_BOLD, description.lfUnderline == 1,
                         description.lfItalic == 1);
}

HFONT CFontTable::MakeStockFont() const {
  // At the screen's own scale the stock font is taken as the system made it.
  if (scale == stockScale) return ::CreateFontIndirectW(&stockDescription);
  LOGFONTW description = stockDescription;
  description.lfHeight = scale.Scale(stockScale.Unscale(description.lfHeight));
  return ::CreateFontIndirectW(&description);
}

HFONT CFontTable::MakeFont(const TFontInfo& info) const {
  return CreateSkinFont(info.faceName, scale.Scale(info.size), info.bold, info.underline,
                        info.italic);
}

void CFontTable::SetScale(const CDpiScale& newScale, HDC measureDC) {
  if (newScale == scale) return;
  scale = newScale;
  const auto remake = [this, measureDC](TFontInfo& info, HFONT made) {
    if (made == nullptr) return;
    if (info.font != nullptr) ::DeleteObject(info.font);
    info.font = made;
    info.metrics = TEXTMETRICW();
    if (measureDC != nullptr) Measure(info, measureDC);
  };
  remake(defaultFont, defaultIsStock ? MakeStockFont() : MakeFont(defaultFont));
  for (auto& info : fonts) remake(*info, MakeFont(*info));
}

CFontTable::~CFontTable() {
  if (defaultFont.font != nullptr) ::DeleteObject(defaultFont.font);
}

// Without a window there is no paint DC yet; a context compatible with the screen gives
// the same metrics for the display the window will appear on.
void CFontTable::Measure(TFontInfo& info, HDC measureDC) {
  if (measureDC == nullptr && !screenMeasureDC) screenMeasureDC.Create(nullptr);
  HDC dc = measureDC != nullptr ? measureDC : screenMeasureDC.Get();
  if (dc == nullptr) return;
  CObjectSelection font(dc, info.font);
  ::GetTextMetricsW(dc, &info.metrics);
}

HFONT CFontTable::AddAt(int index, LPCWSTR face, int size, bool bold, bool underline,
                        bool italic, HDC measureDC) {
  if (index < 0 || index > Count()) return nullptr;
  // The record first: once the font exists, it is owned by the record whatever fails next.
  std::unique_ptr<TFontInfo, FontRelease> info(
      new TFontInfo(Describe(nullptr, face, size, bold, underline, italic)));
  info->font = MakeFont(*info);
  if (info->font == nullptr) return nullptr;
  if (measureDC != nullptr) Measure(*info, measureDC);
  HFONT font = info->font;
  fonts.insert(fonts.begin() + index, std::move(info));
  return font;
}

void CFontTable::SetDefault(LPCWSTR face, int size, bool bold, bool underline, bool italic,
                            HDC measureDC) {
  TFontInfo made = Describe(nullptr, face, size, bold, underline, italic);
  HFONT font = MakeFont(made);
  if (font == nullptr) return;
  if (defaultFont.font != nullptr) ::DeleteObject(defaultFont.font);
  made.font = font;
  defaultFont = made;
  defaultIsStock = false;
  if (measureDC != nullptr) Measure(defaultFont, measureDC);
}

TFontInfo* CFontTable::Default(HDC measureDC) {
  if (defaultFont.metrics.tmHeight == 0) Measure(defaultFont, measureDC);
  return &defaultFont;
}

TFontInfo* CFontTable::At(int index, HDC measureDC) {
  if (index < 0 || index >= Count()) return nullptr;
  TFontInfo& info = *fonts[index];
  if (info.metrics.tmHeight == 0) Measure(info, measureDC);
  return &info;
}

int CFontTable::IndexOf(HFONT font) const {
  for (int i = 0; i < Count(); ++i) {
    if (fonts[i]->font == font) return i;
  }
  return -1;
}

int CFontTable::IndexOf(LPCWSTR face, int size, bool bold, bool underline, bool italic) const {
  for (int i = 0; i < Count(); ++i) {
    const TFontInfo& info = *fonts[i];
    if (info.faceName == (face != nullptr ? face : L"") && info.size == size &&
        info.bold == bold && info.underline == underline && info.italic == italic) {
      return i;
    }
  }
  return -1;
}

bool CFontTable::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return false;
  fonts.erase(fonts.begin() + index);
  return true;
}

void CFontTable::RemoveAll() { fonts.clear(); }

}  // namespace SkinUI
