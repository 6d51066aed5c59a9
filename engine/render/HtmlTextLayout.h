// Lays out marked-up text (tag syntax: CHtmlTokenizer) into runs of one font and colour,
// or one inline picture, placed in line boxes inside a rectangle. Layout measures with the
// device context but draws nothing; CRenderEngine::DrawHtmlText draws the runs.
//
// Tags: a (link; argument: the link's text, else the text it shows), b (bold), c (colour,
// "#" and 6 or 8 hexadecimal digits), f (a font index of the paint manager, or a face,
// a size and the words bold, underline, italic), i (italic; with an argument: an inline
// picture given as an image description, by file or res and restype), n (line break),
// p (paragraph: ends the line and leaves half a line free before the next), r (raw text up
// to its closing tag), s (selected: on the manager's selected background colour),
// u (underline), x (a horizontal indent in pixels), y (the least height of the lines that
// follow, in pixels). "/" closes the innermost open tag of that letter and whatever was
// opened inside it; a closing tag with nothing open, and an unknown letter, are ignored.
//
// Layout rules:
// - Lines break at spaces, which are dropped at the break; a word wider than a whole line
//   breaks where it stops fitting; a word that runs across a tag may break at the tag.
//   A line feed in the text breaks the line like <n>.
// - DT_SINGLELINE: one line; line feeds, <n> and <p> are ignored and nothing wraps.
// - Runs of a line share a baseline; a line is as tall as its tallest run (a picture rests
//   on the baseline with its own size), at least the <y> height, and centres its content.
// - DT_CENTER (before DT_RIGHT) aligns each line; DT_VCENTER and DT_BOTTOM place the block
//   of lines, which starts at the top when it is taller than the rectangle on more lines.
// - DT_END_ELLIPSIS: when text is left over (past the width on one line, past the height
//   on more), the last line that fits ends in "..." in the style of the text it cuts.
// - DT_CALCRECT: the size is that of the widest line and of all lines; a width of zero or
//   less does not wrap. Drawing into the computed rectangle gives the same layout.
// - "&" is text, never a prefix.
// - Links: one rectangle per line a link covers, and per stretch that a nested link
//   interrupts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/render/ImageInfo.h"

namespace SkinUI {

class CPaintManagerUI;

class SKINUI_API CHtmlTextLayout {
 public:
  struct TRun {
    RECT rc;  // where the run is drawn
    // Text runs: characters of the laid-out text (or a static "..."), font and colour.
    LPCWSTR text;
    int length;
    HFONT font;
    DWORD color;
    // Picture runs: the picture (owned by the manager's image table), the bitmap that
    // stands for its part at the window's scale and that part, in the bitmap's pixels.
    const TImageInfo* image;
    HBITMAP bitmap;
    RECT source;
    BYTE fade;
    bool selected;
    int link;  // -1 outside links
    int line;  // the line the run is on
    // Layout state: position on the line, height above and below the baseline, the least
    // line height in force.
    int x;
    int width;
    int ascent;
    int descent;
    int minLineHeight;
  };
  struct TLinkRect {
    RECT rc;
    CSkinString text;
  };

  CHtmlTextLayout(HDC hDC, CPaintManagerUI* pManager, DWORD textColor, UINT style);
  ~CHtmlTextLayout();
  CHtmlTextLayout(const CHtmlTextLayout&) = delete;
  CHtmlTextLayout& operator=(const CHtmlTextLayout&) = delete;

  // Lays out `length` characters of `text` (no terminator needed) in `rc`. The runs point
  // into `text`, which must outlive them.
  void Layout(LPCWSTR text, int length, const RECT& rc);

  const std::vector<TRun>& Runs() const { return runs; }
  int LineCount() const { return static_cast<int>(lines.size()); }
  std::vector<TLinkRect> LinkRects() const;
  // (left, top) of the rectangle with the widest line's width and all lines' height.
  RECT Bounds() const;

 private:
  struct TStyle;
  struct TLine {
    size_t firstRun;
    int top;
    int height;
    int ascent;
    int descent;
    int width;
  };
  struct TOwnedFont;

  void HandleTag(WCHAR letter, bool closing, const std::wstring& argument);
  void AddText(LPCWSTR text, int length);
  void AddPicture(const std::wstring& description);
  void AppendText(LPCWSTR text, int length, HFONT font, const TEXTMETRICW& metrics);
  void BreakLine(bool soft);
  bool LineHasContent() const;
  void ApplyEndEllipsis();
  void Position();

  HFONT ResolveFont(const TStyle& style);
  HFONT FontFor(const LOGFONTW& wanted, HFONT base);
  HFONT NamedFont(const std::wstring& argument, HFONT current);
  const TEXTMETRICW& Metrics(HFONT font);
  int Extent(HFONT font, LPCWSTR text, int length);
  void Select(HFONT font);
  // A length of the markup (96-DPI units) in device pixels at the window's scale.
  int Scaled(int length) const;

  HDC dc;
  CPaintManagerUI* manager;
  DWORD defaultColor;
  UINT textStyle;
  RECT area;
  bool singleLine;
  bool wrap;
  int wrapWidth;

  std::vector<TStyle> styles;
  std::vector<TRun> runs;
  std::vector<TLine> lines;
  std::vector<std::wstring> linkTexts;
  std::vector<bool> linkNamed;
  std::vector<std::unique_ptr<TOwnedFont>> ownedFonts;
  std::vector<std::pair<HFONT, TEXTMETRICW>> metricsCache;

  size_t lineStart;
  int penX;
  int nextTop;
  int pendingGap;
  bool skipSpaces;
  HFONT selectedFont;
};

}  // namespace SkinUI
