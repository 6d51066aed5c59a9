// Picture loading from memory, without and with a colour key. A picture that loads must be
// exactly the decoder's pixels, premultiplied and keyed, in a top-down 32-bit section of
// the decoder's size; one that the decoder reads at a sane size must load.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/DecoderGuards.h"
#include "engine/render/RenderEngine.h"
#include "fuzz/FuzzTarget.h"
#include "support/TestFiles.h"

#define STBI_NO_STDIO
#include "stb_image.h"

using SkinUI::CRenderEngine;
using SkinUI::TImageInfo;

namespace fuzz {

namespace {

struct TPixelsFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

DWORD Expected(const stbi_uc* rgba, DWORD mask, bool& hasAlpha) {
  const DWORD r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
  DWORD pixel = (a << 24) | (r << 16) | (g << 8) | b;
  if (a != 255) {
    pixel = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    hasAlpha = true;
  }
  if (pixel == mask) {
    pixel = 0;
    hasAlpha = true;
  }
  return pixel;
}

bool SaneSize(int width, int height) {
  return width > 0 && height > 0 && width <= 16384 && height <= 16384 &&
         static_cast<int64_t>(width) * height <= 16 * 1024 * 1024;
}

bool SaneHeader(const uint8_t* data, size_t size) {
  int width = 0, height = 0, channels = 0;
  return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) &&
         SaneSize(width, height);
}

void Check(const uint8_t* data, size_t size, DWORD mask, const char* how) {
  std::unique_ptr<TImageInfo, testsupport::ImageDeleter> image(
      CRenderEngine::LoadImageFromMemory(data, size, mask));
  // What the decoder mishandles must be refused, and must not reach the decoder here either.
  if (!SkinUI::IsSafeToDecode(data, size)) {
    if (image) Fault(std::string(how) + ": a file the decoder mishandles was loaded");
    return;
  }
  // The loader reads the header first and refuses absurd sizes before decoding. Nor is such
  // a picture decoded here: a few kilobytes that claim 16,383 x 3,880 pixels would cost this
  // check a quarter of a gigabyte and seconds per load.
  int width = 0, height = 0, channels = 0;
  if (!SaneHeader(data, size)) {
    if (image) Fault(std::string(how) + ": a picture whose header claims an absurd size was loaded");
    return;
  }
  std::unique_ptr<stbi_uc, TPixelsFree> pixels(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4));
  const bool sane = pixels && SaneSize(width, height);
  if (!image) {
    // A picture whose header and data agree on a sane size must load.
    if (sane) Fault(std::string(how) + ": a picture the decoder reads was refused");
    return;
  }
  if (!sane) {
    Fault(std::string(how) + ": a picture the decoder refuses was loaded");
    return;
  }
  if (image->width != width || image->height != height) {
    Fault(std::string(how) + ": size differs from the decoder's");
    return;
  }
  DIBSECTION section = {};
  if (::GetObjectW(image->bitmap, sizeof section, &section) != sizeof section ||
      // The sign of the height is not kept in every system's answer; the row order is
      // checked with the pixels below.
      section.dsBm.bmBitsPixel != 32 || std::abs(section.dsBmih.biHeight) != height ||
      section.dsBm.bmWidth != width || section.dsBm.bmBits == nullptr) {
    Fault(std::string(how) + ": not a top-down 32-bit section of the picture's size (" +
          std::to_string(section.dsBm.bmWidth) + " x " + std::to_string(section.dsBmih.biHeight) +
          ", " + std::to_string(section.dsBm.bmBitsPixel) + " bits; the picture " +
          std::to_string(width) + " x " + std::to_string(height) + ")");
    return;
  }
  const DWORD* bits = static_cast<const DWORD*>(section.dsBm.bmBits);
  bool hasAlpha = false;
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) {
    const DWORD expected = Expected(pixels.get() + 4 * i, mask, hasAlpha);
    if (bits[i] != expected) {
      char detail[96];
      snprintf(detail, sizeof detail, " (pixel %zu of %d x %d: %08lx, expected %08lx)", i, width,
               height, static_cast<unsigned long>(bits[i]), static_cast<unsigned long>(expected));
      Fault(std::string(how) + ": a pixel differs from the decoder's, premultiplied and keyed" +
            (getenv("FUZZ_DETAIL") ? detail : ""));
      return;
    }
  }
  if (image->hasAlpha != hasAlpha) Fault(std::string(how) + ": the alpha flag is wrong");
}

void Run(const uint8_t* data, size_t size) {
  Check(data, size, 0, "no key");
  // The key of the client's login background, and one that the picture's own first pixel
  // matches whenever it decodes.
  Check(data, size, 0xFFFF00FF, "magenta key");
  if (!SkinUI::IsSafeToDecode(data, size) || !SaneHeader(data, size)) return;
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, TPixelsFree> first(
      stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4));
  if (first) {
    bool unused = false;
    Check(data, size, Expected(first.get(), 0, unused), "first pixel as key");
  }
}

std::vector<TField> PictureFields(const std::string& input) {
  std::vector<TField> fields;
  const auto add = [&](size_t at, int width, bool bigEndian) {
    if (at + width <= input.size()) fields.push_back(TField{at, width, bigEndian});
  };
  const auto starts = [&](const char* magic, size_t length) {
    return input.size() >= length && input.compare(0, length, magic, length) == 0;
  };
  if (starts("\x89PNG", 4)) {
    // Every chunk's length, and the header's width and height.
    for (size_t at = 8; at + 8 <= input.size();) {
      add(at, 4, true);
      const uint32_t length = (uint32_t(uint8_t(input[at])) << 24) |
                              (uint32_t(uint8_t(input[at + 1])) << 16) |
                              (uint32_t(uint8_t(input[at + 2])) << 8) | uint8_t(input[at + 3]);
      if (length > input.size()) break;
      at += 12 + length;
    }
    add(16, 4, true);
    add(20, 4, true);
    add(24, 1, true);
    add(25, 1, true);
  } else if (starts("BM", 2)) {
    for (size_t at : {2, 10, 14, 18, 22, 34, 46, 50}) add(at, 4, false);
    for (size_t at : {26, 28}) add(at, 2, false);
  } else if (starts("GIF", 3)) {
    for (size_t at : {6, 8}) add(at, 2, false);
    add(10, 1, false);
    for (size_t at = 13; at + 10 <= input.size(); ++at) {
      if (input[at] == ',') {  // an image descriptor: position and size
        for (size_t off : {1, 3, 5, 7}) add(at + off, 2, false);
        add(at + 9, 1, false);
      }
    }
  } else if (starts("8BPS", 4)) {
    add(12, 2, true);
    add(14, 4, true);
    add(18, 4, true);
    add(22, 2, true);
    add(24, 2, true);
    add(26, 4, true);
  } else if (starts("\xFF\xD8", 2)) {
    for (size_t at = 2; at + 4 <= input.size(); ++at) {
      if (uint8_t(input[at]) != 0xFF) continue;
      const uint8_t marker = uint8_t(input[at + 1]);
      if (marker >= 0xC0 && marker <= 0xFE && marker != 0xD8 && marker != 0xFF) {
        add(at + 2, 2, true);  // segment length
        if (marker == 0xC0 || marker == 0xC2) {
          add(at + 5, 2, true);  // height
          add(at + 7, 2, true);  // width
          add(at + 9, 1, true);  // components
        }
      }
    }
  } else if (starts("\x53\x80\xF6\x34", 4)) {  // Softimage PIC
    add(92, 2, true);
    add(94, 2, true);
    for (size_t at = 104; at + 4 <= input.size() && at < 104 + 4 * 8; at += 4) add(at, 1, true);
  }
  return fields;
}

}  // namespace

TFuzzTarget PictureTarget() {
  TFuzzTarget target;
  target.name = "picture";
  target.setUp = nullptr;
  target.run = &Run;
  target.seeds = [](std::vector<std::string>& corpus) {
    // Pictures as the picture tests make them.
    corpus.push_back(testsupport::EncodePng(2, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFF00FF}));
    corpus.push_back(testsupport::EncodePng(5, 3, std::vector<DWORD>(15, 0x80FF00FF)));
    corpus.push_back(testsupport::PngWithHeader(64, 64));
  };
  target.sourceSeeds = {L"tests\\render\\data"};
  target.buildSeeds = {L"tests\\fuzz-seeds\\picture"};
  target.hints.fields = &PictureFields;
  target.hints.dictionary = {"IHDR", "IDAT", "IEND", "PLTE", "tRNS", "\x89PNG\r\n\x1a\n",
                             "BM", "GIF89a", "\x21\xF9\x04", "8BPS", "\xFF\xD8\xFF\xE0",
                             "\xFF\xC0", "\xFF\xC4", "\xFF\xDA", "\xFF\xD9"};
  target.hints.maxSize = 64 * 1024;
  return target;
}

}  // namespace fuzz
