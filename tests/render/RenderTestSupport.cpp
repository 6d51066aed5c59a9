/*
 * Gives drawing tests a bitmap they can inspect, input files built in memory and a tally of live
 * GDI handles. The canvas shares one block of pixels between GDI, which draws through the DC, and
 * the test code, which reads and writes the memory directly after a flush. Pictures are encoded to
 * PNG bytes here and then handed to the engine's own loader, so they pass through real decoding.
 * The tally works by swapping entries in the program's import table for wrappers that call the
 * real function and record the handle, so it covers only what is created after installation.
 */
#include "RenderTestSupport.h"

#include <zlib.h>

#include <set>

#include "engine/render/DibSection.h"
#include "engine/render/RenderEngine.h"

namespace rendertest {

// ---------------------------------------------------------------- canvas

CDibCanvas::CDibCanvas(int width, int height, DWORD fill)
    : m_dc(::CreateCompatibleDC(nullptr)),
      m_bitmap(nullptr),
      m_previous(nullptr),
      m_bits(nullptr),
      m_width(width),
      m_height(height) {
  void* bits = nullptr;
  m_bitmap = SkinUI::CreateDibSection32(m_dc, width, height, &bits);
  m_bits = static_cast<DWORD*>(bits);
  // The DC's initial bitmap is kept because the destructor has to select it back.
  m_previous = ::SelectObject(m_dc, m_bitmap);
  Fill(fill);
}

// The order matters: a bitmap should not be deleted while it is selected into a DC, so the old one
// goes back first and the DC goes last.
CDibCanvas::~CDibCanvas() {
  ::SelectObject(m_dc, m_previous);
  ::DeleteObject(m_bitmap);
  ::DeleteDC(m_dc);
}

// GDI may batch drawing calls, so the flush makes sure earlier drawing has reached the memory
// before it is read. Coordinates are not checked and must lie inside the canvas.
DWORD CDibCanvas::Pixel(int x, int y) const {
  ::GdiFlush();
  // Rows of 32-bit pixels need no padding, so the stride equals the width: on a canvas 40 wide,
  // (38, 20) is element 838.
  return m_bits[y * m_width + x];
}

void CDibCanvas::SetPixel(int x, int y, DWORD value) {
  ::GdiFlush();
  m_bits[y * m_width + x] = value;
}

void CDibCanvas::Fill(DWORD value) {
  const RECT all = {0, 0, m_width, m_height};
  FillRect(all, value);
}

// Writes memory directly, so a clip region set in the DC does not limit it. Right and bottom are
// exclusive, an empty rectangle writes nothing, and the rectangle must lie within the canvas
// because it is not clipped.
void CDibCanvas::FillRect(const RECT& rc, DWORD value) {
  ::GdiFlush();
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) m_bits[y * m_width + x] = value;
  }
}

::testing::AssertionResult CDibCanvas::AllPixels(const RECT& rc, DWORD value, DWORD mask) const {
  ::GdiFlush();
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      const DWORD pixel = m_bits[y * m_width + x];
      // Masking both sides lets a caller ignore bits such as alpha, for example with 0xFFFFFF. An
      // empty rectangle never gets here and counts as success.
      if ((pixel & mask) != (value & mask)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << std::hex << pixel << ", not " << value;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

RECT CDibCanvas::InkBounds(DWORD paper) const {
  ::GdiFlush();
  // Starts inside out, so the first differing pixel sets all four sides: a lone pixel at (5, 6)
  // gives {5, 6, 6, 7}, with right and bottom exclusive.
  RECT box = {m_width, m_height, 0, 0};
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      // XOR leaves only the differing bits, and the mask then drops alpha.
      if (((m_bits[y * m_width + x] ^ paper) & 0xFFFFFF) == 0) continue;
      if (x < box.left) box.left = x;
      if (y < box.top) box.top = y;
      if (x + 1 > box.right) box.right = x + 1;
      if (y + 1 > box.bottom) box.bottom = y + 1;
    }
  }
  // With no ink found, right is still 0 and the box is still inside out, so it is turned into the
  // plain empty rectangle.
  if (box.right <= box.left) box = RECT{0, 0, 0, 0};
  return box;
}

// ---------------------------------------------------------------- PNG files

namespace {

// Highest byte first, as PNG requires: 40 becomes 00 00 00 28.
void PutBigEndian(std::string& out, uLong value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type and the data; mixing these
// up makes the chunk invalid. The type must supply four characters.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uLong>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutBigEndian(
      out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

std::string Header(int width, int height) {
  std::string ihdr;
  PutBigEndian(ihdr, static_cast<uLong>(width));
  PutBigEndian(ihdr, static_cast<uLong>(height));
  ihdr += '\x08';  // 8 bits per channel
  ihdr += '\x06';  // RGBA
  // Compression, filter and interlace methods, all zero, which bring the IHDR data to its 13
  // bytes.
  ihdr += std::string(3, '\0');
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", ihdr);
  return png;
}

std::string Deflate(const std::string& raw) {
  // The worst-case size goes in as the buffer's capacity; compress replaces it with the real
  // length, to which the string is then cut.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(size);
  return packed;
}

}  // namespace

// Each row is one filter byte plus four bytes per pixel, so a 2 by 2 picture has 18 raw bytes. The
// vector must hold at least width times height pixels, since it is indexed unchecked.
std::string EncodePng(int width, int height, const std::vector<DWORD>& argb) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const DWORD p = argb[static_cast<size_t>(y) * width + x];
      // Reorders 0xAARRGGBB into the bytes R, G, B, A: 0x80FF0000 is stored as FF 00 00 80.
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
      raw += static_cast<char>(p >> 24);
    }
  }
  std::string png = Header(width, height);
  PutChunk(png, "IDAT", Deflate(raw));
  PutChunk(png, "IEND", "");
  return png;
}

std::string PngWithHeader(int width, int height) {
  std::string png = Header(width, height);
  // Five zero bytes are a filter byte and one RGBA pixel, which is complete data only for a 1 by 1
  // picture; a larger claimed size gets too little.
  PutChunk(png, "IDAT", Deflate(std::string(5, '\0')));
  PutChunk(png, "IEND", "");
  return png;
}

namespace {

// Lowest byte first, as ZIP requires: 0x04034b50 in four bytes is 50 4B 03 04, which begins with
// "PK".
void PutLittleEndian(std::string& out, uLong value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Builds the local entries and the central directory side by side in one pass, then appends the
// directory and its end record. No entries give a valid empty archive.
std::string MakeStoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string archive, directory;
  for (const auto& entry : entries) {
    const std::string& name = entry.first;
    const std::string& data = entry.second;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    // Taken before the local header is written, because the directory must point at that header's
    // first byte.
    const uLong offset = static_cast<uLong>(archive.size());
    PutLittleEndian(archive, 0x04034b50, 4);
    PutLittleEndian(archive, 20, 2);  // version needed
    PutLittleEndian(archive, 0, 2);   // flags
    PutLittleEndian(archive, 0, 2);   // stored
    PutLittleEndian(archive, 0, 4);   // time and date
    PutLittleEndian(archive, crc, 4);
    // The packed and unpacked sizes are equal for stored data, hence the same value twice.
    PutLittleEndian(archive, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(archive, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(archive, static_cast<uLong>(name.size()), 2);
    PutLittleEndian(archive, 0, 2);  // extra field
    archive += name + data;
    PutLittleEndian(directory, 0x02014b50, 4);
    PutLittleEndian(directory, 20, 2);  // version made by
    PutLittleEndian(directory, 20, 2);  // version needed
    PutLittleEndian(directory, 0, 2);
    PutLittleEndian(directory, 0, 2);
    PutLittleEndian(directory, 0, 4);
    PutLittleEndian(directory, crc, 4);
    PutLittleEndian(directory, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(directory, static_cast<uLong>(data.size()), 4);
    PutLittleEndian(directory, static_cast<uLong>(name.size()), 2);
    PutLittleEndian(directory, 0, 2);  // extra field
    PutLittleEndian(directory, 0, 2);  // comment
    PutLittleEndian(directory, 0, 2);  // disk
    PutLittleEndian(directory, 0, 2);  // internal attributes
    PutLittleEndian(directory, 0, 4);  // external attributes
    PutLittleEndian(directory, offset, 4);
    directory += name;
  }
  // Must be read before the directory is appended, while the archive's size still marks where the
  // directory starts.
  const uLong directoryOffset = static_cast<uLong>(archive.size());
  archive += directory;
  PutLittleEndian(archive, 0x06054b50, 4);
  PutLittleEndian(archive, 0, 2);
  PutLittleEndian(archive, 0, 2);
  PutLittleEndian(archive, static_cast<uLong>(entries.size()), 2);
  PutLittleEndian(archive, static_cast<uLong>(entries.size()), 2);
  PutLittleEndian(archive, static_cast<uLong>(directory.size()), 4);
  PutLittleEndian(archive, directoryOffset, 4);
  PutLittleEndian(archive, 0, 2);
  return archive;
}

SkinUI::TImageInfo* MakeImage(int width, int height, const std::vector<DWORD>& argb) {
  const std::string png = EncodePng(width, height, argb);
  return SkinUI::CRenderEngine::LoadImageFromMemory(png.data(), png.size());
}

// ---------------------------------------------------------------- GDI object counter

namespace {

std::set<HGDIOBJ>& LiveObjects() {
  static std::set<HGDIOBJ> live;
  return live;
}

template <typename H>
H Track(H handle) {
  // A null handle means creation failed, so there is nothing to count.
  if (handle != nullptr) LiveObjects().insert(reinterpret_cast<HGDIOBJ>(handle));
  return handle;
}

// Erasing an unknown handle does nothing, so deleting an object made before installation leaves
// the count alone.
void Untrack(HGDIOBJ handle) { LiveObjects().erase(handle); }

// One hook per creating or deleting function: the original entry point is kept and the
// result recorded.
#define COUNTED_CREATOR(ret, name, params, args) \
  decltype(&::name) original_##name = nullptr;   \
  ret WINAPI Counted_##name params { return Track(original_##name args); }

// Each use defines a pointer such as original_CreateCompatibleDC and a wrapper
// Counted_CreateCompatibleDC. Callers reach the wrapper through a patched slot, so its parameters
// and calling convention must match the real function exactly.
COUNTED_CREATOR(HDC, CreateCompatibleDC, (HDC dc), (dc))
COUNTED_CREATOR(HBITMAP, CreateCompatibleBitmap, (HDC dc, int w, int h), (dc, w, h))
COUNTED_CREATOR(HBITMAP, CreateDIBSection,
                (HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                 DWORD offset),
                (dc, info, usage, bits, section, offset))
COUNTED_CREATOR(HBITMAP, CreateBitmap, (int w, int h, UINT planes, UINT bpp, const void* bits),
                (w, h, planes, bpp, bits))
COUNTED_CREATOR(HPEN, CreatePen, (int style, int width, COLORREF color), (style, width, color))
COUNTED_CREATOR(HPEN, CreatePenIndirect, (const LOGPEN* pen), (pen))
COUNTED_CREATOR(HBRUSH, CreateSolidBrush, (COLORREF color), (color))
COUNTED_CREATOR(HRGN, CreateRectRgn, (int l, int t, int r, int b), (l, t, r, b))
COUNTED_CREATOR(HRGN, CreateRectRgnIndirect, (const RECT* rc), (rc))
COUNTED_CREATOR(HRGN, CreateRoundRectRgn, (int l, int t, int r, int b, int w, int h),
                (l, t, r, b, w, h))
COUNTED_CREATOR(HFONT, CreateFontIndirectW, (const LOGFONTW* font), (font))

decltype(&::DeleteObject) original_DeleteObject = nullptr;
BOOL WINAPI Counted_DeleteObject(HGDIOBJ object) {
  const BOOL deleted = original_DeleteObject(object);
  // A failed deletion leaves the object counted, as it still exists.
  if (deleted) Untrack(object);
  return deleted;
}

decltype(&::DeleteDC) original_DeleteDC = nullptr;
BOOL WINAPI Counted_DeleteDC(HDC dc) {
  const BOOL deleted = original_DeleteDC(dc);
  if (deleted) Untrack(dc);
  return deleted;
}

// Ties an imported name to its wrapper and to the address of the pointer that Install fills with
// the real function.
struct THook {
  const char* name;
  void* replacement;
  void** original;
};

#define HOOK(name)                                     \
  {                                                    \
#name, reinterpret_cast < void*>(&Counted_##name), \
        reinterpret_cast < void**>(&original_##name)   \
  }

// A creator missing from this table is not counted; a new one needs both its wrapper above and a
// line here.
const THook kHooks[] = {
    HOOK(CreateCompatibleDC),
    HOOK(CreateCompatibleBitmap),
    HOOK(CreateDIBSection),
    HOOK(CreateBitmap),
    HOOK(CreatePen),
    HOOK(CreatePenIndirect),
    HOOK(CreateSolidBrush),
    HOOK(CreateRectRgn),
    HOOK(CreateRectRgnIndirect),
    HOOK(CreateRoundRectRgn),
    HOOK(CreateFontIndirectW),
    HOOK(DeleteObject),
    HOOK(DeleteDC),
};

}  // namespace

void CGdiObjectCounter::Install() {
  // A second pass would save the wrappers themselves as the originals, and each would then call
  // itself without end.
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The handle of the running executable is its load address, to which the offsets in its headers
  // are added. Calls made by other DLLs use their own import tables and are not seen.
  BYTE* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (const IMAGE_IMPORT_DESCRIPTOR* module =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       module->Name != 0; ++module) {
    if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "gdi32.dll") != 0) continue;
    // The loader overwrites the FirstThunk entries with function addresses, so names are read from
    // the parallel OriginalFirstThunk table when there is one.
    const DWORD names =
        module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk : module->FirstThunk;
    const IMAGE_THUNK_DATA* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names);
    IMAGE_THUNK_DATA* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    // Both tables advance together, since the nth name belongs to the nth address slot.
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      // Imports by ordinal carry no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const char* function = reinterpret_cast<const char*>(
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData)->Name);
      for (const THook& hook : kHooks) {
        if (strcmp(function, hook.name) != 0) continue;
        // Import slots may sit in read-only memory, so the page is opened for the write and its
        // former protection put back afterwards.
        DWORD protection = 0;
        ::VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE,
                         &protection);
        *hook.original = reinterpret_cast<void*>(slot->u1.Function);
        // Replaced only after the original is saved, because the wrapper calls through that
        // pointer.
        slot->u1.Function = reinterpret_cast<ULONG_PTR>(hook.replacement);
        ::VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
      }
    }
  }
}

size_t CGdiObjectCounter::Live() { return LiveObjects().size(); }

}  // namespace rendertest
