// A page as the test browser keeps it: flat blocks of inline items (the browser lays out no
// deeper structure than paragraphs and lines), the forms the fields belong to, the scripts,
// the refresh instruction and the body's presentation settings, which the document's COM
// objects may change after loading.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace testbrowser {

enum class TItemKind {
  kText,
  kLink,
  kTextField,
  kPasswordField,
  kHiddenField,  // submitted, not shown
  kSubmit,       // <input type=submit> or <button> (type submit): submits its form
  kButton,       // <input type=button>, <button type=button>: does nothing
  kIframe,
  kMarquee,      // text that moves sideways on a timer (the "something that moves")
};

struct TPageItem {
  TItemKind kind = TItemKind::kText;
  std::wstring text;    // text, link label, button label, marquee text, field value
  std::wstring href;    // links: as written
  std::wstring target;  // links: target attribute
  std::wstring name;    // fields and submit buttons: name attribute
  int form = -1;        // index into TPage::forms, or -1
  int width = 0;        // iframes: from the attributes
  int height = 0;
  int frame = -1;       // iframes: index into TPage::frameSources
};

struct TPageBlock {
  int heading = 0;  // 0 for ordinary text, 1..6 for h1..h6
  std::vector<TPageItem> items;
};

struct TPageForm {
  std::wstring action;  // as written; empty submits to the page itself
  std::wstring method;  // "get" or "post"
  std::wstring target;
};

struct TPageScript {
  std::wstring text;
  int line = 0;  // the line of the page on which the script's text starts
};

struct TPage {
  // Limits that hostile markup runs into; content past them is dropped.
  static constexpr size_t kMaxItems = 20000;
  static constexpr size_t kMaxTextLength = 1 << 20;

  std::wstring title;
  std::vector<TPageBlock> blocks;
  std::vector<TPageForm> forms;
  std::vector<TPageScript> scripts;
  std::vector<std::wstring> frameSources;  // iframe src as written, in order
  bool hasRefresh = false;
  int refreshSeconds = 0;
  std::wstring refreshUrl;  // as written; empty refreshes the page itself
  std::wstring metaCharset;

  // Presentation of the body, from its attributes and style and changed through the DOM.
  std::wstring bodyScroll;       // the scroll attribute ("no", "yes", "auto" or empty)
  std::wstring styleOverflow;    // overflow
  std::wstring styleBorder;      // border
  std::wstring styleBorderStyle; // border-style
  bool hasBackground = false;
  COLORREF background = RGB(255, 255, 255);

  size_t CountItems() const;
  // Whether the body's own settings forbid scroll bars or ask for no border.
  bool BodyForbidsScrolling() const;
  bool BodyWantsNoBorder() const;
  bool HasMarquee() const;
};

// "#rgb", "#rrggbb" or a few colour names; false for anything else.
bool ParseHtmlColor(const std::wstring& text, COLORREF* color);

}  // namespace testbrowser
