// What the document's objects tell the browser showing them.
#pragma once

namespace testbrowser {

class IDocumentHost {
 public:
  virtual ~IDocumentHost() = default;
  // ICustomDoc::SetUIHandler changed the document's host handler.
  virtual void OnUIHandlerChanged() = 0;
  // The body's scroll attribute or style changed.
  virtual void OnPresentationChanged() = 0;
};

}  // namespace testbrowser
