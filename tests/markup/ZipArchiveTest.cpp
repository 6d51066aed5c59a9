// The skin archive reader against archives written by Python's zipfile and Info-ZIP's zip,
// and against damaged and truncated ones. Archives in memory sit at the end of a readable
// page followed by an inaccessible one, so a read past the source faults at once.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/markup/ZipArchive.h"
#include "markup/TestArchives.h"
#include "support/GuardedBuffer.h"

using namespace SkinUI;
using testarchives::Archive;

namespace {

// The order matters: DescribesEveryEntryInOrder expects entry i of zipfile-deflated.zip to be
// kEntries[i - 1], since index 0 there is the directory images/. The list keeps an entry of zero
// bytes, which takes a different path through the result codes than the others.
const wchar_t* const kEntries[] = {L"login.xml", L"images/close_n.png", L"empty.txt",
                                   L"Docs/ReadMe.TXT"};

// An archive opened from one of the three kinds of source.
class OpenedArchive {
 public:
  // A source that cannot be opened is not reported here: handle_ is then NULL, and each test
  // checks get() before going on, or expects it to be null.
  OpenedArchive(const std::wstring& name, DWORD kind) {
    if (kind == ZIP_SOURCE_FILE) {
      handle_ = testarchives::OpenFile(name);
    } else if (kind == ZIP_SOURCE_HANDLE) {
      HANDLE file = ::CreateFileW(testarchives::Path(name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
      // The size argument is 0 for files and handles. Only memory sources pass a length.
      handle_ = ZipArchiveOpen(file, 0, ZIP_SOURCE_HANDLE);
      ::CloseHandle(file);  // the reader keeps a duplicate of its own
    } else {
      const std::string bytes = testarchives::Bytes(name);
      // The guarded copy belongs to this object and not to the constructor's scope, so the source
      // memory stays readable for as long as the archive handle is in use.
      memory_.reset(GuardedBuffer::Bytes(bytes.data(), bytes.size()));
      handle_ = ZipArchiveOpen(memory_->data(), static_cast<DWORD>(bytes.size()), kind);
    }
  }
  // Takes bytes that a test has damaged or cut itself, with no file behind them. The caller's
  // string may go away afterwards, because the archive reads from the guarded copy.
  explicit OpenedArchive(const std::string& bytes) {
    memory_.reset(GuardedBuffer::Bytes(bytes.data(), bytes.size()));
    handle_ = ZipArchiveOpen(memory_->data(), static_cast<DWORD>(bytes.size()), ZIP_SOURCE_MEMORY);
  }
  // A destructor's body runs before the members are destroyed, so the archive is closed while
  // memory_ still holds its source.
  ~OpenedArchive() {
    if (handle_ != NULL) ZipArchiveClose(handle_);
  }
  // A copy would close the same handle a second time.
  OpenedArchive(const OpenedArchive&) = delete;
  OpenedArchive& operator=(const OpenedArchive&) = delete;
  HZIPARCHIVE get() const { return handle_; }

 private:
  // Stays empty for file and handle sources.
  std::unique_ptr<GuardedBuffer> memory_;
  HZIPARCHIVE handle_ = NULL;
};

// The two results together tell how a read ended. A sound entry with content gives ZIP_MORE and
// then ZIP_OK, an empty one gives ZIP_OK twice, and a damaged one gives ZIP_ENTRY_FAILED twice.
struct Extracted {
  ZIPRESULT first;
  ZIPRESULT second;
  std::string bytes;
};

// Reads an entry as the engine does: one call with a buffer of exactly its size; then
// asks once more.
Extracted ExtractWhole(HZIPARCHIVE archive, int index, DWORD size) {
  // The spare byte keeps data() from being null when size is 0. A null buffer is answered with
  // ZIP_ARGS, which would hide the result for an empty entry.
  std::vector<char> buffer(size + 1);
  Extracted out;
  out.first = ZipArchiveExtract(archive, index, buffer.data(), size, ZIP_SOURCE_MEMORY);
  // Copied before the second call, which is handed the same buffer. The copy is made whatever the
  // first result was, so the bytes mean something only after first has been checked.
  out.bytes.assign(buffer.data(), size);
  out.second = ZipArchiveExtract(archive, index, buffer.data(), size, ZIP_SOURCE_MEMORY);
  return out;
}

// Looks a name up with its case respected and gives -1 when it is not there. The lookup also
// closes an entry that is being read, so a call between two pieces makes the next piece start from
// the beginning again.
int FindIndex(HZIPARCHIVE archive, const wchar_t* name, ZipArchiveEntry* entry = nullptr) {
  int index = -1;
  ZipArchiveEntry ignored;
  ZipArchiveFind(archive, name, false, &index, entry != nullptr ? entry : &ignored);
  return index;
}

// A FILETIME counts steps of 100 nanoseconds from 1601, so seconds are multiplied by 10,000,000
// and moved by the distance from 1601 to 1970. For example, 1600000000 becomes 16000000000000000 +
// 116444736000000000 = 132444736000000000, which is then split into two 32-bit halves.
FILETIME FromUnixTime(LONGLONG seconds) {
  ULARGE_INTEGER value;
  value.QuadPart = static_cast<ULONGLONG>(seconds * 10000000LL + 116444736000000000LL);
  FILETIME time;
  time.dwLowDateTime = value.LowPart;
  time.dwHighDateTime = value.HighPart;
  return time;
}

// FILETIME has no operator== of its own. The comparison is exact, with no tolerance for rounding.
bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Becomes the end of a test name, so it may hold only letters, digits and underscores.
std::string SourceName(DWORD kind) {
  return kind == ZIP_SOURCE_FILE ? "File" : kind == ZIP_SOURCE_HANDLE ? "Handle" : "Memory";
}

// ---------------------------------------------------------------- sound archives

class ArchiveReading : public ::testing::TestWithParam<std::tuple<const wchar_t*, DWORD>> {};

// Finds each payload by name, reads it in one call and compares it with the file the archive was
// made from. It runs for each pairing of a sound archive with a kind of source.
TEST_P(ArchiveReading, EveryEntryComesOutAsWritten) {
  OpenedArchive archive(std::get<0>(GetParam()), std::get<1>(GetParam()));
  ASSERT_NE(archive.get(), nullptr);
  for (const wchar_t* name : kEntries) {
    SCOPED_TRACE(testing::Message() << "entry " << testing::PrintToString(std::wstring(name)));
    const std::string expected = testarchives::Payload(name);
    int index = -1;
    ZipArchiveEntry entry;
    ASSERT_EQ(ZIP_OK, ZipArchiveFind(archive.get(), name, false, &index, &entry));
    EXPECT_EQ(index, entry.index);
    EXPECT_STREQ(name, entry.name);
    EXPECT_EQ(0u, entry.attributes & FILE_ATTRIBUTE_DIRECTORY);
    // An assertion and not an expectation, because this size becomes the length of the buffer in
    // the next step.
    ASSERT_EQ(expected.size(), entry.uncompressedSize);
    const Extracted got = ExtractWhole(archive.get(), index, entry.uncompressedSize);
    // ZIP_MORE comes back even though the buffer took the entire entry. The end is reported only
    // by the next call, which delivers nothing and answers ZIP_OK. An empty entry has nothing to
    // deliver, so its first call already reports the end.
    EXPECT_EQ(expected.empty() ? ZIP_OK : ZIP_MORE, got.first);
    EXPECT_EQ(ZIP_OK, got.second);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files into the
    // log.
    EXPECT_TRUE(got.bytes == expected) << "extracted bytes differ";
  }
}

// These names also become test names once their punctuation is dropped, so two archives must not
// differ in punctuation alone. 65535 is the longest comment that the 16-bit length in a ZIP end
// record can announce.
const wchar_t* const kSoundArchives[] = {
    L"zipfile-deflated.zip", L"zipfile-stored.zip",  L"infozip.zip",
    L"infozip-stored.zip",   L"infozip-stream.zip",  L"prefixed.zip",
    L"infozip-adjusted.zip", L"comment-65513.zip",   L"comment-65535.zip",
};

// Nine archives times three kinds of source make 27 tests.
INSTANTIATE_TEST_SUITE_P(
    Writers, ArchiveReading,
    ::testing::Combine(::testing::ValuesIn(kSoundArchives),
                       ::testing::Values(ZIP_SOURCE_FILE, ZIP_SOURCE_HANDLE, ZIP_SOURCE_MEMORY)),
    [](const testing::TestParamInfo<ArchiveReading::ParamType>& info) {
      // googletest accepts only letters, digits and underscores in these names, so the other
      // characters are skipped: comment-65513.zip read from a file becomes comment65513zip_File.
      std::string name;
      for (const wchar_t* c = std::get<0>(info.param); *c != L'\0'; ++c) {
        if (iswalnum(*c)) name += static_cast<char>(*c);
      }
      return name + "_" + SourceName(std::get<1>(info.param));
    });

// Reads one entry through a buffer smaller than the entry, calling until the reader reports the
// end, for deflated, stored and streamed archives.
TEST(ZipArchiveExtract, DeliversAnEntryPieceByPiece) {
  const struct {
    const wchar_t* archive;
    DWORD chunk;
  } cases[] = {
      {L"zipfile-deflated.zip", 1000},  {L"zipfile-deflated.zip", 16384 + 7},
      {L"zipfile-stored.zip", 1000},    {L"zipfile-stored.zip", 40000},
      {L"infozip-stream.zip", 4096},
  };
  const std::string expected = testarchives::Payload(L"images/close_n.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.archive)) << " in "
                                    << c.chunk << "-byte pieces");
    OpenedArchive archive(c.archive, ZIP_SOURCE_FILE);
    ASSERT_NE(archive.get(), nullptr);
    const int index = FindIndex(archive.get(), L"images/close_n.png");
    ASSERT_GE(index, 0);
    std::vector<char> buffer(c.chunk);
    std::string got;
    int pieces = 0;
    ZIPRESULT result = ZIP_MORE;
    // The second condition stops a reader that never reports the end. Each piece carries at least
    // one byte, so there can be no more pieces than the entry has bytes.
    while (result == ZIP_MORE && pieces <= static_cast<int>(expected.size())) {
      result = ZipArchiveExtract(archive.get(), index, buffer.data(), c.chunk, ZIP_SOURCE_MEMORY);
      // The call that answers ZIP_OK carries no data, so it is neither counted nor appended.
      if (result != ZIP_MORE) break;
      ++pieces;
      // The reader does not say how many bytes it delivered, so the length of the last, shorter
      // piece is worked out from the expected size. With 2500 bytes in pieces of 1000, the third
      // piece counts as 500.
      const size_t delivered = std::min<size_t>(c.chunk, expected.size() - got.size());
      got.append(buffer.data(), delivered);
    }
    EXPECT_EQ(ZIP_OK, result);
    // The division rounds up: 2500 bytes in pieces of 1000 give (2500 + 999) / 1000 = 3, and 2000
    // bytes give 2999 / 1000 = 2. An even division must not produce an extra, empty piece.
    EXPECT_EQ(static_cast<int>((expected.size() + c.chunk - 1) / c.chunk), pieces);
    EXPECT_TRUE(got == expected) << "extracted bytes differ";
  }
}

// The archive handle remembers one open entry and the position in it. Repeated extraction of the
// same index moves on from there, while extracting another index or finding a name drops the
// position.
TEST(ZipArchiveExtract, ContinuesAnOpenEntryUntilAnotherIsExtractedOrFound) {
  OpenedArchive archive(L"zipfile-deflated.zip", ZIP_SOURCE_MEMORY);
  ASSERT_NE(archive.get(), nullptr);
  const std::string big = testarchives::Payload(L"images/close_n.png");
  const std::string login = testarchives::Payload(L"login.xml");
  // Both indexes are looked up before the first piece is read, because a lookup in between would
  // reset the position this test follows.
  const int bigIndex = FindIndex(archive.get(), L"images/close_n.png");
  const int loginIndex = FindIndex(archive.get(), L"login.xml");
  char piece[100];
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(archive.get(), bigIndex, piece, 100, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(big.substr(0, 100), std::string(piece, 100));

  // The same index with no lookup in between continues at byte 100.
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(archive.get(), bigIndex, piece, 100, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(big.substr(100, 100), std::string(piece, 100));

  // Reading another entry closes it; it then starts again from its beginning.
  const Extracted other = ExtractWhole(archive.get(), loginIndex, static_cast<DWORD>(login.size()));
  EXPECT_EQ(ZIP_MORE, other.first);
  EXPECT_EQ(login, other.bytes);
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(archive.get(), bigIndex, piece, 100, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(big.substr(0, 100), std::string(piece, 100));

  // So does finding an entry, even the one being read.
  EXPECT_EQ(bigIndex, FindIndex(archive.get(), L"images/close_n.png"));
  // The index has not changed, yet the piece is again bytes 0 to 99, because the lookup closed the
  // entry.
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(archive.get(), bigIndex, piece, 100, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(big.substr(0, 100), std::string(piece, 100));
}

// Each round stops after one full read, without the extra call that reports the end, so the entry
// is left open at its end. The lookup in the next round closes it, and only for that reason does
// the read deliver the content again.
TEST(ZipArchiveExtract, AnEntryFoundAgainIsReadAgainWhole) {
  // As the engine reads documents and pictures through an archive it keeps open.
  OpenedArchive archive(L"zipfile-deflated.zip", ZIP_SOURCE_FILE);
  ASSERT_NE(archive.get(), nullptr);
  const std::string login = testarchives::Payload(L"login.xml");
  for (int round = 0; round < 3; ++round) {
    ZipArchiveEntry entry;
    const int index = FindIndex(archive.get(), L"login.xml", &entry);
    ASSERT_GE(index, 0);
    // The string is given its full size first, because the reader writes straight into its
    // storage.
    std::string got(entry.uncompressedSize, '\0');
    EXPECT_EQ(ZIP_MORE, ZipArchiveExtract(archive.get(), index, &got[0], entry.uncompressedSize,
                                          ZIP_SOURCE_MEMORY))
        << "round " << round;
    EXPECT_EQ(login, got) << "round " << round;
  }
}

// ---------------------------------------------------------------- finding entries

TEST(ZipArchiveFind, MatchesNamesByTheArchiveRules) {
  // Near misses such as CASE.tx, a name with a trailing blank and images without its slash show
  // that a whole name must match, not the start of one. names.zip holds twins that differ only in
  // case, and their contents tell which one was found.
  const struct {
    const wchar_t* archive;
    const wchar_t* wanted;
    bool ignoreCase;
    const wchar_t* foundName;  // null: not found
    const char* content;       // of the entry found, when it tells twins apart
  } cases[] = {
      {L"names.zip", L"CASE.txt", false, L"CASE.txt", "upper"},
      {L"names.zip", L"case.txt", false, L"case.txt", "lower"},
      {L"names.zip", L"case.txt", true, L"CASE.txt", "upper"},  // the first equal one wins
      {L"names.zip", L"cAsE.TxT", true, L"CASE.txt", "upper"},
      {L"names.zip", L"cAsE.TxT", false, nullptr, nullptr},
      {L"names.zip", L"dup.txt", false, L"dup.txt", "first"},
      {L"names.zip", L"CASE.tx", true, nullptr, nullptr},
      {L"names.zip", L"CASE.txt ", true, nullptr, nullptr},
      {L"names.zip", L"", true, nullptr, nullptr},
      // A back slash inside an archive's name is never matched.
      {L"names.zip", L"images\\back.png", true, nullptr, nullptr},
      {L"names.zip", L"images/back.png", true, nullptr, nullptr},
      // Back slashes of the wanted name stand for forward slashes.
      {L"zipfile-deflated.zip", L"images\\close_n.png", false, L"images/close_n.png", nullptr},
      {L"zipfile-deflated.zip", L"DOCS\\readme.txt", true, L"Docs/ReadMe.TXT", nullptr},
      {L"zipfile-deflated.zip", L"DOCS\\readme.txt", false, nullptr, nullptr},
      {L"zipfile-deflated.zip", L"images", true, nullptr, nullptr},
      {L"zipfile-deflated.zip", L"images/", true, L"images/", nullptr},
      {L"infozip.zip", L"Login.XML", true, L"login.xml", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.archive)) << " "
                                    << testing::PrintToString(std::wstring(c.wanted))
                                    << (c.ignoreCase ? " ignoring case" : ""));
    OpenedArchive archive(c.archive, ZIP_SOURCE_MEMORY);
    ASSERT_NE(archive.get(), nullptr);
    // A value the reader would not produce, so the -1 checked below must have been written by the
    // call.
    int index = 12345;
    ZipArchiveEntry entry;
    const ZIPRESULT result = ZipArchiveFind(archive.get(), c.wanted, c.ignoreCase, &index, &entry);
    if (c.foundName == nullptr) {
      EXPECT_EQ(ZIP_NOT_FOUND, result);
      // A failed search still writes the index, which lets FindIndex rely on -1 without looking at
      // the result code.
      EXPECT_EQ(-1, index);
      continue;
    }
    ASSERT_EQ(ZIP_OK, result);
    EXPECT_EQ(index, entry.index);
    EXPECT_STREQ(c.foundName, entry.name);
    if (c.content != nullptr) {
      EXPECT_EQ(c.content, ExtractWhole(archive.get(), index, entry.uncompressedSize).bytes);
    }
  }
}

// On a miss the index is set to -1, but no byte of the entry record may change.
TEST(ZipArchiveFind, LeavesTheCallersRecordAloneWhenNothingMatches) {
  OpenedArchive archive(L"zipfile-deflated.zip", ZIP_SOURCE_MEMORY);
  ASSERT_NE(archive.get(), nullptr);
  ZipArchiveEntry entry, untouched;
  // Both records are filled with the same byte, padding included, so that memcmp over the whole
  // structure is meaningful.
  memset(&entry, 0x5A, sizeof entry);
  memset(&untouched, 0x5A, sizeof untouched);
  int index = 7;
  EXPECT_EQ(ZIP_NOT_FOUND, ZipArchiveFind(archive.get(), L"missing.xml", true, &index, &entry));
  EXPECT_EQ(-1, index);
  EXPECT_EQ(0, memcmp(&entry, &untouched, sizeof entry));

  // Names of 256 characters or more are never found, however long.
  for (size_t length : {256u, 300u, 70000u}) {
    // 256 is the shortest length that is refused. 70000 does not fit in 16 bits: cut to that width
    // it would become 4464.
    const std::wstring name(length, L'a');
    // Set again each round, since the previous search left -1 behind.
    index = 7;
    EXPECT_EQ(ZIP_NOT_FOUND, ZipArchiveFind(archive.get(), name.c_str(), true, &index, &entry));
    EXPECT_EQ(-1, index);
  }
}

TEST(ZipArchiveFind, FoldsTheCaseOfAsciiLettersOnly) {
  // The entry "caf\xE9.txt" is named in the ANSI code page; its upper-case twin \xC9 must
  // not match it even when case is ignored.
  if (::IsDBCSLeadByte(0xE9) || ::IsDBCSLeadByte(0xC9)) GTEST_SKIP() << "double-byte code page";
  // The expected characters are taken from the machine's own ANSI code page, because bytes above
  // 0x7F stand for different characters in different code pages.
  WCHAR lower[2] = {}, upper[2] = {};
  const char lowerByte = '\xE9', upperByte = '\xC9';
  ASSERT_EQ(1, ::MultiByteToWideChar(CP_ACP, 0, &lowerByte, 1, lower, 1));
  ASSERT_EQ(1, ::MultiByteToWideChar(CP_ACP, 0, &upperByte, 1, upper, 1));
  // Where both bytes convert to one character, the two names would be equal without any folding,
  // and the test could prove nothing.
  if (lower[0] == upper[0]) GTEST_SKIP() << "the code page does not tell the two bytes apart";
  OpenedArchive archive(L"names.zip", ZIP_SOURCE_MEMORY);
  ASSERT_NE(archive.get(), nullptr);
  const std::wstring exact = std::wstring(L"caf") + lower[0] + L".txt";
  const std::wstring shouted = std::wstring(L"CAF") + upper[0] + L".TXT";
  // Only the ASCII letters differ in case here and the accented letter is the one stored, so this
  // name is found when case is ignored. The name with the upper-case accented letter is not.
  const std::wstring mixed = std::wstring(L"CAF") + lower[0] + L".TXT";
  int index = -1;
  ZipArchiveEntry entry;
  ASSERT_EQ(ZIP_OK, ZipArchiveFind(archive.get(), exact.c_str(), false, &index, &entry));
  EXPECT_EQ(exact, entry.name);
  EXPECT_EQ(ZIP_OK, ZipArchiveFind(archive.get(), mixed.c_str(), true, &index, &entry));
  EXPECT_EQ(ZIP_NOT_FOUND, ZipArchiveFind(archive.get(), shouted.c_str(), true, &index, &entry));
}

TEST(ZipArchiveFind, DescribesTimesAndAttributes) {
  ZipArchiveEntry entry;
  {
    // zipfile writes DOS times only: local time, two-second steps.
    OpenedArchive archive(L"zipfile-deflated.zip", ZIP_SOURCE_MEMORY);
    ASSERT_NE(archive.get(), nullptr);
    ASSERT_GE(FindIndex(archive.get(), L"login.xml", &entry), 0);
    FILETIME local;
    SYSTEMTIME time;
    // The record holds the time in UTC. Turning it back into local time makes the expected fields
    // independent of the machine's time zone.
    ASSERT_TRUE(::FileTimeToLocalFileTime(&entry.modificationTime, &local));
    ASSERT_TRUE(::FileTimeToSystemTime(&local, &time));
    EXPECT_EQ(2019, time.wYear);
    EXPECT_EQ(5, time.wMonth);
    EXPECT_EQ(6, time.wDay);
    EXPECT_EQ(7, time.wHour);
    EXPECT_EQ(8, time.wMinute);
    EXPECT_EQ(10, time.wSecond);
    // With a DOS time alone there is a single time to report, so all three fields carry it.
    EXPECT_TRUE(SameTime(entry.modificationTime, entry.accessTime));
    EXPECT_TRUE(SameTime(entry.modificationTime, entry.creationTime));
    EXPECT_LT(entry.compressedSize, entry.uncompressedSize);

    ASSERT_GE(FindIndex(archive.get(), L"images/", &entry), 0);
    EXPECT_NE(0u, entry.attributes & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(0u, entry.uncompressedSize);
  }
  {
    // Info-ZIP adds a "UT" block with the Unix modification and access times.
    OpenedArchive archive(L"infozip.zip", ZIP_SOURCE_FILE);
    ASSERT_NE(archive.get(), nullptr);
    ASSERT_GE(FindIndex(archive.get(), L"login.xml", &entry), 0);
    // Unix times are already in UTC, so they are compared directly with no step through local
    // time.
    EXPECT_TRUE(SameTime(FromUnixTime(1623760496), entry.modificationTime));
    // Differs from the modification time, which shows that the access time is read in its own
    // right and not copied.
    EXPECT_TRUE(SameTime(FromUnixTime(1600000000), entry.accessTime));
    EXPECT_EQ(0u, entry.attributes & FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_GE(FindIndex(archive.get(), L"images/", &entry), 0);
    EXPECT_NE(0u, entry.attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
}

// Each entry is described with its own time, in whatever order entries are described; an
// extra field longer than most is still read for its times, and a name longer than the
// record holds is cut to what it holds.
TEST(ZipArchiveFind, DescribesEachEntryOfItsOwn) {
  // early.txt and late.txt are looked up in turn and then again, so a time kept from the entry
  // described before would show up as a wrong date.
  OpenedArchive archive(L"described.zip", ZIP_SOURCE_MEMORY);
  ASSERT_NE(archive.get(), nullptr);
  const struct {
    const wchar_t* name;
    // A year of 0 marks the entry whose time is checked against a Unix time instead of local
    // fields.
    WORD year, month, day, hour, minute, second;  // local time, or 0: the Unix time below
  } cases[] = {
      {L"early.txt", 2001, 2, 3, 4, 5, 6},   {L"late.txt", 2022, 11, 12, 13, 14, 16},
      {L"early.txt", 2001, 2, 3, 4, 5, 6},   {L"padded.txt", 0, 0, 0, 0, 0, 0},
      {L"late.txt", 2022, 11, 12, 13, 14, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    ZipArchiveEntry entry;
    ASSERT_GE(FindIndex(archive.get(), c.name, &entry), 0);
    EXPECT_STREQ(c.name, entry.name);
    if (c.year == 0) {
      EXPECT_TRUE(SameTime(FromUnixTime(1623760496), entry.modificationTime));
      continue;
    }
    FILETIME local;
    SYSTEMTIME time;
    ASSERT_TRUE(::FileTimeToLocalFileTime(&entry.modificationTime, &local));
    ASSERT_TRUE(::FileTimeToSystemTime(&local, &time));
    EXPECT_EQ(c.year, time.wYear);
    EXPECT_EQ(c.month, time.wMonth);
    EXPECT_EQ(c.day, time.wDay);
    EXPECT_EQ(c.hour, time.wHour);
    EXPECT_EQ(c.minute, time.wMinute);
    EXPECT_EQ(c.second, time.wSecond);
  }
  ZipArchiveEntry entry;
  // Reached by index because names of 256 characters or more cannot be found by name. The record
  // keeps MAX_PATH - 1 = 259 characters of it.
  ASSERT_EQ(ZIP_OK, ZipArchiveGetEntry(archive.get(), 3, &entry));
  EXPECT_EQ(std::wstring(MAX_PATH - 1, L'n'), entry.name);
}

// ---------------------------------------------------------------- damaged entries

TEST(ZipArchiveExtract, FailsOnEntriesItCannotOpenOrInflate) {
  const struct {
    const wchar_t* archive;
    const wchar_t* damaged;
    const wchar_t* sound;
  } cases[] = {
      {L"method12.zip", L"login.xml", L"Docs/ReadMe.TXT"},         // method 12 (bzip2)
      {L"method-mismatch.zip", L"login.xml", L"Docs/ReadMe.TXT"},  // local header says stored
      {L"corrupt-deflate.zip", L"images/close_n.png", L"login.xml"},
      {L"truncated-deflate.zip", L"images/close_n.png", L"login.xml"},
      {L"crc-mismatch.zip", L"login.xml", L"Docs/ReadMe.TXT"},  // stored, one bit flipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.archive)));
    OpenedArchive archive(c.archive, ZIP_SOURCE_MEMORY);
    ASSERT_NE(archive.get(), nullptr);
    ZipArchiveEntry entry;
    const int index = FindIndex(archive.get(), c.damaged, &entry);
    ASSERT_GE(index, 0) << "a damaged entry is still found";
    // The size in the directory is intact in these archives, so the reads below ask for the true
    // length and fail because of the data or the method.
    EXPECT_EQ(testarchives::Payload(c.damaged).size(), entry.uncompressedSize);
    // Whole, again (the failure closed it), and in pieces.
    const Extracted whole = ExtractWhole(archive.get(), index, entry.uncompressedSize);
    EXPECT_EQ(ZIP_ENTRY_FAILED, whole.first);
    // Asking again after a failure starts the entry afresh and fails again. ZIP_OK here would make
    // a damaged entry look finished.
    EXPECT_EQ(ZIP_ENTRY_FAILED, whole.second);
    std::vector<char> piece(1000);
    ZIPRESULT result = ZIP_MORE;
    // Pieces may come out before the damage is met, so ZIP_MORE is allowed on the way. Only the
    // last answer must be the failure. If the limit of 1000 calls is reached, result is still
    // ZIP_MORE and the check below fails.
    for (int calls = 0; result == ZIP_MORE && calls < 1000; ++calls) {
      result = ZipArchiveExtract(archive.get(), index, piece.data(), 1000, ZIP_SOURCE_MEMORY);
    }
    EXPECT_EQ(ZIP_ENTRY_FAILED, result);

    // The archive's other entries stay readable.
    const std::string expected = testarchives::Payload(c.sound);
    const int soundIndex = FindIndex(archive.get(), c.sound);
    const Extracted sound = ExtractWhole(archive.get(), soundIndex, static_cast<DWORD>(expected.size()));
    EXPECT_EQ(ZIP_MORE, sound.first);
    EXPECT_EQ(expected, sound.bytes);
  }
}

// ---------------------------------------------------------------- opening

TEST(ZipArchiveOpen, RefusesSourcesThatHoldNoArchive) {
  EXPECT_EQ(nullptr, testarchives::OpenFile(L"not-a-zip.bin"));
  EXPECT_EQ(nullptr, testarchives::OpenFile(L"no-such-archive.zip"));
  EXPECT_EQ(nullptr, OpenedArchive(L"not-a-zip.bin", ZIP_SOURCE_MEMORY).get());
  // A local copy, because ZipArchiveOpen takes a pointer to non-const characters.
  std::wstring folder = testarchives::Folder();
  EXPECT_EQ(nullptr, ZipArchiveOpen(&folder[0], 0, ZIP_SOURCE_FILE));

  std::string sound = testarchives::Bytes(L"small.zip");
  // Without this check a missing test file would let the refusals below pass for the wrong reason.
  ASSERT_FALSE(sound.empty());
  EXPECT_EQ(nullptr, ZipArchiveOpen(nullptr, 100, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(nullptr, ZipArchiveOpen(nullptr, 0, ZIP_SOURCE_FILE));
  EXPECT_EQ(nullptr, ZipArchiveOpen(&sound[0], 0, ZIP_SOURCE_MEMORY));
  // 7 is not one of the source kinds, so even sound bytes are refused.
  EXPECT_EQ(nullptr, ZipArchiveOpen(&sound[0], static_cast<DWORD>(sound.size()), 7));

  // OS handles must be disk files.
  HANDLE readEnd = NULL, writeEnd = NULL;
  // The pipe is filled with a sound archive, so the refusal can only come from the kind of handle.
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, NULL, 0));
  // Nobody reads while the pipe is written, so the archive must be small enough for the pipe's
  // buffer. A larger one would block the write for good.
  DWORD written = 0;
  ::WriteFile(writeEnd, sound.data(), static_cast<DWORD>(sound.size()), &written, NULL);
  EXPECT_EQ(nullptr, ZipArchiveOpen(readEnd, 0, ZIP_SOURCE_HANDLE));
  ::CloseHandle(readEnd);
  ::CloseHandle(writeEnd);
  EXPECT_EQ(nullptr, ZipArchiveOpen(NULL, 0, ZIP_SOURCE_HANDLE));
}

TEST(ZipArchiveOpen, AcceptsAnArchiveWithoutEntries) {
  OpenedArchive archive(L"empty-archive.zip", ZIP_SOURCE_FILE);
  ASSERT_NE(archive.get(), nullptr);
  int index = 0;
  ZipArchiveEntry entry;
  EXPECT_EQ(ZIP_NOT_FOUND, ZipArchiveFind(archive.get(), L"login.xml", true, &index, &entry));
  char byte;
  // With no entries even index 0 is out of range, and that counts as a bad argument, not as a
  // missing entry.
  EXPECT_EQ(ZIP_ARGS, ZipArchiveExtract(archive.get(), 0, &byte, 1, ZIP_SOURCE_MEMORY));
}

// Changes one field of the end record at a time and expects the archive to be refused at opening.
TEST(ZipArchiveOpen, RefusesADamagedEndRecord) {
  const std::string sound = testarchives::Bytes(L"small.zip");
  ASSERT_GT(sound.size(), 22u);
  // An end record without a comment is 22 bytes long and closes the file. The signature check on
  // the next line confirms that it starts here.
  const size_t end = sound.size() - 22;  // written without a comment
  ASSERT_EQ(0, memcmp(sound.data() + end, "PK\5\6", 4));
  // The unchanged bytes must open, or the refusals below would say nothing about the changed
  // field.
  ASSERT_NE(nullptr, OpenedArchive(sound).get());
  // Offsets count from the start of the end record and widths are in bytes. small.zip has two
  // entries, so 1 on this disk and 3 in total each contradict the other count.
  const struct {
    const char* what;
    size_t offset;
    DWORD value;
    int width;
  } cases[] = {
      {"disk number", 4, 1, 2},
      {"disk of the directory", 6, 1, 2},
      {"entries on this disk", 8, 1, 2},
      {"entries in total", 10, 3, 2},
      {"directory larger than what precedes the record", 12, 0x10000, 4},
      {"directory offset past the record", 16, static_cast<DWORD>(end), 4},
      {"directory size of every bit", 12, 0xFFFFFFFF, 4},
      {"directory offset of every bit", 16, 0xFFFFFFFF, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = sound;
    // ZIP fields are stored low byte first: 0x10000 in four bytes is written as 00 00 01 00.
    for (int i = 0; i < c.width; ++i) damaged[end + c.offset + i] = static_cast<char>(c.value >> (8 * i));
    EXPECT_EQ(nullptr, OpenedArchive(damaged).get());
  }
}

// The end record lies at the very end, so any cut removes part of it and the archive must not
// open.
TEST(ZipArchiveOpen, RefusesEveryTruncationOfAnArchive) {
  const std::string sound = testarchives::Bytes(L"small.zip");
  ASSERT_FALSE(sound.empty());
  // Stops one short of the full length, which would open.
  for (size_t length = 0; length < sound.size(); ++length) {
    EXPECT_EQ(nullptr, OpenedArchive(sound.substr(0, length)).get()) << "length " << length;
  }
  // From a file as well, and a larger archive at many lengths.
  const std::wstring path = testpaths::ScratchDir() + L"\\truncated.zip";
  for (size_t length = 0; length < sound.size(); length += 7) {
    ASSERT_TRUE(testpaths::WriteFileBytes(path, sound.data(), length));
    // The const_cast only meets the parameter type of ZipArchiveOpen.
    HZIPARCHIVE archive = ZipArchiveOpen(const_cast<LPWSTR>(path.c_str()), 0, ZIP_SOURCE_FILE);
    EXPECT_EQ(nullptr, archive) << "length " << length;
    // Reached only after the expectation above has failed. Closing the handle lets the next round
    // write the same file again.
    if (archive != NULL) ZipArchiveClose(archive);
  }
  const std::string large = testarchives::Bytes(L"zipfile-deflated.zip");
  ASSERT_FALSE(large.empty());
  for (size_t length = 0; length < large.size(); length += 997) {
    EXPECT_EQ(nullptr, OpenedArchive(large.substr(0, length)).get()) << "length " << length;
  }
}

// Whatever opens after damage answers with the documented codes, reads nothing outside the
// source, and never hands out a whole entry that differs from what was written.
void ExpectCleanAnswers(const std::string& bytes, const char* what, size_t where) {
  // The bytes again sit against an inaccessible page, so damaged offsets and sizes that lead past
  // the end fault instead of passing unnoticed.
  OpenedArchive archive(bytes);
  // Refusing to open is an acceptable answer to damage.
  if (archive.get() == NULL) return;
  SCOPED_TRACE(testing::Message() << what << " at " << where);
  const struct {
    const wchar_t* name;
    std::string content;
  } entries[] = {{L"a.xml", testarchives::Payload(L"login.xml")}, {L"b.txt", "short"}};
  for (const auto& e : entries) {
    int index = -1;
    ZipArchiveEntry entry;
    const ZIPRESULT found = ZipArchiveFind(archive.get(), e.name, false, &index, &entry);
    // The changed byte may lie in the stored name, so a miss is acceptable too.
    if (found == ZIP_NOT_FOUND) continue;
    // A failed assertion leaves only this function, so the caller goes on with its next byte.
    ASSERT_EQ(ZIP_OK, found);
    // A damaged size field can claim almost 4 GiB. The buffer is limited to 1 MiB (1 << 20 bytes),
    // and such a shortened read is not compared with the content below.
    const DWORD size = entry.uncompressedSize < (1u << 20) ? entry.uncompressedSize : (1u << 20);
    const Extracted got = ExtractWhole(archive.get(), index, size);
    EXPECT_TRUE(got.first == ZIP_OK || got.first == ZIP_MORE || got.first == ZIP_ENTRY_FAILED)
        << got.first;
    // The content is compared only if the whole size was asked for, delivered, and then confirmed
    // by ZIP_OK. An entry that fails on the second call was never declared complete.
    if (got.first == ZIP_MORE && got.second == ZIP_OK && size == entry.uncompressedSize) {
      EXPECT_EQ(e.content, got.bytes);
    }
  }
  // Runs past both ends of the two entries, so ZIP_ARGS is among the accepted answers here.
  for (int index = -1; index < 4; ++index) {
    char buffer[64];
    const ZIPRESULT result = ZipArchiveExtract(archive.get(), index, buffer, sizeof buffer, ZIP_SOURCE_MEMORY);
    EXPECT_TRUE(result == ZIP_OK || result == ZIP_MORE || result == ZIP_ENTRY_FAILED ||
                result == ZIP_ARGS)
        << result;
  }
}

// Tries four variants for each position: three changes of the byte and one archive that starts at
// it.
TEST(ZipArchiveDamage, EveryChangedByteAndEveryCutFrontFailsCleanly) {
  const std::string sound = testarchives::Bytes(L"small.zip");
  ASSERT_FALSE(sound.empty());
  for (size_t at = 0; at < sound.size(); ++at) {
    // 0x00 and 0xFF replace the byte, while -1 stands for flipping its lowest bit.
    for (int change : {0x00, 0xFF, -1}) {
      std::string damaged = sound;
      // A byte 0x50 becomes 0x00, 0xFF and 0x51 in turn. The flip guarantees a real change where
      // the byte already was 0x00 or 0xFF.
      damaged[at] = static_cast<char>(change < 0 ? damaged[at] ^ 0x01 : change);
      ExpectCleanAnswers(damaged, "byte changed", at);
    }
    // At position 0 nothing is cut, so the sound archive goes through the same checks once.
    ExpectCleanAnswers(sound.substr(at), "front cut", at);
  }
}

// ---------------------------------------------------------------- handles and arguments

TEST(ZipArchiveHandles, RefuseNullClosedAndForeignHandles) {
  int index = 0;
  ZipArchiveEntry entry;
  char buffer[4];
  // Null is told apart from a wrong handle: null is a bad argument, while anything else that is
  // not an open archive gives ZIP_NOT_ARCHIVE_HANDLE.
  EXPECT_EQ(ZIP_ARGS, ZipArchiveFind(NULL, L"a.xml", true, &index, &entry));
  EXPECT_EQ(ZIP_ARGS, ZipArchiveExtract(NULL, 0, buffer, 4, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(ZIP_ARGS, ZipArchiveClose(NULL));

  // The address is readable but does not belong to an archive, so the reader has to recognise its
  // own handles.
  int notAnArchive = 0;
  HZIPARCHIVE foreign = reinterpret_cast<HZIPARCHIVE>(&notAnArchive);
  EXPECT_EQ(ZIP_NOT_ARCHIVE_HANDLE, ZipArchiveFind(foreign, L"a.xml", true, &index, &entry));
  EXPECT_EQ(ZIP_NOT_ARCHIVE_HANDLE, ZipArchiveExtract(foreign, 0, buffer, 4, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(ZIP_NOT_ARCHIVE_HANDLE, ZipArchiveClose(foreign));

  // Held as a plain handle and not in an OpenedArchive, whose destructor would close it once more.
  HZIPARCHIVE closed = testarchives::OpenFile(L"small.zip");
  ASSERT_NE(nullptr, closed);
  EXPECT_EQ(ZIP_OK, ZipArchiveClose(closed));
  // Closing twice is reported as an error and leaves the process running.
  EXPECT_EQ(ZIP_NOT_ARCHIVE_HANDLE, ZipArchiveClose(closed));
  EXPECT_EQ(ZIP_NOT_ARCHIVE_HANDLE, ZipArchiveFind(closed, L"a.xml", true, &index, &entry));
}

TEST(ZipArchiveExtract, RefusesBadArguments) {
  OpenedArchive archive(L"small.zip", ZIP_SOURCE_MEMORY);
  ASSERT_NE(archive.get(), nullptr);
  char buffer[8];
  // small.zip has the indexes 0 and 1, so 2 is the first one past the end.
  for (int index : {-1, 2, INT_MAX, INT_MIN}) {
    EXPECT_EQ(ZIP_ARGS, ZipArchiveExtract(archive.get(), index, buffer, 8, ZIP_SOURCE_MEMORY));
  }
  // The last argument names the kind of destination, and a file is not accepted.
  EXPECT_EQ(ZIP_ARGS, ZipArchiveExtract(archive.get(), 1, buffer, 8, ZIP_SOURCE_FILE));
  EXPECT_EQ(ZIP_ARGS, ZipArchiveExtract(archive.get(), 1, nullptr, 8, ZIP_SOURCE_MEMORY));
  int index = 0;
  EXPECT_EQ(ZIP_ARGS, ZipArchiveFind(archive.get(), nullptr, true, &index, nullptr));
  // The archive is still fine.
  const int b = FindIndex(archive.get(), L"b.txt");
  // 5 is the length of "short". The refused calls before it must not have disturbed the handle.
  const Extracted got = ExtractWhole(archive.get(), b, 5);
  EXPECT_EQ(ZIP_MORE, got.first);
  EXPECT_EQ("short", got.bytes);
}

// A listing names every entry in central-directory order, as finding it by name would
// describe it, and leaves an entry being read where it was.
TEST(ZipArchiveList, DescribesEveryEntryInOrder) {
  OpenedArchive archive(L"zipfile-deflated.zip", ZIP_SOURCE_MEMORY);
  ASSERT_NE(archive.get(), nullptr);
  const int count = ZipArchiveGetEntryCount(archive.get());
  ASSERT_EQ(5, count);  // the directory images/ and the four payloads
  ZipArchiveEntry entry;
  // Checked apart from the loop because the directory has no place in kEntries, which is why the
  // loop compares entry i with kEntries[i - 1].
  ASSERT_EQ(ZIP_OK, ZipArchiveGetEntry(archive.get(), 0, &entry));
  EXPECT_STREQ(L"images/", entry.name);
  for (int i = 1; i < count; ++i) {
    ASSERT_EQ(ZIP_OK, ZipArchiveGetEntry(archive.get(), i, &entry));
    EXPECT_EQ(i, entry.index);
    EXPECT_STREQ(kEntries[i - 1], entry.name);
    ZipArchiveEntry found;
    // Listing and finding must agree on the index and on both sizes.
    EXPECT_EQ(i, FindIndex(archive.get(), entry.name, &found));
    EXPECT_EQ(found.uncompressedSize, entry.uncompressedSize);
    EXPECT_EQ(found.compressedSize, entry.compressedSize);
  }
  // Half of login.xml, a listing, then the other half.
  const int login = FindIndex(archive.get(), L"login.xml", &entry);
  // Kept in a variable of its own, because the listing below overwrites entry.
  const DWORD size = entry.uncompressedSize;
  std::string bytes(size, '\0');
  // The second half takes what the division left over: a size of 7 splits into 3 and 4.
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(archive.get(), login, &bytes[0], size / 2, ZIP_SOURCE_MEMORY));
  // Unlike ZipArchiveFind, describing an entry by index leaves the open one at its position, so
  // the next extraction continues in the middle of login.xml.
  ASSERT_EQ(ZIP_OK, ZipArchiveGetEntry(archive.get(), 2, &entry));
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(archive.get(), login, &bytes[size / 2], size - size / 2,
                                        ZIP_SOURCE_MEMORY));
  EXPECT_EQ(testarchives::Payload(L"login.xml"), bytes);

  for (int index : {-1, count, INT_MAX}) {
    EXPECT_EQ(ZIP_ARGS, ZipArchiveGetEntry(archive.get(), index, &entry));
  }
  EXPECT_EQ(ZIP_ARGS, ZipArchiveGetEntry(archive.get(), 0, nullptr));
  // The count has no error code to give, so a null handle simply counts as having no entries.
  EXPECT_EQ(0, ZipArchiveGetEntryCount(nullptr));
  EXPECT_EQ(ZIP_ARGS, ZipArchiveGetEntry(nullptr, 0, &entry));
}

}  // namespace
