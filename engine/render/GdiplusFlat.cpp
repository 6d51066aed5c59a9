// The GDI+ flat functions the engine uses, taken from the system's gdiplus.dll at run time
// instead of imported. GDI+ is not one of the libraries the system always loads from its
// own folder, so an import would let a gdiplus.dll planted beside the client be loaded in
// its place before the client's first line runs. The C++ wrappers of <gdiplus.h> call
// these definitions like any other; each resolves its entry point once.
//
// Without the library every function fails as GDI+ fails when it is not started: the
// status GenericError, no memory from GdipAlloc, nothing done by the others. Labels then
// draw no effect text and icons make no picture, as for any other GDI+ failure.
//
// A flat function used anywhere in the engine must be listed here; the link fails
// otherwise, since the import library is no longer linked.
#include <windows.h>
#include <gdiplus.h>

#include "engine/core/SystemLibrary.h"

namespace {

void* GdiplusEntry(const char* name) {
  static const HMODULE gdiplus = SkinUI::LoadSystemLibrary(L"gdiplus.dll");
  return gdiplus != nullptr ? reinterpret_cast<void*>(::GetProcAddress(gdiplus, name)) : nullptr;
}

// The entry point of `name`, with the calling convention of the declaration it stands for.
template <typename Function>
Function Entry(const char* name) {
  return reinterpret_cast<Function>(GdiplusEntry(name));
}

}  // namespace

// One definition per function: the declaration's parameters (typed and named), the names
// alone, and what it answers when GDI+ is missing.
#define SKINUI_GDIPLUS_STATUS(name, parameters, arguments)                          \
  extern "C" GpStatus WINGDIPAPI name parameters {                                  \
    typedef GpStatus(WINGDIPAPI * Proc) parameters;                                 \
    static const Proc proc = Entry<Proc>(#name);                                    \
    return proc != nullptr ? proc arguments : GenericError;                         \
  }

namespace Gdiplus {

extern "C" GpStatus WINGDIPAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                              GdiplusStartupOutput* output) {
  typedef GpStatus(WINGDIPAPI * Proc)(ULONG_PTR*, const GdiplusStartupInput*,
                                      GdiplusStartupOutput*);
  static const Proc proc = Entry<Proc>("GdiplusStartup");
  return proc != nullptr ? proc(token, input, output) : GenericError;
}

extern "C" VOID WINGDIPAPI GdiplusShutdown(ULONG_PTR token) {
  typedef VOID(WINGDIPAPI * Proc)(ULONG_PTR);
  static const Proc proc = Entry<Proc>("GdiplusShutdown");
  if (proc != nullptr) proc(token);
}

namespace DllExports {

extern "C" VOID* WINGDIPAPI GdipAlloc(size_t size) {
  typedef VOID*(WINGDIPAPI * Proc)(size_t);
  static const Proc proc = Entry<Proc>("GdipAlloc");
  return proc != nullptr ? proc(size) : nullptr;
}

extern "C" VOID WINGDIPAPI GdipFree(VOID* memory) {
  typedef VOID(WINGDIPAPI * Proc)(VOID*);
  static const Proc proc = Entry<Proc>("GdipFree");
  if (proc != nullptr) proc(memory);
}

SKINUI_GDIPLUS_STATUS(GdipCloneBrush, (GpBrush * brush, GpBrush** clone), (brush, clone))
SKINUI_GDIPLUS_STATUS(GdipCreateBitmapFromHICON, (HICON icon, GpBitmap** bitmap), (icon, bitmap))
SKINUI_GDIPLUS_STATUS(GdipCreateFontFromDC, (HDC dc, GpFont** font), (dc, font))
SKINUI_GDIPLUS_STATUS(GdipCreateFontFromLogfontA, (HDC dc, const LOGFONTA* logfont, GpFont** font),
                      (dc, logfont, font))
SKINUI_GDIPLUS_STATUS(GdipCreateFromHDC, (HDC dc, GpGraphics** graphics), (dc, graphics))
SKINUI_GDIPLUS_STATUS(GdipCreateHBITMAPFromBitmap,
                      (GpBitmap * bitmap, HBITMAP* hbitmap, ARGB background),
                      (bitmap, hbitmap, background))
SKINUI_GDIPLUS_STATUS(GdipCreateLineBrush,
                      (const GpPointF* from, const GpPointF* to, ARGB first, ARGB second,
                       GpWrapMode wrap, GpLineGradient** brush),
                      (from, to, first, second, wrap, brush))
SKINUI_GDIPLUS_STATUS(GdipCreateStringFormat, (INT attributes, LANGID language, GpStringFormat** format),
                      (attributes, language, format))
SKINUI_GDIPLUS_STATUS(GdipDeleteBrush, (GpBrush * brush), (brush))
SKINUI_GDIPLUS_STATUS(GdipDeleteFont, (GpFont * font), (font))
SKINUI_GDIPLUS_STATUS(GdipDeleteGraphics, (GpGraphics * graphics), (graphics))
SKINUI_GDIPLUS_STATUS(GdipDeleteStringFormat, (GpStringFormat * format), (format))
SKINUI_GDIPLUS_STATUS(GdipDisposeImage, (GpImage * image), (image))
SKINUI_GDIPLUS_STATUS(GdipDrawString,
                      (GpGraphics * graphics, const WCHAR* text, INT length, const GpFont* font,
                       const RectF* layout, const GpStringFormat* format, const GpBrush* brush),
                      (graphics, text, length, font, layout, format, brush))
SKINUI_GDIPLUS_STATUS(GdipGetImageHeight, (GpImage * image, UINT* height), (image, height))
SKINUI_GDIPLUS_STATUS(GdipGetImageWidth, (GpImage * image, UINT* width), (image, width))
SKINUI_GDIPLUS_STATUS(GdipSetStringFormatAlign, (GpStringFormat * format, StringAlignment align),
                      (format, align))
SKINUI_GDIPLUS_STATUS(GdipSetStringFormatLineAlign,
                      (GpStringFormat * format, StringAlignment align), (format, align))
SKINUI_GDIPLUS_STATUS(GdipSetTextRenderingHint, (GpGraphics * graphics, TextRenderingHint hint),
                      (graphics, hint))

}  // namespace DllExports

}  // namespace Gdiplus
