// The tests' windowless ActiveX object and its class factory.
#include "activex/testobject/TestObject.h"

#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include <cwchar>
#include <utility>

using Microsoft::WRL::ComPtr;

namespace {

// Raised by the constructor and lowered by the final Release; DllCanUnloadNow and the tests' leak
// checks read it.
LONG g_alive = 0;
// Counts every object ever constructed and is never lowered, so a creation that failed and was
// cleaned up still shows.
LONG g_made = 0;
HRESULT g_initNewResult = S_OK;
// One log for the whole module. Each new object clears it, so it describes the latest object, but
// an older one still alive would write into it as well.
testobject::ObjectLog g_log = {};

// A windowless object that records in g_log what its host does to it. A non-null site_ is its
// whole in-place state: DoVerb sets it once the site has agreed, InPlaceDeactivate clears it, and
// OnWindowMessage needs it to reach the mouse capture. The client site from SetClientSite and the
// site from SetSite are held separately, and each has to be taken back by its own call.
class WindowlessObject final : public IOleObject,
                               public IOleInPlaceObjectWindowless,
                               public IViewObjectEx,
                               public IOleControl,
                               public IPersistStreamInit,
                               public IObjectWithSite {
 public:
  WindowlessObject() {
    ::InterlockedIncrement(&g_alive);
    ::InterlockedIncrement(&g_made);
    g_log = testobject::ObjectLog{};
  }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // Several bases bring their own IUnknown, and COM identity requires the same pointer for every
    // such query, so it is always taken from the IOleObject base.
    if (riid == IID_IUnknown || riid == IID_IOleObject) {
      *ppv = static_cast<IOleObject*>(this);
    } else if (riid == IID_IOleInPlaceObjectWindowless || riid == IID_IOleInPlaceObject ||
               riid == IID_IOleWindow) {
      *ppv = static_cast<IOleInPlaceObjectWindowless*>(this);
    } else if (riid == IID_IViewObjectEx || riid == IID_IViewObject2 || riid == IID_IViewObject) {
      *ppv = static_cast<IViewObjectEx*>(this);
    } else if (riid == IID_IOleControl) {
      *ppv = static_cast<IOleControl*>(this);
    } else if (riid == IID_IPersistStreamInit || riid == IID_IPersist) {
      *ppv = static_cast<IPersistStreamInit*>(this);
    } else if (riid == IID_IObjectWithSite) {
      *ppv = static_cast<IObjectWithSite*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ::InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the members are gone after the delete. The live count
    // falls last, when the held sites have been released too.
    const LONG count = ::InterlockedDecrement(&refs_);
    if (count == 0) {
      delete this;
      ::InterlockedDecrement(&g_alive);
    }
    return count;
  }

  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override {
    if (pClientSite != nullptr) {
      ++g_log.setClientSiteWithSite;
    } else {
      ++g_log.setClientSiteNull;
    }
    clientSite_ = pClientSite;
    return S_OK;
  }
  // Without a site the answer is still S_OK, with a null pointer; otherwise the caller owns a
  // reference.
  STDMETHODIMP GetClientSite(IOleClientSite** ppClientSite) override {
    if (ppClientSite == nullptr) return E_POINTER;
    *ppClientSite = clientSite_.Get();
    if (*ppClientSite != nullptr) (*ppClientSite)->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR) override {
    if (szContainerApp != nullptr) {
      // Keeps at most 31 characters; a shorter name such as UIActiveX is padded with nulls.
      wcsncpy(g_log.hostName, szContainerApp, 31);
    }
    return S_OK;
  }
  STDMETHODIMP Close(DWORD) override {
    ++g_log.closeCalls;
    // Deactivation comes first, so the in-place site is told while the client site is still held.
    // The reset that follows bypasses SetClientSite and therefore leaves its counters alone.
    InPlaceDeactivate();
    clientSite_.Reset();
    return S_OK;
  }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND,
                      LPCRECT) override {
    if (iVerb != OLEIVERB_INPLACEACTIVATE && iVerb != OLEIVERB_UIACTIVATE) return E_NOTIMPL;
    // A second verb on an active object succeeds without notifying the site again.
    if (site_ != nullptr) return S_OK;
    // The site passed with the verb wins over the stored one; with neither there is nothing to
    // activate in.
    IOleClientSite* from = pActiveSite != nullptr ? pActiveSite : clientSite_.Get();
    if (from == nullptr) return E_UNEXPECTED;
    ComPtr<IOleInPlaceSiteWindowless> site;
    HRESULT hr = from->QueryInterface(IID_IOleInPlaceSiteWindowless,
                                      reinterpret_cast<void**>(site.GetAddressOf()));
    if (FAILED(hr)) return hr;
    // The comparison is with S_OK because a site refuses with S_FALSE, which FAILED would let
    // pass.
    if (site->CanWindowlessActivate() != S_OK) return E_FAIL;
    BOOL noRedraw = FALSE;
    g_log.activateResult = site->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
    if (FAILED(g_log.activateResult)) return g_log.activateResult;
    // Stored only after the site has accepted, so a failed activation leaves the object inactive
    // and a later Close sends no deactivation.
    site_ = site;
    site->GetWindow(&g_log.siteWindow);
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT pos = {};
    RECT clip = {};
    // The site is given a structure whose size field is already set, as GetWindowContext expects.
    g_log.frameInfo.cb = sizeof(OLEINPLACEFRAMEINFO);
    g_log.contextResult = site->GetWindowContext(frame.GetAddressOf(), document.GetAddressOf(),
                                                 &pos, &clip, &g_log.frameInfo);
    if (frame != nullptr) frame->GetWindow(&g_log.frameWindow);
    return S_OK;
  }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* pClsid) override {
    if (pClsid == nullptr) return E_POINTER;
    *pClsid = testobject::kClsidWindowless;
    return S_OK;
  }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetExtent(DWORD, SIZEL* psizel) override {
    if (psizel != nullptr) g_log.extent = *psizel;
    return S_OK;
  }
  STDMETHODIMP GetExtent(DWORD, SIZEL* psizel) override {
    if (psizel == nullptr) return E_POINTER;
    *psizel = g_log.extent;
    return S_OK;
  }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  // OLEMISC_SETCLIENTSITEFIRST asks the container to hand over the client site before it
  // initialises the object.
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* pdwStatus) override {
    if (pdwStatus == nullptr) return E_POINTER;
    *pdwStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
  }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceObject, IOleInPlaceObjectWindowless
  STDMETHODIMP GetWindow(HWND* phwnd) override {
    if (phwnd != nullptr) *phwnd = nullptr;
    return E_FAIL;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP InPlaceDeactivate() override {
    if (site_ == nullptr) return S_OK;
    // Moving the site out first makes a nested call return at once, and the local reference keeps
    // the site alive through its own callback.
    ComPtr<IOleInPlaceSiteWindowless> site = std::move(site_);
    site->OnInPlaceDeactivate();
    return S_OK;
  }
  STDMETHODIMP UIDeactivate() override { return S_OK; }
  STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT) override {
    if (lprcPosRect != nullptr) g_log.objectRect = *lprcPosRect;
    return S_OK;
  }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnWindowMessage(UINT msg, WPARAM, LPARAM, LRESULT* plResult) override {
    // Messages beyond the 64th are still answered but no longer recorded, which keeps the index
    // inside the array.
    if (g_log.messageCount < 64) g_log.messages[g_log.messageCount++] = msg;
    // A press captures the mouse through the site until the release.
    if (site_ != nullptr && msg == WM_LBUTTONDOWN) site_->SetCapture(TRUE);
    if (site_ != nullptr && msg == WM_LBUTTONUP) site_->SetCapture(FALSE);
    // Every message gets the same result and S_OK, so whether it counts as handled is up to the
    // host.
    if (plResult != nullptr) *plResult = testobject::kMessageResult;
    return S_OK;
  }
  STDMETHODIMP GetDropTarget(IDropTarget** ppDropTarget) override {
    if (ppDropTarget != nullptr) *ppDropTarget = nullptr;
    return E_NOTIMPL;
  }

  // IViewObject, IViewObject2, IViewObjectEx
  STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL lprcBounds,
                    LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    if (hdcDraw == nullptr || lprcBounds == nullptr) return E_INVALIDARG;
    ++g_log.draws;
    // The bounds are used as given. For a windowless object they are in the coordinates of the
    // paint window, for example (20, 30, 140, 110), not relative to the object.
    RECT rc = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    g_log.lastDrawBounds = rc;
    HBRUSH brush = ::CreateSolidBrush(testobject::kDrawColor);
    ::FillRect(hdcDraw, &rc, brush);
    ::DeleteObject(brush);
    return S_OK;
  }
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
  STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL) override { return E_NOTIMPL; }
  STDMETHODIMP GetRect(DWORD, LPRECTL) override { return E_NOTIMPL; }
  // Declares the view opaque, which Draw honours by filling the whole of its bounds.
  STDMETHODIMP GetViewStatus(DWORD* pdwStatus) override {
    if (pdwStatus != nullptr) *pdwStatus = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
    return S_OK;
  }
  STDMETHODIMP QueryHitPoint(DWORD, LPCRECT pRectBounds, POINT ptlLoc, LONG,
                             DWORD* pHitResult) override {
    // PtInRect leaves out the right and bottom edges: with (20, 30, 140, 110) the point (139, 109)
    // is a hit and (140, 110) is outside.
    if (pRectBounds == nullptr || pHitResult == nullptr) return E_POINTER;
    *pHitResult = ::PtInRect(pRectBounds, ptlLoc) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
  }
  STDMETHODIMP QueryHitRect(DWORD, LPCRECT, LPCRECT, LONG, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*,
                                LPSIZEL) override {
    return E_NOTIMPL;
  }

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
  STDMETHODIMP OnMnemonic(MSG*) override { return E_NOTIMPL; }
  STDMETHODIMP OnAmbientPropertyChange(DISPID) override { return S_OK; }
  STDMETHODIMP FreezeEvents(BOOL) override { return S_OK; }

  // IPersist, IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* pClassID) override { return GetUserClassID(pClassID); }
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM) override { return E_NOTIMPL; }
  STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP InitNew() override {
    // Counted before the configured result is returned, so a failing initialisation is recorded
    // too.
    ++g_log.initNew;
    return g_initNewResult;
  }

  // IObjectWithSite
  STDMETHODIMP SetSite(IUnknown* pUnkSite) override {
    if (pUnkSite != nullptr) {
      ++g_log.setSiteWithSite;
    } else {
      ++g_log.setSiteNull;
    }
    withSite_ = pUnkSite;
    return S_OK;
  }
  STDMETHODIMP GetSite(REFIID riid, void** ppvSite) override {
    if (ppvSite == nullptr) return E_POINTER;
    *ppvSite = nullptr;
    if (withSite_ == nullptr) return E_FAIL;
    return withSite_->QueryInterface(riid, ppvSite);
  }

 private:
  // Private, so that outside code can end an object only through Release.
  ~WindowlessObject() = default;

  // Starts at 1 for the creator; CreateInstance gives that reference back when it is done.
  LONG refs_ = 1;
  ComPtr<IOleClientSite> clientSite_;
  ComPtr<IOleInPlaceSiteWindowless> site_;
  ComPtr<IUnknown> withSite_;
};

// A static object without a real reference count: QueryInterface adds nothing, and AddRef and
// Release return constants, so no caller can delete it.
class Factory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // One factory for the life of the module.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
    WindowlessObject* object = new WindowlessObject;
    // A successful query raises the count from 1 to 2 and the Release below leaves the caller's 1.
    // If the query fails, that Release takes the count to 0 and deletes the object, though g_made
    // has already risen.
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" {

HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != testobject::kClsidWindowless) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, ppv);
}

// Only live objects hold the module; a factory pointer still in use does not count.
HRESULT WINAPI DllCanUnloadNow() { return g_alive == 0 ? S_OK : S_FALSE; }

LONG WINAPI TestObjectsAlive() { return g_alive; }

LONG WINAPI TestObjectsMade() { return g_made; }

// Applies to every later InitNew until it is set again, so a test that sets a failure has to
// restore S_OK.
void WINAPI TestObjectSetInitNewResult(HRESULT result) { g_initNewResult = result; }

// The pointer is to the module's own log, so it stays valid after the object has gone, until the
// module is unloaded.
testobject::ObjectLog* WINAPI TestObjectLastLog() { return &g_log; }

}  // extern "C"
