#include "engine/activex/ActiveXCtrl.h"

#include "engine/activex/ActiveXEnum.h"
#include "engine/activex/ActiveXFrameWnd.h"
#include "engine/activex/ActiveXUI.h"
#include "engine/activex/ActiveXWnd.h"
#include "engine/window/PaintManagerUI.h"

using Microsoft::WRL::ComPtr;

namespace SkinUI {

CActiveXCtrl::CActiveXCtrl(CActiveXUI* pOwner)
    : m_dwRef(1),
      m_pOwner(pOwner),
      m_pWindow(nullptr),
      m_bLocked(false),
      m_bFocused(false),
      m_bCaptured(false),
      m_bUIActivated(false),
      m_bInPlaceActive(false),
      m_bWindowless(true),
      m_bLockedRunning(false),
      m_hAccel(nullptr) {}

CActiveXCtrl::~CActiveXCtrl() {
  DestroyActiveXWnd();
  m_pUnkSite.Reset();
  m_pViewObject.Reset();
  m_pInPlaceObject.Reset();
  if (m_hAccel != nullptr) ::DestroyAcceleratorTable(m_hAccel);
}

// ---------------------------------------------------------------- IUnknown

STDMETHODIMP_(ULONG) CActiveXCtrl::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&m_dwRef));
}

STDMETHODIMP_(ULONG) CActiveXCtrl::Release() {
  const LONG count = ::InterlockedDecrement(&m_dwRef);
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
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// ---------------------------------------------------------------- IObjectWithSite

STDMETHODIMP CActiveXCtrl::SetSite(IUnknown* pUnkSite) {
  m_pUnkSite = pUnkSite;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetSite(REFIID riid, LPVOID* ppvSite) {
  if (ppvSite == nullptr) return E_POINTER;
  *ppvSite = nullptr;
  if (m_pUnkSite == nullptr) return E_FAIL;
  return m_pUnkSite->QueryInterface(riid, ppvSite);
}

// ---------------------------------------------------------------- IOleClientSite

STDMETHODIMP CActiveXCtrl::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::GetMoniker(DWORD /*dwAssign*/, DWORD /*dwWhichMoniker*/,
                                      IMoniker** ppmk) {
  if (ppmk != nullptr) *ppmk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CActiveXCtrl::GetContainer(IOleContainer** ppContainer) {
  if (ppContainer == nullptr) return E_POINTER;
  *ppContainer = nullptr;
  HRESULT hr = E_NOTIMPL;
  if (m_pUnkSite != nullptr) {
    hr = m_pUnkSite->QueryInterface(IID_IOleContainer, reinterpret_cast<LPVOID*>(ppContainer));
  }
  if (FAILED(hr)) hr = QueryInterface(IID_IOleContainer, reinterpret_cast<LPVOID*>(ppContainer));
  return hr;
}

STDMETHODIMP CActiveXCtrl::ShowObject() {
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  HWND host = m_pOwner->m_hwndHost;
  HDC hDC = ::GetDC(host);
  if (hDC == nullptr) return E_FAIL;
  if (m_pViewObject != nullptr) {
    const RECT& rc = m_pOwner->GetPos();
    RECTL bounds = {rc.left, rc.top, rc.right, rc.bottom};
    ComPtr<IViewObject> view = m_pViewObject;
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
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  return m_bCaptured ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetCapture(BOOL fCapture) {
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  m_bCaptured = fCapture != FALSE;
  if (m_bCaptured) {
    ::SetCapture(m_pOwner->m_hwndHost);
  } else {
    ::ReleaseCapture();
  }
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetFocus() {
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  return m_bFocused ? S_OK : S_FALSE;
}

STDMETHODIMP CActiveXCtrl::SetFocus(BOOL fFocus) {
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  m_bFocused = fFocus != FALSE;
  if (m_bFocused) m_pOwner->CControlUI::SetFocus();
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::GetDC(LPCRECT /*pRect*/, DWORD grfFlags, HDC* phDC) {
  if (phDC == nullptr) return E_POINTER;
  *phDC = nullptr;
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  *phDC = ::GetDC(m_pOwner->m_hwndHost);
  if (*phDC == nullptr) return E_FAIL;
  if ((grfFlags & OLEDC_PAINTBKGND) != 0) {
    RECT rc = m_pOwner->ObjectRect();
    ::FillRect(*phDC, &rc, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
  }
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ReleaseDC(HDC hDC) {
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  ::ReleaseDC(m_pOwner->m_hwndHost, hDC);
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::InvalidateRect(LPCRECT pRect, BOOL fErase) {
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  if (m_pOwner->m_hwndHost == nullptr) return E_FAIL;
  return ::InvalidateRect(m_pOwner->m_hwndHost, pRect, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::InvalidateRgn(HRGN hRGN, BOOL fErase) {
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  if (m_pOwner->m_hwndHost == nullptr) return E_FAIL;
  return ::InvalidateRgn(m_pOwner->m_hwndHost, hRGN, fErase) ? S_OK : E_FAIL;
}

STDMETHODIMP CActiveXCtrl::ScrollRect(INT /*dx*/, INT /*dy*/, LPCRECT /*pRectScroll*/,
                                      LPCRECT /*pRectClip*/) {
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::AdjustRect(LPRECT /*prc*/) { return S_OK; }

STDMETHODIMP CActiveXCtrl::OnDefWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                              LRESULT* plResult) {
  if (plResult == nullptr) return E_POINTER;
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  if (m_pOwner->m_hwndHost == nullptr) return E_FAIL;
  *plResult = ::DefWindowProcW(m_pOwner->m_hwndHost, msg, wParam, lParam);
  return S_OK;
}

// ---------------------------------------------------------------- in-place activation

STDMETHODIMP CActiveXCtrl::OnInPlaceActivateEx(BOOL* /*pfNoRedraw*/, DWORD dwFlags) {
  if (m_pOwner == nullptr || m_pOwner->m_pUnk == nullptr) return E_UNEXPECTED;
  ComPtr<IOleObject> object = m_pOwner->m_pUnk;
  if (SUCCEEDED(::OleLockRunning(object.Get(), TRUE, FALSE))) m_bLockedRunning = true;

  CPaintManagerUI* manager = m_pOwner->GetManager();
  HRESULT hr = E_FAIL;
  if ((dwFlags & ACTIVATE_WINDOWLESS) != 0 && manager != nullptr) {
    m_bWindowless = true;
    ComPtr<IOleInPlaceObjectWindowless> windowless;
    hr = object.As(&windowless);
    if (SUCCEEDED(hr)) {
      m_pInPlaceObject = windowless;
      m_pOwner->m_hwndHost = manager->GetPaintWindow();
      // Registered once, however often the object activates.
      manager->RemoveMessageFilter(m_pOwner);
      manager->AddMessageFilter(m_pOwner);
    }
  }
  if (FAILED(hr)) {
    m_bWindowless = false;
    hr = CreateActiveXWnd();
    if (FAILED(hr)) return hr;
    ComPtr<IOleInPlaceObject> inPlace;
    hr = object.As(&inPlace);
    m_pInPlaceObject = inPlace;
  }
  if (m_pInPlaceObject != nullptr && m_pOwner != nullptr) {
    RECT rc = m_pOwner->ObjectRect();
    ComPtr<IOleInPlaceObject> inPlace = m_pInPlaceObject;
    inPlace->SetObjectRects(&rc, &rc);
  }
  m_bInPlaceActive = SUCCEEDED(hr);
  return hr;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivateEx(BOOL /*fNoRedraw*/) {
  m_bInPlaceActive = false;
  m_pInPlaceObject.Reset();
  if (m_bLockedRunning && m_pOwner != nullptr && m_pOwner->m_pUnk != nullptr) {
    ::OleLockRunning(m_pOwner->m_pUnk.Get(), FALSE, FALSE);
  }
  m_bLockedRunning = false;
  DestroyActiveXWnd();
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::RequestUIActivate() { return S_OK; }

STDMETHODIMP CActiveXCtrl::CanInPlaceActivate() { return S_OK; }

STDMETHODIMP CActiveXCtrl::OnInPlaceActivate() { return OnInPlaceActivateEx(nullptr, 0); }

STDMETHODIMP CActiveXCtrl::OnUIActivate() {
  m_bUIActivated = true;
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
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  if (m_pWindow != nullptr) {
    ::GetClientRect(m_pWindow->GetHWND(), lprcPosRect);
  } else {
    // Without a window of its own the object draws in the paint window at the control.
    *lprcPosRect = m_pOwner->GetPos();
  }
  *lprcClipRect = *lprcPosRect;

  *ppFrame = new CActiveXFrameWnd(m_pOwner);
  if (m_hAccel == nullptr) {
    ACCEL empty = {0, 0, 0};
    m_hAccel = ::CreateAcceleratorTableW(&empty, 1);
  }
  CPaintManagerUI* manager = m_pOwner->GetManager();
  lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
  lpFrameInfo->fMDIApp = FALSE;
  lpFrameInfo->hwndFrame = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  lpFrameInfo->haccel = m_hAccel;
  lpFrameInfo->cAccelEntries = 1;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::Scroll(SIZE /*scrollExtant*/) { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::OnUIDeactivate(BOOL /*fUndoable*/) {
  m_bUIActivated = false;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::OnInPlaceDeactivate() { return OnInPlaceDeactivateEx(TRUE); }

STDMETHODIMP CActiveXCtrl::DiscardUndoState() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::DeactivateAndUndo() { return E_NOTIMPL; }

STDMETHODIMP CActiveXCtrl::OnPosRectChange(LPCRECT /*lprcPosRect*/) { return E_NOTIMPL; }

// ---------------------------------------------------------------- IOleWindow

STDMETHODIMP CActiveXCtrl::GetWindow(HWND* phwnd) {
  if (phwnd == nullptr) return E_POINTER;
  *phwnd = nullptr;
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  if (m_pOwner->m_hwndHost == nullptr) CreateActiveXWnd();
  if (m_pOwner == nullptr || m_pOwner->m_hwndHost == nullptr) return E_FAIL;
  *phwnd = m_pOwner->m_hwndHost;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ContextSensitiveHelp(BOOL /*fEnterMode*/) { return S_OK; }

// ---------------------------------------------------------------- IOleControlSite

STDMETHODIMP CActiveXCtrl::OnControlInfoChanged() { return S_OK; }

STDMETHODIMP CActiveXCtrl::LockInPlaceActive(BOOL /*fLock*/) { return S_OK; }

STDMETHODIMP CActiveXCtrl::GetExtendedControl(IDispatch** ppDisp) {
  if (ppDisp == nullptr) return E_POINTER;
  *ppDisp = nullptr;
  if (m_pOwner == nullptr || m_pOwner->m_pUnk == nullptr) return E_UNEXPECTED;
  return m_pOwner->m_pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<LPVOID*>(ppDisp));
}

STDMETHODIMP CActiveXCtrl::TransformCoords(POINTL* /*pPtlHimetric*/, POINTF* /*pPtfContainer*/,
                                           DWORD /*dwFlags*/) {
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::TranslateAccelerator(MSG* /*pMsg*/, DWORD /*grfModifiers*/) {
  return S_FALSE;
}

STDMETHODIMP CActiveXCtrl::OnFocus(BOOL fGotFocus) {
  m_bFocused = fGotFocus != FALSE;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ShowPropertyFrame() { return E_NOTIMPL; }

// ---------------------------------------------------------------- IOleContainer

STDMETHODIMP CActiveXCtrl::EnumObjects(DWORD /*grfFlags*/, IEnumUnknown** ppenum) {
  if (ppenum == nullptr) return E_POINTER;
  *ppenum = nullptr;
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  *ppenum = new CActiveXEnum(m_pOwner->m_pUnk.Get());
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::LockContainer(BOOL fLock) {
  m_bLocked = fLock != FALSE;
  return S_OK;
}

STDMETHODIMP CActiveXCtrl::ParseDisplayName(IBindCtx* /*pbc*/, LPOLESTR /*pszDisplayName*/,
                                            ULONG* /*pchEaten*/, IMoniker** ppmkOut) {
  if (ppmkOut != nullptr) *ppmkOut = nullptr;
  return E_NOTIMPL;
}

// ---------------------------------------------------------------- the host window

HRESULT CActiveXCtrl::CreateActiveXWnd() {
  if (m_pWindow != nullptr) return S_OK;
  if (m_pOwner == nullptr) return E_UNEXPECTED;
  CPaintManagerUI* manager = m_pOwner->GetManager();
  HWND parent = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  if (parent == nullptr) return E_FAIL;
  m_pWindow = CActiveXWnd::Open(this, parent);
  if (m_pWindow == nullptr) return E_OUTOFMEMORY;
  m_pOwner->m_hwndHost = m_pWindow->GetHWND();
  return S_OK;
}

void CActiveXCtrl::DestroyActiveXWnd() {
  CActiveXWnd* window = m_pWindow;
  if (window == nullptr) return;
  m_pWindow = nullptr;
  if (m_pOwner != nullptr && m_pOwner->m_hwndHost == window->GetHWND()) {
    m_pOwner->m_hwndHost = nullptr;
  }
  HWND hWnd = window->GetHWND();
  window->Detach();
  // The window object deletes itself once the window is gone and its messages are done.
  if (hWnd != nullptr) ::DestroyWindow(hWnd);
}

void CActiveXCtrl::OnActiveXWndGone(CActiveXWnd* pWindow, HWND hWnd) {
  if (m_pWindow != pWindow) return;
  m_pWindow = nullptr;
  if (m_pOwner != nullptr && m_pOwner->m_hwndHost == hWnd) m_pOwner->m_hwndHost = nullptr;
}

}  // namespace SkinUI
