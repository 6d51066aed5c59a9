#include "engine/activex/ActiveXWnd.h"

#include <wrl/client.h>

#include <new>

#include "engine/activex/ActiveXCtrl.h"
#include "engine/activex/ActiveXUI.h"

using Microsoft::WRL::ComPtr;

namespace SkinUI {

CActiveXWnd* CActiveXWnd::Open(CActiveXCtrl* pOwner, HWND hWndParent) {
  CActiveXWnd* window = new (std::nothrow) CActiveXWnd;
  if (window == nullptr) return nullptr;
  window->owner = pOwner;
  if (window->Create(hWndParent, L"UIActiveX",
                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, 0,
                     nullptr) == nullptr) {
    // A window that was refused during creation has had its final message already; the
    // object was not open then and did not delete itself.
    delete window;
    return nullptr;
  }
  window->open = true;
  return window;
}

void CActiveXWnd::Detach() { owner = nullptr; }

LPCWSTR CActiveXWnd::GetWindowClass() const { return L"ActiveXWnd"; }

void CActiveXWnd::OnFinalMessage(HWND hWnd) {
  if (owner != nullptr) owner->OnActiveXWndGone(this, hWnd);
  owner = nullptr;
  if (!open) return;  // Open deletes a window object that never opened
  if (dispatchDepth > 0) {
    finalPending = true;
  } else {
    delete this;
  }
}

LRESULT CActiveXWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // A verb sent from WM_SETFOCUS can destroy the window while this count is 1 or more.
  // OnFinalMessage then only sets finalPending, and the outermost call deletes once the count is
  // back at 0.
  ++dispatchDepth;
  LRESULT lRes = 0;
  bool bHandled = true;
  switch (uMsg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::BeginPaint(hwnd, &ps);
      ::EndPaint(hwnd, &ps);
      lRes = 1;
      break;
    }
    case WM_ERASEBKGND:
      lRes = 1;
      bHandled = owner != nullptr && owner->viewObject != nullptr;
      break;
    case WM_MOUSEWHEEL:
      lRes = 0;
      break;
    case WM_SETFOCUS:
      lRes = OnSetFocus();
      // The base class still sees the message, and its result replaces lRes.
      bHandled = false;
      break;
    case WM_KILLFOCUS:
      if (owner != nullptr) owner->focused = false;
      bHandled = false;
      break;
    case WM_MOUSEACTIVATE:
      lRes = OnMouseActivate(bHandled);
      break;
    default:
      bHandled = false;
      break;
  }
  if (!bHandled) lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  --dispatchDepth;
  // The window went away while its own messages were running: the last one out deletes.
  if (dispatchDepth == 0 && finalPending) delete this;
  return lRes;
}

void CActiveXWnd::DoVerb(LONG iVerb) {
  if (owner == nullptr || owner->owner == nullptr) return;
  CActiveXUI* control = owner->owner;
  // Local references keep the object and the site alive through the verb, even if the control lets
  // go of both meanwhile.
  ComPtr<IOleObject> object;
  if (FAILED(control->GetControl(IID_IOleObject, reinterpret_cast<LPVOID*>(object.GetAddressOf()))))
    return;
  ComPtr<IOleClientSite> site;
  owner->QueryInterface(IID_IOleClientSite, reinterpret_cast<LPVOID*>(site.GetAddressOf()));
  const RECT rc = control->GetPos();
  // The verb may deactivate the object and so destroy this window: only locals afterwards.
  object->DoVerb(iVerb, nullptr, site.Get(), 0, hwnd, &rc);
}

LRESULT CActiveXWnd::OnSetFocus() {
  if (owner == nullptr) return 0;
  owner->focused = true;
  if (!owner->uiActivated) DoVerb(OLEIVERB_UIACTIVATE);
  return 0;
}

LRESULT CActiveXWnd::OnMouseActivate(bool& bHandled) {
  if (owner == nullptr) {
    bHandled = false;
    return 0;
  }
  ComPtr<IOleObject> object;
  if (owner->owner != nullptr) {
    owner->owner->GetControl(IID_IOleObject,
                                   reinterpret_cast<LPVOID*>(object.GetAddressOf()));
  }
  DWORD dwMiscStatus = 0;
  if (object != nullptr) object->GetMiscStatus(DVASPECT_CONTENT, &dwMiscStatus);
  // No object, or one that declines UI activation, ends the message here, without a verb and
  // without the base class.
  if (object == nullptr || (dwMiscStatus & OLEMISC_NOUIACTIVATE) != 0) {
    bHandled = true;
    return 0;
  }
  if (!owner->inPlaceActive) DoVerb(OLEIVERB_INPLACEACTIVATE);
  bHandled = false;
  return 0;
}

}  // namespace SkinUI
