#include "app/ExecutableTrailer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TrailerStamp.h"
#include "support/TestPaths.h"
#include "tests/app/SyntheticPe.h"

namespace {

using Fields = std::vector<std::string>;

// ---------------------------------------------------------------- splitting and fields

TEST(SplitByDelimiter, Table) {
  struct Case {
    const char* text;
    const char* delimiter;
    Fields fields;
  };
  // Empty pieces are dropped wherever they occur, so "a||b" gives two fields and "|||" gives none.
  // An empty delimiter yields no fields at all, not the whole text as one field.
  const Case cases[] = {
      {"a|b", "", {}},
      {"", "|", {}},
      {"|", "|", {}},
      {"|||", "|", {}},
      {"a", "|", {"a"}},
      {"a|", "|", {"a"}},
      {"|a", "|", {"a"}},
      {"a||b", "|", {"a", "b"}},
      {"a|b|", "|", {"a", "b"}},
      {"a|b|c", "|", {"a", "b", "c"}},
      {"ab::cd::", "::", {"ab", "cd"}},  // the whole delimiter goes, not just its first char
      {"::", "::", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\" delimiter \"" + c.delimiter + "\"");
    EXPECT_EQ(c.fields, SplitByDelimiter(c.text, c.delimiter));
  }
}

std::wstring Wide(const TrailerWideText& text) {
  // A visible marker keeps a null result apart from an empty string in the comparisons below.
  return text ? std::wstring(text.get()) : L"<null>";
}

TEST(TrailerFieldToWide, ConvertsAsciiAndEmptyFields) {
  for (const char* field : {"http://127.0.0.1:18080/login.html", ""}) {
    TrailerWideText wide(TrailerFieldToWide(field));
    ASSERT_NE(nullptr, wide);
    // Widening byte by byte gives the right expectation for ASCII alone; the next test asks the
    // system for the conversion instead.
    EXPECT_EQ(std::wstring(field, field + strlen(field)), wide.get());
  }
}

TEST(TrailerFieldToWide, BytesOutsideAsciiAreConvertedWhole) {
  // UTF-8 and the ANSI code page count these bytes as different numbers of characters; the
  // result must still be the complete ANSI conversion, not cut short or empty.
  const std::string field = "\xC3\xA9t\xE9/\xE4\xB8\xAD";
  // With a length of -1 the count includes the terminating zero, so even an empty field would give
  // 1.
  const int count = ::MultiByteToWideChar(CP_ACP, 0, field.c_str(), -1, NULL, 0);
  ASSERT_GT(count, 0);
  std::wstring expected(count, L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, field.c_str(), -1, &expected[0], count);
  // Drops the terminator that was converted along with the text. Left in, it would make the string
  // one character longer than the one it is compared with.
  expected.resize(count - 1);
  TrailerWideText wide(TrailerFieldToWide(field));
  EXPECT_EQ(expected, wide.get());
}

TEST(TrailerField, PicksFieldsOnlyFromATrailerWithASeparator) {
  struct Case {
    const char* text;
    size_t number;
    const wchar_t* expected;
  };
  // Numbers start at 1 and count the fields left after empty pieces are dropped, so field 3 of
  // "a||b|c" is "c". Text without a separator has no fields here, although SplitByDelimiter would
  // return "login" as one.
  const Case cases[] = {
      {"login|", 1, L"login"},  {"login|", 2, L"<null>"},   {"login", 1, L"<null>"},
      {"|", 1, L"<null>"},      {"a|b", 2, L"b"},           {"a||b|c", 3, L"c"},
      {"a|b", 0, L"<null>"},    {"", 1, L"<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.number));
    EXPECT_EQ(c.expected, Wide(TrailerField(c.text, c.number)));
  }
}

// ---------------------------------------------------------------- the header walk

TEST(FindTrailerOffset, TakesTheOptionalHeaderSizeFromTheFileHeader) {
  // Each pair is the file offset and size of a section's raw data. The last one ends at 0x1600 +
  // 0x80 = 0x1680, the expected trailer offset.
  const std::vector<testpe::Section> sections = {{0x400, 0x200}, {0x600, 0x1000}, {0x1600, 0x80}};
  // The section table starts right after the optional header, whose size differs between PE32 and
  // PE32+. A fixed size would read the table from the wrong place for one of them.
  for (const uint16_t optional : {testpe::kPe32OptionalHeader, testpe::kPe32PlusOptionalHeader}) {
    SCOPED_TRACE(optional);
    const std::string headers = testpe::MakeImage(optional, sections, false);
    uint32_t offset = 0;
    ASSERT_TRUE(FindTrailerOffset(headers.data(), headers.size(), offset));
    EXPECT_EQ(0x1680u, offset);
  }
}

TEST(FindTrailerOffset, EndsAfterTheSectionDataThatEndsLast) {
  // An entry without raw data (uninitialised data) may come last; it moves nothing.
  const std::string headers = testpe::MakeImage(
      testpe::kPe32PlusOptionalHeader, {{0x400, 0x200}, {0x600, 0x100}, {0, 0}}, false);
  // The expected end is 0x600 + 0x100 = 0x700, from the second entry. Taking the last entry
  // blindly would give 0.
  uint32_t offset = 0;
  ASSERT_TRUE(FindTrailerOffset(headers.data(), headers.size(), offset));
  EXPECT_EQ(0x700u, offset);
}

TEST(FindTrailerOffset, RefusesWhatIsNotAPeImageWithoutReadingPastTheEnd) {
  const std::string good = testpe::MakeImage(testpe::kPe32OptionalHeader, {{0x400, 0x200}}, false);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The signature takes 4 bytes and the file header 20, so a cut at kPeOffset + 23 is one byte
  // short of both. The section table case loses just the final byte.
  std::vector<Case> cases = {
      {"empty", ""},
      {"only MZ", "MZ"},
      {"no MZ", "ZM" + good.substr(2)},
      {"cut before the file header ends", good.substr(0, testpe::kPeOffset + 23)},
      {"cut inside the section table", good.substr(0, good.size() - 1)},
  };
  std::string farPe = good;
  // Offset 0x3C holds the position of the PE header. Adding the 24 bytes of signature and file
  // header to 0xFFFFFFF0 in 32 bits would wrap to 8 and seem to lie inside the file.
  testpe::PutU32(farPe, 0x3C, 0xFFFFFFF0u);
  cases.push_back({"PE header pointer far outside", farPe});
  std::string badSignature = good;
  badSignature[testpe::kPeOffset + 1] = 'X';
  cases.push_back({"no PE signature", badSignature});
  std::string hugeOptional = good;
  // The optional header size sits 16 bytes into the file header, after the 4-byte signature. With
  // 65535 there, the section table would begin far beyond the data.
  testpe::PutU16(hugeOptional, testpe::kPeOffset + 20, 0xFFFF);
  cases.push_back({"optional header size points past the end", hugeOptional});
  cases.push_back({"no sections", testpe::MakeImage(testpe::kPe32OptionalHeader, {}, false)});
  cases.push_back({"no raw data", testpe::MakeImage(testpe::kPe32OptionalHeader, {{0, 0}}, false)});
  // 0xFFFFFF00 + 0x200 is 0x100000100, which does not fit the 32-bit offset and would wrap to
  // 0x100 if it were not refused.
  cases.push_back({"end beyond 4 GiB",
                   testpe::MakeImage(testpe::kPe32OptionalHeader, {{0xFFFFFF00u, 0x200}}, false)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy of exactly the given size, so that a read past it is an error the heap checker
    // or a crash can show.
    std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
    // A refusal must give a reason and leave the caller's offset alone, hence the recognisable
    // starting value.
    uint32_t offset = 12345;
    const wchar_t* problem = nullptr;
    EXPECT_FALSE(FindTrailerOffset(bytes.data(), bytes.size(), offset, &problem));
    EXPECT_NE(nullptr, problem);
    EXPECT_EQ(12345u, offset);
  }
}

// ---------------------------------------------------------------- the running executable

std::wstring OwnPath() {
  SkinUI::CSkinString path;
  GetModulePath(path);
  return std::wstring(path.GetData());
}

TEST(GetModulePath, NamesTheRunningExecutable) {
  const std::wstring path = OwnPath();
  // Makes the step back by four characters in the next line valid.
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(0, _wcsicmp(path.c_str() + path.size() - 4, L".exe"));
  EXPECT_FALSE(testpaths::ReadFileBytes(path).empty());
}

TEST(GetTrailerOffset, AgreesWithTheHeadersOfTheExecutableFile) {
  const std::string file = testpaths::ReadFileBytes(OwnPath());
  uint32_t fromFile = 0;
  ASSERT_TRUE(FindTrailerOffset(file.data(), file.size(), fromFile));
  EXPECT_NE(0u, GetTrailerOffset());
  EXPECT_EQ(fromFile, GetTrailerOffset());
}

// Records the boxes instead of showing them.
struct BoxRecord {
  HWND owner;
  std::wstring text, caption;
  UINT style;
};
// Global because RecordBox is installed as a plain function pointer and has no object to write to.
// SetUp empties it, so a test sees its own boxes only.
std::vector<BoxRecord> g_boxes;

int WINAPI RecordBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  // A null pointer is stored as empty text, since building a std::wstring from null is undefined.
  g_boxes.push_back({owner, text ? text : L"", caption ? caption : L"", style});
  return IDOK;
}

// Installs RecordBox before each test and puts the former function back afterwards. Tests that use
// it can count the boxes a read produced.
class TrailerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    previous = SetTrailerMessageBox(RecordBox);
  }
  void TearDown() override { SetTrailerMessageBox(previous); }

  // A copy of the running executable (whose headers GetTrailerOffset reads) with `trailer`
  // in place of whatever follows its sections.
  std::wstring CopyOfSelfWithTrailer(const std::string& trailer) {
    std::string image = testpaths::ReadFileBytes(OwnPath());
    // Cuts off whatever already follows the sections, so an empty `trailer` really gives a file
    // without one. The headers are unchanged, and the offset computed for the running program
    // therefore holds for the copy too.
    image.resize(GetTrailerOffset());
    image += trailer;
    // The counter gives each copy within a test its own name. It restarts with every test, because
    // the framework creates a new fixture object for each.
    const std::wstring path =
        testpaths::ScratchDir() + L"\\self-" + std::to_wstring(++m_copies) + L".exe";
    EXPECT_TRUE(testpaths::WriteFileBytes(path, image.data(), image.size()));
    return path;
  }

 private:
  TrailerMessageBoxFunction previous = nullptr;
  int m_copies = 0;
};

TEST_F(TrailerFileTest, ReadsTheTextAfterTheSections) {
  // 258 bytes in all. The limit of 256 keeps the 255 x's and the "y", so the separator is lost.
  const std::string longer = std::string(255, 'x') + "y|z";
  struct Case {
    const char* name;
    std::string trailer, text;
  };
  const Case cases[] = {
      {"no trailer", "", ""},
      {"shipped form", "http://a/|", "http://a/|"},
      {"two fields", "http://a/|http://b/", "http://a/|http://b/"},
      {"cut after 256 bytes", longer, longer.substr(0, 256)},
      {"ends at a zero byte", std::string("http://a/\0|b", 12), "http://a/"},
      {"zero byte first", std::string("\0a|", 3), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Old content must be replaced, even where the file has no trailer and the result is empty.
    std::string text = "stale";
    ReadExecutableTrailer(CopyOfSelfWithTrailer(c.trailer).c_str(), text);
    EXPECT_EQ(c.text, text);
  }
  // A missing or empty trailer is a normal outcome and is not reported to the user.
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(TrailerFileTest, ACertificateTableAfterTheTrailerIsNeverPartOfIt) {
  // Signing appends its table (and padding) right after the trailer; an old trailer without
  // a closing zero byte must not take the table's bytes into its last field.
  const std::string table = "\x08\x02\0\0\0\x02\x02\0" + std::string(64, 'C');
  struct Case {
    const char* name;
    std::string trailer;
    uint32_t tableAfter;  // bytes of the trailer before the table; the table ends the file
    std::string text;
  };
  const Case cases[] = {
      {"no zero byte", "http://a/|http://b/", 19, "http://a/|http://b/"},
      {"padding before the table", std::string("http://a/|\0\0", 12), 12, "http://a/|"},
      {"signed without a trailer", "", 0, ""},
      {"table beyond 256 bytes", std::string(300, 'x'), 300, std::string(256, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = CopyOfSelfWithTrailer(c.trailer + table);
    const uint32_t offset = GetTrailerOffset();
    std::string text = "stale";
    ReadExecutableTrailer(path.c_str(), offset, offset + c.tableAfter, text);
    EXPECT_EQ(c.text, text);
  }
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(TrailerFileTest, AFileThatCannotBeOpenedIsReportedOncePerAttempt) {
  const std::wstring path = testpaths::ScratchDir() + L"\\missing.exe";
  std::string text;
  // The same path is read twice because a failure must be reported again each time, not just the
  // first time.
  ReadExecutableTrailer(path.c_str(), text);
  ReadExecutableTrailer(path.c_str(), text);
  EXPECT_TRUE(text.empty());
  ASSERT_EQ(2u, g_boxes.size());
  for (const BoxRecord& box : g_boxes) {
    EXPECT_EQ(NULL, box.owner);
    EXPECT_EQ(L"资源文件不存在，打开错误" + path, box.text);
    EXPECT_EQ(L"提示", box.caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), box.style);
  }
}

// ---------------------------------------------------------------- the built clients

constexpr char kDefaultTrailer[] =
    "http://127.0.0.1:18080/login.html|http://127.0.0.1:18080/service.html";

// The two built clients, in the two build folders side by side (build/win32 and build/win64),
// whichever architecture runs these tests: read from the files only.
struct BuiltClient {
  const char* name;
  std::wstring path;
  uint16_t magic;  // of the optional header: PE32 or PE32+
};

std::vector<BuiltClient> BuiltClients() {
  return {{"win64", testpaths::BinaryDir() + L"\\..\\win64\\microclient.exe", 0x20B},
          {"win32", testpaths::BinaryDir() + L"\\..\\win32\\microclient.exe", 0x10B}};
}

uint16_t OptionalHeaderMagic(const std::string& image) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(image.data());
  // Assembles the little-endian header position byte by byte. The top byte is widened to unsigned
  // first, since shifting it as an int could reach the sign bit. There is no bounds check: the
  // caller has already dropped images shorter than 0x400 bytes.
  const uint32_t pe = p[0x3C] | (p[0x3D] << 8) | (p[0x3E] << 16) | (uint32_t(p[0x3F]) << 24);
  // The magic is the first field of the optional header, 4 + 20 = 24 bytes after the start of the
  // signature.
  return static_cast<uint16_t>(p[pe + 24] | (p[pe + 25] << 8));
}

class BuiltClientTrailerTest : public TrailerFileTest {
 protected:
  // Runs `check` on the bytes of each built client. The client of these tests' own
  // architecture is built with them; the other one only when both architectures are built,
  // as the full test run does, and without it the test ends as skipped.
  template <typename Check>
  void ForEachBuiltClient(Check check) {
    std::string missing;
    for (const BuiltClient& client : BuiltClients()) {
      SCOPED_TRACE(client.name);
      const std::string image = testpaths::ReadFileBytes(client.path);
      if (image.size() < 0x400) {
        const uint16_t own = sizeof(void*) == 8 ? 0x20B : 0x10B;
        if (client.magic == own) ADD_FAILURE() << "the client is not built";
        missing += std::string(" ") + client.name;
        continue;
      }
      EXPECT_EQ(client.magic, OptionalHeaderMagic(image));
      check(client, image);
    }
    if (!missing.empty()) GTEST_SKIP() << "not built:" << missing;
  }

  // What the client reads from a copy of `image` stamped with `trailer`, as its fields.
  Fields StampAndRead(const std::string& image, const std::string& trailer, const char* name) {
    std::string stamped;
    std::wstring error;
    EXPECT_TRUE(ReplaceTrailer(image, trailer, stamped, error)) << error.c_str();
    const std::wstring path = testpaths::ScratchDir() + L"\\" +
                              std::wstring(name, name + strlen(name)) + L"-" +
                              std::to_wstring(++m_stamps) + L".exe";
    EXPECT_TRUE(testpaths::WriteFileBytes(path, stamped.data(), stamped.size()));
    // The offset comes from the stamped bytes themselves, because a client's sections end
    // elsewhere than those of the running test program.
    uint32_t offset = 0;
    EXPECT_TRUE(FindTrailerOffset(stamped.data(), stamped.size(), offset));
    std::string text;
    ReadExecutableTrailer(path.c_str(), offset, text);
    // Keeps text without a separator apart from a lone "|", which has one but yields an empty
    // list.
    if (text.find('|') == std::string::npos) return {"<absent>"};
    return SplitByDelimiter(text, "|");
  }

 private:
  int m_stamps = 0;
};

TEST_F(BuiltClientTrailerTest, TheBuildStampsTheDefaultTrailer) {
  ForEachBuiltClient([](const BuiltClient&, const std::string& image) {
    size_t offset = 0;
    std::wstring error;
    ASSERT_TRUE(LocateTrailer(image, offset, error)) << error.c_str();
    // Stripped: nothing but the trailer, with its closing zero byte, follows the sections.
    EXPECT_EQ(std::string(kDefaultTrailer, sizeof kDefaultTrailer), image.substr(offset));
  });
}

TEST_F(BuiltClientTrailerTest, BothArchitecturesYieldTheSameFields) {
  const std::string shippedAddress = "http://games.varnholm.example/micro-client/login.html";
  ASSERT_EQ(53u, shippedAddress.size());
  // 250 letters and "/login" fill exactly 256 bytes, which makes the separator byte 257, the first
  // one not read.
  const std::string longer = std::string(250, 'a') + "/login|http://b/";
  struct Case {
    const char* name;
    std::string trailer;
    Fields fields;
  };
  const std::vector<Case> cases = {
      {"shipped form", shippedAddress + "|", {shippedAddress}},
      {"separator alone", "|", {}},
      {"two fields", "http://a/login|http://a/service", {"http://a/login", "http://a/service"}},
      {"three fields", "http://a/|http://b/|extra", {"http://a/", "http://b/", "extra"}},
      {"separator beyond 256 bytes", longer, {"<absent>"}},
      {"zero byte ends the text", std::string("http://a/\0|b|", 13), {"<absent>"}},
      {"zero byte after a field", std::string("http://a/|\0b|", 13), {"http://a/"}},
      {"no trailer", "", {"<absent>"}},
  };
  ForEachBuiltClient([&](const BuiltClient& client, const std::string& image) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Each case stamps the client's original image again, so no trailer carries over from the
      // case before.
      EXPECT_EQ(c.fields, StampAndRead(image, c.trailer, client.name));
    }
  });
  EXPECT_TRUE(g_boxes.empty());
}

}  // namespace
