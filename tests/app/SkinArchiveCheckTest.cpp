#include "app/SkinArchiveCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace {

using Files = std::map<std::wstring, std::string>;

// A skin of a few files, read as the tools read a folder or an archive.
SkinEntryReader ReaderOf(const Files& files) {
  return [&files](const std::wstring& name, std::vector<BYTE>& bytes) {
    const auto found = files.find(name);
    if (found == files.end()) return false;
    bytes.assign(found->second.begin(), found->second.end());
    return true;
  };
}

std::string Utf16(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) bytes += std::string(1, c) + '\0';
  return bytes;
}

std::string Picture() { return testsupport::EncodePng(1, 1, {0xFF102030}); }

TEST(CheckSkinDocuments, PicturesAnImageDeclarationNamesMustBeThere) {
  struct Case {
    const char* name;
    Files files;
    const wchar_t* says;  // null: the skin passes
    int line, column;
  };
  const std::string window = "<Window>\n  <Image name=\"decl.png\" mask=\"#FFFF00FF\"/>\n<Control/></Window>";
  const Case cases[] = {
      {"there", {{L"a.xml", window}, {L"decl.png", Picture()}}, nullptr, 0, 0},
      {"missing", {{L"a.xml", window}},
       L"<Image name>: the picture \"decl.png\" is not there", 2, 16},
      {"broken", {{L"a.xml", window}, {L"decl.png", "\x89PNG broken"}},
       L"<Image name>: the picture \"decl.png\" cannot be decoded", 2, 16},
      {"in an included document",
       {{L"a.xml", "<Window><Include source=\"b.xml\"/></Window>"}, {L"b.xml", window}},
       L"<Image name>: the picture \"decl.png\" is not there", 2, 16},
      {"the last name counts", {{L"a.xml", "<Window><Image name=\"x.png\" name=\"decl.png\"/></Window>"}},
       L"the picture \"decl.png\" is not there", 1, 0},
      // The builder takes such a picture from the executable's resources, and ignores an
      // Image element anywhere but under the root.
      {"from the resources", {{L"a.xml", "<Window><Image name=\"301\" restype=\"PNG\"/></Window>"}}, nullptr, 0, 0},
      {"not under the root",
       {{L"a.xml", "<Window><VerticalLayout><Image name=\"decl.png\"/></VerticalLayout></Window>"}}, nullptr, 0, 0},
      {"UTF-16", {{L"a.xml", Utf16(window)}},
       L"<Image name>: the picture \"decl.png\" is not there", 2, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinProblem problem;
    const bool passed = CheckSkinDocuments(ReaderOf(c.files), {L"a.xml"}, problem);
    if (c.says == nullptr) {
      EXPECT_TRUE(passed) << std::string(problem.message.begin(), problem.message.end());
      continue;
    }
    ASSERT_FALSE(passed);
    EXPECT_NE(std::wstring::npos, problem.message.find(c.says))
        << std::string(problem.message.begin(), problem.message.end());
    EXPECT_EQ(c.line, problem.line);
    if (c.column > 0) {
      EXPECT_EQ(c.column, problem.column);
    }
  }
}

// A fault in a document saved as UTF-16 is placed in its characters, as in a UTF-8 one.
TEST(CheckSkinDocuments, PlacesAFaultInAUtf16Document) {
  const std::string broken = "<Window>\n<Button normalimage=\"b.png\"/>\n<Label x=1/></Window>";
  for (const std::string& bytes : {broken, Utf16(broken)}) {
    SCOPED_TRACE(bytes.size());
    const Files files = {{L"a.xml", bytes}, {L"b.png", Picture()}};
    SkinProblem problem;
    ASSERT_FALSE(CheckSkinDocuments(ReaderOf(files), {L"a.xml"}, problem));
    EXPECT_NE(std::wstring::npos, problem.message.find(L"Expected attribute value"));
    EXPECT_EQ(3, problem.line);
    EXPECT_EQ(10, problem.column);
  }
}

}  // namespace
