// The paint manager: one per frame window. It owns the window's control tree and the parts
// that serve it (the image table, the font table and default attributes, the timer table,
// the input and focus router, the notification queue), turns native messages into control
// events, lays the tree out and paints it. Its static operations answer the process-wide
// resource settings (kept by CResourceSource) and hold the list of attached managers that
// the message loop consults.
//
// Parts and what they own:
//
//   part                 | owns
//   ---------------------+---------------------------------------------------------------
//   CImageTable          | pictures by name, the background-transparency flag
//   CFontTable           | the fonts by index and the default font
//   CDefaultAttributes   | default colours and per-tag attribute lists
//   CTimerTable          | control timers and their native identifiers
//   CInputRouter         | hot, pressed, keyed and focused control, capture, tooltip, Tab
//   CNotificationQueue   | notifiers and queued notifications
//   CNameTable           | control names
//   the manager itself   | window, tree root, deferred deletions, searches, paint surfaces,
//                        | window settings, filters and accelerators
#pragma once

#include <memory>
#include <vector>

#include "engine/core/DpiScale.h"
#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/core/StdPtrArray.h"
#include "engine/core/StdStringPtrMap.h"
#include "engine/core/UIEvents.h"
#include "engine/markup/ResourceSource.h"
#include "engine/markup/ZipArchive.h"
#include "engine/render/GdiObject.h"
#include "engine/render/ImageInfo.h"
#include "engine/render/MemoryDC.h"
#include "engine/render/ObjectSelection.h"
#include "engine/window/FontInfo.h"

namespace SkinUI {

class IMessageFilterUI;
class ITranslateAccelerator;
class CImageTable;
class CFontTable;
class CDefaultAttributes;
class CTimerTable;
class CInputRouter;
class CNotificationQueue;
class CNameTable;
struct TWindowShadowInfo;


class SKINUI_API CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // ---- attachment
  void Init(HWND hWnd);
  HWND GetPaintWindow() const;
  // True while the attached window exists: false before Init and once the window has been
  // destroyed (also while a handler that destroyed it is still unwinding).
  bool HasWindow() const;

  // ---- display scaling. Skin documents, the configuration and the engine's own lengths are
  // in 96-DPI units; the manager holds the scale of its window (its monitor's when it is
  // attached, the new one after WM_DPICHANGED) and is the one place that scales: layouts,
  // drawing and the window settings ask it. A new scale remakes the fonts and the pictures
  // and lays the tree out anew at the next paint.
  const CDpiScale& GetScale() const;
  void SetScale(const CDpiScale& scale);

  // ---- resource settings (process-wide; CResourceSource keeps them)
  static HINSTANCE GetInstance();
  static CSkinString GetInstancePath();
  static CSkinString GetCurrentPath();
  static HINSTANCE GetResourceDll();
  static const CSkinString& GetResourcePath();
  static const CSkinString& GetResourceZip();
  static bool IsCachedResourceZip();
  static HZIPARCHIVE GetResourceZipHandle();
  static void SetInstance(HINSTANCE hInst);
  static void SetCurrentPath(LPCWSTR pStrPath);
  static void SetResourceDll(HINSTANCE hInst);
  static void SetResourcePath(LPCWSTR pStrPath);
  static void SetResourceZip(LPVOID pVoid, unsigned int len);
  static void SetResourceZip(LPCWSTR pstrZip, bool bCachedResourceZip = false);
  static bool LoadPlugin(LPCWSTR pstrModuleName);
  static CStdPtrArray* GetPlugins();

  bool UseParentResource(CPaintManagerUI* pm);
  CPaintManagerUI* GetParentResource() const;

  // ---- filters and accelerators
  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
  bool AddMessageFilter(IMessageFilterUI* pFilter);
  bool RemoveMessageFilter(IMessageFilterUI* pFilter);
  bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
  bool TranslateAcceleratorW(LPMSG pMsg);
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // ---- the application's message loop
  static void MessageLoop();
  static bool TranslateMessage(const LPMSG pMsg);
  static void Term();

  // ---- image table. Entries are owned by the table; pointers handed out stay valid until
  // the entry is removed or the manager is destroyed.
  TImageInfo* GetImage(LPCWSTR bitmap);
  TImageInfo* GetImageEx(LPCWSTR bitmap, LPCWSTR type = nullptr, DWORD mask = 0);
  TImageInfo* AddImage(LPCWSTR bitmap, LPCWSTR type = nullptr, DWORD mask = 0);
  TImageInfo* AddImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha);
  // A bitmap made by code for the window's scale now (such as an icon loaded at the size a
  // control has on this display): drawn as it is at that scale, resampled at any other.
  TImageInfo* AddScaledImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight,
                             bool bAlpha);
  bool RemoveImage(LPCWSTR bitmap);
  void RemoveAllImages();
  void ReloadAllImages();
  // Background transparency: every picture of a transparent window is drawn blended.
  void SetBackgroundTransparent(bool bTrans);
  bool IsAlphaBackground() const;

  // ---- the font table, addressed by index, and the default font. An index outside the
  // table answers the default font. Fonts are measured with the paint DC (the screen's
  // while the manager has no window) the first time they are read.
  HFONT AddFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  HFONT AddFontAt(int index, LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                  bool bItalic);
  void SetDefaultFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                      bool bItalic);
  TFontInfo* GetDefaultFontInfo();
  HFONT GetFont(int index);
  HFONT GetFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
  int GetFontIndex(HFONT hFont) const;
  int GetFontIndex(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                   bool bItalic) const;
  bool FindFont(HFONT hFont) const;
  bool FindFont(LPCWSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                bool bItalic) const;
  TFontInfo* GetFontInfo(int index);
  TFontInfo* GetFontInfo(HFONT hFont);
  bool RemoveFont(HFONT hFont);
  bool RemoveFontAt(int index);
  void RemoveAllFonts();
  DWORD GetCustomFontCount() const;

  // ---- window settings from the skin's Window element (PaintManagerSettings.cpp), kept in
  // 96-DPI units as the skin gives them; the window's code scales them where it uses them.
  SIZE GetInitSize() const;
  void SetInitSize(int cx, int cy);
  SIZE GetMinInfo() const;
  void SetMinInfo(int cx, int cy);
  SIZE GetMaxInfo() const;
  void SetMaxInfo(int cx, int cy);
  const RECT& GetSizeBox() const;
  void SetSizeBox(const RECT& rcSizeBox);
  const RECT& GetCaptionRect() const;
  void SetCaptionRect(const RECT& rcCaption);
  SIZE GetRoundCorner() const;
  void SetRoundCorner(int cx, int cy);
  bool IsShowUpdateRect() const;
  void SetShowUpdateRect(bool show);
  int GetTransparent() const;
  void SetTransparent(int nOpacity);
  bool HasWindowShadow() const;
  void SetHasWindowShadow(bool bShadow);
  LPCWSTR GetWindowShadowImage() const;
  void SetWindowShadowImage(LPCWSTR pStrImage);
  // Corner pieces of the shadow picture: x, y, width, height.
  void SetTopleftShadowRect(int x, int y, int cx, int cy);
  void SetToprightShadowRect(int x, int y, int cx, int cy);
  void SetBottomleftShadowRect(int x, int y, int cx, int cy);
  void SetBottomrightShadowRect(int x, int y, int cx, int cy);
  // Derives the four edge pieces from the corners; called once after the corners are set.
  void CalMiddleShadowRect();
  const RECT& GetTopleftShadowRect() const;
  const RECT& GetToprightShadowRect() const;
  const RECT& GetBottomleftShadowRect() const;
  const RECT& GetBottomrightShadowRect() const;
  const RECT& GetTopShadowRect() const;
  const RECT& GetBottomShadowRect() const;
  const RECT& GetLeftShadowRect() const;
  const RECT& GetRightShadowRect() const;

  // ---- process-wide colour adjustment: hue 0-360, saturation and lightness 0-200;
  // 180/100/100 leaves colours as they are. The flag is not used.
  static void SetHSL(bool bUseHSL, short H, short S, short L);
  static void GetHSL(short* H, short* S, short* L);

  // ---- painting (PaintManagerPaint.cpp). WM_PAINT lays the tree out when a layout is due
  // and paints it through an off-screen bitmap copied to the window or, with a transparent
  // background, into a 32-bit bitmap pushed to the layered window with per-pixel alpha.
  HDC GetPaintDC() const;
  // The off-screen bitmap of the normal path (null until the first paint). It stays selected
  // into the manager's off-screen context: read it with GetDIBits, never select it.
  HBITMAP GetPaintOffscreenBitmap() const;
  // The memory context the window's pictures are drawn from (made at the first call, kept
  // with the manager); null without a window.
  HDC GetPictureDC();
  // Whether the window has the layered style now.
  bool IsLayered() const;
  // Reloads the pictures of every attached manager.
  static void ReloadSkin();
  // The drawn shadow of a layered window: draws the pieces around `rcWnd` (left and top 0)
  // and shrinks it to the area left for the content.
  void DrawWindowShadow(RECT& rcWnd);
  void CalRealShadowRect(const RECT& rcWnd, TWindowShadowInfo& info) const;
  // The image description of one piece; `cchOut` characters at most, terminator included.
  void GenerateShadowRenderString(const RECT& rcSource, const RECT& rcDest, LPWSTR pstrOut,
                                  int cchOut) const;

  // ---- the control tree, names, deferred deletion and post-paint registrations. The
  // manager owns the root; a dying control makes the manager forget it (ReapObjects), and
  // removed controls are deleted later, outside the event that removed them
  // (AddDelayedCleanup, WM_APP + 1).
  bool AttachDialog(CControlUI* pControl);
  bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  void ReapObjects(CControlUI* pControl);
  // A subtree leaves the manager without dying (a container that does not destroy its
  // children gave it back): every control of it is forgotten as by ReapObjects, then the
  // subtree's root is left with no manager and no parent.
  void ReleaseSubtree(CControlUI* pControl);
  void AddDelayedCleanup(CControlUI* pControl);
  CControlUI* GetRoot() const;
  void Invalidate(RECT& rcItem);
  void NeedUpdate();
  bool IsUpdateNeeded() const;
  void UsedVirtualWnd(bool bUsed);
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(LPCWSTR pstrName) const;
  CControlUI* FindSubControlByName(CControlUI* pParent, LPCWSTR pstrName) const;
  bool AddPostPaint(CControlUI* pControl);
  bool RemovePostPaint(CControlUI* pControl);
  int GetPostPaintCount() const;
  bool SetPostPaintIndex(CControlUI* pControl, int iIndex);

  // ---- notifications
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  void SendNotify(TNotifyUI& Msg, bool bAsync = false);
  void SendNotify(CControlUI* pControl, LPCWSTR pstrMessage, WPARAM wParam = 0,
                  LPARAM lParam = 0, bool bAsync = false);

  // ---- input state, keyboard focus order and Alt shortcuts (the input router)
  CControlUI* GetFocus() const;
  void SetFocus(CControlUI* pControl);
  POINT GetMousePos() const;
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const;
  HWND GetTooltipWindow() const;
  SIZE GetClientSize() const;
  // Moves the focus to `pControl` once the pending layout is done (at the next paint).
  void SetFocusNeeded(CControlUI* pControl);
  bool SetNextTabControl(bool bForward = true);

  // ---- searches below a control (null: the root) and option groups. The by-class
  // searches fill one result list that the next by-class search reuses.
  CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
  CControlUI* FindSubControlByClass(CControlUI* pParent, LPCWSTR pstrClass, int iIndex = 0);
  CStdPtrArray* FindSubControlsByClass(CControlUI* pParent, LPCWSTR pstrClass);
  CStdPtrArray* GetSubControlsByClass();
  bool AddOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl);
  CStdPtrArray* GetOptionGroup(LPCWSTR pStrGroupName);
  void RemoveOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl);
  void RemoveAllOptionGroups();

  // ---- control timers
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);
  void RemoveAllTimers();

  // ---- native messages to control events. True when the message is handled; lRes then
  // holds the answer. WM_DESTROY of the window is offered first to every control of the
  // tree that answers "IMessageFilter" (registered as a filter or not): the last moment at
  // which the window's child windows still exist, for controls that hold something living
  // in them (a hosted object with windows of its own).
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // ---- default colours and per-class default attribute lists; the getters answer the
  // parent resource's values when one is set.
  DWORD GetDefaultDisabledColor() const;
  void SetDefaultDisabledColor(DWORD dwColor);
  DWORD GetDefaultFontColor() const;
  void SetDefaultFontColor(DWORD dwColor);
  DWORD GetDefaultLinkFontColor() const;
  void SetDefaultLinkFontColor(DWORD dwColor);
  DWORD GetDefaultLinkHoverFontColor() const;
  void SetDefaultLinkHoverFontColor(DWORD dwColor);
  DWORD GetDefaultSelectedBkColor() const;
  void SetDefaultSelectedBkColor(DWORD dwColor);
  void AddDefaultAttributeList(LPCWSTR pStrControlName, LPCWSTR pStrControlAttrList);
  LPCWSTR GetDefaultAttributeList(LPCWSTR pStrControlName) const;
  bool RemoveDefaultAttributeList(LPCWSTR pStrControlName);
  const CStdStringPtrMap& GetDefaultAttribultes() const;
  void RemoveAllDefaultAttributeList();

  // ---- search callbacks
  static CControlUI* CALLBACK __FindControlFromNameHash(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromPoint(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromName(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromClass(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlsFromClass(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromTab(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromShortcut(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromUpdate(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromCount(CControlUI* pThis, LPVOID pData);

 private:
  // The manager whose default colours this one answers: the last of its parent chain.
  const CPaintManagerUI& DefaultsOwner() const;
  // The window's device context, or null while there is no window: fonts then measure
  // with the screen's.
  HDC MeasureDC() const { return paintDC; }
  void DeliverQueuedNotifications();
  void DeleteDelayedControls();
  bool ReflectToChild(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) const;
  void OnGetMinMaxInfo(LPARAM lParam) const;
  // Deletes the tree and everything that points into it; the destructor calls it first.
  void ReleaseControls();

  // WM_PAINT and WM_PRINTCLIENT (PaintManagerPaint.cpp).
  bool OnPaintMessage();
  bool OnPrintClientMessage(WPARAM wParam, LPARAM lParam);
  // Lays out what needs it; true when the whole tree was laid out anew.
  bool LayoutTree();
  void PaintOffscreen(const RECT& rcUpdate);
  // The tree painted into the off-screen bitmap and `rcPaint` of it copied to the window,
  // between BeginPaint and EndPaint.
  void DrawOffscreen(const RECT& rcPaint, const RECT& rcUpdate);
  void PaintLayered();
  // Makes the off-screen context and bitmap of the client's size, the bitmap selected.
  void CreateOffscreen();
  void ReleaseOffscreen();
  // Made once per process by the first manager; never deleted.
  static void PrepareProcessForPainting();
  static HPEN updateRectPen;

  HWND paintWindow = nullptr;
  HDC paintDC = nullptr;
  CDpiScale scale;
  CPaintManagerUI* parentResource = nullptr;

  std::unique_ptr<CImageTable> images;
  std::unique_ptr<CFontTable> fonts;
  std::unique_ptr<CDefaultAttributes> defaults;
  std::unique_ptr<CTimerTable> timers;
  std::unique_ptr<CNotificationQueue> notifications;
  std::unique_ptr<CNameTable> names;
  std::unique_ptr<CInputRouter> input;

  std::vector<IMessageFilterUI*> preMessageFilters;
  std::vector<IMessageFilterUI*> messageFilters;
  std::vector<ITranslateAccelerator*> translateAccelerators;

  // The control tree.
  CControlUI* root = nullptr;
  bool firstLayout = true;
  bool updateNeeded = false;
  bool usedVirtualWnd = false;
  std::vector<CControlUI*> postPaintControls;
  // Controls waiting for WM_APP + 1 to be deleted; owned.
  std::vector<std::unique_ptr<CControlUI>> delayedCleanup;
  static constexpr UINT kDelayedCleanupMessage = WM_APP + 1;
  CStdPtrArray foundControls;  // result of the by-class searches
  std::vector<std::pair<CSkinString, std::unique_ptr<CStdPtrArray>>> optionGroups;

  // Paint surfaces.
  CMemoryDC offscreenDC;                // normal path; lives until the next full layout
  // The off-screen bitmap stays selected into its context from its first paint to its
  // release: selecting a window-sized bitmap in and out costs more than a button's paint.
  std::unique_ptr<CObjectSelection> offscreenSelection;
  CMemoryDC backgroundDC;               // layered path; lives for one paint
  CGdiObject<HBITMAP> offscreenBitmap;  // client size, compatible with paintDC
  CGdiObject<HBITMAP> backgroundBitmap; // 32-bit DIB section, likewise
  CMemoryDC pictureDC;                  // pictures are selected into it while drawn

  // Window settings (PaintManagerSettings.cpp).
  int opacity = 255;
  bool showUpdateRect = false;
  SIZE minInfo = {0, 0};
  SIZE maxInfo = {0, 0};
  SIZE initSize = {0, 0};
  RECT sizeBox = {0, 0, 0, 0};
  SIZE roundCorner = {0, 0};
  RECT captionRect = {0, 0, 0, 0};
  bool windowShadow = false;
  CSkinString shadowImage;
  RECT shadowTopLeft = {0, 0, 0, 0};
  RECT shadowTopRight = {0, 0, 0, 0};
  RECT shadowBottomLeft = {0, 0, 0, 0};
  RECT shadowBottomRight = {0, 0, 0, 0};
  RECT shadowTop = {0, 0, 0, 0};
  RECT shadowBottom = {0, 0, 0, 0};
  RECT shadowLeft = {0, 0, 0, 0};
  RECT shadowRight = {0, 0, 0, 0};

 public:
  // The process-wide resource settings under the names frames and tests know them by; they
  // are CResourceSource's.
  static HINSTANCE& m_hInstance;
  static HINSTANCE& m_hResourceInstance;
  static CSkinString& m_pStrResourcePath;
  static CSkinString& m_pStrResourceZip;
  static bool& m_bCachedResourceZip;
  static HZIPARCHIVE& m_hResourceZip;
  static CStdPtrArray& m_aPlugins;
  // Every attached manager, in the order of attachment; the message loop walks it.
  static CStdPtrArray m_aPreMessages;
  // When not empty, the face name of every new manager's default font.
  static CSkinString m_pStrDefaultFontName;
  // Colour adjustment.
  static short m_H;
  static short m_S;
  static short m_L;
};

}  // namespace SkinUI
