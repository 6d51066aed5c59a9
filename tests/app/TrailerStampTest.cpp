#include "app/TrailerStamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/TrailerLayout.h"
#include "tests/app/SyntheticPe.h"

namespace {

using Addresses = std::vector<std::wstring>;

TEST(ComposeTrailer, JoinsAddressesSoThatTheClientSeesThem) {
  struct Case {
    Addresses addresses;
    std::string trailer;
  };
  const Case cases[] = {
      {{L"http://a/login"}, "http://a/login|"},
      {{L"http://a/login", L"http://a/help"}, "http://a/login|http://a/help"},
      {{L"http://a/%E4%B8%AD?x=1&y=2"}, "http://a/%E4%B8%AD?x=1&y=2|"},
      {{L"https://a/"}, "https://a/|"},
      {{L"http://a/login", L"https://a/help#top"}, "http://a/login|https://a/help#top"},
      {{L"http://" + std::wstring(248, L'a')}, "http://" + std::string(248, 'a') + "|"},  // 256 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trailer);
    std::string trailer;
    std::wstring error;
    ASSERT_TRUE(ComposeTrailer(c.addresses, trailer, error)) << error.c_str();
    // Every trailer ends with a zero byte, so that bytes appended later stay outside it.
    EXPECT_EQ(c.trailer + std::string(1, '\0'), trailer);
  }
}

TEST(ComposeTrailer, RefusesWhatTheClientWouldMisread) {
  struct Case {
    const char* name;
    Addresses addresses;
    const wchar_t* says;
  };
  const Case cases[] = {
      {"nothing", {}, L"no address"},
      {"empty login", {L""}, L"login page address is empty"},
      {"empty service", {L"http://a/", L""}, L"customer-service address is empty"},
      {"separator in login", {L"http://a/?x=|"}, L"contains \"|\""},
      {"separator in service", {L"http://a/", L"b|c"},
       L"customer-service address contains \"|\""},
      {"zero", {std::wstring(L"http://a/\0x", 11)}, L"contains a zero"},
      {"non-ASCII", {L"http://a/\x4E2D"}, L"U+4E2D"},
      {"257 bytes with one address", {L"http://" + std::wstring(249, L'a')}, L"257 bytes"},
      {"257 bytes with two", {L"http://" + std::wstring(121, L'a'), L"http://" + std::wstring(121, L'b')},
       L"257 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string trailer = "untouched";
    std::wstring error;
    EXPECT_FALSE(ComposeTrailer(c.addresses, trailer, error));
    EXPECT_NE(std::wstring::npos, error.find(c.says)) << std::string(error.begin(), error.end());
    EXPECT_EQ("untouched", trailer);
  }
}

// The client hands the customer-service address to the shell's "open" and the login page to
// its browser: anything but a web page would run something instead of showing it.
TEST(ComposeTrailer, RefusesAddressesThatAreNotWebPages) {
  struct Case {
    Addresses addresses;
    const wchar_t* says;
  };
  const Case cases[] = {
      {{L"javascript:alert(1)"}, L"the login page address \"javascript:alert(1)\" is not a web address"},
      {{L"http://a/", L"C:\\Windows\\System32\\calc.exe"},
       L"the customer-service address \"C:\\Windows\\System32\\calc.exe\" is not a web address"},
      {{L"http://a/", L"file:///C:/x.exe"}, L"customer-service address \"file:///C:/x.exe\" is not"},
      {{L"http://a/", L"ftp://a/"}, L"\"http://\" or \"https://\""},
      {{L"http://a/", L"mailto:help@a"}, L"is not a web address"},
      {{L" http://a/"}, L"\" http://a/\" is not a web address"},
      {{L"http://a/b c"}, L"holds a blank, a control character or a double quote"},
      {{L"http://a/", L"Https://a/\" --x"}, L"holds a blank, a control character or a double quote"},
      {{L"http://"}, L"names no host"},
      {{L"http://a/", L"https:///path"}, L"customer-service address \"https:///path\" names no host"},
      {{L"http://?x"}, L"names no host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.addresses.back().begin(), c.addresses.back().end()));
    std::string trailer = "untouched";
    std::wstring error;
    EXPECT_FALSE(ComposeTrailer(c.addresses, trailer, error));
    EXPECT_NE(std::wstring::npos, error.find(c.says)) << std::string(error.begin(), error.end());
    EXPECT_EQ("untouched", trailer);
  }
}

TEST(ReplaceTrailer, PutsTheTrailerInPlaceOfTheOldOne) {
  const std::string image = testpe::MakeImage(testpe::kPe32PlusOptionalHeader, {{0x400, 0x200}});
  ASSERT_EQ(0x600u, image.size());
  // Whatever lies behind 0x600 is dropped whole, be it nothing, a short trailer or 1000 bytes,
  // which is more than a composed trailer can hold.
  for (const std::string& old :
       {std::string(), std::string("http://old/|"), std::string(1000, 'z')}) {
    SCOPED_TRACE(old.size());
    std::string stamped;
    std::wstring error;
    ASSERT_TRUE(ReplaceTrailer(image + old, "http://new/|", stamped, error));
    EXPECT_EQ(image + "http://new/|", stamped);
  }
}

TEST(ReplaceTrailer, RefusesFilesThatAreNotWholeExecutables) {
  const std::string image = testpe::MakeImage(testpe::kPe32OptionalHeader, {{0x400, 0x200}});
  struct Case {
    const char* name;
    std::string bytes;
    const wchar_t* says;
  };
  // Each cut hits another stage of reading the file. In the second case the DOS header still
  // points to 0x80, where "x" bytes now stand; the third keeps 20 of the 40 bytes of the section's
  // entry; the fourth ends at 0x500, halfway through the raw data.
  const Case cases[] = {
      {"text file", "http://a/|", L"no \"MZ\""},
      {"no PE signature", image.substr(0, 0x80) + std::string(0x100, 'x'), L"no PE signature"},
      {"section table cut", image.substr(0, 0x80 + 24 + 224 + 20), L"section table"},
      {"section data cut", image.substr(0, 0x500), L"cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string stamped = "untouched";
    std::wstring error;
    EXPECT_FALSE(ReplaceTrailer(c.bytes, "a|", stamped, error));
    EXPECT_NE(std::wstring::npos, error.find(c.says)) << std::string(error.begin(), error.end());
    EXPECT_EQ("untouched", stamped);
  }
}

TEST(ReplaceTrailer, RefusesASignedFileSayingToStampFirst) {
  for (const uint16_t optional : {testpe::kPe32OptionalHeader, testpe::kPe32PlusOptionalHeader}) {
    SCOPED_TRACE(optional);
    // Ten characters, their zero byte and five bytes of padding make 16, so the certificate table
    // starts at 0x610, on an 8-byte boundary as the PE format wants it.
    std::string image = testpe::MakeImage(optional, {{0x400, 0x200}}) + "http://a/|" +
                        std::string(1, '\0') + std::string(5, '\0');
    // The offset has to be taken before the certificate bytes are appended, because it names their
    // start.
    const uint32_t table = static_cast<uint32_t>(image.size());
    image += std::string(0x80, 'C');
    testpe::SetCertificateTable(image, optional, table, 0x80);

    uint32_t offset = 0, length = 0;
    ASSERT_TRUE(IsSigned(image, offset, length));
    EXPECT_EQ(table, offset);
    EXPECT_EQ(0x80u, length);
    std::string stamped = "untouched";
    std::wstring error;
    EXPECT_FALSE(ReplaceTrailer(image, "http://b/|", stamped, error));
    EXPECT_NE(std::wstring::npos, error.find(L"stamp first, then sign")) << error.c_str();
    EXPECT_EQ("untouched", stamped);
  }
}

TEST(FindCertificateTable, ReadsTheSecurityDirectoryOnlyWhereItIs) {
  const uint16_t pe32 = testpe::kPe32OptionalHeader;
  const std::string plain = testpe::MakeImage(pe32, {{0x400, 0x200}});
  std::string tooFewDirectories = plain;
  testpe::SetCertificateTable(tooFewDirectories, pe32, 0x600, 0x80);
  // The security directory is number 4 counting from 0, so a count of 4 leaves it out although its
  // entry is filled in.
  testpe::PutU32(tooFewDirectories, testpe::kPeOffset + 24 + 92, 4);
  std::string emptyEntry = plain;
  testpe::SetCertificateTable(emptyEntry, pe32, 0x600, 0);
  std::string unknownMagic = plain;
  testpe::SetCertificateTable(unknownMagic, pe32, 0x600, 0x80);
  testpe::PutU16(unknownMagic, testpe::kPeOffset + 24, 0x107);
  // A 100-byte optional header ends before the security directory: whatever follows it (the
  // section table) is not read as one.
  std::string shortOptional = testpe::MakeImage(100, {{0x400, 0x200}});
  // MakeImage writes the PE32+ magic for a size of 100. With the PE32 magic the directory count is
  // read at byte 92, inside the header, and is a huge number made of 0xEE filler; thus it is the
  // header's size that must rule out the entry at byte 128.
  testpe::PutU16(shortOptional, testpe::kPeOffset + 24, 0x10B);
  struct Case {
    const char* name;
    std::string image;
  };
  const Case cases[] = {
      {"not signed", plain},
      {"fewer than five directories", tooFewDirectories},
      {"empty entry", emptyEntry},
      {"unknown optional header", unknownMagic},
      {"optional header too short", shortOptional},
      {"not a PE file", "MZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The odd starting value shows that a failed search does not write the offset.
    uint32_t offset = 7, length = 7;
    EXPECT_FALSE(FindCertificateTable(c.image.data(), c.image.size(), offset, length));
    EXPECT_EQ(7u, offset);
  }
}

}  // namespace
