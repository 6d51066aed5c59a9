// The paint manager's control half: the attached tree and its name map, focus, deferred
// deletion of controls, notifications (at once or queued), the searches and the controls
// that paint after the tree.
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/window/ControlEvents.h"
#include "engine/window/PaintManagerLists.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// Delivers one notification: the sender's own delegates first (their answer does not stop
// anything), then every notifier in registration order.
void Deliver(TNotifyUI& msg, CStdPtrArray& notifiers) {
  if (msg.sender != NULL && msg.sender->onNotify) msg.sender->onNotify(&msg);
  // The size is read on every round: a notifier may register or unregister others.
  for (int i = 0; i < notifiers.GetSize(); ++i) {
    static_cast<INotifyUI*>(notifiers[i])->Notify(msg);
  }
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void CPaintManagerUI::ReleaseControls() {
  for (int i = 0; i < delayedCleanup.GetSize(); ++i) {
    delete static_cast<CControlUI*>(delayedCleanup[i]);
  }
  delayedCleanup.Empty();
  for (int i = 0; i < asyncNotify.GetSize(); ++i) delete static_cast<TNotifyUI*>(asyncNotify[i]);
  asyncNotify.Empty();
  nameHash.RemoveAll();
  CControlUI* tree = root;
  root = NULL;
  delete tree;
  postPaintControls.Empty();
  RemoveAllTimers();
  if (tooltipWindow != NULL) ::DestroyWindow(tooltipWindow);
  tooltipWindow = NULL;
}

// ---------------------------------------------------------------- the control tree

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  SetFocus(NULL);
  keyControl = hotControl = clickControl = NULL;
  if (root != NULL) {
    postPaintControls.Empty();
    AddDelayedCleanup(root);
  }
  root = pControl;
  updateNeeded = true;
  firstLayout = true;
  focusNeeded = true;
  return InitControls(pControl, NULL);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (pControl == NULL) return false;
  pControl->SetManager(this, pParent != NULL ? pParent : pControl->GetParent(), true);
  pControl->FindControl(__FindControlFromNameHash, this, FIND_ALL);
  return true;
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (pControl == NULL) return;
  if (pControl == keyControl) keyControl = NULL;
  if (pControl == hotControl) hotControl = NULL;
  if (pControl == clickControl) clickControl = NULL;
  if (pControl == focus) focus = NULL;
  // A tree deleted by someone else than the manager, or a drag in progress, would
  // otherwise leave the manager painting through a dead pointer.
  if (pControl == root) root = NULL;
  RemoveFirstEntry(postPaintControls, pControl);
  KillTimer(pControl);
  // Every name that maps to the control goes: a control renamed after it was registered
  // still has its earlier name in the map.
  std::vector<CSkinString> names;
  for (int i = 0; i < nameHash.GetSize(); ++i) {
    LPCWSTR key = nameHash.GetAt(i);
    if (key != NULL && nameHash.Find(key, false) == pControl) names.push_back(key);
  }
  for (const CSkinString& name : names) nameHash.Remove(name);
  for (int i = 0; i < asyncNotify.GetSize(); ++i) {
    TNotifyUI* queued = static_cast<TNotifyUI*>(asyncNotify[i]);
    if (queued->sender == pControl) queued->sender = NULL;
  }
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  if (pControl == NULL) return;
  pControl->SetManager(this, NULL, false);
  delayedCleanup.Add(pControl);
  if (paintWindow != NULL) ::PostMessageW(paintWindow, kDelayedCleanupMessage, 0, 0);
}

CControlUI* CPaintManagerUI::GetRoot() const { return root; }

CControlUI* CPaintManagerUI::GetFocus() const { return focus; }

POINT CPaintManagerUI::GetMousePos() const { return lastMousePos; }

void CPaintManagerUI::Invalidate(RECT& rcItem) {
  // A null window would make the platform repaint every window of the desktop.
  if (paintWindow != NULL) ::InvalidateRect(paintWindow, &rcItem, FALSE);
}

void CPaintManagerUI::NeedUpdate() { updateNeeded = true; }

void CPaintManagerUI::SetCapture() {
  ::SetCapture(paintWindow);
  mouseCaptured = true;
}

void CPaintManagerUI::ReleaseCapture() {
  ::ReleaseCapture();
  mouseCaptured = false;
}

bool CPaintManagerUI::IsCaptured() const { return mouseCaptured; }

void CPaintManagerUI::UsedVirtualWnd(bool bUsed) { usedVirtualWnd = bUsed; }

// ---------------------------------------------------------------- focus

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
  if (paintWindow != NULL && ::GetFocus() != paintWindow && pControl != focus) {
    ::SetFocus(paintWindow);
  }
  if (pControl == focus) return;
  // The lost focus hears who takes it (possibly nobody); the new one hears of itself.
  DropFocus(pControl);
  if (pControl == NULL) return;
  if (pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
    focus = pControl;
    TEventUI event = MakeEvent(EVENT_SETFOCUS, pControl);
    pControl->Event(event);
    SendNotify(pControl, L"setfocus");
  }
}

// ---------------------------------------------------------------- searches

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromNameHash(CControlUI* pThis,
                                                                 LPVOID pData) {
  CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(pData);
  const CSkinString name = pThis->GetName();
  // Of two controls with one name, the one visited later wins.
  if (!name.IsEmpty()) manager->nameHash.Set(name, pThis);
  return NULL;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromPoint(CControlUI* pThis, LPVOID pData) {
  const POINT* pt = static_cast<const POINT*>(pData);
  const RECT& rc = pThis->GetPos();
  return ::PtInRect(&rc, *pt) ? pThis : NULL;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromName(CControlUI* pThis, LPVOID pData) {
  LPCWSTR name = static_cast<LPCWSTR>(pData);
  const CSkinString own = pThis->GetName();
  return own.CompareNoCase(name) == 0 ? pThis : NULL;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  return FindSubControlByPoint(root, pt);
}

CControlUI* CPaintManagerUI::FindControl(LPCWSTR pstrName) const {
  if (pstrName == NULL) return NULL;
  return static_cast<CControlUI*>(nameHash.Find(pstrName));
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCWSTR pstrName) const {
  if (pParent == NULL) pParent = root;
  if (pParent == NULL || pstrName == NULL) return NULL;
  return pParent->FindControl(__FindControlFromName, const_cast<LPWSTR>(pstrName), FIND_ALL);
}

// ---------------------------------------------------------------- notifications

bool CPaintManagerUI::AddNotifier(INotifyUI* pControl) { return notifiers.Add(pControl); }

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pControl) {
  return RemoveFirstEntry(notifiers, pControl);
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
  Msg.mousePos = lastMousePos;
  Msg.timestamp = ::GetTickCount();
  if (usedVirtualWnd && Msg.sender != NULL) Msg.virtualWnd = Msg.sender->GetVirtualWnd();
  if (!bAsync) {
    Deliver(Msg, notifiers);
    return;
  }
  // Queued copies go out when the next message passes through MessageHandler.
  asyncNotify.Add(new TNotifyUI(Msg));
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCWSTR pstrMessage, WPARAM wParam,
                                 LPARAM lParam, bool bAsync) {
  TNotifyUI msg = {};
  msg.sender = pControl;
  msg.type = pstrMessage;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, bAsync);
}

void CPaintManagerUI::DeliverQueuedNotifications() {
  // Each notification leaves the queue before it is delivered, so that notifications
  // queued by its receivers follow in this same pass and none is delivered twice.
  while (!asyncNotify.IsEmpty()) {
    TNotifyUI* msg = static_cast<TNotifyUI*>(asyncNotify[0]);
    asyncNotify.Remove(0);
    Deliver(*msg, notifiers);
    delete msg;
  }
}

// ---------------------------------------------------------------- post-paint controls

bool CPaintManagerUI::AddPostPaint(CControlUI* pControl) {
  return postPaintControls.Add(pControl);
}

bool CPaintManagerUI::RemovePostPaint(CControlUI* pControl) {
  return RemoveFirstEntry(postPaintControls, pControl);
}

int CPaintManagerUI::GetPostPaintCount() const { return postPaintControls.GetSize(); }

bool CPaintManagerUI::SetPostPaintIndex(CControlUI* pControl, int iIndex) {
  RemovePostPaint(pControl);
  return postPaintControls.InsertAt(iIndex, pControl);
}

}  // namespace SkinUI
