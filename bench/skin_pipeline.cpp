// The skin pipeline against what the platform and plain libraries need for the same result,
// all from the skin archive this program carries as its resource ZIPRES/101 (the client's):
//   - the game window's document to a laid-out tree with its pictures decoded, against
//     stb_image decoding the same pictures from memory alone;
//   - every entry of the archive through the engine's ZIP reader, against raw zlib inflate
//     of the same deflate streams (throughput);
//   - each skin document and a generated 10 MiB document through the markup parser, against
//     rapidxml parsing the same bytes in place (throughput).
#include <cstdint>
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
#include "engine/markup/DialogBuilder.h"
#include "engine/markup/Markup.h"
#include "engine/markup/ZipArchive.h"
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

std::vector<unsigned char> Inflate(const Entry& entry) {
  std::vector<unsigned char> out(entry.size);
  if (entry.method == 0) {
    std::memcpy(out.data(), entry.data, entry.size);
    return out;
  }
  z_stream stream = {};
  inflateInit2(&stream, -MAX_WBITS);
  stream.next_in = const_cast<unsigned char*>(entry.data);
  stream.avail_in = entry.compressedSize;
  stream.next_out = out.data();
  stream.avail_out = entry.size;
  inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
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

double ParseOurs(const std::string& doc) {
  CMarkup markup;
  std::vector<BYTE> bytes(doc.begin(), doc.end());
  const double start = bench::Seconds();
  const bool ok = markup.LoadFromMem(bytes.data(), static_cast<DWORD>(bytes.size()),
                                     MARKUP_ENCODING_UTF8);
  const double took = bench::Seconds() - start;
  if (!ok) std::printf("the markup parser refused a document\n");
  return took;
}

double ParseRapid(const std::string& doc) {
  std::vector<char> bytes(doc.begin(), doc.end());
  bytes.push_back('\0');
  rapidxml::xml_document<> xml;
  const double start = bench::Seconds();
  xml.parse<0>(bytes.data());
  return bench::Seconds() - start;
}

// Throughput of ours against the baseline's (higher is better): baseline time / our time.
void ReportThroughput(const char* what, double oursSeconds, double baseSeconds, double bytes,
                      const char* target) {
  bench::Report(what, bytes / oursSeconds / 1e6, bytes / baseSeconds / 1e6, "MB/s", target);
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
    std::vector<unsigned char> buffer;
    std::vector<double> ours, base;
    for (int r = 0; r < rounds; ++r) {
      double start = bench::Seconds();
      for (const Entry& e : entries) {
        int index = -1;
        ZipArchiveEntry info = {};
        ZipArchiveFind(archive, Wide(e.name).c_str(), false, &index, &info);
        buffer.resize(info.uncompressedSize);
        ZipArchiveExtract(archive, index, buffer.data(), static_cast<DWORD>(buffer.size()),
                          ZIP_SOURCE_MEMORY);
      }
      ours.push_back(bench::Seconds() - start);
      start = bench::Seconds();
      for (const Entry& e : entries) Inflate(e);
      base.push_back(bench::Seconds() - start);
    }
    ZipArchiveClose(archive);
    ReportThroughput("ZIP extraction of every skin entry (vs raw inflate)", bench::Median(ours),
                     bench::Median(base), static_cast<double>(total), ">=0.95");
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
      std::vector<double> ours, base;
      // Small documents are parsed many times per measurement.
      const int repeat = documents[d].size() < 100000 && !quick ? 200 : 1;
      for (int r = 0; r < rounds; ++r) {
        double o = 0, b = 0;
        for (int i = 0; i < repeat; ++i) {
          o += ParseOurs(documents[d]);
          b += ParseRapid(documents[d]);
        }
        ours.push_back(o);
        base.push_back(b);
      }
      const std::string what = "markup parsing of " + names[d] + " (vs rapidxml in place)";
      ReportThroughput(what.c_str(), bench::Median(ours), bench::Median(base),
                       static_cast<double>(documents[d].size()) * repeat, ">=1.0");
    }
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
    std::vector<double> ours, base;
    for (int r = 0; r < rounds; ++r) {
      double start = bench::Seconds();
      {
        CPaintManagerUI manager;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(STRINGorID(L"playGameWindow.xml"), nullptr, nullptr,
                                          &manager);
        manager.AttachDialog(root);
        if (root != nullptr) root->SetPos(RECT{0, 0, 1286, 768});
        for (const std::string& picture : pictures) manager.GetImageEx(Wide(picture).c_str());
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
    }
    bench::Report("game window skin to a laid-out tree with decoded pictures (vs decoding alone)",
                  bench::Median(ours) * 1e3, bench::Median(base) * 1e3, "ms", "<=1.2");
  }
  return 0;
}
