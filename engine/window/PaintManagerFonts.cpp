// The paint manager's font table, addressed by index, with the default font.
//
// Fonts are numbered in the order the skin adds them; controls refer to them by that number,
// and any number outside the table answers the default font. A manager that shares a
// parent's resources answers the parent's default font and, for fonts it does not hold
// itself, the parent's entries.
#include "engine/window/PaintManagerUI.h"

#include "engine/render/ObjectSelection.h"

namespace SkinUI {

CSkinString CPaintManagerUI::m_pStrDefaultFontName;

namespace {

LOGFONTW StockFontDescription() {
  LOGFONTW description = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  description.lfCharSet = DEFAULT_CHARSET;
  return description;
}

// A font of the skin: the stock GUI font's description with the face, the pixel height and
// the flags replaced. Bold adds to the stock weight rather than setting it.
HFONT CreateSkinFont(LPCWSTR face, int size, bool bold, bool underline, bool italic) {
  LOGFONTW description = StockFontDescription();
  ::lstrcpynW(description.lfFaceName, face != NULL ? face : L"", LF_FACESIZE);
  description.lfHeight = -size;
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

bool Matches(const TFontInfo* info, LPCWSTR face, int size, bool bold, bool underline,
             bool italic) {
  return info->faceName == (face != NULL ? face : L"") && info->size == size &&
         info->bold == bold && info->underline == underline && info->italic == italic;
}

void DeleteFontInfo(TFontInfo* info) {
  if (info->font != NULL) ::DeleteObject(info->font);
  delete info;
}

}  // namespace

TFontInfo CPaintManagerUI::MakeDefaultFontInfo() {
  LOGFONTW description = StockFontDescription();
  if (!m_pStrDefaultFontName.IsEmpty()) {
    ::lstrcpynW(description.lfFaceName, m_pStrDefaultFontName.GetData(), LF_FACESIZE);
  }
  return Describe(::CreateFontIndirectW(&description), description.lfFaceName,
                  -description.lfHeight, description.lfWeight >= FW_BOLD,
                  description.lfUnderline == 1, description.lfItalic == 1);
}

// Without a window there is no paint DC yet; the screen's gives the same metrics for the
// display the window will appear on, and keeps the text measurements of a windowless
// manager usable.
void CPaintManagerUI::MeasureFont(TFontInfo* info) const {
  HDC dc = paintDC != NULL ? paintDC : ::GetDC(NULL);
  if (dc == NULL) return;
  {
    CObjectSelection font(dc, info->font);
    ::GetTextMetricsW(dc, &info->metrics);
  }
  if (dc != paintDC) ::ReleaseDC(NULL, dc);
}

HFONT CPaintManagerUI::AddFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) {
  return AddFontAt(customFonts.GetSize(), pStrFontName, nSize, bBold, bUnderline, bItalic);
}

HFONT CPaintManagerUI::AddFontAt(int index, LPCWSTR pStrFontName, int nSize, bool bBold,
                                 bool bUnderline, bool bItalic) {
  HFONT font = CreateSkinFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
  if (font == NULL) return NULL;
  TFontInfo* info = new TFontInfo(Describe(font, pStrFontName, nSize, bBold, bUnderline, bItalic));
  if (!customFonts.InsertAt(index, info)) {
    DeleteFontInfo(info);
    return NULL;
  }
  if (paintDC != NULL) MeasureFont(info);
  return font;
}

void CPaintManagerUI::SetDefaultFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic) {
  HFONT font = CreateSkinFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
  if (font == NULL) return;
  if (defaultFontInfo.font != NULL) ::DeleteObject(defaultFontInfo.font);
  defaultFontInfo = Describe(font, pStrFontName, nSize, bBold, bUnderline, bItalic);
  if (paintDC != NULL) MeasureFont(&defaultFontInfo);
}

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
  if (parentResource != NULL) return parentResource->GetDefaultFontInfo();
  if (defaultFontInfo.metrics.tmHeight == 0) MeasureFont(&defaultFontInfo);
  return &defaultFontInfo;
}

HFONT CPaintManagerUI::GetFont(int index) {
  if (index < 0 || index >= customFonts.GetSize()) return GetDefaultFontInfo()->font;
  return static_cast<TFontInfo*>(customFonts[index])->font;
}

HFONT CPaintManagerUI::GetFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) {
  const int index = GetFontIndex(pStrFontName, nSize, bBold, bUnderline, bItalic);
  if (index >= 0) return static_cast<TFontInfo*>(customFonts[index])->font;
  if (parentResource != NULL) {
    return parentResource->GetFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
  }
  return NULL;
}

int CPaintManagerUI::GetFontIndex(HFONT hFont) const {
  for (int i = 0; i < customFonts.GetSize(); ++i) {
    if (static_cast<const TFontInfo*>(customFonts[i])->font == hFont) return i;
  }
  return -1;
}

int CPaintManagerUI::GetFontIndex(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                  bool bItalic) const {
  for (int i = 0; i < customFonts.GetSize(); ++i) {
    const TFontInfo* info = static_cast<const TFontInfo*>(customFonts[i]);
    if (Matches(info, pStrFontName, nSize, bBold, bUnderline, bItalic)) return i;
  }
  return -1;
}

bool CPaintManagerUI::FindFont(HFONT hFont) const {
  if (GetFontIndex(hFont) >= 0) return true;
  return parentResource != NULL && parentResource->FindFont(hFont);
}

bool CPaintManagerUI::FindFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) const {
  if (GetFontIndex(pStrFontName, nSize, bBold, bUnderline, bItalic) >= 0) return true;
  return parentResource != NULL &&
         parentResource->FindFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
}

TFontInfo* CPaintManagerUI::GetFontInfo(int index) {
  if (index < 0 || index >= customFonts.GetSize()) return GetDefaultFontInfo();
  TFontInfo* info = static_cast<TFontInfo*>(customFonts[index]);
  if (info->metrics.tmHeight == 0) MeasureFont(info);
  return info;
}

TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
  const int index = GetFontIndex(hFont);
  if (index >= 0) return GetFontInfo(index);
  if (parentResource != NULL) return parentResource->GetFontInfo(hFont);
  return GetDefaultFontInfo();
}

bool CPaintManagerUI::RemoveFont(HFONT hFont) { return RemoveFontAt(GetFontIndex(hFont)); }

bool CPaintManagerUI::RemoveFontAt(int index) {
  if (index < 0 || index >= customFonts.GetSize()) return false;
  DeleteFontInfo(static_cast<TFontInfo*>(customFonts[index]));
  return customFonts.Remove(index);
}

void CPaintManagerUI::RemoveAllFonts() {
  for (int i = 0; i < customFonts.GetSize(); ++i) {
    DeleteFontInfo(static_cast<TFontInfo*>(customFonts[i]));
  }
  customFonts.Empty();
}

DWORD CPaintManagerUI::GetCustomFontCount() const {
  return static_cast<DWORD>(customFonts.GetSize());
}

}  // namespace SkinUI
