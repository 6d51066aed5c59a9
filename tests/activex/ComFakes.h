// Fakes of the browser's side for the web browser control's tests: a browser object
// (served under kClsidFakeBrowser once RegisterFakeBrowser ran), and a document with its
// body, style, window and event object. Each fake counts its references and records what
// the control did to it; FakesAlive tells whether every fake made was let go of.
//
// The fakes are written against the C form of the interfaces (ComFakes.cpp), where every
// method a test does not care about answers E_NOTIMPL; the functions here hand out plain
// IUnknown pointers so that the tests use them through the C++ interfaces.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace fakes {

// {7D1E3A10-44C2-4F6B-A1D5-0C9E2B6F3A77}
const CLSID kClsidFakeBrowser = {
    0x7d1e3a10, 0x44c2, 0x4f6b, {0xa1, 0xd5, 0x0c, 0x9e, 0x2b, 0x6f, 0x3a, 0x77}};

// Which parts a fake document has.
struct DocumentSetup {
  bool html = true;             // IHTMLDocument2 (else only IDispatch)
  bool customDoc = true;        // ICustomDoc
  bool body = true;             // get_body answers a body element
  bool bodyElement = true;      // the body offers IHTMLBodyElement
  bool style = true;            // the body has a style
  bool window = true;           // get_parentWindow answers a window
  bool event = true;            // the window has a current event object
  HRESULT errorUrlRead = S_OK;  // what reading "errorUrl" from the event object answers
};

// What was done to the fake documents (all documents of one log).
struct DocumentLog {
  std::wstring scroll;
  std::wstring overflow;
  std::wstring border;
  std::wstring borderStyle;
  int setUIHandlerCalls = 0;
  IUnknown* uiHandler = nullptr;         // identity only; the document holds its own reference
  std::vector<std::wstring> namesAsked;  // of the event object, in order
  std::vector<WORD> invokeFlags;         // of the event object's Invoke calls
  std::vector<int> invokeArgs;           // argument counts of those calls
  std::vector<std::string>* teardown = nullptr;  // SetUIHandler(null) is noted there
};

// What was done to the fake browser.
struct BrowserLog {
  std::vector<std::wstring> calls;      // "Navigate2 url", "Navigate url", "Refresh2 3", ...
  std::vector<std::wstring> cancelled;  // addresses whose BeforeNavigate2 was cancelled
  int advises = 0;
  int unadvises = 0;
  int translated = 0;  // TranslateAccelerator calls of the in-place active object
  UINT lastTranslated = 0;
  HRESULT translateResult = S_OK;
  RECT objectRect = {};
  HWND hostWindow = nullptr;  // the site's window at activation
  HWND ownWindow = nullptr;   // the child window the fake browser made
  int uiActivations = 0;
  int closes = 0;
  int runningLocks = 0;  // IRunnableObject::LockRunning, locks less unlocks
  HWND paintWindow = nullptr;  // the parent of the site's window at activation
  // In order: "SetUIHandler(null)" on a document; "Close, own window up|gone" (the fake's
  // child window still there or destroyed by someone else); "SetClientSite(null), host's
  // window up|gone" (the paint window).
  std::vector<std::string> teardown;
  DocumentLog document;
};

struct BrowserSetup {
  bool document = true;                 // get_Document answers a document
  bool activeObject = true;             // offers IOleInPlaceActiveObject
  bool viewObject = true;               // offers IViewObject2 (which draws nothing)
  bool connectionPoint = true;          // offers the DWebBrowserEvents2 connection point
  bool deactivateOnUIActivate = false;  // leaves in-place activation when asked to UI-activate
  bool runnable = false;                // offers IRunnableObject; a lock holds a reference
  DocumentSetup documentSetup;
};

// A new fake document (one reference), as an IUnknown.
IUnknown* NewDocument(const DocumentSetup& setup, DocumentLog* log);
// A new fake browser (one reference), as an IUnknown.
IUnknown* NewBrowser(const BrowserSetup& setup, BrowserLog* log);
// Fakes of this process not yet deleted.
LONG FakesAlive();

// Serves kClsidFakeBrowser in this process while it lives; every object it makes follows
// the setup and records into the log.
class FakeBrowserClass {
 public:
  FakeBrowserClass(const BrowserSetup& setup, BrowserLog* log);
  ~FakeBrowserClass();
  FakeBrowserClass(const FakeBrowserClass&) = delete;
  FakeBrowserClass& operator=(const FakeBrowserClass&) = delete;

 private:
  DWORD cookie_ = 0;
  IUnknown* factory_ = nullptr;
};

}  // namespace fakes
