#include "engine/activex/ActiveXUI.h"

#include <cwchar>
#include <utility>

#include "engine/activex/ActiveXCtrl.h"
#include "engine/controls/AttributeValues.h"
#include "engine/window/PaintManagerUI.h"

using Microsoft::WRL::ComPtr;

namespace SkinUI {

namespace {

// The class factory entry of an in-process server module.
typedef HRESULT(STDAPICALLTYPE* DllGetClassObjectProc)(REFCLSID, REFIID, LPVOID*);

// Pixels to HIMETRIC (hundredths of a millimetre) at the screen's resolution.
SIZEL PixelsToHimetric(int cx, int cy) {
  HDC screen = ::GetDC(nullptr);
  const int dpiX = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int dpiY = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  SIZEL extent = {::MulDiv(cx, 2540, dpiX > 0 ? dpiX : 96),
                  ::MulDiv(cy, 2540, dpiY > 0 ? dpiY : 96)};
  return extent;
}

bool IsMouseMessage(UINT uMsg) { return uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST; }

bool IsKeyMessage(UINT uMsg) { return uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST; }

}  // namespace

CActiveXUI::CActiveXUI()
    : m_clsid(GUID_NULL), m_bCreated(false), m_bDelayCreate(true), m_hwndHost(nullptr) {}

CActiveXUI::~CActiveXUI() { ReleaseControl(); }

LPCWSTR CActiveXUI::GetClass() const { return L"ActiveXUI"; }

LPVOID CActiveXUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"ActiveX") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

HWND CActiveXUI::GetHostWindow() const { return m_hwndHost; }

bool CActiveXUI::IsWindowed() const { return m_pControl != nullptr && !m_pControl->m_bWindowless; }

RECT CActiveXUI::ObjectRect() const {
  RECT rc = m_rcItem;
  if (IsWindowed()) ::OffsetRect(&rc, -rc.left, -rc.top);
  return rc;
}

// ---------------------------------------------------------------- geometry and visibility

void CActiveXUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  // A delayed object is made here, at the control's first layout.
  if (!m_bCreated) DoCreateControl();
  if (m_pUnk == nullptr || m_pControl == nullptr) return;

  SIZEL extent = PixelsToHimetric(m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top);
  m_pUnk->SetExtent(DVASPECT_CONTENT, &extent);
  // The object may have been let go of while it heard of its new extent.
  if (m_pControl == nullptr) return;
  if (m_pControl->m_pInPlaceObject != nullptr) {
    RECT rcObject = ObjectRect();
    ComPtr<IOleInPlaceObject> inPlace = m_pControl->m_pInPlaceObject;
    inPlace->SetObjectRects(&rcObject, &rcObject);
  }
  if (IsWindowed() && m_hwndHost != nullptr) {
    ::MoveWindow(m_hwndHost, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left,
                 m_rcItem.bottom - m_rcItem.top, TRUE);
  }
}

void CActiveXUI::SyncHostVisibility() {
  if (IsWindowed() && m_hwndHost != nullptr) {
    ::ShowWindow(m_hwndHost, IsVisible() ? SW_SHOW : SW_HIDE);
  }
}

void CActiveXUI::SetVisible(bool bVisible) {
  CControlUI::SetVisible(bVisible);
  SyncHostVisibility();
}

void CActiveXUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  SyncHostVisibility();
}

void CActiveXUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  // A windowed object paints its own window; nothing else is drawn, not even a background.
  if (m_pControl == nullptr || !m_pControl->m_bWindowless) return;
  if (m_pControl->m_pViewObject == nullptr) return;
  RECT overlap;
  if (!::IntersectRect(&overlap, &rcPaint, &m_rcItem)) return;
  RECTL bounds = {m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
  ComPtr<IViewObject> view = m_pControl->m_pViewObject;
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hDC, &bounds, nullptr, nullptr, 0);
}

// ---------------------------------------------------------------- attributes

void CActiveXUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (wcscmp(pstrName, L"clsid") == 0) {
    CreateControl(pstrValue);
  } else if (wcscmp(pstrName, L"modulename") == 0) {
    SetModuleName(pstrValue);
  } else if (wcscmp(pstrName, L"delaycreate") == 0) {
    SetDelayCreate(ParseAttributeBool(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

bool CActiveXUI::IsDelayCreate() const { return m_bDelayCreate; }

void CActiveXUI::SetDelayCreate(bool bDelayCreate) {
  if (m_bDelayCreate == bDelayCreate) return;
  m_bDelayCreate = bDelayCreate;
  if (!bDelayCreate && !m_bCreated && !::IsEqualCLSID(m_clsid, GUID_NULL)) DoCreateControl();
}

bool CActiveXUI::CreateControl(LPCWSTR pstrCLSID) {
  CLSID clsid = GUID_NULL;
  if (pstrCLSID != nullptr) {
    // Class identifiers and ProgIDs are short; a longer text is cut, not read beyond.
    WCHAR text[100] = {};
    wcsncpy(text, pstrCLSID, 99);
    const HRESULT hr =
        text[0] == L'{' ? ::CLSIDFromString(text, &clsid) : ::CLSIDFromProgID(text, &clsid);
    if (FAILED(hr)) clsid = GUID_NULL;
  }
  return CreateControl(clsid);
}

bool CActiveXUI::CreateControl(const CLSID& clsid) {
  if (::IsEqualCLSID(clsid, GUID_NULL)) return false;
  m_bCreated = false;
  m_clsid = clsid;
  if (!m_bDelayCreate) DoCreateControl();
  return true;
}

CLSID CActiveXUI::GetClisd() const { return m_clsid; }

CSkinString CActiveXUI::GetModuleName() const { return m_sModuleName; }

void CActiveXUI::SetModuleName(LPCWSTR pstrText) { m_sModuleName = pstrText; }

HRESULT CActiveXUI::GetControl(const IID& iid, LPVOID* ppRet) {
  if (ppRet == nullptr) return E_POINTER;
  *ppRet = nullptr;
  if (m_pUnk == nullptr) return E_PENDING;
  return m_pUnk->QueryInterface(iid, ppRet);
}

// ---------------------------------------------------------------- creation and release

void CActiveXUI::ReleaseControl() {
  m_hwndHost = nullptr;
  // Taken out of the members first: the calls below reach back into the site and the
  // control, which must see the object as gone.
  ComPtr<IOleObject> object = std::move(m_pUnk);
  ComPtr<CActiveXCtrl> site = std::move(m_pControl);
  if (object != nullptr) {
    ComPtr<IObjectWithSite> withSite;
    if (SUCCEEDED(object.As(&withSite))) withSite->SetSite(nullptr);
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
    object.Reset();
  }
  if (site != nullptr) {
    site->m_pOwner = nullptr;
    site.Reset();
  }
  if (m_pManager != nullptr) m_pManager->RemoveMessageFilter(this);
}

ComPtr<IOleObject> CActiveXUI::InstantiateObject() const {
  ComPtr<IOleObject> object;
  if (!m_sModuleName.IsEmpty()) {
    // The module stays loaded: the object's code lives in it.
    HMODULE module = ::LoadLibraryW(m_sModuleName.GetData());
    DllGetClassObjectProc getClassObject =
        module != nullptr ? reinterpret_cast<DllGetClassObjectProc>(reinterpret_cast<void*>(
                                ::GetProcAddress(module, "DllGetClassObject")))
                          : nullptr;
    ComPtr<IClassFactory> factory;
    if (getClassObject != nullptr &&
        SUCCEEDED(getClassObject(m_clsid, IID_IClassFactory,
                                 reinterpret_cast<LPVOID*>(factory.GetAddressOf()))) &&
        factory != nullptr) {
      factory->CreateInstance(nullptr, IID_IOleObject,
                              reinterpret_cast<LPVOID*>(object.GetAddressOf()));
    }
  }
  if (object == nullptr) {
    ComPtr<IOleControl> control;
    if (SUCCEEDED(::CoCreateInstance(m_clsid, nullptr, CLSCTX_ALL, IID_IOleControl,
                                     reinterpret_cast<LPVOID*>(control.GetAddressOf()))) &&
        control != nullptr) {
      control.As(&object);
    }
  }
  return object;
}

bool CActiveXUI::DoCreateControl() {
  ReleaseControl();
  m_bCreated = true;

  ComPtr<IOleObject> object = InstantiateObject();
  if (object == nullptr) return false;
  m_pUnk = object;
  // The site is born with its first reference, which the member takes over.
  *m_pControl.ReleaseAndGetAddressOf() = new CActiveXCtrl(this);

  DWORD dwMiscStatus = 0;
  m_pUnk->GetMiscStatus(DVASPECT_CONTENT, &dwMiscStatus);
  ComPtr<IOleClientSite> clientSite;
  m_pControl->QueryInterface(IID_IOleClientSite,
                             reinterpret_cast<LPVOID*>(clientSite.GetAddressOf()));

  bool clientSiteSet = false;
  if ((dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0) {
    m_pUnk->SetClientSite(clientSite.Get());
    clientSiteSet = true;
  }
  ComPtr<IPersistStreamInit> persist;
  if (SUCCEEDED(m_pUnk.As(&persist)) && FAILED(persist->InitNew())) {
    // This class's release only: the attempt stays made, so layout does not try again.
    CActiveXUI::ReleaseControl();
    return false;
  }
  if (!clientSiteSet) m_pUnk->SetClientSite(clientSite.Get());

  ComPtr<IViewObjectEx> viewEx;
  ComPtr<IViewObject2> view2;
  ComPtr<IViewObject> view;
  if (SUCCEEDED(m_pUnk.As(&viewEx))) {
    m_pControl->m_pViewObject = viewEx;
  } else if (SUCCEEDED(m_pUnk.As(&view2))) {
    m_pControl->m_pViewObject = view2;
  } else if (SUCCEEDED(m_pUnk.As(&view))) {
    m_pControl->m_pViewObject = view;
  }
  m_pUnk->SetHostNames(L"UIActiveX", nullptr);

  // A handler of the notification may release the object; then there is nothing to
  // activate.
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"showactivex", 0, 0, false);
  if (m_pUnk == nullptr || m_pControl == nullptr) return false;

  HRESULT hr = S_OK;
  if ((dwMiscStatus & OLEMISC_INVISIBLEATRUNTIME) == 0) {
    ComPtr<IOleObject> activating = m_pUnk;
    HWND parent = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    hr = activating->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite.Get(), 0, parent,
                            &m_rcItem);
  }
  if (m_pUnk == nullptr || m_pControl == nullptr) return false;
  ComPtr<IObjectWithSite> withSite;
  if (SUCCEEDED(m_pUnk.As(&withSite))) {
    withSite->SetSite(static_cast<IOleClientSite*>(m_pControl.Get()));
  }
  return SUCCEEDED(hr);
}

// ---------------------------------------------------------------- windowless messages

LRESULT CActiveXUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (m_pControl == nullptr || !m_pControl->m_bWindowless) return 0;
  if (!m_pControl->m_bInPlaceActive || m_pControl->m_pInPlaceObject == nullptr) return 0;

  bool bWasHandled = true;
  if (IsMouseMessage(uMsg) || uMsg == WM_SETCURSOR) {
    // A hidden or mouse-disabled control takes no mouse input.
    if (!IsVisible()) return 0;
    if (IsMouseMessage(uMsg) && !IsMouseEnabled()) return 0;
    if (!m_pControl->m_bCaptured) {
      // The point in client coordinates: WM_SETCURSOR carries none, the wheel messages carry
      // a screen point.
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (uMsg == WM_SETCURSOR) {
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hwndHost, &pt);
      } else if (uMsg == WM_MOUSEWHEEL || uMsg == WM_MOUSEHWHEEL) {
        ::ScreenToClient(m_hwndHost, &pt);
      }
      ComPtr<IViewObjectEx> viewEx;
      DWORD dwHitResult = HITRESULT_OUTSIDE;
      if (m_pControl->m_pViewObject != nullptr &&
          SUCCEEDED(m_pControl->m_pViewObject.As(&viewEx))) {
        viewEx->QueryHitPoint(DVASPECT_CONTENT, &m_rcItem, pt, 0, &dwHitResult);
      }
      if (dwHitResult != HITRESULT_HIT) return 0;
    }
    if (uMsg == WM_SETCURSOR) bWasHandled = false;
  } else if (IsKeyMessage(uMsg)) {
    if (!IsFocused()) return 0;
  } else if (uMsg == WM_HELP || uMsg == WM_CONTEXTMENU) {
    bWasHandled = false;
  } else {
    return 0;
  }

  ComPtr<IOleInPlaceObjectWindowless> windowless;
  if (FAILED(m_pControl->m_pInPlaceObject.As(&windowless))) return 0;
  LRESULT lResult = 0;
  if (windowless->OnWindowMessage(uMsg, wParam, lParam, &lResult) == S_OK) {
    bHandled = bWasHandled;
  }
  return lResult;
}

}  // namespace SkinUI
