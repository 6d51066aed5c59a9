#include "engine/activex/ActiveXCtrl.h"

#include <docobj.h>
#include <mshtmhst.h>
#include <servprov.h>

#include <new>
#include <utility>

#include "engine/activex/ActiveXEnum.h"
#include "engine/activex/ActiveXFrameWnd.h"
#include "engine/activex/ActiveXUI.h"
#include "engine/activex/ActiveXWnd.h"
#include "engine/window/PaintManagerUI.h"

using Microsoft::WRL::ComPtr;

namespace SkinUI {

namespace {

// What a browser object looks for on its client site to learn how to show its documents:
// the UI handlers when it makes a document, the command target for script errors, the
// service provider for its download manager, the dispatch interface for ambient properties.
bool IsDocumentHostService(REFIID riid) {
  return riid == IID_IDocHostUIHandler || riid == __uuidof(IDocHostUIHandler2) ||
         riid == __uuidof(IDocHostShowUI) || riid == IID_IOleCommandTarget ||
         riid == IID_IServiceProvider || riid == IID_IDispatch;
}

}  // namespace

CActiveXCtrl::CActiveXCtrl(CActiveXUI* pOwner)
    : refCount(1),
      owner(pOwner),
      hostWnd(nullptr),
      locked(false),
      focused(false),
      captured(false),
      uiActivated(false),
      inPlaceActive(false),
      windowless(true),
      accelerators(nullptr) {}

CActiveXCtrl::~CActiveXCtrl() {
  UnlockRunning();
  DestroyActiveXWnd();
  siteOfSite.Reset();
  viewObject.Reset();
  inPlaceObject.Reset();
  if (accelerators != nullptr) ::DestroyAcceleratorTable(accelerators);
}

// ---------------------------------------------------------------- IUnknown

STDMETHODIMP_(ULONG) CActiveXCtrl::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&refCount));
}

STDMETHODIMP_(ULONG) CActiveXCtrl::Release() {
  // The count is kept in a local because the member no longer exists once the object has deleted
  // itself.
  const LONG count = ::InterlockedDecrement(&refCount);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

STDMETHODIMP CActiveXCtrl::QueryInterface(REFIID riid, LPVOID* ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (riid == IID_IUnknown) {
    *ppvObject = static_cast<IOleInPlaceSiteWindowless*>(this);
  } else if (riid == IID_IOleClientSite) {
    *ppvObject = static_cast<IOleClientSite*>(this);
  } else if (riid == IID_IOleInPlaceSiteWindowless || riid == IID_IOleInPlaceSiteEx ||
             riid == IID_IOleInPlaceSite || riid == IID_IOleWindow) {
    *ppvObject = static_cast<IOleInPlaceSiteWindowless*>(this);
  } else if (riid == IID_IOleControlSite) {
    *ppvObject = static_cast<IOleControlSite*>(this);
  } else if (riid == IID_IObjectWithSite) {
    *ppvObject = static_cast<IObjectWithSite*>(this);
  } else if (riid == IID_IOleContainer || riid == IID_IParseDisplayName) {
    *ppvObject = static_cast<IOleContainer*>(this);
  } else if (IsDocumentHostService(riid)) {
    // Answered by the control when it is a document host (the web browser control), from
    // its own parts; nothing once the control has let go of the object.
    IUnknown* host =
        owner != nullptr ? static_cast<IUnknown*>(owner->GetInterface(L"IDocumentHost")) : nullptr;
    return host != nullptr ? host->QueryInterface(riid, ppvObject) : E_NOINTERFACE;
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// ---------------------------------------------------------------- IObjectWithSite

STDMETHODIMP CActiveXCtrl::SetSite(IUnknown* pUnkSite) {
  // The smart pointer takes a reference on the new site and drops the old one; passing null just
  // lets go.
  siteOfSite = pUnkSite;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetSite(REFIID riid, LPVOID* ppvSite) {
  if (ppvSite == nullptr) return E_POINTER;
  *ppvSite = nullptr;
  // Having no site is a failure here, not a success with a null result.
  if (siteOfSite == nullptr) return E_FAIL;
  return siteOfSite->QueryInterface(riid, ppvSite);
}

// ---------------------------------------------------------------- IOleClientSite

STDMETHODIMP CActiveXCtrl::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::GetMoniker(DWORD /*dwAssign*/, DWORD /*dwWhichMoniker*/,
                                      IMoniker** ppmk) {
  // The result is cleared even though nothing is offered, since a caller may look at it before the
  // return code.
  if (ppmk != nullptr) *ppmk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetContainer(IOleContainer** ppContainer) {
  if (ppContainer == nullptr) return E_POINTER;
  *ppContainer = nullptr;
  // An outer site set through SetSite is asked for its container first. With no outer site, or one
  // that has no container, this object answers as the container itself, so the starting error code
  // only serves to reach that fallback.
  HRESULT hr = E_NOTIMPL;
  if (siteOfSite != nullptr) {
    hr = siteOfSite->QueryInterface(IID_IOleContainer, reinterpret_cast<LPVOID*>(ppContainer));
  }
  if (FAILED(hr)) hr = QueryInterface(IID_IOleContainer, reinterpret_cast<LPVOID*>(ppContainer));
  return hr;
}

STDMETHODIMP CActiveXCtrl::ShowObject() {
  if (owner == nullptr) return E_UNEXPECTED;
  HWND host = owner->hostWindow;
  HDC hDC = ::GetDC(host);
  if (hDC == nullptr) return E_FAIL;
  if (viewObject != nullptr) {
    const RECT& rc = owner->GetPos();
    RECTL bounds = {rc.left, rc.top, rc.right, rc.bottom};
    // The local reference keeps the view alive if drawing makes the object or the control let go
    // of it.
    ComPtr<IViewObject> view = viewObject;
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hDC, &bounds, nullptr, nullptr, 0);
  }
  ::ReleaseDC(host, hDC);
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnShowWindow(BOOL /*fShow*/) { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---------------------------------------------------------------- IOleInPlaceSiteWindowless

STDMETHODIMP CActiveXCtrl::CanWindowlessActivate() { return S_OK; }

STDMETHODIMP CActiveXCtrl::GetCapture() {
  if (owner == nullptr) return E_UNEXPECTED;
  // Both answers are success codes, so a caller has to compare with S_OK; SUCCEEDED would be true
  // either way.
  return captured ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetCapture(BOOL fCapture) {
  if (owner == nullptr) return E_UNEXPECTED;
  // The flag is more than a record for GetCapture: while it is set, the control's MessageHandler
  // skips the hit test, so a drag that leaves the object still reaches it.
  captured = fCapture != FALSE;
  if (captured) {
    ::SetCapture(owner->hostWindow);
  } else {
    ::ReleaseCapture();
  }
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetFocus() {
  if (owner == nullptr) return E_UNEXPECTED;
  return focused ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetFocus(BOOL fFocus) {
  if (owner == nullptr) return E_UNEXPECTED;
  focused = fFocus != FALSE;
  // The qualified call runs the base class version directly, without virtual dispatch. Losing
  // focus only clears the flag; the control's own focus is not moved.
  if (focused) owner->CControlUI::SetFocus();
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetDC(LPCRECT /*pRect*/, DWORD grfFlags, HDC* phDC) {
  if (phDC == nullptr) return E_POINTER;
  *phDC = nullptr;
  if (owner == nullptr) return E_UNEXPECTED;
  *phDC = ::GetDC(owner->hostWindow);
  if (*phDC == nullptr) return E_FAIL;
  // The background is filled only on request, and only over the object's rectangle, because in
  // windowless mode the device context covers the whole paint window.
  if ((grfFlags & OLEDC_PAINTBKGND) != 0) {
    RECT rc = owner->ObjectRect();
    ::FillRect(*phDC, &rc, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
  }
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ReleaseDC(HDC hDC) {
  if (owner == nullptr) return E_UNEXPECTED;
  ::ReleaseDC(owner->hostWindow, hDC);
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::InvalidateRect(LPCRECT pRect, BOOL fErase) {
  if (owner == nullptr) return E_UNEXPECTED;
  // Windows takes a null handle here as a request to repaint all windows, so it is refused before
  // the call.
  if (owner->hostWindow == nullptr) return E_FAIL;
  return ::InvalidateRect(owner->hostWindow, pRect, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::InvalidateRgn(HRGN hRGN, BOOL fErase) {
  if (owner == nullptr) return E_UNEXPECTED;
  // The null handle is refused as in InvalidateRect.
  if (owner->hostWindow == nullptr) return E_FAIL;
  return ::InvalidateRgn(owner->hostWindow, hRGN, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::ScrollRect(INT /*dx*/, INT /*dy*/, LPCRECT /*pRectScroll*/,
                                      LPCRECT /*pRectClip*/) {
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::AdjustRect(LPRECT /*prc*/) { return S_OK; }

STDMETHODIMP CActiveXCtrl::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                              LRESULT* plResult) {
  // The result is written without a further test below, so it has to be checked before the message
  // is processed.
  if (plResult == nullptr) return E_POINTER;
  if (owner == nullptr) return E_UNEXPECTED;
  if (owner->hostWindow == nullptr) return E_FAIL;
  *plResult = ::DefWindowProcW(owner->hostWindow, msg, wParam, lParam);
  return S_OK;
}

// ---------------------------------------------------------------- in-place activation

STDMETHODIMP CActiveXCtrl::OnInPlaceActivateEx(BOOL* /*pfNoRedraw*/, DWORD dwFlags) {
  if (owner == nullptr || owner->hostedObject == nullptr) return E_UNEXPECTED;
  ComPtr<IOleObject> object = owner->hostedObject;
  // Once, however often the object activates: one unlock undoes it.
  if (runningLock == nullptr && SUCCEEDED(::OleLockRunning(object.Get(), TRUE, FALSE))) {
    runningLock = object;
  }

  CPaintManagerUI* manager = owner->GetManager();
  HRESULT hr = E_FAIL;
  if ((dwFlags & ACTIVATE_WINDOWLESS) != 0 && manager != nullptr) {
    windowless = true;
    ComPtr<IOleInPlaceObjectWindowless> windowlessObject;
    hr = object.As(&windowlessObject);
    if (SUCCEEDED(hr)) {
      inPlaceObject = windowlessObject;
      owner->hostWindow = manager->GetPaintWindow();
      // Registered once, however often the object activates.
      manager->RemoveMessageFilter(owner);
      manager->AddMessageFilter(owner);
    }
  }
  if (FAILED(hr)) {
    windowless = false;
    hr = CreateActiveXWnd();
    if (FAILED(hr)) return hr;
    ComPtr<IOleInPlaceObject> inPlace;
    hr = object.As(&inPlace);
    inPlaceObject = inPlace;
  }
  if (inPlaceObject != nullptr && owner != nullptr) {
    RECT rc = owner->ObjectRect();
    ComPtr<IOleInPlaceObject> inPlace = inPlaceObject;
    inPlace->SetObjectRects(&rc, &rc);
  }
  inPlaceActive = SUCCEEDED(hr);
  return hr;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivateEx(BOOL /*fNoRedraw*/) {
  inPlaceActive = false;
  inPlaceObject.Reset();
  UnlockRunning();
  DestroyActiveXWnd();
  return S_OK;
}

void CActiveXCtrl::UnlockRunning() {
  ComPtr<IUnknown> locked = std::move(runningLock);
  if (locked != nullptr) ::OleLockRunning(locked.Get(), FALSE, FALSE);
}

STDMETHODIMP CActiveXCtrl::RequestUIActivate() { return S_OK; }

STDMETHODIMP CActiveXCtrl::CanInPlaceActivate() { return S_OK; }

// The older entry point carries no flags, so zero is passed and the object ends up with a child
// window.
STDMETHODIMP CActiveXCtrl::OnInPlaceActivate() { return OnInPlaceActivateEx(nullptr, 0); }

STDMETHODIMP CActiveXCtrl::OnUIActivate() {
  uiActivated = true;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                            LPRECT lprcPosRect, LPRECT lprcClipRect,
                                            LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  if (ppFrame == nullptr || ppDoc == nullptr || lprcPosRect == nullptr || lprcClipRect == nullptr ||
      lpFrameInfo == nullptr) {
    return E_POINTER;
  }
  *ppFrame = nullptr;
  *ppDoc = nullptr;
  if (owner == nullptr) return E_UNEXPECTED;
  if (hostWnd != nullptr) {
    ::GetClientRect(hostWnd->GetHWND(), lprcPosRect);
  } else {
    // Without a window of its own the object draws in the paint window at the control.
    *lprcPosRect = owner->GetPos();
  }
  *lprcClipRect = *lprcPosRect;

  // Born with its first reference, which the caller takes over.
  *ppFrame = new (std::nothrow) CActiveXFrameWnd(owner);
  if (*ppFrame == nullptr) return E_OUTOFMEMORY;
  if (accelerators == nullptr) {
    ACCEL empty = {0, 0, 0};
    accelerators = ::CreateAcceleratorTableW(&empty, 1);
  }
  CPaintManagerUI* manager = owner->GetManager();
  lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
  lpFrameInfo->fMDIApp = FALSE;
  lpFrameInfo->hwndFrame = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  lpFrameInfo->haccel = accelerators;
  lpFrameInfo->cAccelEntries = 1;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::Scroll(SIZE /*scrollExtant*/) { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::OnUIDeactivate(BOOL /*fUndoable*/) {
  uiActivated = false;
  return S_OK;
}

// The older entry point shares the one teardown path; the argument has no effect there.
STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivate() { return OnInPlaceDeactivateEx(TRUE); }

STDMETHODIMP CActiveXCtrl::DiscardUndoState() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::DeactivateAndUndo() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::OnPosRectChange(LPCRECT /*lprcPosRect*/) { return E_NOTIMPL; }

// ---------------------------------------------------------------- IOleWindow

STDMETHODIMP CActiveXCtrl::GetWindow(HWND* phwnd) {
  if (phwnd == nullptr) return E_POINTER;
  *phwnd = nullptr;
  if (owner == nullptr) return E_UNEXPECTED;
  // An object may ask for its window before it has been activated, so the child window is made on
  // demand. In windowless mode the handle is already the paint window and nothing is created.
  if (owner->hostWindow == nullptr) CreateActiveXWnd();
  // The result of the creation is judged by the handle, and the owner is tested again because
  // window messages ran in between.
  if (owner == nullptr || owner->hostWindow == nullptr) return E_FAIL;
  *phwnd = owner->hostWindow;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ContextSensitiveHelp(BOOL /*fEnterMode*/) { return S_OK; }

// ---------------------------------------------------------------- IOleControlSite

STDMETHODIMP CActiveXCtrl::OnControlInfoChanged() { return S_OK; }

STDMETHODIMP CActiveXCtrl::LockInPlaceActive(BOOL /*fLock*/) { return S_OK; }

STDMETHODIMP CActiveXCtrl::GetExtendedControl(IDispatch** ppDisp) {
  if (ppDisp == nullptr) return E_POINTER;
  *ppDisp = nullptr;
  if (owner == nullptr || owner->hostedObject == nullptr) return E_UNEXPECTED;
  // The hosted object's own IDispatch is handed out, with a reference the caller must release; the
  // site adds no properties of its own.
  return owner->hostedObject->QueryInterface(IID_IDispatch, reinterpret_cast<LPVOID*>(ppDisp));
}

STDMETHODIMP CActiveXCtrl::TransformCoords(POINTL* /*pPtlHimetric*/, POINTF* /*pPtfContainer*/,
                                           DWORD /*dwFlags*/) {
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::TranslateAccelerator(MSG* /*pMsg*/, DWORD /*grfModifiers*/) {
  // S_FALSE tells the object that the site did not use the keystroke, so the object can go on with
  // it.
  return S_FALSE;
}

STDMETHODIMP CActiveXCtrl::OnFocus(BOOL fGotFocus) {
  // Only records what the object reports; unlike SetFocus it does not move the control's focus.
  focused = fGotFocus != FALSE;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ShowPropertyFrame() { return E_NOTIMPL; }

// ---------------------------------------------------------------- IOleContainer

STDMETHODIMP CActiveXCtrl::EnumObjects(DWORD /*grfFlags*/, IEnumUnknown** ppenum) {
  if (ppenum == nullptr) return E_POINTER;
  *ppenum = nullptr;
  if (owner == nullptr) return E_UNEXPECTED;
  *ppenum = new (std::nothrow) CActiveXEnum(owner->hostedObject.Get());
  return *ppenum != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CActiveXCtrl::LockContainer(BOOL fLock) {
  locked = fLock != FALSE;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ParseDisplayName(IBindCtx* /*pbc*/, LPOLESTR /*pszDisplayName*/,
                                            ULONG* /*pchEaten*/, IMoniker** ppmkOut) {
  if (ppmkOut != nullptr) *ppmkOut = nullptr;
  return E_NOTIMPL;
}

// ---------------------------------------------------------------- the host window

HRESULT CActiveXCtrl::CreateActiveXWnd() {
  // Makes repeated calls harmless: GetWindow may have created the window before activation asks
  // for it.
  if (hostWnd != nullptr) return S_OK;
  if (owner == nullptr) return E_UNEXPECTED;
  CPaintManagerUI* manager = owner->GetManager();
  HWND parent = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  // A child window needs a parent, so without a manager or its paint window there is nothing to
  // create.
  if (parent == nullptr) return E_FAIL;
  hostWnd = CActiveXWnd::Open(this, parent);
  if (hostWnd == nullptr) return E_OUTOFMEMORY;
  // From here on drawing, focus and invalidation requests go to the child window.
  owner->hostWindow = hostWnd->GetHWND();
  return S_OK;
}

void CActiveXCtrl::DestroyActiveXWnd() {
  CActiveXWnd* window = hostWnd;
  if (window == nullptr) return;
  // Cleared before the window is destroyed, so that a nested call returns at the test above and
  // OnActiveXWndGone finds no match.
  hostWnd = nullptr;
  // hostWindow may by now name another window, such as the manager's paint window, and must then
  // be left alone.
  if (owner != nullptr && owner->hostWindow == window->GetHWND()) {
    owner->hostWindow = nullptr;
  }
  // The handle is copied before Detach, so destroying the window does not depend on what Detach
  // leaves in the window object.
  HWND hWnd = window->GetHWND();
  window->Detach();
  // The window object deletes itself once the window is gone and its messages are done.
  if (hWnd != nullptr) ::DestroyWindow(hWnd);
}

void CActiveXCtrl::OnActiveXWndGone(CActiveXWnd* pWindow, HWND hWnd) {
  // A late report from a window that was already replaced or given up must not clear the current
  // one.
  if (hostWnd != pWindow) return;
  hostWnd = nullptr;
  if (owner != nullptr && owner->hostWindow == hWnd) owner->hostWindow = nullptr;
}

}  // namespace SkinUI
