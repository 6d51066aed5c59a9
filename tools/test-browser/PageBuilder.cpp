/*
 * Walks the tokens of a page once and fills a TPage as it goes. Build hands each tag to
 * CBuildState, which remembers the open link, form, button and marquee, and each text either to
 * RawText, right after a title, script, style or textarea tag, or to Text. Items are added to the
 * last block, so the order of the source is the order of the page. No tree is kept: an end tag
 * just clears the matching state or starts a new block. ParseRefresh and StyleProperty take apart
 * attribute values and keep no state.
 */
#include "tools/test-browser/PageBuilder.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "tools/test-browser/HtmlTokenizer.h"

namespace testbrowser {

namespace {

// Compares exactly, so the name must be in lower case. Start and end tags both ask here, and br is
// in the list, so a line break is simply a new block.
bool IsBlockTag(const std::wstring& name) {
  static const wchar_t* const kBlocks[] = {L"p",     L"div",    L"br",      L"form",   L"table",  L"tr",
                                           L"li",    L"ul",     L"ol",      L"center", L"hr",     L"section",
                                           L"header", L"footer", L"nav",    L"article", L"main",  L"fieldset",
                                           L"body",  L"h1",     L"h2",      L"h3",     L"h4",     L"h5",
                                           L"h6",    L"pre",    L"blockquote", L"dl",  L"dt",     L"dd"};
  for (const wchar_t* block : kBlocks) {
    if (name == block) return true;
  }
  return false;
}

int HeadingLevel(const std::wstring& name) {
  if (name.size() == 2 && name[0] == L'h' && name[1] >= L'1' && name[1] <= L'6') return name[1] - L'0';
  return 0;
}

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring Trim(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Reads leading digits and ignores what follows, so "50%" gives 50. Empty text, or text starting
// with anything but a digit, gives the fallback, which is not clamped.
int ClampedNumber(const std::wstring& text, int fallback, int low, int high) {
  if (text.empty() || !std::iswdigit(text[0])) return fallback;
  long value = 0;
  for (wchar_t c : text) {
    if (!std::iswdigit(c)) break;
    // Capping at every digit keeps a long run of digits from overflowing: value stays at most
    // 1000000, so the next step reaches at most 10000009.
    value = std::min<long>(value * 10 + (c - L'0'), 1000000L);
  }
  return static_cast<int>(std::max<long>(low, std::min<long>(high, value)));
}

// Builds the page while walking the tokens; holds the few things a tag's meaning depends on.
class CBuildState {
 public:
  // The page gets its first block at once, so blocks.back() is valid in every method below.
  explicit CBuildState(TPage* page) : m_page(page) { m_page->blocks.emplace_back(); }

  // Reuses a last block that is still empty, so <div><p> makes one block rather than two. At the
  // limit the current block stays, heading included, and later content is added to it.
  void StartBlock(int heading) {
    if (!m_page->blocks.back().items.empty()) {
      if (m_page->blocks.size() >= TPage::kMaxItems) return;
      m_page->blocks.emplace_back();
    }
    m_page->blocks.back().heading = heading;
  }

  // Returns null once the page is full, so callers must check. The pointer is good only until the
  // next item or block is added, since the vectors may move their contents.
  TPageItem* Add(TItemKind kind) {
    if (m_items >= TPage::kMaxItems) return nullptr;
    ++m_items;
    // Any new item ends the open link item, so link text after an iframe inside the same link
    // starts a second item instead of joining one that is no longer last.
    m_linkItemOpen = false;
    TPageItem item;
    item.kind = kind;
    item.form = m_form;
    m_page->blocks.back().items.push_back(item);
    return &m_page->blocks.back().items.back();
  }

  void Text(const std::wstring& raw) {
    // Runs of white space collapse to one space; layout breaks lines at spaces.
    std::wstring text;
    for (wchar_t c : raw) {
      // A no-break space becomes an ordinary space but is not collapsed with the ones before it. A
      // run at either end of the text also leaves one space, from which the layout sees that words
      // of neighbouring items stand apart.
      if (std::iswspace(c) && c != 0xA0) {
        if (text.empty() || text.back() != L' ') text.push_back(L' ');
      } else {
        text.push_back(c == 0xA0 ? L' ' : c);
      }
    }
    if (text.empty()) return;
    // An open button takes the text before an open marquee does, and both before the block. They
    // are found by position, so this holds even when a block tag inside them has started another
    // block.
    if (TPageItem* button = At(m_button)) {
      AppendLimited(&button->text, text);
      return;
    }
    if (TPageItem* marquee = At(m_marquee)) {
      AppendLimited(&marquee->text, text);
      return;
    }
    const TItemKind kind = m_inLink ? TItemKind::kLink : TItemKind::kText;
    auto& items = m_page->blocks.back().items;
    if (items.empty() && text == L" ") return;  // white space between blocks
    // Text split by an ignored tag joins up again: a<b>b</b> becomes the single item "ab". Link
    // text joins only while its own link item is open, otherwise two adjacent links would merge
    // under the first one's address.
    if (!items.empty() && items.back().kind == kind && (kind == TItemKind::kText || m_linkItemOpen)) {
      AppendLimited(&items.back().text, text);
    } else if (TPageItem* item = Add(kind)) {
      item->text = text;
      if (kind == TItemKind::kLink) {
        item->href = m_link;
        item->target = m_linkTarget;
        m_linkItemOpen = true;
      }
    }
  }

  void StartTag(const THtmlToken& tag) {
    const std::wstring& name = tag.name;
    // The block comes first, so whatever the tag adds below lands in the new block.
    if (IsBlockTag(name)) {
      StartBlock(HeadingLevel(name));
    }
    if (name == L"a") {
      // An anchor without href is no link, and its text stays ordinary text.
      m_inLink = tag.HasAttribute(L"href");
      m_link = tag.Attribute(L"href");
      m_linkTarget = tag.Attribute(L"target");
      m_linkItemOpen = false;
    } else if (name == L"form") {
      TPageForm form;
      form.action = tag.Attribute(L"action");
      form.method = Lower(Trim(tag.Attribute(L"method", L"get")));
      // Anything but post counts as get, so the rest of the program has two values to deal with.
      if (form.method != L"post") form.method = L"get";
      form.target = tag.Attribute(L"target");
      m_page->forms.push_back(form);
      // Add stamps this index on every item until the form's end tag resets it to -1. A form
      // opened inside another takes over from it.
      m_form = static_cast<int>(m_page->forms.size() - 1);
    } else if (name == L"input") {
      const std::wstring type = Lower(Trim(tag.Attribute(L"type", L"text")));
      // Types not named below, such as email, are treated as text fields; the last group makes no
      // item at all.
      TItemKind kind = TItemKind::kTextField;
      if (type == L"password") kind = TItemKind::kPasswordField;
      else if (type == L"hidden") kind = TItemKind::kHiddenField;
      else if (type == L"submit") kind = TItemKind::kSubmit;
      else if (type == L"button" || type == L"reset") kind = TItemKind::kButton;
      else if (type == L"checkbox" || type == L"radio" || type == L"file" || type == L"image") return;
      if (TPageItem* item = Add(kind)) {
        item->name = tag.Attribute(L"name");
        item->text = tag.Attribute(L"value", kind == TItemKind::kSubmit ? L"Submit" : L"");
        // Without a value attribute the button shows "Submit" but loses its name, so the made-up
        // label is not kept as a named value.
        if (kind == TItemKind::kSubmit && !tag.HasAttribute(L"value")) item->name.clear();
      }
      m_linkItemOpen = false;
    } else if (name == L"button") {
      const std::wstring type = Lower(Trim(tag.Attribute(L"type", L"submit")));
      if (TPageItem* button = Add(type == L"submit" ? TItemKind::kSubmit : TItemKind::kButton)) {
        button->name = tag.Attribute(L"name");
        // The value is held back until the end tag, where it becomes the label if the element had
        // no text.
        m_buttonValue = tag.Attribute(L"value");
        m_button = Last();
      }
      m_linkItemOpen = false;
    } else if (name == L"textarea") {
      if (TPageItem* item = Add(TItemKind::kTextField)) item->name = tag.Attribute(L"name");
      m_textarea = !tag.selfClosing;
    } else if (name == L"iframe" || name == L"frame") {
      if (TPageItem* item = Add(TItemKind::kIframe)) {
        // Missing or non-numeric sizes become 300 by 150, and "100%" is read as 100.
        item->width = ClampedNumber(tag.Attribute(L"width"), 300, 0, 4000);
        item->height = ClampedNumber(tag.Attribute(L"height"), 150, 0, 4000);
        // The index is taken before the source is appended, so the first frame gets 0. Both happen
        // only when the item was added, which keeps the two lists in step.
        item->frame = static_cast<int>(m_page->frameSources.size());
        m_page->frameSources.push_back(tag.Attribute(L"src"));
      }
      m_linkItemOpen = false;
    } else if (name == L"marquee") {
      // marquee is not in the list of block tags, so its block is started here.
      StartBlock(0);
      if (Add(TItemKind::kMarquee) != nullptr) m_marquee = Last();
    } else if (name == L"title") {
      m_title = true;
    } else if (name == L"script") {
      m_script = !tag.selfClosing;
      m_scriptLine = tag.line;
    } else if (name == L"style") {
      m_style = !tag.selfClosing;
    } else if (name == L"meta") {
      Meta(tag);
    } else if (name == L"body") {
      m_page->bodyScroll = tag.Attribute(L"scroll");
      const std::wstring style = tag.Attribute(L"style");
      m_page->styleOverflow = CPageBuilder::StyleProperty(style, L"overflow");
      m_page->styleBorder = CPageBuilder::StyleProperty(style, L"border");
      m_page->styleBorderStyle = CPageBuilder::StyleProperty(style, L"border-style");
      std::wstring background = CPageBuilder::StyleProperty(style, L"background-color");
      // background-color wins over background, and the bgcolor attribute is used only when the
      // style has neither.
      if (background.empty()) background = CPageBuilder::StyleProperty(style, L"background");
      if (background.empty()) background = tag.Attribute(L"bgcolor");
      // The whole value must be a colour. If it is not, hasBackground is false and the background
      // keeps the colour it had.
      m_page->hasBackground = ParseHtmlColor(background, &m_page->background);
    }
  }

  void EndTag(const THtmlToken& tag) {
    const std::wstring& name = tag.name;
    if (name == L"a") {
      m_inLink = false;
      m_link.clear();
      m_linkItemOpen = false;
    } else if (name == L"form") {
      m_form = -1;
    } else if (name == L"button") {
      TPageItem* button = At(m_button);
      // Null for an end tag without an open button.
      if (button != nullptr) {
        const std::wstring label = Trim(button->text);
        button->text = label.empty() ? m_buttonValue : label;
      }
      m_button = kNoItem;
    } else if (name == L"marquee") {
      m_marquee = kNoItem;
    }
    if (IsBlockTag(name)) {
      // Goes back to heading 0, so text after </h1> is ordinary again.
      StartBlock(0);
    }
  }

  // Raw text after a title, script, style or textarea start tag.
  bool RawText(const std::wstring& text, int line) {
    // At most one of the four flags is set, since Build clears them before each tag. True means
    // the text is used up and must not appear on the page.
    if (m_title) {
      m_title = false;
      // The first title that is not empty wins.
      if (m_page->title.empty()) m_page->title = Trim(text).substr(0, 1024);
      return true;
    }
    if (m_script) {
      m_script = false;
      // Scripts past the 256th are dropped but still reported as used up, so their source does not
      // show as text.
      if (m_page->scripts.size() < 256) m_page->scripts.push_back(TPageScript{text, std::max(line, m_scriptLine)});
      return true;
    }
    if (m_style) {
      m_style = false;
      return true;
    }
    if (m_textarea) {
      m_textarea = false;
      auto& items = m_page->blocks.back().items;
      // Bypasses Text, so line breaks and runs of spaces in the field are kept.
      if (!items.empty() && items.back().kind == TItemKind::kTextField) items.back().text = text.substr(0, 4096);
      return true;
    }
    return false;
  }

  // An empty element may bring no text to clear its flag. Without this, after
  // <title></title><script> the script's source would be taken as the title.
  void NotRaw() { m_title = m_script = m_style = m_textarea = false; }

 private:
  void Meta(const THtmlToken& tag) {
    const std::wstring equiv = Lower(Trim(tag.Attribute(L"http-equiv")));
    const std::wstring content = tag.Attribute(L"content");
    if (tag.HasAttribute(L"charset")) m_page->metaCharset = Lower(Trim(tag.Attribute(L"charset")));
    // The first refresh that parses wins; one that does not leaves hasRefresh false, so a later
    // tag still gets its turn.
    if (equiv == L"refresh" && !m_page->hasRefresh) {
      m_page->hasRefresh = CPageBuilder::ParseRefresh(content, &m_page->refreshSeconds, &m_page->refreshUrl);
    } else if (equiv == L"content-type") {
      const size_t at = Lower(content).find(L"charset=");
      // Lowering keeps the length, so the position also holds in content. In "text/html;
      // charset=UTF-8" the match is at 11, and the 8 characters of "charset=" are skipped to leave
      // "utf-8".
      if (at != std::wstring::npos) m_page->metaCharset = Lower(Trim(content.substr(at + 8)));
    }
  }

  static void AppendLimited(std::wstring* to, const std::wstring& text) {
    // A piece that would pass the limit is dropped whole rather than cut; a shorter one after it
    // may still fit.
    if (to->size() + text.size() <= TPage::kMaxTextLength) to->append(text);
  }

  TPage* m_page;
  size_t m_items = 0;
  int m_form = -1;
  bool m_inLink = false;
  bool m_linkItemOpen = false;
  std::wstring m_link;
  std::wstring m_linkTarget;
  // Open <button> and <marquee> elements, by position: adding items moves them in memory.
  typedef std::pair<size_t, size_t> ItemRef;
  // The largest possible block index fails the range check in At, so no item open reads as a null
  // pointer.
  static constexpr ItemRef kNoItem{static_cast<size_t>(-1), 0};
  // Valid only right after a successful Add, when the last block is sure to have an item.
  ItemRef Last() const { return ItemRef(m_page->blocks.size() - 1, m_page->blocks.back().items.size() - 1); }
  // Positions stay correct while the tokens are read because blocks and items are only ever
  // appended; Build removes trailing blocks after the loop.
  TPageItem* At(const ItemRef& ref) const {
    if (ref.first >= m_page->blocks.size() || ref.second >= m_page->blocks[ref.first].items.size()) return nullptr;
    return &m_page->blocks[ref.first].items[ref.second];
  }
  ItemRef m_button = kNoItem;
  std::wstring m_buttonValue;
  ItemRef m_marquee = kNoItem;
  bool m_title = false;
  bool m_script = false;
  bool m_style = false;
  bool m_textarea = false;
  int m_scriptLine = 0;
};

}  // namespace

TPage CPageBuilder::Build(const std::wstring& source) {
  TPage page;
  CBuildState state(&page);
  CHtmlTokenizer tokenizer(source);
  THtmlToken token;
  bool expectRaw = false;
  while (tokenizer.Next(&token)) {
    if (token.kind == THtmlToken::kText) {
      // Only the first text after such a tag is raw. If RawText does not want it, it is handled as
      // ordinary text.
      if (!(expectRaw && state.RawText(token.text, token.line))) state.Text(token.text);
      expectRaw = false;
      continue;
    }
    state.NotRaw();
    expectRaw = false;
    if (token.kind == THtmlToken::kStartTag) {
      state.StartTag(token);
      expectRaw = !token.selfClosing && (token.name == L"title" || token.name == L"script" ||
                                         token.name == L"style" || token.name == L"textarea");
    } else {
      state.EndTag(token);
    }
  }
  // A trailing empty block carries nothing.
  while (page.blocks.size() > 1 && page.blocks.back().items.empty()) page.blocks.pop_back();
  // There is at least one block even for an empty source, because the loop above stops at one.
  return page;
}

// Writes the two results only on success. "5; url=next.html" gives 5, skips to the semicolon, and
// leaves "url=next.html" to be taken apart below.
bool CPageBuilder::ParseRefresh(const std::wstring& content, int* seconds, std::wstring* url) {
  size_t i = 0;
  while (i < content.size() && std::iswspace(content[i])) ++i;
  if (i >= content.size() || !std::iswdigit(content[i])) return false;
  long value = 0;
  while (i < content.size() && std::iswdigit(content[i])) {
    // Capped at every digit, so the value cannot overflow. Anything between the digits and the
    // separator is skipped: "0.5" gives 0.
    value = std::min<long>(value * 10 + (content[i] - L'0'), 86400L);
    ++i;
  }
  while (i < content.size() && content[i] != L';' && content[i] != L',') ++i;
  std::wstring rest = i < content.size() ? Trim(content.substr(i + 1)) : std::wstring();
  // The prefix is optional: "5; next.html" works too, and a name that merely begins with url,
  // without an equals sign, is kept whole.
  if (Lower(rest.substr(0, 3)) == L"url") {
    size_t eq = 3;
    while (eq < rest.size() && std::iswspace(rest[eq])) ++eq;
    if (eq < rest.size() && rest[eq] == L'=') rest = Trim(rest.substr(eq + 1));
  }
  // Quotes go only as a matching pair; the size check keeps a single quote character from counting
  // as both.
  if (rest.size() >= 2 && (rest[0] == L'\'' || rest[0] == L'"') && rest.back() == rest[0]) {
    rest = rest.substr(1, rest.size() - 2);
  }
  *seconds = static_cast<int>(value);
  *url = rest;
  return true;
}

// The first declaration with this name wins, and an absent one gives an empty string. The property
// must be passed in lower case. Whole names are compared, so "border" does not match
// "border-style".
std::wstring CPageBuilder::StyleProperty(const std::wstring& style, const wchar_t* property) {
  size_t start = 0;
  while (start < style.size()) {
    size_t end = style.find(L';', start);
    if (end == std::wstring::npos) end = style.size();
    const std::wstring declaration = style.substr(start, end - start);
    // Splitting at the first colon leaves later ones in the value.
    const size_t colon = declaration.find(L':');
    if (colon != std::wstring::npos && Lower(Trim(declaration.substr(0, colon))) == property) {
      return Trim(declaration.substr(colon + 1));
    }
    // In "overflow: hidden; border: none" the semicolon is at 16, so the next search starts at 17.
    // After the last declaration start passes the size and the loop ends.
    start = end + 1;
  }
  return std::wstring();
}

}  // namespace testbrowser
