// The skin pipeline against what the platform and plain libraries need for the same result,
// all from the skin archive this program carries as its resource ZIPRES/101 (the client's):
//   - the game window's document to a laid-out tree with its pictures decoded, against
//     stb_image decoding the same pictures from memory alone;
//   - every entry of the archive through the engine's ZIP reader, against raw zlib inflate
//     of the same deflate streams (throughput);
//   - each skin document and a generated 10 MiB document through the markup parser, against
//     rapidxml parsing the same bytes in place (throughput), and each skin document also
//     against the platform's conversion of it to UTF-16 followed by rapidxml.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "bench/BenchReport.h"
#include "engine/controls/ControlUI.h"
#include "engine/core/ResourceBytes.h"
#include "engine/markup/Crc32.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/markup/Markup.h"
#include "engine/markup/Utf8Decoder.h"
#include "engine/markup/ZipArchive.h"
#include "engine/render/DibSection.h"
#include "engine/window/PaintManagerUI.h"
#include "rapidxml.hpp"
#include "stb_image.h"

using namespace SkinUI;

namespace {

struct Entry {
  std::string name;
  uint16_t method;
  uint32_t compressedSize;
  uint32_t size;
  const unsigned char* data;  // the stored or deflated bytes
};

uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The entries of the archive, read from its central directory by this program itself.
std::vector<Entry> ListEntries(const unsigned char* zip, size_t size) {
  std::vector<Entry> entries;
  size_t end = size - 22;
  while (end > 0 && Le32(zip + end) != 0x06054b50) --end;
  const uint32_t count = Le16(zip + end + 10);
  size_t at = Le32(zip + end + 16);
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* c = zip + at;
    Entry entry;
    entry.method = Le16(c + 10);
    entry.compressedSize = Le32(c + 20);
    entry.size = Le32(c + 24);
    const uint16_t nameLength = Le16(c + 28);
    entry.name.assign(reinterpret_cast<const char*>(c + 46), nameLength);
    const unsigned char* local = zip + Le32(c + 42);
    entry.data = local + 30 + Le16(local + 26) + Le16(local + 28);
    entries.push_back(entry);
    at += 46 + nameLength + Le16(c + 30) + Le16(c + 32);
  }
  return entries;
}

// Raw inflate of one entry's stream into `out` (its uncompressed size), as zlib does it
// with nothing around it.
void InflateInto(const Entry& entry, unsigned char* out) {
  if (entry.method == 0) {
    std::memcpy(out, entry.data, entry.size);
    return;
  }
  z_stream stream = {};
  inflateInit2(&stream, -MAX_WBITS);
  stream.next_in = const_cast<unsigned char*>(entry.data);
  stream.avail_in = entry.compressedSize;
  stream.next_out = out;
  stream.avail_out = entry.size;
  inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
}

std::vector<unsigned char> Inflate(const Entry& entry) {
  std::vector<unsigned char> out(entry.size);
  InflateInto(entry, out.data());
  return out;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A document of about `bytes`, deep and wide, with entities in attributes and text.
std::string GenerateDocument(size_t bytes) {
  std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"800,600\">\n";
  unsigned n = 0;
  while (doc.size() < bytes) {
    const int depth = 1 + static_cast<int>(n % 40);
    for (int d = 0; d < depth; ++d) {
      doc += "<VerticalLayout name=\"layout" + std::to_string(n) + "_" + std::to_string(d) +
             "\" bkimage=\"file=&apos;bg" + std::to_string(d) +
             ".png&apos; corner=&apos;4,4,4,4&apos;\" padding=\"1,2,3,4\">";
    }
    for (int w = 0; w < 6; ++w) {
      doc += "<Label name=\"l" + std::to_string(n * 6 + w) +
             "\" text=\"&lt;星河征途&gt; &amp; 第" + std::to_string(w) +
             "区 &#x4E2D;&#20013;\" textcolor=\"#FFFFFBF0\" align=\"center\" />";
    }
    doc += "<Text>注释 &quot;text&quot; &amp; more text</Text>";
    for (int d = 0; d < depth; ++d) doc += "</VerticalLayout>";
    doc += "\n";
    ++n;
  }
  doc += "</Window>\n";
  return doc;
}

// Seconds for `repeat` loads of the document into `markup`, which every round of a document
// reuses (each load releases the one before, as a reused document does). rapidxml's document
// is made again each round: its pool gives back all but its first 64 KiB whenever it is
// cleared, so a document kept across rounds gains nothing, and was measured slower.
double ParseOurs(CMarkup& markup, const std::string& doc, int repeat, bool* ok) {
  std::vector<BYTE> bytes(doc.begin(), doc.end());
  const double start = bench::Seconds();
  for (int i = 0; i < repeat; ++i) {
    *ok = markup.LoadFromMem(bytes.data(), static_cast<DWORD>(bytes.size()),
                             MARKUP_ENCODING_UTF8) && *ok;
  }
  return bench::Seconds() - start;
}

// Seconds for `repeat` parses by rapidxml into one document, each of its own copy of the
// bytes (the parse rewrites them), made beforehand. With `convertFirst`, each copy is first
// converted to UTF-16 by the platform's own call, as an engine that parses with rapidxml would
// have to before handing its texts to the platform's text calls, which take UTF-16.
double ParseRapid(const std::string& doc, int repeat, bool convertFirst) {
  std::vector<std::vector<char>> copies(repeat);
  for (auto& copy : copies) {
    copy.assign(doc.begin(), doc.end());
    copy.push_back('\0');
  }
  std::vector<WCHAR> wide(convertFirst ? doc.size() + 1 : 0);
  const int bytes = static_cast<int>(doc.size());
  rapidxml::xml_document<> xml;
  const double start = bench::Seconds();
  for (auto& copy : copies) {
    if (convertFirst) ::MultiByteToWideChar(CP_UTF8, 0, copy.data(), bytes, wide.data(), bytes);
    xml.clear();
    xml.parse<0>(copy.data());
  }
  return bench::Seconds() - start;
}

// Seconds to write `bytes` of freshly allocated memory once (the allocation not counted).
double FirstWriteSeconds(size_t bytes) {
  char* block = static_cast<char*>(std::malloc(bytes));
  if (block == nullptr) return 0;
  const double start = bench::Seconds();
  std::memset(block, 0x20, bytes);
  const double seconds = bench::Seconds() - start;
  // Read back so that the writes cannot be left out.
  volatile char sink = block[bytes / 2];
  (void)sink;
  std::free(block);
  return seconds;
}

// Throughput of ours against the baseline's (higher is better): baseline time / our time.
void ReportThroughput(const char* what, double oursSeconds, double baseSeconds, double bytes,
                      const char* target) {
  bench::Report(what, bytes / oursSeconds / 1e6, bytes / baseSeconds / 1e6, "MB/s", target);
}

// The game window's skin built into `manager` and laid out at the window's size; its root,
// or null.
CControlUI* LayOutGameSkin(CPaintManagerUI& manager) {
  CDialogBuilder builder;
  CControlUI* root =
      builder.Create(STRINGorID(L"playGameWindow.xml"), nullptr, nullptr, &manager);
  manager.AttachDialog(root);
  // The browser control's object is the system's, made at the control's first layout: not
  // part of the skin, and not made here.
  CControlUI* browser = manager.FindControl(L"WebBrowser");
  if (browser != nullptr) browser->SetVisible(false);
  if (root != nullptr) root->SetPos(RECT{0, 0, 1286, 768});
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = bench::Quick(argc, argv);
  const int rounds = quick ? 1 : 15;

  BYTE* resource = nullptr;
  DWORD resourceSize = 0;
  if (!LoadResourceBytes(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), L"ZIPRES", resource,
                         resourceSize)) {
    std::printf("no skin archive resource\n");
    return 1;
  }
  std::vector<unsigned char> zip(resource, resource + resourceSize);
  const std::vector<Entry> entries = ListEntries(zip.data(), zip.size());

  // ---- ZIP extraction against raw inflate.
  {
    size_t total = 0;
    for (const Entry& e : entries) total += e.size;
    HZIPARCHIVE archive = ZipArchiveOpen(zip.data(), static_cast<DWORD>(zip.size()),
                                         ZIP_SOURCE_MEMORY);
    // Both write into the same buffer, already in memory, so that neither pays for pages
    // the other does not touch.
    size_t largest = 0;
    std::vector<std::wstring> names;
    for (const Entry& e : entries) {
      largest = std::max<size_t>(largest, e.size);
      names.push_back(Wide(e.name));
    }
    std::vector<unsigned char> buffer(largest + 1);
    std::vector<double> ours, base, withChecksum;
    uint32_t checked = 0;
    bool extracted = true;
    for (int r = 0; r < rounds; ++r) {
      double start = bench::Seconds();
      for (size_t i = 0; i < entries.size(); ++i) {
        int index = -1;
        ZipArchiveEntry info = {};
        ZipArchiveFind(archive, names[i].c_str(), false, &index, &info);
        const ZIPRESULT result = ZipArchiveExtract(archive, index, buffer.data(),
                                                   info.uncompressedSize, ZIP_SOURCE_MEMORY);
        extracted = extracted && (result == ZIP_OK || result == ZIP_MORE);
      }
      ours.push_back(bench::Seconds() - start);
      start = bench::Seconds();
      for (const Entry& e : entries) InflateInto(e, buffer.data());
      base.push_back(bench::Seconds() - start);
      // The least a reader that checks what it hands out can do: inflate, then the checksum
      // (an external call, so it is not left out although the sum is not used).
      start = bench::Seconds();
      for (const Entry& e : entries) {
        InflateInto(e, buffer.data());
        checked = Crc32(checked, buffer.data(), e.size);
      }
      withChecksum.push_back(bench::Seconds() - start);
    }
    ZipArchiveClose(archive);
    if (!extracted) {
      std::printf("the ZIP reader refused an entry\n");
      return 1;
    }
    ReportThroughput("ZIP extraction of every skin entry (vs raw inflate)", bench::Median(ours),
                     bench::Median(base), static_cast<double>(total), ">=0.95");
    ReportThroughput("platform floor: raw inflate and the CRC-32 check of every entry (vs raw "
                     "inflate)", bench::Median(withChecksum), bench::Median(base),
                     static_cast<double>(total), "-");
  }

  // ---- Markup parsing against rapidxml, each skin document and a large one.
  {
    std::vector<std::string> documents;
    std::vector<std::string> names;
    for (const Entry& e : entries) {
      if (e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".xml") == 0) {
        std::vector<unsigned char> bytes = Inflate(e);
        documents.emplace_back(bytes.begin(), bytes.end());
        names.push_back(e.name);
      }
    }
    documents.push_back(GenerateDocument(quick ? (64u << 10) : (10u << 20)));
    names.push_back(quick ? "generated 64 KiB" : "generated 10 MiB");
    for (size_t d = 0; d < documents.size(); ++d) {
      std::vector<double> ours, base, converting;
      // Small documents are parsed many times per measurement, and measured in many more
      // rounds: a round of them lasts a tenth of a millisecond, which a neighbour's burst on
      // a shared machine can swamp, and the median of many such rounds stands still.
      const bool small = documents[d].size() < 100000 && !quick;
      const int repeat = small ? 200 : 1;
      const int parseRounds = small ? 101 : rounds;
      const bool skin = d + 1 < documents.size();
      bool ok = true;
      CMarkup markup;
      for (int r = 0; r < parseRounds; ++r) {
        ours.push_back(ParseOurs(markup, documents[d], repeat, &ok));
        base.push_back(ParseRapid(documents[d], repeat, false));
        if (skin) converting.push_back(ParseRapid(documents[d], repeat, true));
      }
      if (!ok) {
        std::printf("the markup parser refused %s\n", names[d].c_str());
        return 1;
      }
      const std::string what = "markup parsing of " + names[d] + " (vs rapidxml in place)";
      ReportThroughput(what.c_str(), bench::Median(ours), bench::Median(base),
                       static_cast<double>(documents[d].size()) * repeat, ">=1.0");
      if (skin) {
        const std::string floor = "markup parsing of " + names[d] +
                                  " (vs the platform's conversion to UTF-16, "
                                  "MultiByteToWideChar, then rapidxml in place)";
        ReportThroughput(floor.c_str(), bench::Median(ours), bench::Median(converting),
                         static_cast<double>(documents[d].size()) * repeat, "-");
      }
      if (names[d] == "login.xml") {
        // How much of a load the conversion to the engine's UTF-16 is, alone.
        std::vector<double> decoding;
        std::vector<WCHAR> text(documents[d].size() + 1);
        const BYTE* bytes = reinterpret_cast<const BYTE*>(documents[d].data());
        for (int r = 0; r < parseRounds; ++r) {
          const double start = bench::Seconds();
          for (int i = 0; i < repeat; ++i) {
            DecodeWellFormedUtf8(bytes, documents[d].size(), text.data(), nullptr);
          }
          decoding.push_back(bench::Seconds() - start);
        }
        bench::Report("markup: login.xml's conversion from UTF-8 to UTF-16 alone (vs a whole "
                      "load of it)", bench::Median(decoding) / repeat * 1e6,
                      bench::Median(ours) / repeat * 1e6, "us", "-");
      }
      if (d + 1 == documents.size()) {
        // The large document's text in the engine's UTF-16 needs twice its bytes of fresh
        // memory; writing them once is a floor for any parser that keeps its text so.
        std::vector<double> fresh;
        for (int r = 0; r < rounds; ++r) fresh.push_back(FirstWriteSeconds(documents[d].size() * 2 + 2));
        const std::string floor = "platform floor: first write to fresh memory for the " +
                                  names[d] + " document's UTF-16 text (vs rapidxml in place)";
        ReportThroughput(floor.c_str(), bench::Median(fresh), bench::Median(base),
                         static_cast<double>(documents[d].size()) * repeat, "-");
      }
    }
  }

  // ---- What the first write to fresh memory costs here, for the start-up's pictures: a
  // DIB section the size of the login window, written once, against writing it again.
  {
    std::vector<double> first, again;
    for (int r = 0; r < rounds; ++r) {
      void* bits = nullptr;
      HBITMAP dib = CreateDibSection32(nullptr, 1250, 750, &bits);
      if (bits == nullptr) {
        std::printf("no DIB section\n");
        return 1;
      }
      double start = bench::Seconds();
      std::memset(bits, 0x40, 1250u * 750u * 4u);
      first.push_back(bench::Seconds() - start);
      start = bench::Seconds();
      std::memset(bits, 0x41, 1250u * 750u * 4u);
      again.push_back(bench::Seconds() - start);
      ::DeleteObject(dib);
    }
    bench::Report("platform floor: first write to a fresh 1250x750 DIB section (vs writing it "
                  "again)", bench::Median(first) * 1e3, bench::Median(again) * 1e3, "ms", "-");
  }

  // ---- The game window's document to a laid-out tree with decoded pictures, against
  // decoding the pictures alone.
  {
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned>(zip.size()));
    std::string document;
    for (const Entry& e : entries) {
      if (e.name == "playGameWindow.xml") {
        std::vector<unsigned char> bytes = Inflate(e);
        document.assign(bytes.begin(), bytes.end());
      }
    }
    std::set<std::string> pictures;
    const std::regex file("file=&apos;([^&]+)&apos;");
    for (std::sregex_iterator it(document.begin(), document.end(), file), end; it != end; ++it) {
      pictures.insert((*it)[1].str());
    }
    std::vector<std::vector<unsigned char>> encoded;
    for (const Entry& e : entries) {
      if (pictures.count(e.name) != 0) encoded.push_back(Inflate(e));
    }
    if (pictures.empty() || encoded.size() != pictures.size()) {
      std::printf("the pictures of playGameWindow.xml are not all in the archive\n");
      return 1;
    }
    std::vector<double> ours, base, floor, treeAlone, picturesAlone;
    bool loaded = true;
    for (int r = 0; r < rounds; ++r) {
      double start = bench::Seconds();
      {
        CPaintManagerUI manager;
        CControlUI* root = LayOutGameSkin(manager);
        for (const std::string& picture : pictures) {
          loaded = manager.GetImageEx(Wide(picture).c_str()) != nullptr && loaded;
        }
        loaded = loaded && root != nullptr;
        ours.push_back(bench::Seconds() - start);
      }
      start = bench::Seconds();
      for (const auto& bytes : encoded) {
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w,
                                                &h, &channels, 4);
        stbi_image_free(pixels);
      }
      base.push_back(bench::Seconds() - start);
      // What a drawable picture needs beyond decoding: a DIB section, written once.
      start = bench::Seconds();
      for (const auto& bytes : encoded) {
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w,
                                                &h, &channels, 4);
        void* bits = nullptr;
        HBITMAP dib = CreateDibSection32(nullptr, w, h, &bits);
        if (bits != nullptr) std::memcpy(bits, pixels, static_cast<size_t>(w) * h * 4);
        ::DeleteObject(dib);
        stbi_image_free(pixels);
      }
      floor.push_back(bench::Seconds() - start);
      // The two halves of the pipeline apart: the document to a laid-out tree, and the
      // pictures from the archive into their sections.
      start = bench::Seconds();
      {
        CPaintManagerUI manager;
        LayOutGameSkin(manager);
        treeAlone.push_back(bench::Seconds() - start);
      }
      start = bench::Seconds();
      {
        CPaintManagerUI manager;
        for (const std::string& picture : pictures) {
          loaded = manager.GetImageEx(Wide(picture).c_str()) != nullptr && loaded;
        }
        picturesAlone.push_back(bench::Seconds() - start);
      }
    }
    if (!loaded) {
      std::printf("the game window's skin or a picture of it did not load\n");
      return 1;
    }
    bench::Report("game window skin to a laid-out tree with decoded pictures (vs decoding alone)",
                  bench::Median(ours) * 1e3, bench::Median(base) * 1e3, "ms", "-");
    bench::Report("platform floor: decoding + a DIB section per picture, written once (vs "
                  "decoding alone)", bench::Median(floor) * 1e3, bench::Median(base) * 1e3,
                  "ms", "-");
    // Every picture the skin names is drawn from a DIB section of its own: that is the floor
    // of any engine that draws them with GDI.
    bench::Report("game window skin to a laid-out tree with decoded pictures (vs decoding + a "
                  "DIB section per picture)", bench::Median(ours) * 1e3,
                  bench::Median(floor) * 1e3, "ms", "<=1.2");
    bench::Report("game window skin: its pictures alone, from the archive into their sections "
                  "(vs decoding + a DIB section per picture)", bench::Median(picturesAlone) * 1e3,
                  bench::Median(floor) * 1e3, "ms", "-");
    bench::Report("game window skin: the document alone to a laid-out tree, without its "
                  "pictures (vs decoding + a DIB section per picture)",
                  bench::Median(treeAlone) * 1e3, bench::Median(floor) * 1e3, "ms", "-");
  }
  return 0;
}
