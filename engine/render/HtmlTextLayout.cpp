/*
 * Lays marked-up text out as runs (pieces of text in one font, or pictures) grouped into lines.
 * Layout feeds the tokenizer's text to AddText and its tags to HandleTag; both work from the top
 * of a style stack and place runs at the pen, penX, until BreakLine closes the line that began at
 * lineStart. ApplyEndEllipsis then cuts what does not fit and Position turns pen positions into
 * rectangles, which LinkRects and Bounds report, so those two mean something after Layout has run.
 * Measuring goes through Select, whose remembered font holds between Layout's SaveDC and
 * RestoreDC. Runs keep pointers to their characters, not copies, so the text must outlive them.
 */
#include "engine/render/HtmlTextLayout.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "engine/core/SkinRect.h"
#include "engine/render/GdiObject.h"
#include "engine/render/HtmlTokenizer.h"
#include "engine/render/ImageDescription.h"
#include "engine/render/PictureAtScale.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Pen positions, line tops and tag arguments saturate here, so that no text, however long
// or however many indents it holds, can overflow a coordinate.
const int kMaxExtent = 1 << 24;
const int kMaxArgument = 10000;
const WCHAR kEllipsis[] = L"...";

// Callers widen to long long before adding, so the sum of two coordinates is clamped before it
// could overflow an int.
int Saturate(long long value) {
  if (value > kMaxExtent) return kMaxExtent;
  if (value < -kMaxExtent) return -kMaxExtent;
  return static_cast<int>(value);
}

// A decimal number with an optional sign at the start of `text`; `digits` tells whether
// there was one. Limited to +-kMaxArgument.
int ReadNumber(const std::wstring& text, size_t& position, bool& digits) {
  bool negative = false;
  if (position < text.size() && (text[position] == L'-' || text[position] == L'+')) {
    negative = text[position] == L'-';
    ++position;
  }
  long long value = 0;
  digits = false;
  while (position < text.size() && text[position] >= L'0' && text[position] <= L'9') {
    // Growth stops once the value passes the limit, but the remaining digits are still consumed,
    // so the position ends behind the whole number. "123456" grows to 12345, skips the 6 and is
    // cut to 10000 below.
    if (value <= kMaxArgument) value = value * 10 + (text[position] - L'0');
    digits = true;
    ++position;
  }
  if (value > kMaxArgument) value = kMaxArgument;
  return static_cast<int>(negative ? -value : value);
}

// Trailing text is ignored and an argument without a leading number counts as 0: "12px" gives 12,
// "abc" gives 0.
int ArgumentNumber(const std::wstring& argument) {
  size_t position = 0;
  bool digits = false;
  return ReadNumber(argument, position, digits);
}

// A sign is allowed, so "-1" passes; "12px" does not, because reading stops at position 2 of 4.
bool IsWholeNumber(const std::wstring& text) {
  size_t position = 0;
  bool digits = false;
  ReadNumber(text, position, digits);
  return digits && position == text.size();
}

int HexDigit(WCHAR ch) {
  if (ch >= L'0' && ch <= L'9') return ch - L'0';
  if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
  if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
  return -1;
}

// "#RRGGBB" or "#AARRGGBB" (the "#" and a "0x" optional); false without digits.
bool ReadColor(const std::wstring& argument, DWORD& color) {
  size_t p = 0;
  if (p < argument.size() && argument[p] == L'#') ++p;
  if (p + 1 < argument.size() && argument[p] == L'0' && (argument[p + 1] == L'x' || argument[p + 1] == L'X')) {
    p += 2;
  }
  DWORD value = 0;
  int count = 0;
  // Reading ends at the eighth digit or the first character that is no hex digit; whatever follows
  // is ignored.
  while (p < argument.size() && count < 8 && HexDigit(argument[p]) >= 0) {
    value = (value << 4) | static_cast<DWORD>(HexDigit(argument[p]));
    ++count;
    ++p;
  }
  if (count == 0) return false;
  // Up to six digits carry no alpha and become opaque: "FF0000" gives 0xFFFF0000, while "80FF0000"
  // keeps its alpha of 0x80. Short forms are not expanded: "F00" gives 0xFF000F00.
  color = count <= 6 ? (0xFF000000 | value) : value;
  return true;
}

std::vector<std::wstring> Words(const std::wstring& text) {
  std::vector<std::wstring> words;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && (text[p] == L' ' || text[p] == L'\t')) ++p;
    const size_t start = p;
    while (p < text.size() && text[p] != L' ' && text[p] != L'\t') ++p;
    if (p > start) words.push_back(text.substr(start, p - start));
  }
  return words;
}

// Compares the fields listed here and no others, so fonts differing in, say, quality count as the
// same. Face names are compared with case: a different spelling makes a second font.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
         a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

LOGFONTW DescribeFont(HFONT font) {
  LOGFONTW log = {};
  // GetObject returns the number of bytes it wrote; anything but a full LOGFONTW means the handle
  // is no usable font, and the default GUI font is described instead.
  if (font == nullptr || ::GetObjectW(font, sizeof(log), &log) != sizeof(log)) {
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(log), &log);
  }
  log.lfFaceName[LF_FACESIZE - 1] = L'\0';
  return log;
}

}  // namespace

// One level of the style stack. An opening tag pushes a changed copy of the level below, so nested
// tags inherit, and closing it uncovers the earlier style unchanged.
struct CHtmlTextLayout::TStyle {
  HFONT baseFont;
  bool bold;
  bool underline;
  bool italic;
  DWORD color;
  bool selected;
  // Index into linkTexts and linkNamed, or -1 outside a link.
  int link;
  // Least line height in device pixels; 0 asks for none.
  int lineHeight;
  WCHAR letter;  // the tag that opened this style; 0 for the text's own
};

// The description is kept beside the font so that FontFor can find it again instead of making a
// second one.
struct CHtmlTextLayout::TOwnedFont {
  LOGFONTW log;
  CGdiObject<HFONT> font;
};

CHtmlTextLayout::CHtmlTextLayout(HDC hDC, CPaintManagerUI* pManager, DWORD textColor, UINT style)
    : dc(hDC),
      manager(pManager),
      defaultColor(textColor),
      textStyle(style),
      area(),
      singleLine((style & DT_SINGLELINE) != 0),
      wrap(false),
      wrapWidth(0),
      lineStart(0),
      penX(0),
      nextTop(0),
      pendingGap(0),
      skipSpaces(false),
      selectedFont(nullptr) {}

// The fonts made here are deleted with the layout; drawing is over by then and the device
// context has its own font back (Layout and the drawer restore it).
CHtmlTextLayout::~CHtmlTextLayout() = default;

// May be called again: the previous results are dropped, while ownedFonts and metricsCache stay,
// since the fonts they refer to live as long as the layout. Without a device context or manager it
// leaves no runs and no lines.
void CHtmlTextLayout::Layout(LPCWSTR text, int length, const RECT& rc) {
  runs.clear();
  lines.clear();
  linkTexts.clear();
  linkNamed.clear();
  styles.clear();
  area = rc;
  lineStart = 0;
  penX = 0;
  nextTop = 0;
  pendingGap = 0;
  skipSpaces = false;
  wrapWidth = RectWidth(rc);
  wrap = !singleLine && wrapWidth > 0;
  if (dc == nullptr || manager == nullptr) return;

  const int saved = ::SaveDC(dc);
  // Forces the first Select to reach the device context, whatever an earlier layout remembered.
  selectedFont = nullptr;
  // The bottom of the stack. Closing tags stop above index 0, so styles.back() is valid throughout
  // the layout.
  TStyle base = {manager->GetFont(-1), false, false, false, defaultColor, false, -1, 0, 0};
  styles.push_back(base);

  CHtmlTokenizer tokenizer(text, length);
  THtmlToken token;
  while (tokenizer.Next(token)) {
    if (token.kind == THtmlToken::kText) {
      AddText(token.start, token.length);
    } else {
      HandleTag(token.letter, token.closing, std::wstring(token.start, token.length));
    }
  }
  // Closes a last line that has no break of its own. Text ending in a line break has nothing
  // pending here and gets no extra empty line.
  if (runs.size() > lineStart || penX > 0) BreakLine(false);
  // The ellipsis changes runs and widths, so it comes before Position, and it measures text, so it
  // comes before the device context is restored.
  ApplyEndEllipsis();
  Position();
  if (saved != 0) ::RestoreDC(dc, saved);
  selectedFont = nullptr;
}

void CHtmlTextLayout::HandleTag(WCHAR letter, bool closing, const std::wstring& argument) {
  static const WCHAR kStyleLetters[] = L"abcfisuy";
  if (closing) {
    if (wcschr(kStyleLetters, letter) != nullptr) {
      // Searches from the innermost style outwards and drops the match with everything opened
      // inside it: closing b after opening b and then i ends the italics too. A closing tag
      // without a match changes nothing.
      for (size_t i = styles.size() - 1; i > 0; --i) {
        if (styles[i].letter == letter) {
          styles.resize(i);
          break;
        }
      }
    } else if (letter == L'p' && !singleLine && LineHasContent()) {
      BreakLine(false);
    }
    return;
  }
  // Pictures and breaks change no style.
  if (letter == L'i' && !argument.empty()) {
    // An i tag with an argument is a picture; without one it goes on to the style switch and means
    // italic.
    AddPicture(argument);
    return;
  }
  if (letter == L'n') {
    if (!singleLine) BreakLine(false);
    return;
  }
  if (letter == L'p') {
    if (singleLine) return;
    if (LineHasContent()) BreakLine(false);
    // No gap goes above the first line. The gap is set, not added, so several p tags in a row
    // leave one gap, that of the last. Without an argument it is half the font's height: 16 pixels
    // give 8.
    if (!lines.empty()) {
      pendingGap = argument.empty() ? Metrics(ResolveFont(styles.back())).tmHeight / 2
                                    : std::max(0, Scaled(ArgumentNumber(argument)));
    }
    return;
  }
  if (letter == L'x') {
    // An indent moves the pen without making a run, and negative arguments count as 0.
    // LineHasContent sees it through penX.
    penX = Saturate(static_cast<long long>(penX) + std::max(0, Scaled(ArgumentNumber(argument))));
    return;
  }
  if (wcschr(kStyleLetters, letter) == nullptr) return;  // r needs no style; others unknown

  TStyle style = styles.back();
  style.letter = letter;
  switch (letter) {
    case L'a':
      // Taken before the push, so it is the index of the entry added next. linkTexts and linkNamed
      // must grow together.
      style.link = static_cast<int>(linkTexts.size());
      linkTexts.push_back(argument);
      linkNamed.push_back(!argument.empty());
      style.color = manager->GetDefaultLinkFontColor();
      break;
    case L'b':
      style.bold = true;
      break;
    case L'c':
      ReadColor(argument, style.color);  // without digits the colour stays
      break;
    case L'f':
      // A number picks one of the manager's fonts, other text describes a font. An empty argument
      // keeps the font, yet the style is still pushed, so that the closing tag finds its own
      // level.
      if (IsWholeNumber(argument)) {
        style.baseFont = manager->GetFont(ArgumentNumber(argument));
      } else if (!argument.empty()) {
        style.baseFont = NamedFont(argument, style.baseFont);
      }
      break;
    case L'i':
      style.italic = true;
      break;
    case L's':
      style.selected = true;
      break;
    case L'u':
      style.underline = true;
      break;
    case L'y':
      style.lineHeight = std::max(0, Scaled(ArgumentNumber(argument)));
      break;
    default:
      break;
  }
  styles.push_back(style);
}

bool CHtmlTextLayout::LineHasContent() const { return runs.size() > lineStart || penX > 0; }

// Each pass either consumes characters or breaks the line and tries the same characters again on
// the new one. Carriage returns are dropped, so a CR LF pair makes a single break.
void CHtmlTextLayout::AddText(LPCWSTR text, int length) {
  const TStyle& style = styles.back();
  const HFONT font = ResolveFont(style);
  const TEXTMETRICW metrics = Metrics(font);
  LPCWSTR p = text;
  LPCWSTR const end = text + length;
  while (p < end) {
    if (*p == L'\r') {
      ++p;
      continue;
    }
    if (*p == L'\n') {
      if (!singleLine) BreakLine(false);
      ++p;
      continue;
    }
    LPCWSTR segmentEnd = p;
    while (segmentEnd < end && *segmentEnd != L'\r' && *segmentEnd != L'\n') ++segmentEnd;
    // Set by a soft break. A piece made of spaces alone leaves the flag set, so the spaces of the
    // next piece are dropped too, until AppendText or AddPicture places something.
    if (skipSpaces) {
      while (p < segmentEnd && *p == L' ') ++p;
      if (p == segmentEnd) continue;
    }
    const int count = static_cast<int>(segmentEnd - p);
    if (!wrap) {
      AppendText(p, count, font, metrics);
      p = segmentEnd;
      continue;
    }
    Select(font);
    // An indent can push the pen beyond the wrap width; then nothing fits.
    const int available = std::max(0, wrapWidth - penX);
    int fit = 0;
    SIZE size = {0, 0};
    if (!::GetTextExtentExPointW(dc, p, count, available, &fit, nullptr, &size)) fit = 0;
    fit = std::min(std::max(fit, 0), count);
    if (fit == count) {
      AppendText(p, count, font, metrics);
      p = segmentEnd;
      continue;
    }
    // The last space at which the line can end: one inside what fits, or the first
    // character that does not fit. A space at the very start helps only after other text.
    int breakAt = -1;
    // At the start of a line a break at 0 would give an empty line, so the search stops at 1
    // there.
    const int lowest = LineHasContent() ? 0 : 1;
    // Starts at the first character that does not fit, because a space there can end the line
    // without being drawn. For "one two" with fit 3 or 5, the break is at 3 and "one" is placed.
    for (int i = std::min(fit, count - 1); i >= lowest; --i) {
      if (p[i] == L' ') {
        breakAt = i;
        break;
      }
    }
    if (breakAt >= 0) {
      if (breakAt > 0) AppendText(p, breakAt, font, metrics);
      BreakLine(true);
      // Stays on the space itself; skipSpaces, set by the soft break, removes it in the next pass.
      p += breakAt;
      continue;
    }
    if (LineHasContent()) {
      // Consumes nothing, but the new line is empty, so the next pass cannot come here again with
      // the same word.
      BreakLine(true);  // the word may fit on a line of its own
      continue;
    }
    // A word wider than the whole line: as much as fits, at least one character, never
    // half of a surrogate pair.
    int take = std::max(fit, 1);
    // When the cut would fall inside a pair, the pair moves to the next line; if it is the first
    // character, both halves are taken, since taking none would never end the loop.
    if (take < count && IS_HIGH_SURROGATE(p[take - 1])) take = take > 1 ? take - 1 : 2;
    AppendText(p, take, font, metrics);
    BreakLine(true);
    p += take;
  }
}

void CHtmlTextLayout::AppendText(LPCWSTR text, int length, HFONT font, const TEXTMETRICW& metrics) {
  if (length <= 0) return;
  const TStyle& style = styles.back();
  TRun run = {};
  run.text = text;
  run.length = length;
  run.font = font;
  run.color = style.color;
  run.selected = style.selected;
  run.link = style.link;
  run.x = penX;
  run.width = Extent(font, text, length);
  run.ascent = metrics.tmAscent;
  run.descent = metrics.tmDescent;
  run.minLineHeight = style.lineHeight;
  runs.push_back(run);
  penX = Saturate(static_cast<long long>(penX) + run.width);
  skipSpaces = false;
  // A link without an argument uses its own text as its target, gathered here run by run.
  if (style.link >= 0 && !linkNamed[style.link]) linkTexts[style.link].append(text, length);
}

// Places a picture as one run. A description without an image name, an image the manager does not
// have or an empty source part adds nothing.
void CHtmlTextLayout::AddPicture(const std::wstring& description) {
  const RECT none = {0, 0, 0, 0};
  CImageDescription reader(description.c_str(), none);
  reader.Read(description.c_str(), CImageDescription::DrawCallback());
  if (reader.imageName.IsEmpty()) return;
  TImageInfo* image = manager->GetImageEx(
      reader.imageName, reader.resourceType.IsEmpty() ? nullptr : reader.resourceType.GetData(),
      reader.mask);
  if (image == nullptr) return;
  RECT wanted = reader.source;
  wanted.left = std::max<LONG>(wanted.left, 0);
  wanted.top = std::max<LONG>(wanted.top, 0);
  // The part as the window's scale shows it: its pixels are the run's size.
  const TPicturePart part = PicturePartAtScale(*image, wanted, manager->GetScale());
  const RECT& source = part.source;
  const int width = RectWidth(source), height = RectHeight(source);
  if (width <= 0 || height <= 0) return;
  // The picture moves to a new line if something stands before it; one wider than the whole line
  // stays where it is and sticks out.
  if (wrap && LineHasContent() && penX + width > wrapWidth) BreakLine(true);

  const TStyle& style = styles.back();
  TRun run = {};
  run.image = image;
  run.bitmap = part.bitmap;
  run.source = source;
  run.fade = reader.fade;
  run.selected = style.selected;
  run.link = style.link;
  run.x = penX;
  run.width = width;
  // The whole height is ascent, so the picture stands on the baseline of the text beside it.
  run.ascent = height;
  run.descent = 0;
  run.minLineHeight = style.lineHeight;
  runs.push_back(run);
  penX = Saturate(static_cast<long long>(penX) + width);
  skipSpaces = false;
}

// Ends the current line, even an empty one, and starts the next. `soft` marks a break made by
// wrapping, after which leading spaces are dropped; after a break from the text itself they stay.
void CHtmlTextLayout::BreakLine(bool soft) {
  // Spaces at the end of a line take no room: the line's width is that of its text.
  while (runs.size() > lineStart && runs.back().text != nullptr) {
    TRun& last = runs.back();
    int length = last.length;
    while (length > 0 && last.text[length - 1] == L' ') --length;
    if (length == last.length) break;
    if (length == 0) {
      // A run of nothing but spaces goes entirely, and the loop looks at the run before it. A
      // picture stops the trimming.
      penX = last.x;
      runs.pop_back();
      continue;
    }
    last.length = length;
    last.width = Extent(last.font, last.text, length);
    penX = last.x + last.width;
    break;
  }

  TLine line = {};
  line.firstRun = lineStart;
  // Starts from the current style so that an empty line keeps its least height too; the runs bring
  // their own, as their style may be closed by now.
  int minHeight = styles.back().lineHeight;
  if (runs.size() > lineStart) {
    for (size_t i = lineStart; i < runs.size(); ++i) {
      line.ascent = std::max(line.ascent, runs[i].ascent);
      line.descent = std::max(line.descent, runs[i].descent);
      minHeight = std::max(minHeight, runs[i].minLineHeight);
    }
  } else {
    const TEXTMETRICW& metrics = Metrics(ResolveFont(styles.back()));
    line.ascent = metrics.tmAscent;
    line.descent = metrics.tmDescent;
  }
  line.height = std::max(line.ascent + line.descent, minHeight);
  // The paragraph gap lies above this line and is used up by it.
  line.top = Saturate(static_cast<long long>(nextTop) + pendingGap);
  line.width = penX;
  pendingGap = 0;
  nextTop = Saturate(static_cast<long long>(line.top) + line.height);
  lines.push_back(line);
  // Lines follow one another without holes in `runs`: a line ends where the next one's firstRun
  // begins. ApplyEndEllipsis and Position rely on this.
  lineStart = runs.size();
  penX = 0;
  skipSpaces = soft;
}

// Needs DT_END_ELLIPSIS and an area with a width. It acts when lines do not fit the height or the
// last line kept is too wide.
void CHtmlTextLayout::ApplyEndEllipsis() {
  if ((textStyle & DT_END_ELLIPSIS) == 0 || lines.empty()) return;
  const int width = RectWidth(area);
  if (width <= 0) return;
  size_t last = 0;
  if (!singleLine) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // Finds the last line that lies wholly inside the area. The first line is kept even when it
      // is too tall.
      if (lines[i].top + lines[i].height <= RectHeight(area)) last = i;
    }
  }
  const bool leftOver = last + 1 < lines.size();
  if (!leftOver && lines[last].width <= width) return;
  if (leftOver) {
    // Runs first: their new count is read from the line that the next statement removes.
    runs.resize(lines[last + 1].firstRun);
    lines.resize(last + 1);
  }
  TLine& line = lines[last];
  if (runs.size() <= line.firstRun) return;  // an empty line before the cut: nothing to end

  // The ellipsis takes the style of the text it cuts, or of the line's last text.
  size_t styleRun = runs.size() - 1;
  while (styleRun > line.firstRun && runs[styleRun].text == nullptr) --styleRun;
  const HFONT fallback = ResolveFont(styles.front());
  const int ellipsisWidth = Extent(runs[styleRun].text != nullptr ? runs[styleRun].font : fallback,
                                   kEllipsis, 3);
  // With a width of 100 and an ellipsis of 12 the limit is 88: a run from 0 to 60 stays, and one
  // from 60 to 110 is cut to what fits in 28. The limit can be negative in a very narrow area;
  // then no run is kept.
  const int limit = width - ellipsisWidth;
  size_t keep = line.firstRun;
  for (; keep < runs.size(); ++keep) {
    TRun& run = runs[keep];
    if (run.x + run.width <= limit) continue;
    if (run.text != nullptr) {
      // The run being cut gives the ellipsis its style, even when none of its characters fit. A
      // picture that does not fit is dropped whole.
      styleRun = keep;
      Select(run.font);
      int fit = 0;
      SIZE size = {0, 0};
      if (!::GetTextExtentExPointW(dc, run.text, run.length, std::max(0, limit - run.x), &fit,
                                   nullptr, &size)) {
        fit = 0;
      }
      if (fit > 0 && fit < run.length && IS_HIGH_SURROGATE(run.text[fit - 1])) --fit;
      if (fit > 0) {
        run.length = fit;
        run.width = Extent(run.font, run.text, fit);
        ++keep;
      }
    }
    break;
  }
  // Copied before the resize below, which may remove the very run it is taken from.
  TRun ellipsis = runs[styleRun];
  // A line of pictures alone has no text style to take, so the text's own font and colour serve.
  if (ellipsis.text == nullptr) {
    ellipsis = TRun();
    ellipsis.font = fallback;
    ellipsis.color = styles.front().color;
  }
  runs.resize(keep);
  const TEXTMETRICW& metrics = Metrics(ellipsis.font);
  ellipsis.text = kEllipsis;
  ellipsis.length = 3;
  ellipsis.image = nullptr;
  // Keeps the ellipsis out of LinkRects, even when it was copied from a link's run.
  ellipsis.link = -1;
  ellipsis.selected = false;
  ellipsis.x = runs.size() > line.firstRun ? runs.back().x + runs.back().width : 0;
  ellipsis.width = Extent(ellipsis.font, kEllipsis, 3);
  ellipsis.ascent = metrics.tmAscent;
  ellipsis.descent = metrics.tmDescent;
  runs.push_back(ellipsis);
  line.width = ellipsis.x + ellipsis.width;
  // Measured anew because a taller run may have been cut away. The line's height and top stay as
  // they were laid out.
  line.ascent = 0;
  line.descent = 0;
  for (size_t i = line.firstRun; i < runs.size(); ++i) {
    line.ascent = std::max(line.ascent, runs[i].ascent);
    line.descent = std::max(line.descent, runs[i].descent);
  }
}

void CHtmlTextLayout::Position() {
  const int width = RectWidth(area), height = RectHeight(area);
  // Line tops count from 0 at the top of the area, so the last line's bottom is the height of the
  // whole text, gaps included.
  const int total = lines.empty() ? 0 : lines.back().top + lines.back().height;
  int dy = 0;
  if ((textStyle & DT_BOTTOM) != 0) {
    dy = height - total;
  } else if ((textStyle & DT_VCENTER) != 0) {
    dy = (height - total) / 2;
  }
  // Text of several lines that is too tall starts at the top, so its beginning shows. A single
  // line may stick out above: height 20 and text 30 give -5 when centred.
  if (!singleLine && dy < 0) dy = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TLine& line = lines[i];
    int dx = 0;
    if ((textStyle & DT_CENTER) != 0) {
      dx = (width - line.width) / 2;
    } else if ((textStyle & DT_RIGHT) != 0) {
      dx = width - line.width;
    }
    // Height beyond ascent and descent is split above and below the text: with height 30, ascent
    // 12 and descent 4, 7 go above and the baseline lies 19 below the line's top.
    const int baseline =
        area.top + dy + line.top + (line.height - line.ascent - line.descent) / 2 + line.ascent;
    const size_t endRun = i + 1 < lines.size() ? lines[i + 1].firstRun : runs.size();
    for (size_t r = line.firstRun; r < endRun; ++r) {
      TRun& run = runs[r];
      run.line = static_cast<int>(i);
      run.rc.left = area.left + dx + run.x;
      run.rc.right = run.rc.left + run.width;
      run.rc.top = baseline - run.ascent;
      run.rc.bottom = baseline + run.descent;
    }
  }
}

// Joins neighbouring runs of one link on one line into a rectangle, so a wrapped link gives one
// per line. Runs are matched by link index, not by text: two adjacent links with the same target
// stay apart.
std::vector<CHtmlTextLayout::TLinkRect> CHtmlTextLayout::LinkRects() const {
  std::vector<TLinkRect> result;
  const TRun* previous = nullptr;
  for (const TRun& run : runs) {
    if (run.link < 0) {
      previous = nullptr;
      continue;
    }
    if (previous != nullptr && previous->link == run.link && previous->line == run.line) {
      RECT& rc = result.back().rc;
      rc.top = std::min(rc.top, run.rc.top);
      rc.bottom = std::max(rc.bottom, run.rc.bottom);
      rc.right = std::max(rc.right, run.rc.right);
    } else {
      TLinkRect link;
      link.rc = run.rc;
      link.text = linkTexts[run.link].c_str();
      result.push_back(link);
    }
    previous = &run;
  }
  return result;
}

// The extent of the text placed at the area's top left corner; the shifts for centred, right or
// bottom alignment are not in it.
RECT CHtmlTextLayout::Bounds() const {
  int width = 0;
  for (const TLine& line : lines) width = std::max(width, line.width);
  const int height = lines.empty() ? 0 : lines.back().top + lines.back().height;
  RECT rc = {area.left, area.top, area.left + width, area.top + height};
  return rc;
}

// The font returned belongs to the manager, the system or this layout, so callers must not delete
// it.
HFONT CHtmlTextLayout::ResolveFont(const TStyle& style) {
  const HFONT base = style.baseFont != nullptr ? style.baseFont
                                               : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (!style.bold && !style.underline && !style.italic) return base;
  LOGFONTW wanted = DescribeFont(base);
  // Raises the weight but does not lower it: a font heavier than bold stays as it is.
  if (style.bold && wanted.lfWeight < FW_BOLD) wanted.lfWeight = FW_BOLD;
  if (style.underline) wanted.lfUnderline = TRUE;
  if (style.italic) wanted.lfItalic = TRUE;
  return FontFor(wanted, base);
}

// The font `wanted` describes: `base` itself when it is that font already, else one made
// (once per layout) and owned here. When a font cannot be made, `base` stands in.
HFONT CHtmlTextLayout::FontFor(const LOGFONTW& wanted, HFONT base) {
  if (base != nullptr && SameFont(DescribeFont(base), wanted)) return base;
  for (const auto& owned : ownedFonts) {
    if (SameFont(owned->log, wanted)) return owned->font.Get();
  }
  std::unique_ptr<TOwnedFont> made(new TOwnedFont);
  made->log = wanted;
  made->font.Reset(::CreateFontIndirectW(&wanted));
  if (!made->font) return base;
  // Read before the move, which leaves `made` empty.
  const HFONT font = made->font.Get();
  ownedFonts.push_back(std::move(made));
  return font;
}

// "face words size bold underline italic": the words before the first number name the
// face (the current one when there are none), the number is the size in pixels (the
// current one when there is none). The manager's own font of that description is used
// when it has one.
HFONT CHtmlTextLayout::NamedFont(const std::wstring& argument, HFONT current) {
  const LOGFONTW currentLog = DescribeFont(current);
  std::wstring face;
  int size = 0;
  bool bold = false, underline = false, italic = false, sized = false;
  for (const std::wstring& word : Words(argument)) {
    // The first whole number ends the face name; later words count only if they name a style.
    // "Segoe UI 12 bold" gives the face "Segoe UI", size 12 and bold.
    if (!sized && IsWholeNumber(word)) {
      size = ArgumentNumber(word);
      sized = true;
    } else if (word == L"bold") {
      bold = true;
    } else if (word == L"underline") {
      underline = true;
    } else if (word == L"italic") {
      italic = true;
    } else if (!sized) {
      if (!face.empty()) face += L' ';
      face += word;
    }
  }
  if (face.empty()) face = currentLog.lfFaceName;
  // Sizes of the markup are 96-DPI units, as the skin's fonts are; the current font's size
  // is in device pixels.
  const CDpiScale& scale = manager->GetScale();
  if (size <= 0) {
    size = scale.Unscale(currentLog.lfHeight < 0 ? -currentLog.lfHeight : currentLog.lfHeight);
  }
  // A font described with height 0 is measured instead; its height without internal leading is the
  // character height that sizes stand for.
  if (size <= 0) size = scale.Unscale(Metrics(current).tmHeight - Metrics(current).tmInternalLeading);
  size = std::min(std::max(size, 1), 1000);
  const HFONT shared = manager->GetFont(face.c_str(), size, bold, underline, italic);
  if (shared != nullptr) return shared;

  // Starts from the default GUI font, so the fields not set below have usable values.
  LOGFONTW wanted = DescribeFont(nullptr);
  wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  wanted.lfFaceName[LF_FACESIZE - 1] = L'\0';
  wanted.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks GDI for the character height instead of the cell height: a scaled size
  // of 18 becomes -18.
  wanted.lfHeight = -std::min(scale.Scale(size), 1024);
  if (bold) wanted.lfWeight = FW_BOLD;
  wanted.lfUnderline = underline ? TRUE : FALSE;
  wanted.lfItalic = italic ? TRUE : FALSE;
  // Without a base, null tells that no font could be made, and the current font stays in use.
  const HFONT made = FontFor(wanted, nullptr);
  return made != nullptr ? made : current;
}

int CHtmlTextLayout::Scaled(int length) const { return manager->GetScale().Scale(length); }

// Looks the font up by handle and measures it on first use; a failed measurement is remembered as
// zeros. The reference leads into the cache, so use it before asking about another font.
const TEXTMETRICW& CHtmlTextLayout::Metrics(HFONT font) {
  for (const auto& entry : metricsCache) {
    if (entry.first == font) return entry.second;
  }
  TEXTMETRICW metrics = {};
  Select(font);
  if (!::GetTextMetricsW(dc, &metrics)) metrics = TEXTMETRICW();
  metricsCache.emplace_back(font, metrics);
  return metricsCache.back().second;
}

// Width in device pixels; 0 for empty text and when measuring fails.
int CHtmlTextLayout::Extent(HFONT font, LPCWSTR text, int length) {
  Select(font);
  SIZE size = {0, 0};
  if (length <= 0 || !::GetTextExtentPoint32W(dc, text, length, &size)) return 0;
  return Saturate(size.cx);
}

void CHtmlTextLayout::Select(HFONT font) {
  // Skips the call when the font is already in the device context, as it mostly is between
  // measurements of one style. The font replaced need not be kept, because Layout's RestoreDC
  // brings the caller's back.
  if (font == selectedFont || font == nullptr) return;
  ::SelectObject(dc, font);
  selectedFont = font;
}

}  // namespace SkinUI
