// Where a parse error lies, as an offset into the text as it was loaded: the parser rewrites
// what it has read (decoded entities move left, white space collapses), so the place must
// be measured before that, not searched for afterwards.
#include "engine/markup/Markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SkinUI::CMarkup;

TEST(MarkupErrorOffset, PointsAtTheFaultInTheLoadedText) {
  struct Case {
    const char* name;
    std::string text;
    std::string at;  // the text from the error on
  };
  const Case cases[] = {
      {"unmatched closing tag", "<Window>\n  <A a=\"x&amp;y\" />\n</Windo>", "Windo>"},
      {"attribute without value", "<Window>\n\t<Button name=\"a\" text />\n</Window>", "/>\n</Window>"},
      {"text before the root", "x<Window/>", "x<Window/>"},
      {"after a byte-order mark", "\xEF\xBB\xBF<Window a=b/>", "b/>"},
      {"after text outside ASCII", "<W t=\"\xE4\xB8\xAD\xE6\x96\x87\">\n<B></C></W>", "C></W>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.text;
    CMarkup markup;
    EXPECT_FALSE(markup.LoadFromMem(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size())));
    // The expected offset in UTF-16 units of the text after the byte-order mark.
    const size_t bom = c.text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const std::string before = c.text.substr(bom, c.text.rfind(c.at) - bom);
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, before.data(), static_cast<int>(before.size()), nullptr, 0);
    EXPECT_EQ(units, markup.GetLastErrorOffset());
  }
}

TEST(MarkupErrorOffset, NoPlaceWithoutAParseError) {
  CMarkup markup;
  std::string good = "<Window/>";
  EXPECT_TRUE(markup.LoadFromMem(reinterpret_cast<BYTE*>(&good[0]), static_cast<DWORD>(good.size())));
  EXPECT_EQ(-1, markup.GetLastErrorOffset());
  EXPECT_FALSE(markup.LoadFromMem(nullptr, 0, SkinUI::MARKUP_ENCODING_UNICODE));
  EXPECT_EQ(-1, markup.GetLastErrorOffset());
}

}  // namespace
