// What the start-up floor shows: one layered 1250 x 750 window (the login window's size)
// with per-pixel alpha, made visible by one UpdateLayeredWindow of an opaque picture. The
// least a program needs to show what the client's login window shows.
#pragma once

#include <windows.h>

namespace bench {

class BareLayeredWindow {
 public:
  static const int kWidth = 1250;
  static const int kHeight = 750;

  // Shows `picture` (kWidth x kHeight premultiplied pixels, rows top to bottom) when given,
  // else an opaque colour.
  explicit BareLayeredWindow(HINSTANCE instance, const DWORD* picture = nullptr) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"BareLayeredWindow";
    ::RegisterClassW(&wc);
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    window = ::CreateWindowExW(WS_EX_LAYERED, wc.lpszClassName, L"bare", WS_POPUP, left, top,
                               kWidth, kHeight, nullptr, nullptr, instance, nullptr);
    ::ShowWindow(window, SW_SHOWNORMAL);

    screen = ::GetDC(nullptr);
    memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous = ::SelectObject(memory, bitmap);
    DWORD* pixels = static_cast<DWORD*>(bits);
    if (picture != nullptr) {
      for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = picture[i];
    } else {
      for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFF203050;  // opaque, premultiplied
    }
    POINT destination = {left, top};
    SIZE size = {kWidth, kHeight};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(window, screen, &destination, &size, memory, &source, 0, &blend,
                          ULW_ALPHA);
  }
  // The picture is let go of only here, after whatever the program measures once it shows.
  ~BareLayeredWindow() {
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (::IsWindow(window)) ::DestroyWindow(window);
  }
  BareLayeredWindow(const BareLayeredWindow&) = delete;
  BareLayeredWindow& operator=(const BareLayeredWindow&) = delete;

  HWND window = nullptr;

 private:
  HDC screen = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
};

}  // namespace bench
