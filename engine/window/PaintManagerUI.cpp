// The paint manager's life cycle and attachment, its filter and accelerator registrations,
// the pre-translation of messages and the application's message loop, the control tree
// with its names, deferred deletions and searches, the message handling that hands each
// message to the part that serves it, and the forwards to those parts. Painting is in
// PaintManagerPaint.cpp, the window settings in PaintManagerSettings.cpp.
#include "engine/window/PaintManagerUI.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "engine/controls/ControlUI.h"
#include "engine/markup/ResourceSource.h"
#include "engine/render/ImageInfo.h"
#include "engine/window/ControlEvents.h"
#include "engine/window/DefaultAttributes.h"
#include "engine/window/FontTable.h"
#include "engine/window/ImageTable.h"
#include "engine/window/InputRouter.h"
#include "engine/window/NameTable.h"
#include "engine/window/NotificationQueue.h"
#include "engine/window/TimerTable.h"
#include "engine/window/WindowDpi.h"
#include "engine/window/WindowWnd.h"

namespace SkinUI {

CStdPtrArray CPaintManagerUI::m_aPreMessages;
CSkinString CPaintManagerUI::m_pStrDefaultFontName;
HINSTANCE& CPaintManagerUI::m_hInstance = CResourceSource::m_hInstance;
HINSTANCE& CPaintManagerUI::m_hResourceInstance = CResourceSource::m_hResourceInstance;
CSkinString& CPaintManagerUI::m_pStrResourcePath = CResourceSource::m_pStrResourcePath;
CSkinString& CPaintManagerUI::m_pStrResourceZip = CResourceSource::m_pStrResourceZip;
bool& CPaintManagerUI::m_bCachedResourceZip = CResourceSource::m_bCachedResourceZip;
HZIPARCHIVE& CPaintManagerUI::m_hResourceZip = CResourceSource::m_hResourceZip;
CStdPtrArray& CPaintManagerUI::m_aPlugins = CResourceSource::m_aPlugins;

namespace {

const UINT kReflectedMessageBase = 0x2000;  // OCM__BASE

// Appends a registration; a null interface is refused, as nothing could be called on it.
template <typename T>
bool AddEntry(std::vector<T*>& list, T* entry) {
  if (entry == nullptr) return false;
  list.push_back(entry);
  return true;
}

// Removes the first equal entry; false when it was never there.
template <typename T>
bool RemoveEntry(std::vector<T*>& list, T* entry) {
  const auto found = std::find(list.begin(), list.end(), entry);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

// True when `candidate` is the window itself or one of its ancestors (parents, and the owner
// of a top-level popup, as GetParent answers them).
bool IsWindowOrAncestor(HWND candidate, HWND window) {
  if (candidate == window) return true;
  for (HWND ancestor = ::GetParent(window); ancestor != nullptr; ancestor = ::GetParent(ancestor)) {
    if (ancestor == candidate) return true;
  }
  return false;
}

// State of the by-class searches: where the matches go and which class matches ("*": all).
struct ClassSearch {
  CStdPtrArray* found;
  LPCWSTR className;
};

bool ClassMatches(CControlUI* control, LPCWSTR className) {
  if (std::wcscmp(className, L"*") == 0) return true;
  LPCWSTR own = control->GetClass();
  return own != nullptr && std::wcscmp(own, className) == 0;
}

// Visits every control of a subtree.
template <typename Visit>
void ForEachControl(CControlUI* subtree, Visit visit) {
  struct Walk {
    static CControlUI* CALLBACK Step(CControlUI* control, LPVOID data) {
      (*static_cast<Visit*>(data))(control);
      return nullptr;
    }
  };
  subtree->FindControl(Walk::Step, &visit, FIND_ALL);
}

}  // namespace

// ---------------------------------------------------------------- construction

CPaintManagerUI::CPaintManagerUI()
    : images(new CImageTable),
      fonts(new CFontTable(m_pStrDefaultFontName.GetData())),
      defaults(new CDefaultAttributes),
      timers(new CTimerTable),
      notifications(new CNotificationQueue),
      names(new CNameTable),
      input(new CInputRouter(*this)) {
  PrepareProcessForPainting();
}

CPaintManagerUI::~CPaintManagerUI() {
  // What points into the tree goes with the tree; then the tables, the surfaces and the
  // window's device context; last the manager leaves the list of attached managers.
  ReleaseControls();
  ReleaseOffscreen();
  backgroundDC.Reset();
  pictureDC.Reset();
  backgroundBitmap.Reset();
  if (paintDC != nullptr) ::ReleaseDC(paintWindow, paintDC);
  paintDC = nullptr;
  const int index = m_aPreMessages.Find(this);
  if (index >= 0) m_aPreMessages.Remove(index);
}

void CPaintManagerUI::ReleaseControls() {
  DeleteDelayedControls();
  notifications->DropQueued();
  names->Clear();
  CControlUI* tree = root;
  root = nullptr;
  delete tree;
  postPaintControls.clear();
  timers->RemoveAll(paintWindow);
  input->DestroyTooltip();
}

// ---------------------------------------------------------------- attachment

void CPaintManagerUI::Init(HWND hWnd) {
  if (hWnd == nullptr) return;  // GetDC(nullptr) would hand out the screen's context
  // Attached once per frame; a second Init moves the manager to the new window instead of
  // leaking the first context and listing the manager twice.
  if (paintDC != nullptr) ::ReleaseDC(paintWindow, paintDC);
  paintWindow = hWnd;
  paintDC = ::GetDC(hWnd);
  if (m_aPreMessages.Find(this) < 0) m_aPreMessages.Add(this);
  // The window is drawn for the monitor it appears on, from its first paint.
  SetScale(CDpiScale::FromDpi(WindowDpi(hWnd)));
}

const CDpiScale& CPaintManagerUI::GetScale() const { return scale; }

void CPaintManagerUI::SetScale(const CDpiScale& newScale) {
  if (newScale == scale) return;
  scale = newScale;
  fonts->SetScale(scale, MeasureDC());
  images->SetScale(scale);
  // Every length changes: the whole tree is laid out again before the next picture.
  if (root != nullptr) root->NeedUpdate();
  updateNeeded = true;
  if (paintWindow != nullptr) ::InvalidateRect(paintWindow, nullptr, FALSE);
}

HWND CPaintManagerUI::GetPaintWindow() const { return paintWindow; }

bool CPaintManagerUI::HasWindow() const {
  return paintWindow != nullptr && ::IsWindow(paintWindow);
}

// ---------------------------------------------------------------- resource settings

HINSTANCE CPaintManagerUI::GetInstance() { return CResourceSource::GetInstance(); }
CSkinString CPaintManagerUI::GetInstancePath() { return CResourceSource::GetInstancePath(); }
CSkinString CPaintManagerUI::GetCurrentPath() { return CResourceSource::GetCurrentPath(); }
HINSTANCE CPaintManagerUI::GetResourceDll() { return CResourceSource::GetResourceDll(); }
const CSkinString& CPaintManagerUI::GetResourcePath() {
  return CResourceSource::GetResourcePath();
}
const CSkinString& CPaintManagerUI::GetResourceZip() { return CResourceSource::GetResourceZip(); }
bool CPaintManagerUI::IsCachedResourceZip() { return CResourceSource::IsCachedResourceZip(); }
HZIPARCHIVE CPaintManagerUI::GetResourceZipHandle() {
  return CResourceSource::GetResourceZipHandle();
}
void CPaintManagerUI::SetInstance(HINSTANCE hInst) { CResourceSource::SetInstance(hInst); }
void CPaintManagerUI::SetCurrentPath(LPCWSTR pStrPath) {
  CResourceSource::SetCurrentPath(pStrPath);
}
void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) { CResourceSource::SetResourceDll(hInst); }
void CPaintManagerUI::SetResourcePath(LPCWSTR pStrPath) {
  CResourceSource::SetResourcePath(pStrPath);
}
void CPaintManagerUI::SetResourceZip(LPVOID pVoid, unsigned int len) {
  CResourceSource::SetResourceZip(pVoid, len);
}
void CPaintManagerUI::SetResourceZip(LPCWSTR pstrZip, bool bCachedResourceZip) {
  CResourceSource::SetResourceZip(pstrZip, bCachedResourceZip);
}
bool CPaintManagerUI::LoadPlugin(LPCWSTR pstrModuleName) {
  return CResourceSource::LoadPlugin(pstrModuleName);
}
CStdPtrArray* CPaintManagerUI::GetPlugins() { return CResourceSource::GetPlugins(); }
void CPaintManagerUI::Term() { CResourceSource::CloseResourceZip(); }

bool CPaintManagerUI::UseParentResource(CPaintManagerUI* pm) {
  for (CPaintManagerUI* parent = pm; parent != nullptr; parent = parent->GetParentResource()) {
    if (parent == this) return false;
  }
  parentResource = pm;
  return true;
}

CPaintManagerUI* CPaintManagerUI::GetParentResource() const { return parentResource; }

// ---------------------------------------------------------------- filters and accelerators

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
  return AddEntry(preMessageFilters, pFilter);
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
  return RemoveEntry(preMessageFilters, pFilter);
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
  return AddEntry(messageFilters, pFilter);
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
  return RemoveEntry(messageFilters, pFilter);
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
  return AddEntry(translateAccelerators, pTranslateAccelerator);
}

bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
  return RemoveEntry(translateAccelerators, pTranslateAccelerator);
}

bool CPaintManagerUI::TranslateAcceleratorW(LPMSG pMsg) {
  // By index, the size read on every round: a translator may unregister itself while it runs.
  for (size_t i = 0; i < translateAccelerators.size(); ++i) {
    if (translateAccelerators[i]->TranslateAcceleratorW(pMsg) == S_OK) return true;
  }
  return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& /*lRes*/) {
  const bool hadWindow = HasWindow();
  for (size_t i = 0; i < preMessageFilters.size(); ++i) {
    bool handled = false;
    preMessageFilters[i]->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) return true;  // the filter's answer is not kept
    // A filter that ended the window leaves nothing to do for the message.
    if (hadWindow && !HasWindow()) return true;
  }
  // The keyboard steps that act on the control tree follow the filters: Tab moves the focus
  // (WM_KEYDOWN), Alt plus a shortcut letter activates a control (WM_SYSCHAR) and the
  // focused control hears of system keys (WM_SYSKEYDOWN).
  return input->PreHandleKeys(uMsg, wParam, lParam);
}

// ---------------------------------------------------------------- message loop

void CPaintManagerUI::MessageLoop() {
  MSG msg = {};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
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
  if (pMsg == nullptr || pMsg->hwnd == nullptr) return false;  // thread messages concern no frame
  LRESULT lRes = 0;
  const LONG_PTR style = ::GetWindowLongPtrW(pMsg->hwnd, GWL_STYLE);
  if ((style & WS_CHILD) != 0) {
    // A native child window (such as an embedded browser's): every frame that contains it
    // sees the message once, innermost (last attached) first, but only an accelerator
    // translator can keep it from being dispatched.
    for (int i = m_aPreMessages.GetSize() - 1; i >= 0; --i) {
      CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(m_aPreMessages[i]);
      if (!IsWindowOrAncestor(manager->GetPaintWindow(), pMsg->hwnd)) continue;
      {
        // The frame stays while its manager works on the message, whatever ends its window.
        CWindowWnd::DispatchScope scope(manager->GetPaintWindow());
        if (manager->TranslateAcceleratorW(pMsg)) return true;
        if (manager->HasWindow()) {
          manager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
        }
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
    CWindowWnd::DispatchScope scope(pMsg->hwnd);
    if (manager->TranslateAcceleratorW(pMsg)) return true;
    return manager->HasWindow() &&
           manager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
  }
  return false;
}

// ---------------------------------------------------------------- image table

TImageInfo* CPaintManagerUI::GetImage(LPCWSTR bitmap) {
  TImageInfo* image = images->Find(bitmap);
  if (image == nullptr && bitmap != nullptr && parentResource != nullptr) {
    return parentResource->GetImage(bitmap);
  }
  return image;
}

TImageInfo* CPaintManagerUI::GetImageEx(LPCWSTR bitmap, LPCWSTR type, DWORD mask) {
  if (bitmap == nullptr) return nullptr;
  TImageInfo* image = images->Find(bitmap);
  return image != nullptr ? image : AddImage(bitmap, type, mask);
}

TImageInfo* CPaintManagerUI::AddImage(LPCWSTR bitmap, LPCWSTR type, DWORD mask) {
  return images->Load(bitmap, type, mask);
}

TImageInfo* CPaintManagerUI::AddImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight,
                                      bool bAlpha) {
  return images->Add(bitmap, hBitmap, iWidth, iHeight, bAlpha, CDpiScale());
}

TImageInfo* CPaintManagerUI::AddScaledImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth,
                                            int iHeight, bool bAlpha) {
  return images->Add(bitmap, hBitmap, iWidth, iHeight, bAlpha, scale);
}

bool CPaintManagerUI::RemoveImage(LPCWSTR bitmap) { return images->Remove(bitmap); }

void CPaintManagerUI::RemoveAllImages() { images->RemoveAll(); }

void CPaintManagerUI::ReloadAllImages() {
  if (images->ReloadAll() && root != nullptr) root->Invalidate();
}

void CPaintManagerUI::SetBackgroundTransparent(bool bTrans) { images->SetAlphaBackground(bTrans); }

bool CPaintManagerUI::IsAlphaBackground() const { return images->IsAlphaBackground(); }

// ---------------------------------------------------------------- font table
//
// A manager that shares a parent's resources answers the parent's default font and, for
// fonts it does not hold itself, the parent's entries.

HFONT CPaintManagerUI::AddFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) {
  return fonts->AddAt(fonts->Count(), pStrFontName, nSize, bBold, bUnderline, bItalic,
                      MeasureDC());
}

HFONT CPaintManagerUI::AddFontAt(int index, LPCWSTR pStrFontName, int nSize, bool bBold,
                                 bool bUnderline, bool bItalic) {
  return fonts->AddAt(index, pStrFontName, nSize, bBold, bUnderline, bItalic, MeasureDC());
}

void CPaintManagerUI::SetDefaultFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic) {
  fonts->SetDefault(pStrFontName, nSize, bBold, bUnderline, bItalic, MeasureDC());
}

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
  if (parentResource != nullptr) return parentResource->GetDefaultFontInfo();
  return fonts->Default(MeasureDC());
}

HFONT CPaintManagerUI::GetFont(int index) {
  TFontInfo* info = fonts->At(index, MeasureDC());
  return info != nullptr ? info->font : GetDefaultFontInfo()->font;
}

HFONT CPaintManagerUI::GetFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) {
  const int index = fonts->IndexOf(pStrFontName, nSize, bBold, bUnderline, bItalic);
  if (index >= 0) return GetFont(index);
  if (parentResource != nullptr) {
    return parentResource->GetFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
  }
  return nullptr;
}

int CPaintManagerUI::GetFontIndex(HFONT hFont) const { return fonts->IndexOf(hFont); }

int CPaintManagerUI::GetFontIndex(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                  bool bItalic) const {
  return fonts->IndexOf(pStrFontName, nSize, bBold, bUnderline, bItalic);
}

bool CPaintManagerUI::FindFont(HFONT hFont) const {
  if (fonts->IndexOf(hFont) >= 0) return true;
  return parentResource != nullptr && parentResource->FindFont(hFont);
}

bool CPaintManagerUI::FindFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) const {
  if (fonts->IndexOf(pStrFontName, nSize, bBold, bUnderline, bItalic) >= 0) return true;
  return parentResource != nullptr &&
         parentResource->FindFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
}

TFontInfo* CPaintManagerUI::GetFontInfo(int index) {
  TFontInfo* info = fonts->At(index, MeasureDC());
  return info != nullptr ? info : GetDefaultFontInfo();
}

TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
  const int index = fonts->IndexOf(hFont);
  if (index >= 0) return GetFontInfo(index);
  if (parentResource != nullptr) return parentResource->GetFontInfo(hFont);
  return GetDefaultFontInfo();
}

bool CPaintManagerUI::RemoveFont(HFONT hFont) { return fonts->RemoveAt(fonts->IndexOf(hFont)); }

bool CPaintManagerUI::RemoveFontAt(int index) { return fonts->RemoveAt(index); }

void CPaintManagerUI::RemoveAllFonts() { fonts->RemoveAll(); }

DWORD CPaintManagerUI::GetCustomFontCount() const { return static_cast<DWORD>(fonts->Count()); }

// ---------------------------------------------------------------- default attributes

const CPaintManagerUI& CPaintManagerUI::DefaultsOwner() const {
  const CPaintManagerUI* owner = this;
  while (owner->parentResource != nullptr) owner = owner->parentResource;
  return *owner;
}

DWORD CPaintManagerUI::GetDefaultDisabledColor() const {
  return DefaultsOwner().defaults->disabledColor;
}
void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor) { defaults->disabledColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultFontColor() const { return DefaultsOwner().defaults->fontColor; }
void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor) { defaults->fontColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultLinkFontColor() const {
  return DefaultsOwner().defaults->linkFontColor;
}
void CPaintManagerUI::SetDefaultLinkFontColor(DWORD dwColor) { defaults->linkFontColor = dwColor; }
DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() const {
  return DefaultsOwner().defaults->linkHoverFontColor;
}
void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD dwColor) {
  defaults->linkHoverFontColor = dwColor;
}
DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const {
  return DefaultsOwner().defaults->selectedBkColor;
}
void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD dwColor) {
  defaults->selectedBkColor = dwColor;
}

void CPaintManagerUI::AddDefaultAttributeList(LPCWSTR pStrControlName,
                                              LPCWSTR pStrControlAttrList) {
  defaults->Add(pStrControlName, pStrControlAttrList);
}

LPCWSTR CPaintManagerUI::GetDefaultAttributeList(LPCWSTR pStrControlName) const {
  LPCWSTR list = defaults->Find(pStrControlName);
  if (list == nullptr && pStrControlName != nullptr && parentResource != nullptr) {
    return parentResource->GetDefaultAttributeList(pStrControlName);
  }
  return list;
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCWSTR pStrControlName) {
  return defaults->Remove(pStrControlName);
}

const CStdStringPtrMap& CPaintManagerUI::GetDefaultAttribultes() const {
  return defaults->Lists();
}

void CPaintManagerUI::RemoveAllDefaultAttributeList() { defaults->RemoveAll(); }

// ---------------------------------------------------------------- the control tree

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  input->Reset();
  if (root != nullptr) {
    postPaintControls.clear();
    AddDelayedCleanup(root);
  }
  root = pControl;
  updateNeeded = true;
  firstLayout = true;
  return InitControls(pControl, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (pControl == nullptr) return false;
  pControl->SetManager(this, pParent != nullptr ? pParent : pControl->GetParent(), true);
  pControl->FindControl(__FindControlFromNameHash, this, FIND_ALL);
  return true;
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
  if (pControl == nullptr) return;
  input->Forget(pControl);
  // A tree deleted by someone else than the manager would otherwise leave the manager
  // painting through a dead pointer.
  if (pControl == root) root = nullptr;
  RemovePostPaint(pControl);
  timers->Forget(paintWindow, pControl);
  // Every name that maps to the control goes: a control renamed after it was registered
  // still has its earlier name in the table.
  names->Forget(pControl);
  notifications->ForgetSender(pControl);
}

void CPaintManagerUI::ReleaseSubtree(CControlUI* pControl) {
  if (pControl == nullptr) return;
  ForEachControl(pControl, [this](CControlUI* control) {
    if (control->GetManager() == this) ReapObjects(control);
  });
  pControl->SetManager(nullptr, nullptr, false);
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
  if (pControl == nullptr) return;
  // Out of the tree from now on: its names, timers and input state go at once, so that
  // nobody finds or drives a control that is only waiting to be deleted.
  ForEachControl(pControl, [this](CControlUI* control) {
    if (control->GetManager() == this) ReapObjects(control);
  });
  pControl->SetManager(this, nullptr, false);
  delayedCleanup.emplace_back(pControl);
  if (paintWindow != nullptr) ::PostMessageW(paintWindow, kDelayedCleanupMessage, 0, 0);
}

void CPaintManagerUI::DeleteDelayedControls() {
  // One at a time off the front: a dying control may defer the deletion of others, which
  // then go in this same pass.
  while (!delayedCleanup.empty()) {
    std::unique_ptr<CControlUI> control = std::move(delayedCleanup.front());
    delayedCleanup.erase(delayedCleanup.begin());
  }
}

CControlUI* CPaintManagerUI::GetRoot() const { return root; }

void CPaintManagerUI::Invalidate(RECT& rcItem) {
  // A null window would make the platform repaint every window of the desktop.
  if (paintWindow != nullptr) ::InvalidateRect(paintWindow, &rcItem, FALSE);
}

void CPaintManagerUI::NeedUpdate() { updateNeeded = true; }

bool CPaintManagerUI::IsUpdateNeeded() const { return updateNeeded; }

void CPaintManagerUI::UsedVirtualWnd(bool bUsed) { usedVirtualWnd = bUsed; }

bool CPaintManagerUI::AddPostPaint(CControlUI* pControl) {
  postPaintControls.push_back(pControl);
  return true;
}

bool CPaintManagerUI::RemovePostPaint(CControlUI* pControl) {
  return RemoveEntry(postPaintControls, pControl);
}

int CPaintManagerUI::GetPostPaintCount() const {
  return static_cast<int>(postPaintControls.size());
}

bool CPaintManagerUI::SetPostPaintIndex(CControlUI* pControl, int iIndex) {
  RemovePostPaint(pControl);
  if (iIndex < 0 || iIndex > static_cast<int>(postPaintControls.size())) return false;
  postPaintControls.insert(postPaintControls.begin() + iIndex, pControl);
  return true;
}

// ---------------------------------------------------------------- notifications

bool CPaintManagerUI::AddNotifier(INotifyUI* pControl) {
  return notifications->AddNotifier(pControl);
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pControl) {
  return notifications->RemoveNotifier(pControl);
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
  Msg.mousePos = input->GetMousePos();
  Msg.timestamp = ::GetTickCount();
  if (usedVirtualWnd && Msg.sender != nullptr) Msg.virtualWnd = Msg.sender->GetVirtualWnd();
  if (bAsync) {
    notifications->Enqueue(Msg);
  } else {
    notifications->Deliver(Msg);
  }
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
  // A receiver may end the window: what is still queued then goes with the window.
  while (HasWindow() && notifications->DeliverNext()) {
  }
}

// ---------------------------------------------------------------- input

CControlUI* CPaintManagerUI::GetFocus() const { return input->GetFocus(); }
void CPaintManagerUI::SetFocus(CControlUI* pControl) { input->SetFocus(pControl); }
POINT CPaintManagerUI::GetMousePos() const { return input->GetMousePos(); }
void CPaintManagerUI::SetCapture() { input->SetCapture(); }
void CPaintManagerUI::ReleaseCapture() { input->ReleaseCapture(); }
bool CPaintManagerUI::IsCaptured() const { return input->IsCaptured(); }
HWND CPaintManagerUI::GetTooltipWindow() const { return input->GetTooltipWindow(); }
void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) { input->SetFocusNeeded(pControl); }
bool CPaintManagerUI::SetNextTabControl(bool bForward) {
  return input->SetNextTabControl(bForward);
}

SIZE CPaintManagerUI::GetClientSize() const {
  RECT rc = {};
  if (paintWindow != nullptr) ::GetClientRect(paintWindow, &rc);
  SIZE size = {rc.right - rc.left, rc.bottom - rc.top};
  return size;
}

// ---------------------------------------------------------------- timers

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
  return timers->Set(paintWindow, pControl, nTimerID, uElapse);
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
  return timers->Kill(paintWindow, pControl, nTimerID);
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) { timers->Forget(paintWindow, pControl); }

void CPaintManagerUI::RemoveAllTimers() { timers->RemoveAll(paintWindow); }

// ---------------------------------------------------------------- searches

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromNameHash(CControlUI* pThis,
                                                                 LPVOID pData) {
  CPaintManagerUI* manager = static_cast<CPaintManagerUI*>(pData);
  const CSkinString name = pThis->GetName();
  // Of two controls with one name, the one visited later wins.
  if (!name.IsEmpty()) manager->names->Set(name, pThis);
  return nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromPoint(CControlUI* pThis, LPVOID pData) {
  const POINT* pt = static_cast<const POINT*>(pData);
  const RECT& rc = pThis->GetPos();
  return ::PtInRect(&rc, *pt) ? pThis : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromName(CControlUI* pThis, LPVOID pData) {
  LPCWSTR name = static_cast<LPCWSTR>(pData);
  const CSkinString own = pThis->GetName();
  return own.CompareNoCase(name) == 0 ? pThis : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromClass(CControlUI* pThis, LPVOID pData) {
  ClassSearch* search = static_cast<ClassSearch*>(pData);
  if (!ClassMatches(pThis, search->className)) return nullptr;
  // The list was sized to the wanted match number plus one; each match takes the first
  // empty slot, and the match that takes the last slot ends the search.
  CStdPtrArray& found = *search->found;
  const int size = found.GetSize();
  for (int i = 0; i < size; ++i) {
    if (found[i] != nullptr) continue;
    found.SetAt(i, pThis);
    return i == size - 1 ? pThis : nullptr;
  }
  return nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlsFromClass(CControlUI* pThis, LPVOID pData) {
  ClassSearch* search = static_cast<ClassSearch*>(pData);
  if (ClassMatches(pThis, search->className)) search->found->Add(pThis);
  return nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromTab(CControlUI* pThis, LPVOID pData) {
  return CInputRouter::FindFromTab(pThis, pData);
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromShortcut(CControlUI* pThis,
                                                                 LPVOID pData) {
  return CInputRouter::FindFromShortcut(pThis, pData);
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromUpdate(CControlUI* pThis,
                                                               LPVOID /*pData*/) {
  return pThis->IsUpdateNeeded() ? pThis : nullptr;
}

CControlUI* CALLBACK CPaintManagerUI::__FindControlFromCount(CControlUI* /*pThis*/,
                                                              LPVOID pData) {
  int* count = static_cast<int*>(pData);
  ++*count;
  return nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const { return FindSubControlByPoint(root, pt); }

CControlUI* CPaintManagerUI::FindControl(LPCWSTR pstrName) const { return names->Find(pstrName); }

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCWSTR pstrName) const {
  if (pParent == nullptr) pParent = root;
  if (pParent == nullptr || pstrName == nullptr) return nullptr;
  return pParent->FindControl(__FindControlFromName, const_cast<LPWSTR>(pstrName), FIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
  if (pParent == nullptr) pParent = root;
  if (pParent == nullptr) return nullptr;
  return pParent->FindControl(__FindControlFromPoint, &pt,
                              FIND_VISIBLE | FIND_HITTEST | FIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCWSTR pstrClass,
                                                   int iIndex) {
  if (pParent == nullptr) pParent = root;
  // A negative match number, or one whose slot count cannot be formed, matches nothing.
  if (pParent == nullptr || pstrClass == nullptr || iIndex < 0 || iIndex == INT_MAX) {
    return nullptr;
  }
  foundControls.Resize(iIndex + 1);
  ClassSearch search = {&foundControls, pstrClass};
  return pParent->FindControl(__FindControlFromClass, &search, FIND_ALL);
}

CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCWSTR pstrClass) {
  foundControls.Empty();
  if (pParent == nullptr) pParent = root;
  if (pParent == nullptr || pstrClass == nullptr) return &foundControls;
  ClassSearch search = {&foundControls, pstrClass};
  pParent->FindControl(__FindControlsFromClass, &search, FIND_ALL);
  return &foundControls;
}

CStdPtrArray* CPaintManagerUI::GetSubControlsByClass() { return &foundControls; }

// ---------------------------------------------------------------- option groups

bool CPaintManagerUI::AddOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl) {
  if (pStrGroupName == nullptr) return false;
  if (CStdPtrArray* group = GetOptionGroup(pStrGroupName)) {
    if (group->Find(pControl) >= 0) return false;
    return group->Add(pControl);
  }
  std::unique_ptr<CStdPtrArray> group(new CStdPtrArray(6));
  if (!group->Add(pControl)) return false;
  optionGroups.emplace_back(pStrGroupName, std::move(group));
  return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCWSTR pStrGroupName) {
  if (pStrGroupName == nullptr) return nullptr;
  for (auto& group : optionGroups) {
    if (group.first == pStrGroupName) return group.second.get();
  }
  return nullptr;
}

void CPaintManagerUI::RemoveOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl) {
  if (pStrGroupName == nullptr) return;
  for (auto it = optionGroups.begin(); it != optionGroups.end(); ++it) {
    if (it->first != pStrGroupName) continue;
    const int index = it->second->Find(pControl);
    if (index < 0) return;
    it->second->Remove(index);
    if (it->second->IsEmpty()) optionGroups.erase(it);
    return;
  }
}

void CPaintManagerUI::RemoveAllOptionGroups() { optionGroups.clear(); }

// ---------------------------------------------------------------- message handling
//
// MessageHandler runs in fixed steps: (1) nothing without a window; (2) queued
// notifications go out; (3) the message filters may take the message; (4) one row per
// message, most of them the input router's; (5) a row that leaves the message unhandled
// delivers the queue once more and answers false. A row that handles the message returns at
// once. Any step may end the window; what follows then does nothing.

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (!HasWindow()) return false;
  if (uMsg == WM_DESTROY && root != nullptr) {
    // Gathered first: what a control does with the message must not run inside the walk.
    std::vector<IMessageFilterUI*> ending;
    ForEachControl(root, [&ending](CControlUI* control) {
      if (void* filter = control->GetInterface(L"IMessageFilter")) {
        ending.push_back(static_cast<IMessageFilterUI*>(filter));
      }
    });
    for (IMessageFilterUI* filter : ending) {
      bool handled = false;
      filter->MessageHandler(uMsg, wParam, lParam, handled);
    }
  }
  DeliverQueuedNotifications();
  // By index, the size read on every round: a filter may unregister itself while it runs.
  for (size_t i = 0; i < messageFilters.size() && HasWindow(); ++i) {
    bool handled = false;
    const LRESULT answer = messageFilters[i]->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = answer;
      return true;
    }
  }
  if (!HasWindow()) return false;

  switch (uMsg) {
    case WM_TIMER:
      if (const TimerEntry* entry = timers->Find(paintWindow, LOWORD(wParam))) {
        TEventUI event = MakeEvent(EVENT_TIMER, entry->sender);
        event.wParam = entry->localId;
        entry->sender->Event(event);
      }
      break;

    case WM_ERASEBKGND:
      // Painting covers every pixel through the off-screen bitmap; erasing would flicker.
      lRes = 1;
      return true;

    case WM_PAINT:
      return OnPaintMessage();

    case WM_PRINTCLIENT:
      OnPrintClientMessage(wParam, lParam);
      break;

    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(lParam);  // the default procedure and the frame still see it
      break;

    case WM_SIZE:
      input->HandleMessage(uMsg, wParam, lParam);
      if (root != nullptr && HasWindow()) root->NeedUpdate();
      return true;

    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (ReflectToChild(uMsg, wParam, lParam, lRes)) return true;
      break;

    case kDelayedCleanupMessage:
      DeleteDelayedControls();
      break;

    default:
      if (input->HandleMessage(uMsg, wParam, lParam)) return true;
      break;
  }

  DeliverQueuedNotifications();
  return false;
}

void CPaintManagerUI::OnGetMinMaxInfo(LPARAM lParam) const {
  MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (info == nullptr) return;
  const SIZE minimum = scale.Scale(minInfo);
  const SIZE maximum = scale.Scale(maxInfo);
  if (minimum.cx > 0) info->ptMinTrackSize.x = minimum.cx;
  if (minimum.cy > 0) info->ptMinTrackSize.y = minimum.cy;
  if (maximum.cx > 0) info->ptMaxTrackSize.x = maximum.cx;
  if (maximum.cy > 0) info->ptMaxTrackSize.y = maximum.cy;
}

bool CPaintManagerUI::ReflectToChild(UINT uMsg, WPARAM wParam, LPARAM lParam,
                                     LRESULT& lRes) const {
  // Notifications and commands of native child windows go back to the child that sent them,
  // which can then act on them itself.
  if (uMsg == WM_NOTIFY) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr) {
      lRes = ::SendMessageW(header->hwndFrom, kReflectedMessageBase + uMsg, wParam, lParam);
    }
    return true;
  }
  // Menus and accelerators send WM_COMMAND without a window: those are the frame's.
  if (lParam == 0) return false;
  lRes = ::SendMessageW(reinterpret_cast<HWND>(lParam), kReflectedMessageBase + uMsg, wParam,
                        lParam);
  return true;
}

}  // namespace SkinUI
