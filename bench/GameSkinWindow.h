// For the benchmarks: a real window that shows the game window's skin through a paint
// manager, the way the game window does, without the client around it. The skin comes from
// the archive the benchmark carries as its resource ZIPRES/101. The web browser control of
// the skin stays empty (COM is not started here): its page is drawn by the browser's own
// window, not by the paint manager.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/core/ResourceBytes.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/window/PaintManagerUI.h"

namespace bench {

class GameSkinWindow {
 public:
  GameSkinWindow(int width, int height) {
    static bool prepared = false;
    if (!prepared) {
      prepared = true;
      SkinUI::CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
      BYTE* bytes = nullptr;
      DWORD size = 0;
      if (SkinUI::LoadResourceBytes(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101),
                                    L"ZIPRES", bytes, size)) {
        archive().assign(bytes, bytes + size);
        SkinUI::CPaintManagerUI::SetResourceZip(archive().data(),
                                                static_cast<unsigned>(archive().size()));
      }
      WNDCLASSW wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = L"BenchGameSkin";
      wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
      ::RegisterClassW(&wc);
    }
    hwnd = ::CreateWindowExW(0, L"BenchGameSkin", L"game skin", WS_POPUP | WS_VISIBLE, 0, 0,
                             width, height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    manager.Init(hwnd);
    SkinUI::CDialogBuilder builder;
    root = builder.Create(SkinUI::STRINGorID(L"playGameWindow.xml"), nullptr, nullptr, &manager);
    manager.AttachDialog(root);
    // The skin's Window size has resized the window; the game window runs maximised.
    ::SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    Repaint();
  }
  ~GameSkinWindow() { ::DestroyWindow(hwnd); }
  GameSkinWindow(const GameSkinWindow&) = delete;
  GameSkinWindow& operator=(const GameSkinWindow&) = delete;

  bool Ok() const { return hwnd != nullptr && root != nullptr; }

  SIZE ClientSize() const {
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
  }

  // The whole window, painted now.
  void Repaint() {
    ::InvalidateRect(hwnd, nullptr, FALSE);
    ::UpdateWindow(hwnd);
  }
  // Paints whatever is invalid now.
  void Update() { ::UpdateWindow(hwnd); }
  void MouseAt(POINT pt) { ::SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y)); }
  void Resize(int width, int height) {
    ::SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    ::UpdateWindow(hwnd);
  }
  // The platform's own repaint cycle: `rect` invalidated and WM_PAINT answered by `paint`
  // (given the paint context and the rectangle to paint) between BeginPaint and EndPaint,
  // instead of by the paint manager.
  void PlatformPaintCycle(const RECT& rect, std::function<void(HDC, const RECT&)> paint) {
    platformPaint = std::move(paint);
    ::InvalidateRect(hwnd, &rect, FALSE);
    ::UpdateWindow(hwnd);
    platformPaint = nullptr;
  }
  RECT PositionOf(const wchar_t* name) {
    SkinUI::CControlUI* control = manager.FindControl(name);
    return control != nullptr ? control->GetPos() : RECT{0, 0, 0, 0};
  }

  HWND hwnd = nullptr;
  SkinUI::CPaintManagerUI manager;
  SkinUI::CControlUI* root = nullptr;
  std::function<void(HDC, const RECT&)> platformPaint;

 private:
  static std::vector<BYTE>& archive() {
    static std::vector<BYTE> bytes;
    return bytes;
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<GameSkinWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && self != nullptr && self->platformPaint) {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(window, &ps);
      self->platformPaint(dc, ps.rcPaint);
      ::EndPaint(window, &ps);
      return 0;
    }
    LRESULT result = 0;
    if (self != nullptr && self->manager.GetPaintWindow() == window &&
        self->manager.MessageHandler(message, wParam, lParam, result)) {
      return result;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
};

}  // namespace bench
