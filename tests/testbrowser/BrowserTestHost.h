// The tests' own host for the browser object: client site and in-place site over a window of
// the test, and, when a test offers them, the document host services the system's browser
// looks for: UI handler, command target (script errors), service provider (downloads) and
// the ambient properties. Every call the browser makes is counted, and the answers are set
// by the test.
#pragma once

#include <windows.h>
#include <docobj.h>
#include <mshtmhst.h>
#include <ole2.h>
#include <servprov.h>

#include <string>
#include <vector>

#include "testbrowser/DownloadRecorder.h"

namespace browsertest {

// One script error as a test reads it back from scriptErrors. The numbers start at zero and
// documentGiven at false, so a field that was not filled looks the same as one reported as zero.
struct TScriptErrorSeen {
  long line = 0;
  long character = 0;
  long code = 0;
  std::wstring message;
  std::wstring url;
  bool documentGiven = false;
};

class CBrowserTestHost : public IOleClientSite,
                         public IOleInPlaceSite,
                         public IDocHostUIHandler,
                         public IOleCommandTarget,
                         public IServiceProvider,
                         public IDispatch {
 public:
  explicit CBrowserTestHost(HWND window) : paintedWindow(window) {}
  virtual ~CBrowserTestHost() = default;

  // What the client site answers QueryInterface for. The same object can also be handed to
  // a document through ICustomDoc::SetUIHandler; the browser then asks it directly.
  bool offerHandler = false;
  // This switch and the others of its group start off, so a test turns on just the services it
  // wants the browser to find.
  bool offerCommandTarget = false;
  bool offerServiceProvider = false;
  bool offerAmbient = false;

  DWORD hostFlags = 0;                // GetHostInfo's flags
  HRESULT contextMenuAnswer = S_OK;   // ShowContextMenu
  bool scriptErrorHandled = true;     // Exec: VARIANT_TRUE in the output and S_OK
  LONG downloadControl = 0;           // DISPID_AMBIENT_DLCONTROL
  bool offerDownloadManager = false;  // QueryService(SID_SDownloadManager)
  // Held by value, so it dies with the host, and it keeps a reference count of its own. A pointer
  // to it that outlives the host would dangle, whatever either count says.
  CDownloadRecorder downloads;

  int getHostInfoCalls = 0;
  int contextMenuCalls = 0;
  POINT contextMenuPoint = {0, 0};
  int scriptErrorCalls = 0;
  std::vector<TScriptErrorSeen> scriptErrors;
  int ambientDownloadControlReads = 0;
  WORD ambientFlags = 0;  // of the last read
  // In order: QueryInterface for the document host services (whatever the answer),
  // GetHostInfo, QueryService, ambient reads; a test may add its own entries.
  std::vector<std::string> asked;
  int inPlaceActivations = 0;
  int inPlaceDeactivations = 0;
  int uiActivations = 0;

  // Back at 1 once every AddRef has been matched by a Release, because the count starts at 1 for
  // the owner. A test can compare against that to find a reference the browser kept.
  LONG References() const { return m_refs; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // One override serves the IUnknown part of all the base interfaces, so references taken through
  // any of them land in the same counter.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
  // Returns the new count as COM expects: from 1, an AddRef gives 2 and the matching Release gives
  // 1 again. Reaching 0 has no effect on the object's life.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(::InterlockedDecrement(&m_refs)); }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // S_OK lets the browser activate in place; S_FALSE would refuse and the activation calls below
  // would not follow.
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  // Accepts the notice without giving the object new rectangles, so a size the browser asks for
  // here changes nothing.
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IDocHostUIHandler
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* pt, IUnknown* target, IDispatch* object) override;
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
  // S_FALSE says the host showed no menus or toolbars of its own and leaves that to the browser;
  // S_OK would claim the host had done it.
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  // S_FALSE means the key was not handled here, so the browser goes on to process it itself.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** out) override;
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** out) override;

  // IOleCommandTarget
  HRESULT STDMETHODCALLTYPE QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override;
  HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out) override;

  // IServiceProvider
  HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** out) override;

  // IDispatch: the ambient properties
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names are not resolved because ambient properties have fixed DISPIDs, which the browser passes
  // straight to Invoke.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argError) override;

  // The declaration of GetWindowContext has a parameter of the same name; a definition that keeps
  // it must reach this field through this->.
  RECT position = {0, 0, 0, 0};  // what GetWindowContext reports

 private:
  // Only the handle is kept and the destructor does not destroy the window, so the test creates it
  // and destroys it.
  HWND paintedWindow;
  // Starts at 1 for the test's own hold, so balanced calls from the browser do not bring it to 0.
  LONG m_refs = 1;
};

}  // namespace browsertest
