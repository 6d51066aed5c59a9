// Writes pictures as PNG files: 8-bit RGB, each row filtered by its left neighbour (which
// suits the flat areas of a window), deflated with zlib.
#pragma once

#include <windows.h>

#include <string>

// `pixels` holds `height` rows of `width` pixels, top row first, `stride` pixels apart, each
// 0x??RRGGBB as a 32-bit DIB section holds it (the top byte is not written). The file's
// bytes go to `png`; false (and `png` empty) for a picture without pixels, one too large
// for the format, or when memory runs out.
bool EncodePng(int width, int height, const DWORD* pixels, int stride, std::string& png);
