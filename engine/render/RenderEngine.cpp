// Loading pictures: finding their bytes, decoding them and turning them into
// premultiplied 32-bit DIB sections.
#include "engine/render/RenderEngine.h"

#include <gdiplus.h>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include <memory>
#include <new>

#include "engine/core/FileHandle.h"
#include "engine/core/ResourceBytes.h"
#include "engine/markup/ResourceArchive.h"
#include "engine/markup/ResourceSource.h"
#include "engine/markup/ZipArchive.h"
#include "engine/render/DecoderGuards.h"
#include "engine/render/DibSection.h"
#include "engine/render/GdiObject.h"
#include "engine/render/PngRowDecoder.h"

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_PSD
#define STBI_ONLY_PIC
#define STBI_MAX_DIMENSIONS 16384
// The decoders read memory they never wrote in some damaged files (JPEG tables, for one);
// zeroed memory makes such a file decode the same way every time instead of showing
// whatever the heap held before.
#define STBI_MALLOC(size) calloc(1, (size))
#define STBI_REALLOC(block, size) realloc((block), (size))
#define STBI_FREE(block) free(block)
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

namespace SkinUI {

namespace {

// Limits on what a picture may claim before anything is allocated for it (with
// kMaxPictureSide). A skin picture is a window background at most.
const int64_t kMaxImagePixels = 16 * 1024 * 1024;  // 64 MiB of pixels
const DWORD kMaxEncodedBytes = 128 * 1024 * 1024;

// The encoded bytes of one picture: owned when read from a file or an archive, borrowed
// when they are a loaded Windows resource.
class CEncodedBytes {
 public:
  const BYTE* Data() const { return owned ? owned.get() : borrowed; }
  DWORD Size() const { return byteCount; }
  bool Empty() const { return byteCount == 0; }

  BYTE* Allocate(DWORD size) {
    Clear();
    if (size == 0 || size > kMaxEncodedBytes) return nullptr;
    owned.reset(new (std::nothrow) BYTE[size]);
    if (owned) byteCount = size;
    return owned.get();
  }
  void Borrow(const void* data, DWORD size) {
    Clear();
    if (data == nullptr || size == 0 || size > kMaxEncodedBytes) return;
    borrowed = static_cast<const BYTE*>(data);
    byteCount = size;
  }
  void Clear() {
    owned.reset();
    borrowed = nullptr;
    byteCount = 0;
  }

 private:
  std::unique_ptr<BYTE[]> owned;
  const BYTE* borrowed = nullptr;
  DWORD byteCount = 0;
};

// A file read whole; an empty file or a short read gives nothing.
void ReadWholeFile(LPCWSTR path, CEncodedBytes& bytes) {
  CFileHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 ||
      size.QuadPart > kMaxEncodedBytes) {
    return;
  }
  const DWORD length = static_cast<DWORD>(size.QuadPart);
  BYTE* buffer = bytes.Allocate(length);
  if (buffer == nullptr) return;
  DWORD read = 0;
  if (!::ReadFile(file.Get(), buffer, length, &read, nullptr) || read != length) bytes.Clear();
}

// The entry of that name in the resource archive (names compare ignoring case).
void ReadArchiveEntry(LPCWSTR name, CEncodedBytes& bytes) {
  CResourceArchive archive;
  if (archive.Get() == nullptr) return;
  int index = -1;
  ZipArchiveEntry entry;
  if (ZipArchiveFind(archive.Get(), name, true, &index, &entry) != ZIP_OK) return;
  BYTE* buffer = bytes.Allocate(entry.uncompressedSize);
  if (buffer == nullptr) return;
  const ZIPRESULT result = ZipArchiveExtract(archive.Get(), index, buffer,
                                             entry.uncompressedSize, ZIP_SOURCE_MEMORY);
  if (result != ZIP_OK && result != ZIP_MORE) bytes.Clear();
}

void ReadResource(STRINGorID name, LPCWSTR type, CEncodedBytes& bytes) {
  BYTE* data = nullptr;
  DWORD size = 0;
  // A loaded resource stays mapped with its module, so it is decoded where it lies.
  if (LoadResourceBytes(CResourceSource::GetResourceDll(), name.value, type, data, size)) {
    bytes.Borrow(data, size);
  }
}

bool IsSaneImageSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         static_cast<int64_t>(width) * height <= kMaxImagePixels;
}

struct StbPixelsDeleter {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Scoped start of GDI+ for code that may run while no label has GDI+ running.
class CGdiplusSession {
 public:
  CGdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }
  ~CGdiplusSession() {
    if (started) Gdiplus::GdiplusShutdown(token);
  }
  CGdiplusSession(const CGdiplusSession&) = delete;
  CGdiplusSession& operator=(const CGdiplusSession&) = delete;
  bool Started() const { return started; }

 private:
  ULONG_PTR token = 0;
  bool started = false;
};

}  // namespace

TImageInfo* CRenderEngine::LoadImage(STRINGorID bitmap, LPCWSTR type, DWORD mask) {
  if (bitmap.value == nullptr) return nullptr;
  CEncodedBytes bytes;
  if (type != nullptr) {
    ReadResource(bitmap, type, bytes);
  } else if (!bitmap.IsId()) {
    // An integer id names nothing in the resource folder or the archive.
    if (CResourceSource::GetResourceZip().IsEmpty()) {
      CSkinString path = CResourceSource::GetResourcePath();
      path += bitmap.value;
      ReadWholeFile(path, bytes);
    } else {
      ReadArchiveEntry(bitmap.value, bytes);
    }
  }
  if (bytes.Empty() && !bitmap.IsId()) ReadWholeFile(bitmap.value, bytes);
  if (bytes.Empty()) return nullptr;
  return LoadImageFromMemory(bytes.Data(), bytes.Size(), mask);
}

TImageInfo* CRenderEngine::LoadImageFromMemory(const void* data, size_t size, DWORD mask) {
  if (data == nullptr || size == 0 || size > kMaxEncodedBytes) return nullptr;
  const stbi_uc* encoded = static_cast<const stbi_uc*>(data);
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  // The header is checked before anything is decoded, so a picture claiming absurd
  // dimensions never gets a buffer.
  // Files the decoder would mishandle are refused before it reads anything of them.
  if (!IsSafeToDecode(encoded, size) ||
      !stbi_info_from_memory(encoded, length, &width, &height, &channels) ||
      !IsSaneImageSize(width, height)) {
    return nullptr;
  }
  void* bits = nullptr;
  CGdiObject<HBITMAP> dib(CreateDibSection32(nullptr, width, height, &bits));
  if (!dib) return nullptr;
  DWORD* target = static_cast<DWORD*>(bits);
  bool hasAlpha = false;
  // The common PNG goes straight into the section; everything else, and anything that
  // decoder does not take whole, through the general decoder.
  if (!DecodePlainPng(encoded, size, width, height, mask, target, &hasAlpha)) {
    int decodedWidth = 0, decodedHeight = 0;
    std::unique_ptr<stbi_uc, StbPixelsDeleter> pixels(stbi_load_from_memory(
        encoded, length, &decodedWidth, &decodedHeight, &channels, 4));
    if (!pixels || decodedWidth != width || decodedHeight != height) return nullptr;
    const stbi_uc* source = pixels.get();
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i, source += 4) {
      target[i] = SectionPixel(source[0], source[1], source[2], source[3], mask, hasAlpha);
    }
  }

  TImageInfo* image = new TImageInfo;
  image->bitmap = dib.Release();
  image->width = width;
  image->height = height;
  image->hasAlpha = hasAlpha;
  return image;
}

TImageInfo* CRenderEngine::LoadImageFromHICON(HICON hIcon) {
  if (hIcon == nullptr) return nullptr;
  CGdiplusSession gdiplus;
  if (!gdiplus.Started()) return nullptr;
  Gdiplus::GpBitmap* picture = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromHICON(hIcon, &picture) != Gdiplus::Ok ||
      picture == nullptr) {
    return nullptr;
  }
  HBITMAP hBitmap = nullptr;
  UINT width = 0, height = 0;
  const bool converted = Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(
                             picture, &hBitmap, 0xFF000000) == Gdiplus::Ok;
  Gdiplus::DllExports::GdipGetImageWidth(picture, &width);
  Gdiplus::DllExports::GdipGetImageHeight(picture, &height);
  Gdiplus::DllExports::GdipDisposeImage(picture);
  CGdiObject<HBITMAP> owned(hBitmap);
  if (!converted || !owned) return nullptr;

  TImageInfo* image = new TImageInfo;
  image->bitmap = owned.Release();
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->hasAlpha = false;
  return image;
}

void CRenderEngine::FreeImage(TImageInfo* image) {
  if (image == nullptr) return;
  if (image->bitmap != nullptr) ::DeleteObject(image->bitmap);
  delete image;
}

}  // namespace SkinUI
