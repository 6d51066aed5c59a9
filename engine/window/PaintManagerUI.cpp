// The paint manager's life cycle and attachment, its filter and accelerator registrations, the
// pre-translation of messages and the application's message loop. Painting, input, timers and
// notifications live in further PaintManager*.cpp files; the process-wide resource settings
// in PaintManagerResources.cpp.
#include "engine/window/PaintManagerUI.h"

#include <algorithm>

#include "engine/core/UIEvents.h"
#include "engine/window/PaintManagerLists.h"

namespace SkinUI {

CStdPtrArray CPaintManagerUI::m_aPreMessages;

namespace {

// Appends a registration; a null interface is refused, as nothing could be called on it.
bool AddEntry(CStdPtrArray& list, LPVOID entry) { return entry != NULL && list.Add(entry); }

// True when `candidate` is the window itself or one of its ancestors (parents, and the owner
// of a top-level popup, as GetParent answers them).
bool IsWindowOrAncestor(HWND candidate, HWND window) {
  if (candidate == window) return true;
  for (HWND ancestor = ::GetParent(window); ancestor != NULL; ancestor = ::GetParent(ancestor)) {
    if (ancestor == candidate) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- construction

CPaintManagerUI::CPaintManagerUI()
    : paintWindow(NULL), paintDC(NULL), parentResource(NULL) {
  PrepareProcessForPainting();
}

CPaintManagerUI::~CPaintManagerUI() {
  // What the manager owns goes first (the control tree, fonts, pictures, timers, the
  // tooltip, off-screen surfaces), then the window's device context, and last the manager
  // leaves the list of attached managers.
  ReleaseControls();
  if (defaultFontInfo.font != NULL) ::DeleteObject(defaultFontInfo.font);
  defaultFontInfo.font = NULL;
  RemoveAllFonts();
  RemoveAllImages();
  RemoveAllDefaultAttributeList();
  RemoveAllOptionGroups();
  offscreenDC.Reset();
  backgroundDC.Reset();
  offscreenBitmap.Reset();
  backgroundBitmap.Reset();
  if (paintDC != NULL) ::ReleaseDC(paintWindow, paintDC);
  paintDC = NULL;
  RemoveFirstEntry(m_aPreMessages, this);
}

// ---------------------------------------------------------------- attachment

void CPaintManagerUI::Init(HWND hWnd) {
  if (hWnd == NULL) return;  // GetDC(NULL) would hand out the screen's context
  // Attached once per frame; a second Init moves the manager to the new window instead of
  // leaking the first context and listing the manager twice.
  if (paintDC != NULL) ::ReleaseDC(paintWindow, paintDC);
  paintWindow = hWnd;
  paintDC = ::GetDC(hWnd);
  if (m_aPreMessages.Find(this) < 0) m_aPreMessages.Add(this);
}

HWND CPaintManagerUI::GetPaintWindow() const { return paintWindow; }

// ---------------------------------------------------------------- filters and accelerators

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
  return AddEntry(preMessageFilters, pFilter);
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
  return RemoveFirstEntry(preMessageFilters, pFilter);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
  return AddEntry(messageFilters, pFilter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
  return RemoveFirstEntry(messageFilters, pFilter);
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
  return AddEntry(translateAccelerators, pTranslateAccelerator);
}

bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
  return RemoveFirstEntry(translateAccelerators, pTranslateAccelerator);
}

bool CPaintManagerUI::TranslateAcceleratorW(LPMSG pMsg) {
  // The size is read on every round: a translator may unregister itself while it runs.
  for (int i = 0; i < translateAccelerators.GetSize(); ++i) {
    ITranslateAccelerator* translator =
        static_cast<ITranslateAccelerator*>(translateAccelerators[i]);
    if (translator->TranslateAcceleratorW(pMsg) == S_OK) return true;
  }
  return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& /*lRes*/) {
  for (int i = 0; i < preMessageFilters.GetSize(); ++i) {
    IMessageFilterUI* filter = static_cast<IMessageFilterUI*>(preMessageFilters[i]);
    bool handled = false;
    filter->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) return true;  // the filter's answer is not kept
  }
  // The keyboard steps that act on the control tree follow the filters: Tab moves the focus
  // (WM_KEYDOWN), Alt plus a shortcut letter activates a control (WM_SYSCHAR) and the
  // focused control hears of system keys (WM_SYSKEYDOWN).
  return PreHandleKeys(uMsg, wParam, lParam);
}

// ---------------------------------------------------------------- message loop

void CPaintManagerUI::MessageLoop() {
  MSG msg = {};
  while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
    if (CPaintManagerUI::TranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    try {
      ::DispatchMessageW(&msg);
    } catch (...) {
      // A handler that throws loses its message, not the application.
    }
  }
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
  if (pMsg == NULL || pMsg->hwnd == NULL) return false;  // thread messages concern no frame
  LRESULT lRes = 0;
  const LONG_PTR style = ::GetWindowLongPtrW(pMsg->hwnd, GWL_STYLE);
  if ((style & WS_CHILD) != 0) {
    // A native child window (such as an embedded browser's): every frame that contains it
    // sees the message once, innermost (last attached) first, but only an accelerator
    // translator can keep it from being dispatched.
    for (int i = m_aPreMessages.GetSize() - 1; i >= 0; --i) {
      CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
      if (!IsWindowOrAncestor(manager->GetPaintWindow(), pMsg->hwnd)) continue;
      if (manager->TranslateAcceleratorW(pMsg)) return true;
      if (m_aPreMessages.Find(manager) >= 0) {
        manager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
      }
      // Handlers may destroy frames and with them managers, this one included: the walk
      // goes on below wherever this manager stands now, so that none is offered the message
      // twice.
      const int now = m_aPreMessages.Find(manager);
      i = now >= 0 ? now : std::min(i, m_aPreMessages.GetSize());
    }
    return false;
  }
  for (int i = 0; i < m_aPreMessages.GetSize(); ++i) {
    CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
    if (manager->GetPaintWindow() != pMsg->hwnd) continue;
    if (manager->TranslateAcceleratorW(pMsg)) return true;
    return manager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
  }
  return false;
}

}  // namespace SkinUI
