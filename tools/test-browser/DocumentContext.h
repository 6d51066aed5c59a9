// What the document's COM objects (document, body, style, window) share: the page they show
// and the browser that shows it. The browser detaches (host = nullptr) when it lets the
// document go or dies, so an object the client still holds keeps answering from the page
// without calling into a browser that is gone.
#pragma once

#include <windows.h>
#include <mshtml.h>
#include <mshtmhst.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "tools/test-browser/DocumentHost.h"
#include "tools/test-browser/Page.h"

namespace testbrowser {

struct TDocumentContext {
  std::shared_ptr<TPage> page;
  std::wstring url;
  IDocumentHost* host = nullptr;                         // not owned; null once detached
  // What the client site offered when the document was made (asked once, then kept, as the
  // system's browser does) and the handler given later through ICustomDoc::SetUIHandler,
  // which takes the site's place for every call after it.
  Microsoft::WRL::ComPtr<IDocHostUIHandler> siteHandler;
  Microsoft::WRL::ComPtr<IDocHostShowUI> siteShowUI;
  Microsoft::WRL::ComPtr<IDocHostUIHandler> uiHandler;
  Microsoft::WRL::ComPtr<IHTMLEventObj> currentEvent;   // while a script error is reported
  IHTMLDocument2* document = nullptr;                   // not owned; null once it is gone
};

}  // namespace testbrowser
