// What the browser's window asks of the browser object: everything that leaves the page
// (navigation, submission, the context menu), the loading results and timers it carries, and
// a hold on the object while input is handled.
#pragma once

#include <windows.h>

#include "tools/test-browser/Page.h"

namespace testbrowser {

class CHttpFetch;

class IPageViewHost {
 public:
  virtual ~IPageViewHost() = default;
  // Keeps the host alive while the window handles input that may call into it.
  virtual void Hold() = 0;
  virtual void Unhold() = 0;
  virtual void OnLinkClicked(const TPageItem& link) = 0;
  // `block`/`item` name the submit button, or are -1 when Enter submitted the form.
  virtual void OnSubmit(int form, int block, int item) = 0;
  virtual void OnContextMenu(POINT screen) = 0;
  virtual void OnFetchDone(CHttpFetch* fetch) = 0;  // takes the fetch
  virtual void OnPosted(WPARAM what, LPARAM value) = 0;
  virtual void OnHostTimer(UINT_PTR id) = 0;
  virtual void OnViewFocus() = 0;
};

}  // namespace testbrowser
