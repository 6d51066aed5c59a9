// The paint manager's process-wide resource settings, control plug-ins, parent resources,
// and the markup loader reading skin documents through them from an archive.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/ResourceBytes.h"
#include "engine/markup/Markup.h"
#include "engine/window/PaintManagerUI.h"
#include "markup/TestArchives.h"
#include "support/GuardedBuffer.h"
#include "support/TestPaths.h"

using namespace SkinUI;

namespace {

// Every test leaves the settings as the test program's entry made them.
class ResourceSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static members are read directly, so TearDown can put back the exact values without
    // passing through setters that may alter them.
    instance_ = CPaintManagerUI::m_hInstance;
    resourceInstance_ = CPaintManagerUI::m_hResourceInstance;
    resourcePath_ = CPaintManagerUI::m_pStrResourcePath;
  }
  void TearDown() override {
    // Term comes first because it closes a held archive. The name and the flag are reset after
    // that, so the next test does not find settings that describe an archive no longer open.
    CPaintManagerUI::Term();
    CPaintManagerUI::m_pStrResourceZip.Empty();
    CPaintManagerUI::m_bCachedResourceZip = false;
    // The path is assigned directly, as SetResourcePath would add a separator to one that was
    // stored without it.
    CPaintManagerUI::m_pStrResourcePath = resourcePath_;
    CPaintManagerUI::m_hInstance = instance_;
    CPaintManagerUI::m_hResourceInstance = resourceInstance_;
  }

  // Settings that read skins from the build tree's test archives.
  static void UseArchiveFolder() {
    // The archive names used by the tests are relative to this folder, so this has to run before
    // SetResourceZip is given a file name.
    CPaintManagerUI::SetResourcePath(testarchives::Folder().c_str());
  }

  static std::wstring LastError(const CMarkup& markup) {
    WCHAR message[100] = {};
    markup.GetLastErrorMessage(message, 100);
    return message;
  }

 private:
  HINSTANCE instance_ = NULL;
  HINSTANCE resourceInstance_ = NULL;
  CSkinString resourcePath_;
};

TEST_F(ResourceSettings, ResourcePathEndsInASeparator) {
  // Either slash counts as a separator, so "skin/" is kept as it is. A final "." is an ordinary
  // character and gets one. An empty or null path stays empty, since adding a back slash would
  // turn it into the root of the drive.
  const struct {
    const wchar_t* given;
    const wchar_t* stored;
  } cases[] = {
      {L"skin", L"skin\\"},
      {L"skin\\", L"skin\\"},
      {L"skin/", L"skin/"},
      {L"C:\\Program Files\\client\\.\\", L"C:\\Program Files\\client\\.\\"},
      {L"C:\\Program Files\\client\\.", L"C:\\Program Files\\client\\.\\"},
      {L"", L""},
      {nullptr, L""},
  };
  for (const auto& c : cases) {
    CPaintManagerUI::SetResourcePath(c.given);
    EXPECT_STREQ(c.stored, CPaintManagerUI::GetResourcePath().GetData());
  }
}

TEST_F(ResourceSettings, InstanceAndResourceModules) {
  HINSTANCE self = ::GetModuleHandleW(NULL);
  HINSTANCE kernel = ::GetModuleHandleW(L"kernel32.dll");
  CPaintManagerUI::SetInstance(self);
  // Without a resource module of its own the manager answers with the instance, which the second
  // check below shows.
  CPaintManagerUI::SetResourceDll(NULL);
  EXPECT_EQ(self, CPaintManagerUI::GetInstance());
  EXPECT_EQ(self, CPaintManagerUI::GetResourceDll());
  CPaintManagerUI::SetResourceDll(kernel);
  EXPECT_EQ(kernel, CPaintManagerUI::GetResourceDll());

  // The folder of the test program, with its back slash.
  const std::wstring folder = CPaintManagerUI::GetInstancePath().GetData();
  // The comparison ignores case because Windows file names do, and the system may report the path
  // in another case than the build did.
  EXPECT_EQ(0, lstrcmpiW((testpaths::BinaryDir() + L"\\tests\\").c_str(), folder.c_str()))
      << testing::PrintToString(folder);
  CPaintManagerUI::SetInstance(NULL);
  EXPECT_TRUE(CPaintManagerUI::GetInstancePath().IsEmpty());
}

TEST_F(ResourceSettings, CurrentPathIsTheProcessFolder) {
  // The current folder belongs to the whole process and the fixture does not restore it, so the
  // test keeps the old one and sets it again at the end.
  const CSkinString before = CPaintManagerUI::GetCurrentPath();
  ASSERT_FALSE(before.IsEmpty());
  const std::wstring scratch = testpaths::ScratchDir();
  CPaintManagerUI::SetCurrentPath(scratch.c_str());
  EXPECT_EQ(0, lstrcmpiW(scratch.c_str(), CPaintManagerUI::GetCurrentPath().GetData()));
  CPaintManagerUI::SetCurrentPath(before.GetData());
  EXPECT_STREQ(before.GetData(), CPaintManagerUI::GetCurrentPath().GetData());
}

TEST_F(ResourceSettings, SameArchiveNameAndFlagOpenOnce) {
  UseArchiveFolder();
  CPaintManagerUI::SetResourceZip(L"skin-test.zip", true);
  HZIPARCHIVE held = CPaintManagerUI::GetResourceZipHandle();
  ASSERT_NE(nullptr, held);
  EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
  EXPECT_STREQ(L"skin-test.zip", CPaintManagerUI::GetResourceZip().GetData());

  // Leave an entry half read: only the same open archive can continue it.
  const std::string login = testarchives::Payload(L"login.xml");
  int index = -1;
  ZipArchiveEntry entry;
  ASSERT_EQ(ZIP_OK, ZipArchiveFind(held, L"login.xml", false, &index, &entry));
  char piece[10];
  // The buffer takes 10 bytes and the entry is longer, so the result is ZIP_MORE and the archive
  // remembers its position.
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(held, index, piece, 10, ZIP_SOURCE_MEMORY));
  CPaintManagerUI::SetResourceZip(L"skin-test.zip", true);
  // The handle must be the same, and the read after it must go on at byte 10. An archive that had
  // been closed and opened again would not continue the half-read entry.
  ASSERT_EQ(held, CPaintManagerUI::GetResourceZipHandle());
  ASSERT_EQ(ZIP_MORE, ZipArchiveExtract(held, index, piece, 10, ZIP_SOURCE_MEMORY));
  EXPECT_EQ(login.substr(10, 10), std::string(piece, 10));

  // Another flag closes it; nothing is held for an archive read on demand.
  CPaintManagerUI::SetResourceZip(L"skin-test.zip", false);
  EXPECT_EQ(nullptr, CPaintManagerUI::GetResourceZipHandle());
  EXPECT_FALSE(CPaintManagerUI::IsCachedResourceZip());
  // The old handle is used once more to show that the archive was really closed and not just
  // dropped from the settings.
  EXPECT_EQ(ZIP_NOT_ARCHIVE_HANDLE, ZipArchiveFind(held, L"login.xml", false, &index, &entry));
}

TEST_F(ResourceSettings, AMissingArchiveIsRememberedWithoutAHandle) {
  UseArchiveFolder();
  CPaintManagerUI::SetResourceZip(L"no-such-archive.zip", true);
  // A failed open gives no error here. The name and the flag are still stored, so the failure
  // shows up as a null handle, or later as a message when a document is loaded.
  EXPECT_EQ(nullptr, CPaintManagerUI::GetResourceZipHandle());
  EXPECT_STREQ(L"no-such-archive.zip", CPaintManagerUI::GetResourceZip().GetData());
  EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
  // A null name clears the stored one.
  CPaintManagerUI::SetResourceZip(nullptr, false);
  EXPECT_TRUE(CPaintManagerUI::GetResourceZip().IsEmpty());
}

TEST_F(ResourceSettings, TheFirstArchiveInMemoryStaysInUse) {
  // The call takes a pointer to writable memory, so the bytes are held in strings that are not
  // const and live through the whole test.
  std::string first = testarchives::Bytes(L"skin-test.zip");
  std::string second = testarchives::Bytes(L"small.zip");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  CPaintManagerUI::SetResourceZip(&first[0], static_cast<unsigned>(first.size()));
  HZIPARCHIVE held = CPaintManagerUI::GetResourceZipHandle();
  ASSERT_NE(nullptr, held);
  // An archive in memory has no file name, so this fixed text stands in its place and the name is
  // not empty.
  EXPECT_STREQ(L"membuffer", CPaintManagerUI::GetResourceZip().GetData());
  EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());

  CPaintManagerUI::SetResourceZip(&second[0], static_cast<unsigned>(second.size()));
  // The second call is ignored. The lookups below confirm it by content: login.xml is found in the
  // first archive, and b.txt, an entry of small.zip, is not.
  EXPECT_EQ(held, CPaintManagerUI::GetResourceZipHandle());
  int index = -1;
  ZipArchiveEntry entry;
  EXPECT_EQ(ZIP_OK, ZipArchiveFind(held, L"login.xml", false, &index, &entry));
  EXPECT_EQ(ZIP_NOT_FOUND, ZipArchiveFind(held, L"b.txt", false, &index, &entry));

  // An archive file takes its place.
  UseArchiveFolder();
  CPaintManagerUI::SetResourceZip(L"small.zip", true);
  HZIPARCHIVE file = CPaintManagerUI::GetResourceZipHandle();
  EXPECT_EQ(ZIP_OK, ZipArchiveFind(file, L"b.txt", false, &index, &entry));
  EXPECT_EQ(ZIP_NOT_FOUND, ZipArchiveFind(file, L"login.xml", false, &index, &entry));
}

TEST_F(ResourceSettings, TermClosesTheHeldArchive) {
  UseArchiveFolder();
  CPaintManagerUI::SetResourceZip(L"skin-test.zip", true);
  HZIPARCHIVE held = CPaintManagerUI::GetResourceZipHandle();
  ASSERT_NE(nullptr, held);
  CPaintManagerUI::Term();
  EXPECT_EQ(nullptr, CPaintManagerUI::GetResourceZipHandle());
  int index = -1;
  ZipArchiveEntry entry;
  // A handle kept by a caller is of no use after Term, and the archive functions answer it with an
  // error code.
  EXPECT_EQ(ZIP_NOT_ARCHIVE_HANDLE, ZipArchiveFind(held, L"login.xml", false, &index, &entry));
  CPaintManagerUI::Term();  // nothing held: nothing happens
  EXPECT_EQ(nullptr, CPaintManagerUI::GetResourceZipHandle());
}

TEST(ParentResources, RefuseLoops) {
  CPaintManagerUI a, b, c;
  // The chain is now a, b, c. Making a the parent of c would close a ring, and a search that
  // follows the parents would not end.
  EXPECT_TRUE(a.UseParentResource(&b));
  EXPECT_TRUE(b.UseParentResource(&c));
  EXPECT_FALSE(c.UseParentResource(&a));
  // A refused call changes nothing: c still has no parent here, and b keeps c further down.
  EXPECT_EQ(nullptr, c.GetParentResource());
  EXPECT_FALSE(c.UseParentResource(&c));
  EXPECT_FALSE(b.UseParentResource(&a));
  EXPECT_EQ(&c, b.GetParentResource());
  EXPECT_TRUE(a.UseParentResource(&c));  // a shorter chain is no loop
  EXPECT_EQ(&c, a.GetParentResource());
  EXPECT_TRUE(a.UseParentResource(nullptr));
  EXPECT_EQ(nullptr, a.GetParentResource());
}

TEST(ControlPlugins, AreListedOnceAndOnlyWithTheirFactory) {
  CStdPtrArray* plugins = CPaintManagerUI::GetPlugins();
  // The list is shared by the whole process and may already hold entries, so the test counts from
  // what it finds.
  const int before = plugins->GetSize();
  const std::wstring module = testpaths::BinaryDir() + L"\\tests\\skinui_test_plugin.dll";
  ASSERT_TRUE(CPaintManagerUI::LoadPlugin(module.c_str()));
  ASSERT_EQ(before + 1, plugins->GetSize());
  // The list stores untyped pointers, and each entry is a module's factory function. The cast back
  // has to name the exact function type.
  LPCREATECONTROL factory = reinterpret_cast<LPCREATECONTROL>(plugins->GetAt(before));
  EXPECT_NE(nullptr, factory(L"TestControl"));
  // A factory answers null for a class it does not make.
  EXPECT_EQ(nullptr, factory(L"Button"));

  // Loading the same module again succeeds but adds no second entry, so a caller can repeat it
  // freely.
  EXPECT_TRUE(CPaintManagerUI::LoadPlugin(module.c_str()));
  EXPECT_EQ(before + 1, plugins->GetSize());

  // Three failures in turn: no name, a module that does not exist, and one that loads but lacks
  // the factory. None of them may add an entry.
  EXPECT_FALSE(CPaintManagerUI::LoadPlugin(nullptr));
  EXPECT_FALSE(CPaintManagerUI::LoadPlugin(L"no-such-plugin.dll"));
  EXPECT_FALSE(CPaintManagerUI::LoadPlugin(L"kernel32.dll"));  // no "CreateControl"
  EXPECT_EQ(before + 1, plugins->GetSize());
}

// ---------------------------------------------------------------- documents from an archive

class MarkupFromArchive : public ResourceSettings,
                          public ::testing::WithParamInterface<bool> {};

TEST_P(MarkupFromArchive, FindsDocumentsByTheArchiveNameRules) {
  UseArchiveFolder();
  // The parameter is the flag that keeps the archive open between reads, so every rule is checked
  // both through a held handle and with the archive read on demand.
  CPaintManagerUI::SetResourceZip(L"skin-test.zip", GetParam());
  const struct {
    const wchar_t* name;
    const wchar_t* root;
  } cases[] = {
      {L"login.xml", L"Window"},
      {L"Login.XML", L"Window"},  // the same entry again, through a held archive too
      {L"skin\\sub\\dialog.xml", L"Window"},
      {L"SKIN/Sub\\Dialog.xml", L"Window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    // A new object for each name keeps an earlier document from passing for this one.
    CMarkup markup;
    ASSERT_TRUE(markup.LoadFromFile(c.name)) << testing::PrintToString(LastError(markup));
    EXPECT_STREQ(c.root, markup.GetRoot().GetName());
  }
}

TEST_P(MarkupFromArchive, ReportsWhatWentWrong) {
  UseArchiveFolder();
  const struct {
    const wchar_t* archive;
    const wchar_t* name;
    const wchar_t* message;
  } cases[] = {
      {L"no-such-archive.zip", L"login.xml", L"Error opening zip file"},
      {L"not-a-zip.bin", L"login.xml", L"Error opening zip file"},
      {L"skin-test.zip", L"missing.xml", L"Could not find ziped file"},
      {L"skin-test.zip", L"skin\\dialog.xml", L"Could not find ziped file"},
      {L"skin-test.zip", L"empty.xml", L"File is empty"},
      {L"skin-test.zip", L"broken.xml", L"Could not unzip file"},  // method 12
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    // Consecutive rows with the same archive and flag go on with the same held archive, so a
    // failed read must not spoil the next one.
    CPaintManagerUI::SetResourceZip(c.archive, GetParam());
    CMarkup markup;
    EXPECT_FALSE(markup.LoadFromFile(c.name));
    // The first two rows show that a missing file and a file that is not an archive give the same
    // message.
    EXPECT_EQ(c.message, LastError(markup));
    EXPECT_FALSE(markup.IsValid());
  }
}

// The last argument names the two runs. gtest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(HeldOpenOrNot, MarkupFromArchive, ::testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Cached" : "Uncached");
                         });

TEST_F(ResourceSettings, MarkupReadsFromTheArchiveInMemory) {
  std::string archive = testarchives::Bytes(L"skin-test.zip");
  ASSERT_FALSE(archive.empty());
  // The folder does not exist, so a document that loads can only have come from the memory
  // archive.
  CPaintManagerUI::SetResourcePath(L"Z:\\no\\such\\folder");
  CPaintManagerUI::SetResourceZip(&archive[0], static_cast<unsigned>(archive.size()));
  CMarkup markup;
  ASSERT_TRUE(markup.LoadFromFile(L"Login.xml")) << testing::PrintToString(LastError(markup));
  EXPECT_STREQ(L"Window", markup.GetRoot().GetName());
  // The same object held a document a moment ago; the message must now describe the failed entry.
  EXPECT_FALSE(markup.LoadFromFile(L"broken.xml"));
  EXPECT_EQ(L"Could not unzip file", LastError(markup));
}

// ---------------------------------------------------------------- resource bytes

// A resource is handed out only when all its bytes can be read: a damaged resource table
// may give an entry a size that runs past the end of the module.
TEST(ResourceBytes, ARangeMustBeReadableToItsEnd) {
  GuardedBuffer buffer(100);  // an inaccessible page follows
  EXPECT_TRUE(IsReadableRange(buffer.data(), 100));
  EXPECT_TRUE(IsReadableRange(buffer.data(), 0));
  // One byte too many reaches into the inaccessible page, so the whole range must be refused
  // although 100 bytes of it are readable.
  EXPECT_FALSE(IsReadableRange(buffer.data(), 101));
  // Adding this size to the address would wrap around, so an end computed without care could look
  // lower than the start.
  EXPECT_FALSE(IsReadableRange(buffer.data(), SIZE_MAX));

  BYTE* bytes = nullptr;
  DWORD size = 0;
  // The test program's own module is used, as the intact counterpart to the damaged one below.
  ASSERT_TRUE(LoadResourceBytes(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(201), L"xml", bytes,
                                size));
  EXPECT_GT(size, 0u);

  // An executable whose configuration resource claims almost 10 MB of its 1.5 KB (found by the
  // fuzzer, which read past the mapped file through this size).
  const std::wstring path = testpaths::SourceFile(L"tests\\corpus\\executable\\resource-size-past-end.exe");
  // Loading as a data file maps the module without running its code, which is enough to reach its
  // resources.
  HMODULE damaged = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, damaged);
  bytes = nullptr;
  // The value 7 is just a mark. With the null pointer it shows that a refused resource leaves both
  // outputs as the caller set them.
  size = 7;
  EXPECT_FALSE(LoadResourceBytes(damaged, MAKEINTRESOURCEW(104), L"xml", bytes, size));
  EXPECT_EQ(nullptr, bytes);
  EXPECT_EQ(7u, size);
  ::FreeLibrary(damaged);
}

}  // namespace
