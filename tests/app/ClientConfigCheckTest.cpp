#include "app/ClientConfigCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The shipped document's settings, one line each, so that a case can change or drop one.
std::string Document(const std::string& replace = "", const std::string& with = "") {
  // The text opens with a UTF-8 byte order mark, so the accepted cases also show that the checker
  // copes with one. The escaped clientName bytes are UTF-8 for two characters.
  std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\n"
      "<microClient>\n"
      "<loginFrameSize value=\"1250,750\" />\n"
      "<loginWebRect value=\"463,191,1059,607\" />\n"
      "<miniRect value=\"1016,106,1068,153\" />\n"
      "<closeRect value=\"1075,116,1141,175\" />\n"
      "<loginURL value=\"http://127.0.0.1:18080/login.html\" />\n"
      "<playGamekeyWord value=\"gameClient=pc\" />\n"
      "<clientName value=\"\xE6\x98\x9F\xE6\xB2\xB3\" />\n"
      "</microClient>\n";
  if (!replace.empty()) {
    // The first match alone is replaced. Text that is not found leaves the document as shipped
    // without any error, so a new case must copy the wording above exactly.
    const size_t at = text.find(replace);
    if (at != std::string::npos) text.replace(at, replace.size(), with);
  }
  return text;
}

// The shipped document saved as UTF-16 with its byte-order mark, as Notepad saves "Unicode".
std::string Utf16Document(bool bigEndian) {
  const std::string utf8 = Document().substr(3);
  std::wstring text(utf8.size(), L'\0');
  text.resize(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0],
                                    static_cast<int>(text.size())));
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const wchar_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

TEST(CheckClientConfig, AcceptsWhatTheClientReadsAndFillsTheRecord) {
  struct Case {
    const char* name;
    std::string document;
  };
  const Case cases[] = {
      {"shipped", Document()},
      {"blanks after the commas", Document("463,191,1059,607", "463, 191, 1059, 607")},
      {"semicolons", Document("463,191,1059,607", "463;191;1059;607")},
      {"secure login page", Document("http://127.0.0.1:18080/", "https://127.0.0.1:18080/")},
      {"spaces around a name", Document("value=\"\xE6\x98\x9F", "value=\" \xE6\x98\x9F")},
      {"a boss key",
       Document("</microClient>", "<bossKey value=\"Ctrl+Shift+F9\" /></microClient>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientConfig config = {};
    std::wstring error;
    ASSERT_TRUE(CheckClientConfig(c.document, config, error)) << error.c_str();
    EXPECT_EQ(463, config.loginWebRect.left);
    EXPECT_EQ(607, config.loginWebRect.bottom);
    EXPECT_EQ(1250, config.loginFrameSize.cx);
  }
}

// The client reads UTF-16 with its byte-order mark as well (the markup reader sees the mark),
// so the check takes it as the client does.
TEST(CheckClientConfig, TakesADocumentSavedAsUtf16WithItsMark) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    ClientConfig config = {};
    std::wstring error;
    ASSERT_TRUE(CheckClientConfig(Utf16Document(bigEndian), config, error)) << error.c_str();
    EXPECT_EQ(1250, config.loginFrameSize.cx);
    EXPECT_STREQ(L"\x661F\x6CB3", config.clientName.GetData());
  }
}

TEST(CheckClientConfig, NamesTheElementAtFault) {
  struct Case {
    const char* name;
    std::string document;
    const wchar_t* says;
  };
  const Case cases[] = {
      {"empty", "", L"empty"},
      {"not markup", "<microClient><a value=\"1\"></microClient>", L"does not parse"},
      {"missing", Document("<closeRect value=\"1075,116,1141,175\" />", ""),
       L"<closeRect>: missing"},
      {"value not first", Document("<miniRect value=", "<miniRect id=\"x\" value="),
       L"<miniRect>: \"value\" must be"},
      {"other letter case", Document("<loginURL ", "<LoginURL "), L"<loginURL>: missing"},
      {"three numbers", Document("463,191,1059,607", "463,191,1059"), L"<loginWebRect>"},
      {"text after", Document("1250,750", "1250,750px"), L"<loginFrameSize>"},
      {"not a number", Document("1016,106", "left,106"), L"<miniRect>"},
      {"empty rectangle", Document("1075,116,1141,175", "1141,116,1075,175"),
       L"<closeRect>: \"1141,116,1075,175\" is an empty rectangle"},
      {"zero size", Document("1250,750", "0,750"), L"<loginFrameSize>"},
      {"empty text", Document("gameClient=pc", ""), L"<playGamekeyWord>: the value is empty"},
      // The client would take one of two without a word.
      {"a setting given twice",
       Document("</microClient>", "<clientName value=\"Other\" /></microClient>"),
       L"<clientName>: given 2 times"},
      {"given twice, once misplaced",
       Document("</microClient>", "<miniRect id=\"x\" value=\"1,2,3,4\" /></microClient>"),
       L"<miniRect>: given 2 times"},
      {"spaces only", Document("gameClient=pc", "   "),
       L"<playGamekeyWord>: the value is only white space"},
      {"a tab only", Document("value=\"\xE6\x98\x9F\xE6\xB2\xB3\"", "value=\"\t\""),
       L"<clientName>: the value is only white space"},
      {"script as the login page",
       Document("http://127.0.0.1:18080/login.html", "javascript:alert(1)"),
       L"<loginURL>: \"javascript:alert(1)\" is not a web address"},
      {"a program as the login page", Document("http://127.0.0.1:18080/login.html", "C:\\x.exe"),
       L"<loginURL>: \"C:\\x.exe\" is not a web address"},
      {"login page without a host",
       Document("http://127.0.0.1:18080/login.html", "http:///login.html"),
       L"<loginURL>: \"http:///login.html\" names no host"},
      {"UTF-16 without its mark", Utf16Document(false).substr(2),
       L"it holds zero bytes, so it is not UTF-8"},
      // The boss key may be left out; given, it must be one.
      {"a boss key without Ctrl or Alt",
       Document("</microClient>", "<bossKey value=\"Shift+B\" /></microClient>"),
       L"<bossKey>: \"Shift+B\" needs Ctrl or Alt"},
      {"an empty boss key", Document("</microClient>", "<bossKey value=\"\" /></microClient>"),
       L"<bossKey>: \"\" does not end in a key"},
      {"a boss key given twice",
       Document("</microClient>",
                "<bossKey value=\"Ctrl+Alt+B\" /><bossKey value=\"Ctrl+Alt+Q\" /></microClient>"),
       L"<bossKey>: given 2 times"},
      {"a misplaced boss key",
       Document("</microClient>", "<bossKey id=\"x\" value=\"Ctrl+Alt+B\" /></microClient>"),
       L"<bossKey>: \"value\" must be its first attribute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientConfig config = {};
    config.loginFrameSize.cx = 7;
    std::wstring error;
    EXPECT_FALSE(CheckClientConfig(c.document, config, error));
    EXPECT_NE(std::wstring::npos, error.find(c.says)) << std::string(error.begin(), error.end());
    EXPECT_EQ(7, config.loginFrameSize.cx);
  }
}

// The client name also names the single-instance guard: what the system cannot take as an
// object's name is refused, and the message says what it takes.
TEST(CheckClientConfig, RefusesAClientNameTheSystemCannotGiveTheGuard) {
  const std::string name = "\xE6\x98\x9F\xE6\xB2\xB3";
  struct Case {
    const char* name;
    std::string clientName;
    const wchar_t* says;  // null: accepted
  };
  const Case cases[] = {
      {"a namespace", "Global\\" + name, nullptr},
      {"a slash", "a/b", nullptr},
      {"the longest", std::string(259, 'n'), nullptr},
      {"a backslash after the namespace", "Global\\a\\b",
       L"\"Global\\a\\b\" cannot name the single-instance guard: the name holds a backslash, "
       L"which the system reserves for the namespace at its start (\"Global\\\" or \"Local\\\""},
      {"a backslash alone", "a\\b", L"holds a backslash"},
      {"a namespace in small letters", "global\\a", L"holds a backslash"},
      {"one too long", std::string(260, 'n'),
       L"the name has 260 characters; the system takes at most 259 for an object name (MAX_PATH"},
      {"the namespace alone", "Local\\", L"nothing but the namespace"},
      {"a system link", "Session", L"one of the system's own links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientConfig config = {};
    std::wstring error;
    const bool accepted = CheckClientConfig(Document(name, c.clientName), config, error);
    if (c.says == nullptr) {
      EXPECT_TRUE(accepted) << std::string(error.begin(), error.end());
      continue;
    }
    EXPECT_FALSE(accepted);
    EXPECT_EQ(0u, error.find(L"<clientName>: ")) << std::string(error.begin(), error.end());
    EXPECT_NE(std::wstring::npos, error.find(c.says)) << std::string(error.begin(), error.end());
  }
}

}  // namespace
