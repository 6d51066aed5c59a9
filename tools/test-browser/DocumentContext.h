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
  Microsoft::WRL::ComPtr<IDocHostUIHandler> uiHandler;  // set by ICustomDoc::SetUIHandler
  Microsoft::WRL::ComPtr<IHTMLEventObj> currentEvent;   // while a script error is reported
  IHTMLDocument2* document = nullptr;                   // not owned; null once it is gone
};

}  // namespace testbrowser
