// A document loaded again into the same markup object converts into the block the load
// before made, rather than into a new one: a large block is pages of its own from the
// system, and every page of a new one is faulted in again. The allocator is watched through
// the program's import table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/markup/Markup.h"
#include "support/FaultInjector.h"

using SkinUI::CMarkup;
using SkinUI::CMarkupNode;
using testsupport::CFaultInjector;
using testsupport::EPlatformCall;

namespace {

// A skin-like document of about `bytes` bytes; with `wide`, its texts are mostly characters
// beyond ASCII, which take three bytes of UTF-8 and one UTF-16 unit each, so the text needs
// far fewer units than the room its bytes make for it.
std::string Document(size_t bytes, bool wide) {
  std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"800,600\">";
  for (unsigned n = 0; doc.size() < bytes; ++n) {
    doc += "<VerticalLayout name=\"v" + std::to_string(n) + "\" padding=\"1,2,3,4\">";
    doc += "<Label text=\"";
    doc += wide ? "星河征途第区注释星河征途第区注释星河征途第区注释" : "Starfield region";
    doc += " &amp; " + std::to_string(n) + "\" textcolor=\"#FFFFFBF0\"/>";
    doc += "<Text>";
    doc += wide ? "注释星河征途第区注释星河征途第区注释星河征途第区" : "note &quot;text&quot;";
    doc += "</Text></VerticalLayout>\n";
  }
  return doc + "</Window>\n";
}

// Every element's name, attributes and value, in document order.
std::wstring Contents(CMarkupNode node) {
  std::wstring out;
  for (; node.IsValid(); node = node.GetSibling()) {
    out += node.GetName();
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
      out += L' ';
      out += node.GetAttributeName(i);
      out += L'=';
      out += node.GetAttributeValue(i);
    }
    out += L'(';
    out += node.GetValue();
    out += node.HasChildren() ? Contents(node.GetChild()) : std::wstring();
    out += L')';
  }
  return out;
}

struct TReload {
  const char* what;
  std::string first;
  std::string second;
  bool allocates;  // whether the second load may make a block of its own
};

void PrintTo(const TReload& reload, std::ostream* out) { *out << reload.what; }

class MarkupBlockReuse : public ::testing::TestWithParam<TReload> {
 protected:
  static void SetUpTestSuite() { CFaultInjector::Install(); }
};

TEST_P(MarkupBlockReuse, ASecondLoadKeepsTheBlockUnlessItIsFarTooLarge) {
  const TReload& reload = GetParam();
  std::string first = reload.first;
  std::string second = reload.second;
  CMarkup markup;
  ASSERT_TRUE(markup.LoadFromMem(reinterpret_cast<BYTE*>(&first[0]),
                                 static_cast<DWORD>(first.size())));
  CFaultInjector::ResetCounts();
  ASSERT_TRUE(markup.LoadFromMem(reinterpret_cast<BYTE*>(&second[0]),
                                 static_cast<DWORD>(second.size())));
  const unsigned allocations = CFaultInjector::Calls(EPlatformCall::kAllocation);
  if (reload.allocates) {
    EXPECT_GT(allocations, 0u) << "a block far larger than the document needs was kept";
  } else {
    EXPECT_EQ(allocations, 0u) << "the block of the load before was not reused";
  }

  // What the reused block holds is the second document, as a fresh object reads it.
  CMarkup fresh;
  std::string again = reload.second;
  ASSERT_TRUE(fresh.LoadFromMem(reinterpret_cast<BYTE*>(&again[0]),
                                static_cast<DWORD>(again.size())));
  EXPECT_EQ(Contents(markup.GetRoot()), Contents(fresh.GetRoot()));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, MarkupBlockReuse,
    ::testing::Values(
        TReload{"SmallAgain", Document(4000, false), Document(4000, false), false},
        // Its text fills about two thirds of the room made for it: the block made for that
        // room must stay, or the next load of the same document makes one again.
        TReload{"LargeWithCjkAgain", Document(1 << 20, true), Document(1 << 20, true), false},
        TReload{"LargeThenSmall", Document(1 << 20, false), Document(4000, false), true}),
    [](const ::testing::TestParamInfo<TReload>& info) { return std::string(info.param.what); });

}  // namespace
