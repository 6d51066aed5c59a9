// The markup parser: every way a document is loaded (UTF-8, ANSI, UTF-16 with either byte
// order, wide text, white space collapsed), then a walk over every element and attribute
// that checks what the nodes answer against each other.
#include <cwchar>
#include <cwctype>
#include <set>
#include <string>

#include "engine/markup/Markup.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/GuardedInput.h"

using SkinUI::CMarkup;
using SkinUI::CMarkupNode;

namespace fuzz {

namespace {

// Every message a failed load may leave. Anything else, or no message at all, is a fault.
const wchar_t* const kMessages[] = {
    L"Expected start tag",          L"Error parsing element name",
    L"Expected start-tag closing",  L"Expected end-tag start",
    L"Unmatched closing tag",       L"Error while parsing attributes",
    L"Expected attribute value",    L"Error while parsing attribute string",
    L"Out of memory",               L"Could not convert text",
    L"Expected byte-order mark",    L"File too large",
    L"Elements nested too deeply",
};

// Letters and digits are whatever iswalnum accepts in the current C locale, and a digit may come
// first. An empty text passes, as the loop never runs.
bool IsIdentifier(const wchar_t* text) {
  for (; *text != L'\0'; ++text) {
    if (*text != L'_' && *text != L':' && !iswalnum(*text)) return false;
  }
  return true;
}

// Each check puts `how`, the way of loading, in front of its message, so the same fault in two
// ways of loading counts as two messages in the driver's tally.
void CheckFailure(CMarkup& markup, const char* how) {
  wchar_t message[100] = L"";
  // The call is told of 99 places and the hundredth is set to null below, so the comparisons end
  // within the array whatever was written.
  markup.GetLastErrorMessage(message, 99);
  message[99] = L'\0';
  bool known = false;
  for (const wchar_t* expected : kMessages) known = known || wcscmp(message, expected) == 0;
  if (!known) Fault(std::string(how) + ": failed load with the message \"" + WideToUtf8(message) + "\"");
  if (markup.IsValid() || markup.GetRoot().IsValid()) {
    Fault(std::string(how) + ": a failed load left a document");
  }
}

// A count above 64 is reported but the loop still runs over all of them; a null name or value ends
// the checks, since the later ones read through both.
void CheckAttributes(CMarkupNode& node, const char* how) {
  const int count = node.GetAttributeCount();
  if (count < 0 || count > 64) Fault(std::string(how) + ": attribute count out of range");
  if (node.HasAttributes() != (count > 0)) Fault(std::string(how) + ": HasAttributes disagrees");
  for (int i = 0; i < count; ++i) {
    const wchar_t* name = node.GetAttributeName(i);
    const wchar_t* value = node.GetAttributeValue(i);
    if (name == nullptr || value == nullptr) {
      Fault(std::string(how) + ": null attribute name or value");
      return;
    }
    if (!IsIdentifier(name)) Fault(std::string(how) + ": attribute name is not an identifier");
    // With a="1" b="2" a="3", the round for i = 2 finds first = 0, so looking up "a" has to give
    // the value at index 0. The names before i were found non-null in earlier rounds.
    int first = i;
    for (int j = 0; j < i; ++j) {
      if (wcscmp(node.GetAttributeName(j), name) == 0) {
        first = j;
        break;
      }
    }
    // Compares pointers, not text: both lookups have to answer with the same stored value, so an
    // equal value of another attribute does not pass.
    if (node.GetAttributeValue(name) != node.GetAttributeValue(first) || !node.HasAttribute(name)) {
      Fault(std::string(how) + ": lookup by name misses the first attribute of that name");
    }
    wchar_t copy[8];
    // The comparison ends at a null or after eight characters, so a value of eight or more has to
    // fill the whole array, with no terminator in the last place.
    if (!node.GetAttributeValue(i, copy, 8) || wcsncmp(copy, value, 8) != 0) {
      Fault(std::string(how) + ": bounded copy of a value differs");
    }
  }
  const wchar_t* missing = node.GetAttributeValue(count);
  if (missing == nullptr || *missing != L'\0') Fault(std::string(how) + ": index past the end");
}

// `bound` is the input's size in bytes plus one. An element takes more than one byte of markup, so
// a walk that visits more nodes than that is going round in a loop.
void Walk(CMarkup& markup, size_t bound, const char* how) {
  CMarkupNode root = markup.GetRoot();
  if (!root.IsValid()) return;
  // Depth first without recursion, so that the walk itself copes with any depth.
  std::vector<CMarkupNode> pending = {root};
  for (CMarkupNode sibling = root.GetSibling(); sibling.IsValid(); sibling = sibling.GetSibling()) {
    pending.push_back(sibling);
    // Stopping here still gets a loop reported: with a bound of 5 the list holds 6 nodes, and the
    // sixth visit below raises the fault.
    if (pending.size() > bound) break;
  }
  size_t visited = 0;
  while (!pending.empty()) {
    CMarkupNode node = pending.back();
    pending.pop_back();
    if (++visited > bound) {
      Fault(std::string(how) + ": the element links do not end");
      return;
    }
    const wchar_t* name = node.GetName();
    if (name == nullptr || node.GetValue() == nullptr) {
      Fault(std::string(how) + ": null name or value");
      return;
    }
    if (!IsIdentifier(name)) Fault(std::string(how) + ": element name is not an identifier");
    CheckAttributes(node, how);
    size_t children = 0;
    std::set<std::wstring> names;
    for (CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
      // Needs its own limit, because a loop among siblings would keep this inner loop filling
      // `pending` and never return to the count of visits.
      if (++children > bound) {
        Fault(std::string(how) + ": the sibling links do not end");
        return;
      }
      // The address of the name stands for the node itself, as two elements may share the same
      // name text.
      if (child.GetParent().GetName() != name) Fault(std::string(how) + ": child's parent differs");
      const wchar_t* childName = child.GetName();
      // Only the first child of a name is looked up: for children b, c, b the third insert fails
      // and the lookup is skipped.
      if (names.insert(childName).second && node.GetChild(childName).GetName() != childName) {
        Fault(std::string(how) + ": GetChild by name misses the first child of that name");
      }
      pending.push_back(child);
    }
    if (node.HasChildren() != (children > 0)) Fault(std::string(how) + ": HasChildren disagrees");
  }
}

// The load runs while the caller's arguments are evaluated, so `markup` already holds its result
// here.
void LoadAndWalk(CMarkup& markup, bool loaded, size_t bound, const char* how) {
  if (!loaded) {
    CheckFailure(markup, how);
    return;
  }
  // Starts as "x" so that a call that writes nothing is not taken for an empty message.
  wchar_t message[100] = L"x";
  markup.GetLastErrorMessage(message, 100);
  if (message[0] != L'\0') Fault(std::string(how) + ": a successful load left an error message");
  if (!markup.IsValid()) Fault(std::string(how) + ": a successful load left no document");
  Walk(markup, bound, how);
}

// Every way gets its own CMarkup, so no error or setting carries over. The first four loads read
// the same buffer, so one that wrote to it would change what the later ones see.
void Run(const uint8_t* data, size_t size) {
  BYTE* bytes = const_cast<BYTE*>(data);
  const DWORD length = static_cast<DWORD>(size);
  const size_t bound = size + 1;
  {
    CMarkup markup;
    LoadAndWalk(markup, markup.LoadFromMem(bytes, length, SkinUI::MARKUP_ENCODING_UTF8), bound,
                "UTF-8");
  }
  {
    CMarkup markup;
    markup.SetPreserveWhitespace(false);
    LoadAndWalk(markup, markup.LoadFromMem(bytes, length, SkinUI::MARKUP_ENCODING_UTF8), bound,
                "UTF-8, white space collapsed");
  }
  {
    CMarkup markup;
    LoadAndWalk(markup, markup.LoadFromMem(bytes, length, SkinUI::MARKUP_ENCODING_ANSI), bound,
                "ANSI");
  }
  {
    CMarkup markup;
    LoadAndWalk(markup, markup.LoadFromMem(bytes, length, SkinUI::MARKUP_ENCODING_UNICODE), bound,
                "UTF-16");
  }
  {
    // The bytes as wide text, up to their first null character.
    std::wstring text(size / 2, L'\0');
    // Seven bytes make three characters and the odd one is dropped. An input of odd size starts at
    // an odd address, so it is copied bytewise rather than read as wchar_t.
    if (!text.empty()) memcpy(&text[0], data, text.size() * sizeof(wchar_t));
    // Cutting at the first null puts the terminator right against the inaccessible page; text left
    // behind it would let a read past the end go unnoticed.
    text.resize(wcslen(text.c_str()));
    const wchar_t* guarded = GuardedText(text);
    CMarkup markup;
    LoadAndWalk(markup, markup.Load(guarded), bound, "wide text");
  }
}

std::vector<TField> NoFields(const std::string&) { return {}; }

}  // namespace

TFuzzTarget MarkupTarget() {
  TFuzzTarget target;
  target.name = "markup";
  target.setUp = nullptr;
  target.run = &Run;
  // No capture is possible here, as the field is a plain function pointer. The third seed leaves
  // both its elements open and the fourth has two at the top level. Changing the list changes the
  // corpus, and with it what a given input number makes.
  target.seeds = [](std::vector<std::string>& corpus) {
    corpus.push_back("<a x=\"1\"/>");
    corpus.push_back("<a>t&amp;t&lt;&#65;&xyz;</a>");
    corpus.push_back("<root><c>text");
    corpus.push_back("<!-- c --><?xml version=\"1.0\"?><a><b/><c></c ></a><d/>");
  };
  target.sourceSeeds = {L"resources\\skin", L"resources\\config.xml", L"tests\\markup\\data"};
  target.buildSeeds = {L"tests\\fuzz-seeds\\markup"};
  target.hints.fields = &NoFields;
  target.hints.dictionary = {"<",      ">",      "</",        "/>",     "<!--",  "-->",
                             "<?",     "?>",     "=",         "\"",     "'",     "&amp;",
                             "&lt;",   "&gt;",   "&quot;",    "&apos;", "&",     "&#65;",
                             " ",      "\t",     "\r\n",      "\xEF\xBB\xBF", "\xFF\xFE",
                             "\xFE\xFF", "<a>",  "</a>",      "<Window>", "</Window>",
                             "<Control/>", " name=\"x\"", "<Include source=\"a.xml\"/>",
                             "\xC3\xA9", "\xE6\x96\xB0", "\xF0\x9F\x98\x80", "\xC0\x80"};
  return target;
}

}  // namespace fuzz
