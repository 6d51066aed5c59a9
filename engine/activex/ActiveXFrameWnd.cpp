/*
 * Gives a hosted object a frame that accepts menu, status and border calls without acting on them.
 * What it really answers is the frame window's handle, read once from the owner's manager at
 * construction, and the active object it is told to hold. Its life is governed by its reference
 * count alone, starting with the one reference its creator passes on.
 */
#include "engine/activex/ActiveXFrameWnd.h"

#include "engine/activex/ActiveXUI.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

// The owner is used only here and not stored; without an owner or a manager the handle stays null.
CActiveXFrameWnd::CActiveXFrameWnd(CActiveXUI* pOwner)
    : frameWindow(pOwner != nullptr && pOwner->GetManager() != nullptr
                      ? pOwner->GetManager()->GetPaintWindow()
                      : nullptr) {}

STDMETHODIMP_(ULONG) CActiveXFrameWnd::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CActiveXFrameWnd::Release() {
  const LONG count = ::InterlockedDecrement(&refCount);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

STDMETHODIMP CActiveXFrameWnd::QueryInterface(REFIID riid, LPVOID* ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (riid != IID_IUnknown && riid != IID_IOleWindow && riid != IID_IOleInPlaceUIWindow &&
      riid != IID_IOleInPlaceFrame) {
    return E_NOINTERFACE;
  }
  *ppvObject = static_cast<IOleInPlaceFrame*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP CActiveXFrameWnd::InsertMenus(HMENU /*hmenuShared*/,
                                           LPOLEMENUGROUPWIDTHS /*lpMenuWidths*/) {
  return S_OK;
}

STDMETHODIMP CActiveXFrameWnd::SetMenu(HMENU /*hmenuShared*/, HOLEMENU /*holemenu*/,
                                       HWND /*hwndActiveObject*/) {
  return S_OK;
}

STDMETHODIMP CActiveXFrameWnd::RemoveMenus(HMENU /*hmenuShared*/) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::SetStatusText(LPCOLESTR /*pszStatusText*/) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::EnableModeless(BOOL /*fEnable*/) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::TranslateAccelerator(LPMSG /*lpMsg*/, WORD /*wID*/) {
  // S_FALSE reports the keystroke as not used by the frame.
  return S_FALSE;
}

STDMETHODIMP CActiveXFrameWnd::GetWindow(HWND* phwnd) {
  if (phwnd == nullptr) return E_POINTER;
  *phwnd = frameWindow;
  // The null handle is still written, but the return code tells the caller there is no window.
  return frameWindow != nullptr ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP CActiveXFrameWnd::ContextSensitiveHelp(BOOL /*fEnterMode*/) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::GetBorder(LPRECT /*lprectBorder*/) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::RequestBorderSpace(LPCBORDERWIDTHS /*pborderwidths*/) {
  // Refuses toolbar space, so the object has to manage without it.
  return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP CActiveXFrameWnd::SetBorderSpace(LPCBORDERWIDTHS /*pborderwidths*/) { return S_OK; }

STDMETHODIMP CActiveXFrameWnd::SetActiveObject(IOleInPlaceActiveObject* pActiveObject,
                                               LPCOLESTR /*pszObjName*/) {
  // Takes a reference and drops the previous one; null releases the active object.
  activeObject = pActiveObject;
  return S_OK;
}

}  // namespace SkinUI
