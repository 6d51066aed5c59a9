#include "engine/activex/ActiveXUI.h"

#include <cwchar>
#include <new>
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
  // The 96 stands in when there is no screen context or it reports no usable resolution, because
  // MulDiv fails on a zero divisor. At 96 dots per inch, 96 pixels become 2540 and 200 pixels
  // become 5292, rounded to the nearest unit.
  HDC screen = ::GetDC(nullptr);
  const int dpiX = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int dpiY = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  SIZEL extent = {::MulDiv(cx, 2540, dpiX > 0 ? dpiX : 96),
                  ::MulDiv(cy, 2540, dpiY > 0 ? dpiY : 96)};
  return extent;
}

// WM_SETCURSOR lies outside this range, so MessageHandler tests for it separately.
bool IsMouseMessage(UINT uMsg) { return uMsg >= WM_MOUSEFIRST && uMsg <= WM_MOUSELAST; }

bool IsKeyMessage(UINT uMsg) { return uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST; }

}  // namespace

CActiveXUI::CActiveXUI()
    : classId(GUID_NULL), created(false), delayCreate(true), hostWindow(nullptr) {}

// Releasing here, in the body, lets callbacks from the closing object still find intact members.
CActiveXUI::~CActiveXUI() { ReleaseControl(); }

LPCWSTR CActiveXUI::GetClass() const { return L"ActiveXUI"; }

LPVOID CActiveXUI::GetInterface(LPCWSTR pstrName) {
  if (pstrName != nullptr && wcscmp(pstrName, L"ActiveX") == 0) return this;
  // So that the paint manager offers this control its window's WM_DESTROY.
  if (pstrName != nullptr && wcscmp(pstrName, L"IMessageFilter") == 0) {
    return static_cast<IMessageFilterUI*>(this);
  }
  return CControlUI::GetInterface(pstrName);
}

HWND CActiveXUI::GetHostWindow() const { return hostWindow; }

// Without a site the control counts as not windowed.
bool CActiveXUI::IsWindowed() const { return site != nullptr && !site->windowless; }

RECT CActiveXUI::HostRect() const {
  RECT rc = itemRect;
  CPaintManagerUI* manager = GetManager();
  HWND window = manager != nullptr ? manager->GetPaintWindow() : nullptr;
  // A maximised window has no resize border.
  if (window == nullptr || ::IsZoomed(window) || ::IsIconic(window)) return rc;
  RECT client = {};
  if (!::GetClientRect(window, &client)) return rc;
  // The points the frame's hit test answers as its border: left and top strips as wide as
  // the size box says, right and bottom strips one pixel narrower. A native child window over
  // them would take the pointer there, and that part of the border would not resize the
  // window.
  const RECT& box = manager->GetSizeBox();
  const RECT inner = {client.left + box.left, client.top + box.top,
                      client.right - box.right + (box.right > 0 ? 1 : 0),
                      client.bottom - box.bottom + (box.bottom > 0 ? 1 : 0)};
  if (!::IntersectRect(&rc, &itemRect, &inner)) {
    rc = RECT{itemRect.left, itemRect.top, itemRect.left, itemRect.top};
  }
  return rc;
}

RECT CActiveXUI::ObjectRect() const {
  if (!IsWindowed()) return itemRect;
  RECT rc = HostRect();
  ::OffsetRect(&rc, -rc.left, -rc.top);
  return rc;
}

// ---------------------------------------------------------------- geometry and visibility

void CActiveXUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  // A delayed object is made here, at the control's first layout.
  if (!created) DoCreateControl();
  if (hostedObject == nullptr || site == nullptr) return;

  const RECT shown = IsWindowed() ? HostRect() : itemRect;
  SIZEL extent = PixelsToHimetric(shown.right - shown.left, shown.bottom - shown.top);
  hostedObject->SetExtent(DVASPECT_CONTENT, &extent);
  // The object may have been let go of while it heard of its new extent.
  if (site == nullptr) return;
  if (site->inPlaceObject != nullptr) {
    RECT rcObject = ObjectRect();
    ComPtr<IOleInPlaceObject> inPlace = site->inPlaceObject;
    inPlace->SetObjectRects(&rcObject, &rcObject);
  }
  if (IsWindowed() && hostWindow != nullptr) {
    const RECT host = HostRect();
    ::MoveWindow(hostWindow, host.left, host.top, host.right - host.left, host.bottom - host.top,
                 TRUE);
  }
}

void CActiveXUI::SyncHostVisibility() {
  // A child window shows and hides on its own, apart from the control's painting, so the state is
  // passed on. In windowless mode hostWindow is the whole paint window and must not be hidden.
  if (IsWindowed() && hostWindow != nullptr) {
    ::ShowWindow(hostWindow, IsVisible() ? SW_SHOW : SW_HIDE);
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
  if (site == nullptr || !site->windowless) return;
  if (site->viewObject == nullptr) return;
  RECT overlap;
  // The overlap only decides whether to draw at all; the object is always given its full
  // rectangle.
  if (!::IntersectRect(&overlap, &rcPaint, &itemRect)) return;
  RECTL bounds = {itemRect.left, itemRect.top, itemRect.right, itemRect.bottom};
  ComPtr<IViewObject> view = site->viewObject;
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hDC, &bounds, nullptr, nullptr, 0);
}

// ---------------------------------------------------------------- attributes

void CActiveXUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue) {
  if (wcscmp(pstrName, L"clsid") == 0) {
    // The module name is read when the object is made. With delayed creation off that happens
    // right here, so modulename must then come before clsid.
    CreateControl(pstrValue);
  } else if (wcscmp(pstrName, L"modulename") == 0) {
    SetModuleName(pstrValue);
  } else if (wcscmp(pstrName, L"delaycreate") == 0) {
    SetDelayCreate(ParseAttributeBool(pstrValue));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

bool CActiveXUI::IsDelayCreate() const { return delayCreate; }

void CActiveXUI::SetDelayCreate(bool bDelayCreate) {
  if (delayCreate == bDelayCreate) return;
  delayCreate = bDelayCreate;
  // Turning the delay off makes up for a creation that was put off, provided a class is known and
  // no attempt was made yet.
  if (!bDelayCreate && !created && !::IsEqualCLSID(classId, GUID_NULL)) DoCreateControl();
}

bool CActiveXUI::CreateControl(LPCWSTR pstrCLSID) {
  // Null text or a failed lookup leaves the null class, which the overload below turns down.
  CLSID clsid = GUID_NULL;
  if (pstrCLSID != nullptr) {
    // Class identifiers and ProgIDs are short; a longer copy is cut, not read beyond.
    WCHAR copy[100] = {};
    // wcsncpy writes no terminator when it cuts; the zeroed hundredth element provides it. An
    // opening brace then marks a class identifier, and anything else is looked up as a ProgID.
    wcsncpy(copy, pstrCLSID, 99);
    const HRESULT hr =
        copy[0] == L'{' ? ::CLSIDFromString(copy, &clsid) : ::CLSIDFromProgID(copy, &clsid);
    if (FAILED(hr)) clsid = GUID_NULL;
  }
  return CreateControl(clsid);
}

bool CActiveXUI::CreateControl(const CLSID& clsid) {
  if (::IsEqualCLSID(clsid, GUID_NULL)) return false;
  // Clearing this lets the next layout create the new class. An object already hosted stays until
  // DoCreateControl releases it.
  created = false;
  classId = clsid;
  if (!delayCreate) DoCreateControl();
  // True means the class was accepted, not that an object exists.
  return true;
}

CLSID CActiveXUI::GetClisd() const { return classId; }

CSkinString CActiveXUI::GetModuleName() const { return moduleName; }

void CActiveXUI::SetModuleName(LPCWSTR pstrText) { moduleName = pstrText; }

HRESULT CActiveXUI::GetControl(const IID& iid, LPVOID* ppRet) {
  if (ppRet == nullptr) return E_POINTER;
  *ppRet = nullptr;
  // E_PENDING tells the caller there is no object yet, which is normal before the first layout.
  if (hostedObject == nullptr) return E_PENDING;
  return hostedObject->QueryInterface(iid, ppRet);
}

// ---------------------------------------------------------------- creation and release

void CActiveXUI::ReleaseControl() {
  hostWindow = nullptr;
  // Taken out of the members first: the calls below reach back into the site and the
  // control, which must see the object as gone.
  ComPtr<IOleObject> object = std::move(hostedObject);
  ComPtr<CActiveXCtrl> releasedSite = std::move(site);
  if (object != nullptr) {
    ComPtr<IObjectWithSite> withSite;
    if (SUCCEEDED(object.As(&withSite))) withSite->SetSite(nullptr);
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
  }
  if (releasedSite != nullptr) {
    // An object that did not leave in-place activation when it was closed is still locked
    // running: the lock goes before the last reference.
    releasedSite->UnlockRunning();
    releasedSite->owner = nullptr;
    releasedSite.Reset();
  }
  object.Reset();
  if (manager != nullptr) manager->RemoveMessageFilter(this);
}

// Tries the named module directly, which needs no registration of the class. If there is no module
// name, or any step with it fails, COM's registered class is used.
ComPtr<IOleObject> CActiveXUI::InstantiateObject() const {
  ComPtr<IOleObject> object;
  if (!moduleName.IsEmpty()) {
    // The module stays loaded: the object's code lives in it.
    HMODULE module = ::LoadLibraryW(moduleName.GetData());
    DllGetClassObjectProc getClassObject =
        module != nullptr ? reinterpret_cast<DllGetClassObjectProc>(reinterpret_cast<void*>(
                                ::GetProcAddress(module, "DllGetClassObject")))
                          : nullptr;
    ComPtr<IClassFactory> factory;
    if (getClassObject != nullptr &&
        SUCCEEDED(getClassObject(classId, IID_IClassFactory,
                                 reinterpret_cast<LPVOID*>(factory.GetAddressOf()))) &&
        factory != nullptr) {
      factory->CreateInstance(nullptr, IID_IOleObject,
                              reinterpret_cast<LPVOID*>(object.GetAddressOf()));
    }
  }
  if (object == nullptr) {
    ComPtr<IOleControl> control;
    // This path asks for IOleControl first, so a registered class without that interface is not
    // hosted.
    if (SUCCEEDED(::CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IOleControl,
                                     reinterpret_cast<LPVOID*>(control.GetAddressOf()))) &&
        control != nullptr) {
      control.As(&object);
    }
  }
  return object;
}

bool CActiveXUI::DoCreateControl() {
  ReleaseControl();
  created = true;

  ComPtr<IOleObject> object = InstantiateObject();
  if (object == nullptr) return false;
  // The site is born with its first reference, which the member takes over.
  CActiveXCtrl* newSite = new (std::nothrow) CActiveXCtrl(this);
  if (newSite == nullptr) {
    object->Close(OLECLOSE_NOSAVE);
    return false;
  }
  hostedObject = object;
  *site.ReleaseAndGetAddressOf() = newSite;

  DWORD dwMiscStatus = 0;
  hostedObject->GetMiscStatus(DVASPECT_CONTENT, &dwMiscStatus);
  ComPtr<IOleClientSite> clientSite;
  site->QueryInterface(IID_IOleClientSite,
                             reinterpret_cast<LPVOID*>(clientSite.GetAddressOf()));

  bool clientSiteSet = false;
  if ((dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0) {
    hostedObject->SetClientSite(clientSite.Get());
    clientSiteSet = true;
  }
  ComPtr<IPersistStreamInit> persist;
  if (SUCCEEDED(hostedObject.As(&persist)) && FAILED(persist->InitNew())) {
    // This class's release only: the attempt stays made, so layout does not try again.
    CActiveXUI::ReleaseControl();
    return false;
  }
  if (!clientSiteSet) hostedObject->SetClientSite(clientSite.Get());

  ComPtr<IViewObjectEx> viewEx;
  ComPtr<IViewObject2> view2;
  ComPtr<IViewObject> view;
  if (SUCCEEDED(hostedObject.As(&viewEx))) {
    site->viewObject = viewEx;
  } else if (SUCCEEDED(hostedObject.As(&view2))) {
    site->viewObject = view2;
  } else if (SUCCEEDED(hostedObject.As(&view))) {
    site->viewObject = view;
  }
  hostedObject->SetHostNames(L"UIActiveX", nullptr);

  // A handler of the notification may release the object; then there is nothing to
  // activate.
  if (manager != nullptr) manager->SendNotify(this, L"showactivex", 0, 0, false);
  if (hostedObject == nullptr || site == nullptr) return false;

  HRESULT hr = S_OK;
  if ((dwMiscStatus & OLEMISC_INVISIBLEATRUNTIME) == 0) {
    ComPtr<IOleObject> activating = hostedObject;
    HWND parentWindow = manager != nullptr ? manager->GetPaintWindow() : nullptr;
    hr = activating->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite.Get(), 0, parentWindow,
                            &itemRect);
  }
  if (hostedObject == nullptr || site == nullptr) return false;
  ComPtr<IObjectWithSite> withSite;
  if (SUCCEEDED(hostedObject.As(&withSite))) {
    withSite->SetSite(static_cast<IOleClientSite*>(site.Get()));
  }
  return SUCCEEDED(hr);
}

// ---------------------------------------------------------------- windowless messages

LRESULT CActiveXUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (uMsg == WM_DESTROY) {
    // Never handled here: the window's own handling goes on.
    ReleaseControl();
    created = true;
    return 0;
  }
  if (site == nullptr || !site->windowless) return 0;
  if (!site->inPlaceActive || site->inPlaceObject == nullptr) return 0;

  bool bWasHandled = true;
  if (IsMouseMessage(uMsg) || uMsg == WM_SETCURSOR) {
    // A hidden or mouse-disabled control takes no mouse input.
    if (!IsVisible()) return 0;
    if (IsMouseMessage(uMsg) && !IsMouseEnabled()) return 0;
    if (!site->captured) {
      // The point in client coordinates: WM_SETCURSOR carries none, the wheel messages carry
      // a screen point.
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (uMsg == WM_SETCURSOR) {
        ::GetCursorPos(&pt);
        ::ScreenToClient(hostWindow, &pt);
      } else if (uMsg == WM_MOUSEWHEEL || uMsg == WM_MOUSEHWHEEL) {
        ::ScreenToClient(hostWindow, &pt);
      }
      ComPtr<IViewObjectEx> viewEx;
      DWORD dwHitResult = HITRESULT_OUTSIDE;
      if (site->viewObject != nullptr &&
          SUCCEEDED(site->viewObject.As(&viewEx))) {
        viewEx->QueryHitPoint(DVASPECT_CONTENT, &itemRect, pt, 0, &dwHitResult);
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
  if (FAILED(site->inPlaceObject.As(&windowless))) return 0;
  LRESULT lResult = 0;
  if (windowless->OnWindowMessage(uMsg, wParam, lParam, &lResult) == S_OK) {
    bHandled = bWasHandled;
  }
  return lResult;
}

}  // namespace SkinUI
