// The paint manager: one per frame window. It owns the window's control tree, fonts,
// images, timers and settings, turns native messages into control events, and paints.
// Its static members hold the process-wide resource settings (where skins are read
// from) and the list of attached managers that the message loop consults.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/SkinString.h"
#include "engine/core/StdPtrArray.h"
#include "engine/markup/ZipArchive.h"
// Image table, fonts by index and colour adjustment (PaintManagerImages.cpp,
// PaintManagerFonts.cpp, PaintManagerColors.cpp).
#include "engine/core/StdStringPtrMap.h"
#include "engine/core/UIEvents.h"
#include "engine/render/ImageInfo.h"
#include "engine/window/FontInfo.h"
#include "engine/window/WindowShadowInfo.h"
// Paint surfaces (PaintManagerPaint.cpp).
#include "engine/render/GdiObject.h"
#include "engine/render/MemoryDC.h"

namespace SkinUI {

class IMessageFilterUI;
class ITranslateAccelerator;

// Entry point that a control plug-in module exports as "CreateControl".
typedef CControlUI* (*LPCREATECONTROL)(LPCWSTR pstrType);

class SKINUI_API CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // ---- attachment
  void Init(HWND hWnd);
  HWND GetPaintWindow() const;

  // ---- resource settings (process-wide)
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

  // ---- image table (PaintManagerImages.cpp). Entries are owned by the table; pointers
  // handed out stay valid until the entry is removed or the manager is destroyed.
  TImageInfo* GetImage(LPCWSTR bitmap);
  TImageInfo* GetImageEx(LPCWSTR bitmap, LPCWSTR type = NULL, DWORD mask = 0);
  TImageInfo* AddImage(LPCWSTR bitmap, LPCWSTR type = NULL, DWORD mask = 0);
  TImageInfo* AddImage(LPCWSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha);
  bool RemoveImage(LPCWSTR bitmap);
  void RemoveAllImages();
  void ReloadAllImages();
  // Background transparency: every picture of a transparent window is drawn blended.
  void SetBackgroundTransparent(bool bTrans);
  bool IsAlphaBackground() const;

  // ---- the font table, addressed by index, and the default font (PaintManagerFonts.cpp).
  // An index outside the table answers the default font. Fonts are measured with the
  // paint DC (the screen's while the manager has no window) the first time they are read.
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

  // ---- window settings from the skin's Window element (PaintManagerSettings.cpp)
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

  // ---- process-wide colour adjustment (PaintManagerColors.cpp): hue 0-360, saturation
  // and lightness 0-200; 180/100/100 leaves colours as they are. The flag is not used.
  static void SetHSL(bool bUseHSL, short H, short S, short L);
  static void GetHSL(short* H, short* S, short* L);

  // ---- painting (PaintManagerPaint.cpp). WM_PAINT lays the tree out when a layout is due
  // and paints it through an off-screen bitmap copied to the window or, with a transparent
  // background, into a 32-bit bitmap pushed to the layered window with per-pixel alpha.
  HDC GetPaintDC() const;
  // The off-screen bitmap of the normal path (null until the first paint).
  HBITMAP GetPaintOffscreenBitmap() const;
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

  // ---- the control tree, focus, notifications and post-paint registrations
  // (PaintManagerControls.cpp). The manager owns the root; a dying control makes the
  // manager forget it (ReapObjects), and removed controls are deleted later, outside the
  // event that removed them (AddDelayedCleanup, WM_APP + 1).
  bool AttachDialog(CControlUI* pControl);
  bool InitControls(CControlUI* pControl, CControlUI* pParent = NULL);
  void ReapObjects(CControlUI* pControl);
  void AddDelayedCleanup(CControlUI* pControl);
  CControlUI* GetRoot() const;
  CControlUI* GetFocus() const;
  void SetFocus(CControlUI* pControl);
  POINT GetMousePos() const;
  void Invalidate(RECT& rcItem);
  void NeedUpdate();
  void SetCapture();
  void ReleaseCapture();
  bool IsCaptured() const;
  void UsedVirtualWnd(bool bUsed);
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindControl(LPCWSTR pstrName) const;
  CControlUI* FindSubControlByName(CControlUI* pParent, LPCWSTR pstrName) const;
  bool AddNotifier(INotifyUI* pControl);
  bool RemoveNotifier(INotifyUI* pControl);
  void SendNotify(TNotifyUI& Msg, bool bAsync = false);
  void SendNotify(CControlUI* pControl, LPCWSTR pstrMessage, WPARAM wParam = 0,
                  LPARAM lParam = 0, bool bAsync = false);
  bool AddPostPaint(CControlUI* pControl);
  bool RemovePostPaint(CControlUI* pControl);
  int GetPostPaintCount() const;
  bool SetPostPaintIndex(CControlUI* pControl, int iIndex);

  // ---- input state, keyboard focus order and Alt shortcuts (PaintManagerInput.cpp,
  // PaintManagerFocus.cpp)
  HWND GetTooltipWindow() const;
  SIZE GetClientSize() const;
  // Moves the focus to `pControl` once the pending layout is done (at the next paint).
  void SetFocusNeeded(CControlUI* pControl);
  bool SetNextTabControl(bool bForward = true);

  // ---- searches below a control (null: the root) and option groups
  // (PaintManagerSearch.cpp). The by-class searches fill one result list that the next
  // by-class search reuses.
  CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
  CControlUI* FindSubControlByClass(CControlUI* pParent, LPCWSTR pstrClass, int iIndex = 0);
  CStdPtrArray* FindSubControlsByClass(CControlUI* pParent, LPCWSTR pstrClass);
  CStdPtrArray* GetSubControlsByClass();
  bool AddOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl);
  CStdPtrArray* GetOptionGroup(LPCWSTR pStrGroupName);
  void RemoveOptionGroup(LPCWSTR pStrGroupName, CControlUI* pControl);
  void RemoveAllOptionGroups();

  // ---- control timers (PaintManagerTimers.cpp)
  bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
  bool KillTimer(CControlUI* pControl, UINT nTimerID);
  void KillTimer(CControlUI* pControl);
  void RemoveAllTimers();

  // ---- native messages to control events (PaintManagerMessages.cpp). True when the
  // message is handled; lRes then holds the answer.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

  // ---- default colours and per-class default attribute lists (PaintManagerDefaults.cpp);
  // the getters answer the parent resource's values when one is set.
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

 private:
  HWND paintWindow;
  HDC paintDC;
  CPaintManagerUI* parentResource;

  CStdPtrArray preMessageFilters;
  CStdPtrArray messageFilters;
  CStdPtrArray translateAccelerators;

  // Image table: key (the name asked for) -> TImageInfo*.
  CStdStringPtrMap imageTable;
  bool alphaBackground = false;

  // Control tree, input and notifications (PaintManagerControls.cpp, PaintManagerTimers.cpp,
  // PaintManagerMessages.cpp).
  HWND tooltipWindow = NULL;
  TOOLINFOW toolInfo = {};
  CControlUI* root = NULL;
  CControlUI* focus = NULL;
  CControlUI* hotControl = NULL;
  CControlUI* clickControl = NULL;
  CControlUI* keyControl = NULL;
  POINT lastMousePos = {-1, -1};
  UINT lastTimerId = 0x1000;
  bool firstLayout = true;
  bool updateNeeded = false;
  bool focusNeeded = false;
  bool mouseTracking = false;
  bool mouseCaptured = false;
  bool usedVirtualWnd = false;
  CStdPtrArray notifiers;          // INotifyUI*
  CStdPtrArray timers;             // TimerEntry*, owned
  CStdPtrArray postPaintControls;  // CControlUI*
  CStdPtrArray delayedCleanup;     // CControlUI*, owned until deleted on WM_APP + 1
  // Posted by AddDelayedCleanup; MessageHandler then deletes what `delayedCleanup` holds.
  static constexpr UINT kDelayedCleanupMessage = WM_APP + 1;
  CStdPtrArray asyncNotify;        // TNotifyUI*, owned copies
  CStdStringPtrMap nameHash;       // control name -> CControlUI*
  CStdPtrArray foundControls;      // CControlUI*, result of the by-class searches
  CStdStringPtrMap optionGroups;   // group name -> owned CStdPtrArray of CControlUI*
  // Deletes what the control half of the manager owns; the destructor calls it first.
  void ReleaseControls();
  void DeliverQueuedNotifications();
  static CControlUI* CALLBACK __FindControlFromNameHash(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromPoint(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromName(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromClass(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlsFromClass(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromTab(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromShortcut(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromUpdate(CControlUI* pThis, LPVOID pData);
  static CControlUI* CALLBACK __FindControlFromCount(CControlUI* pThis, LPVOID pData);

  // The rows of MessageHandler that are longer than a few lines (PaintManagerInput.cpp).
  // Those answering bool answer true when the message is handled.
  void OnCloseMessage();
  void OnGetMinMaxInfo(LPARAM lParam) const;
  bool OnMouseHover(LPARAM lParam);
  void OnMouseLeave();
  void OnButtonPress(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void OnContextMenu(WPARAM wParam, LPARAM lParam);
  void OnMouseWheel(WPARAM wParam, LPARAM lParam);
  bool OnSetCursor(WPARAM wParam, LPARAM lParam);
  bool ReflectToChild(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) const;
  // Key, character and system-key events: the key from wParam, the last mouse position and
  // the modifier state from the keyboard; no sender.
  void SendKeyEvent(CControlUI* pControl, int type, WPARAM wParam) const;
  // The modifier state that key, wheel and set-cursor events carry.
  static WORD GetKeyStateFromKeyboard();
  // The control under the point when it belongs to this manager, else null.
  CControlUI* FindOwnControl(POINT pt) const;
  // Tab, Alt + character and system keys after the pre-message filters
  // (PaintManagerFocus.cpp); true consumes the message.
  bool PreHandleKeys(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The focused control loses the focus to `pNext` (possibly null): EVENT_KILLFOCUS with
  // `pNext` as sender and "killfocus"; afterwards no control has the focus.
  void DropFocus(CControlUI* pNext);

  // WM_PAINT and WM_PRINTCLIENT (PaintManagerPaint.cpp).
  bool OnPaintMessage(LRESULT& result);
  bool OnPrintClientMessage(WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Lays out what needs it; true when the whole tree was laid out anew.
  bool LayoutTree();
  void PaintOffscreen(const RECT& rcUpdate);
  void PaintLayered();
  // Made once per process by the first manager; never deleted.
  static void PrepareProcessForPainting();
  static HPEN updateRectPen;
  CMemoryDC offscreenDC;                  // normal path; lives until the next full layout
  CMemoryDC backgroundDC;                 // layered path; lives for one paint
  CGdiObject<HBITMAP> offscreenBitmap;    // client size, compatible with paintDC
  CGdiObject<HBITMAP> backgroundBitmap;   // 32-bit DIB section, likewise

  // Default colours and attribute lists (PaintManagerDefaults.cpp).
  DWORD defaultDisabledColor = 0xFFA7A6AA;
  DWORD defaultFontColor = 0xFF000000;
  DWORD defaultLinkFontColor = 0xFF0000FF;
  DWORD defaultLinkHoverFontColor = 0xFFD3215F;
  DWORD defaultSelectedBkColor = 0xFFBAE4FF;
  CStdStringPtrMap defaultAttributes;  // tag name -> owned CSkinString
  // The manager whose default colours this one answers: the last of its parent chain.
  const CPaintManagerUI& DefaultsOwner() const;

  // Font table (PaintManagerFonts.cpp). The default font is made with the manager.
  static TFontInfo MakeDefaultFontInfo();
  void MeasureFont(TFontInfo* info) const;
  TFontInfo defaultFontInfo = MakeDefaultFontInfo();  // owned font object
  CStdPtrArray customFonts;                           // TFontInfo*, owned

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
  // Process-wide settings; public so that frames and tests can read them directly.
  static HINSTANCE m_hInstance;
  static HINSTANCE m_hResourceInstance;
  static CSkinString m_pStrResourcePath;
  static CSkinString m_pStrResourceZip;
  static bool m_bCachedResourceZip;
  static HZIPARCHIVE m_hResourceZip;
  static CStdPtrArray m_aPlugins;
  static CStdPtrArray m_aPreMessages;
  // When not empty, the face name of every new manager's default font.
  static CSkinString m_pStrDefaultFontName;
  // Colour adjustment.
  static short m_H;
  static short m_S;
  static short m_L;
};

}  // namespace SkinUI
