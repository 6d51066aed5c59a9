// What the document's objects tell the browser showing them.
#pragma once

namespace testbrowser {

class IDocumentHost {
 public:
  virtual ~IDocumentHost() = default;
  // The body's scroll attribute or style changed.
  virtual void OnPresentationChanged() = 0;
};

}  // namespace testbrowser
