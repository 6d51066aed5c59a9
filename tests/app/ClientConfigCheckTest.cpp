#include "app/ClientConfigCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The shipped document's settings, one line each, so that a case can change or drop one.
std::string Document(const std::string& replace = "", const std::string& with = "") {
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
    const size_t at = text.find(replace);
    if (at != std::string::npos) text.replace(at, replace.size(), with);
  }
  return text;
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
      {"a later duplicate wins", Document("</microClient>", "<clientName value=\"Other\" /></microClient>")},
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

TEST(CheckClientConfig, NamesTheElementAtFault) {
  struct Case {
    const char* name;
    std::string document;
    const wchar_t* says;
  };
  const Case cases[] = {
      {"empty", "", L"empty"},
      {"not markup", "<microClient><a value=\"1\"></microClient>", L"does not parse"},
      {"missing", Document("<closeRect value=\"1075,116,1141,175\" />", ""), L"<closeRect>: missing"},
      {"value not first",
       Document("<miniRect value=", "<miniRect id=\"x\" value="), L"<miniRect>: \"value\" must be"},
      {"other letter case", Document("<loginURL ", "<LoginURL "), L"<loginURL>: missing"},
      {"three numbers", Document("463,191,1059,607", "463,191,1059"), L"<loginWebRect>"},
      {"text after", Document("1250,750", "1250,750px"), L"<loginFrameSize>"},
      {"not a number", Document("1016,106", "left,106"), L"<miniRect>"},
      {"empty rectangle", Document("1075,116,1141,175", "1141,116,1075,175"),
       L"<closeRect>: \"1141,116,1075,175\" is an empty rectangle"},
      {"zero size", Document("1250,750", "0,750"), L"<loginFrameSize>"},
      {"empty text", Document("gameClient=pc", ""), L"<playGamekeyWord>: the value is empty"},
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
