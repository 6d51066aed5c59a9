// The picture the login window shows, as a program of ours that is not the client gets it:
// the 1250 x 750 login background of the client's skin archive (carried as the client
// carries it, resource ZIPRES/101), taken from the archive with the engine's ZIP reader,
// decoded by stb_image, premultiplied and keyed by the engine's rule (its opaque magenta
// pixels see-through).
#pragma once

#include <windows.h>

#include <vector>

#include "bench/BareLayeredWindow.h"
#include "engine/core/ResourceBytes.h"
#include "engine/render/DibSection.h"
#include "engine/markup/ZipArchive.h"
#include "stb_image.h"

namespace bench {

constexpr wchar_t kLoginBackground[] = L"loginBg.png";
constexpr DWORD kLoginBackgroundKey = 0xFFFF00FF;  // the skin's mask='0xffff00ff'

// The picture's pixels premultiplied, keyed ones 0; empty when it cannot be read.
inline std::vector<DWORD> LoginBackground() {
  std::vector<DWORD> pixels;
  BYTE* archiveBytes = nullptr;
  DWORD archiveSize = 0;
  if (!SkinUI::LoadResourceBytes(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), L"ZIPRES",
                                 archiveBytes, archiveSize)) {
    return pixels;
  }
  std::vector<BYTE> archiveCopy(archiveBytes, archiveBytes + archiveSize);
  SkinUI::HZIPARCHIVE archive = SkinUI::ZipArchiveOpen(archiveCopy.data(), archiveSize,
                                               SkinUI::ZIP_SOURCE_MEMORY);
  int index = -1;
  SkinUI::ZipArchiveEntry entry = {};
  std::vector<BYTE> encoded;
  if (SkinUI::ZipArchiveFind(archive, kLoginBackground, true, &index, &entry) == SkinUI::ZIP_OK) {
    encoded.resize(entry.uncompressedSize);
    const SkinUI::ZIPRESULT result = SkinUI::ZipArchiveExtract(
        archive, index, encoded.data(), entry.uncompressedSize, SkinUI::ZIP_SOURCE_MEMORY);
    if (result != SkinUI::ZIP_OK && result != SkinUI::ZIP_MORE) encoded.clear();
  }
  SkinUI::ZipArchiveClose(archive);
  if (encoded.empty()) return pixels;
  int width = 0, height = 0, channels = 0;
  stbi_uc* decoded = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()),
                                           &width, &height, &channels, 4);
  if (decoded == nullptr) return pixels;
  if (width == BareLayeredWindow::kWidth && height == BareLayeredWindow::kHeight) {
    pixels.resize(static_cast<size_t>(width) * height);
    const stbi_uc* in = decoded;
    bool notOpaque = false;  // the window is layered whatever the picture holds
    for (DWORD& pixel : pixels) {
      pixel = SkinUI::SectionPixel(in[0], in[1], in[2], in[3], kLoginBackgroundKey, notOpaque);
      in += 4;
    }
  }
  stbi_image_free(decoded);
  return pixels;
}


}  // namespace bench
