// Turns a skin document into a tree of controls for one paint manager: the document's
// pictures, fonts and per-tag default attributes and the Window element's settings go to
// the manager, and every element below the root becomes a control of its tag, attached to
// its parent container and given its attributes.
//
// A builder is used for one document: construct it, call one Create, hand the tree over.
// The callback given to Create (and to the builders of the document's Includes) makes the
// tags nobody else makes, and reviews every control made before it is built
// (IDialogBuilderCallback::ReviewControl).
//
// One build, Includes and all, has limits, so that a hostile or broken skin fails with a
// message instead of exhausting the stack or the machine: controls nest at most
// CMarkup::kMaxNesting levels deep (counted through Includes), and a build makes at most
// kMaxControls controls and loads at most kMaxIncludes included documents. A build that
// reaches a limit, or runs out of memory, makes nothing: Create answers null and
// GetLastErrorMessage says why ("Elements nested too deeply", "Too many controls", "Too many
// included documents", "Out of memory").
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/UIEvents.h"
#include "engine/markup/Markup.h"
#include "engine/render/StringOrID.h"

namespace SkinUI {

class SKINUI_API CDialogBuilder {
 public:
  static constexpr size_t kMaxControls = 10000;
  static constexpr size_t kMaxIncludes = 1000;

  CDialogBuilder();
  CDialogBuilder(const CDialogBuilder&) = delete;
  CDialogBuilder& operator=(const CDialogBuilder&) = delete;

  // Loads the document, then builds it. `xml` is a resource id of resource type `type` in
  // the resource module, inline markup (a text beginning with "<") or a skin file name.
  // Answers the first control made at the top level, or null.
  CControlUI* Create(STRINGorID xml, LPCWSTR type = nullptr,
                     IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                     CControlUI* pParent = nullptr);
  // Builds the document already loaded.
  CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                     CControlUI* pParent = nullptr);

  CMarkup* GetMarkup();
  // The builder's own reason when a limit stopped the build, else the markup loader's.
  void GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const;
  void GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const;

 private:
  // What one build has used so far; shared by the builders of its Includes.
  struct TBuildState {
    size_t controls = 0;
    size_t includes = 0;
    LPCWSTR failure = nullptr;  // the limit that stopped the build
  };

  CControlUI* _Parse(CMarkupNode* parent, CControlUI* pParent = nullptr,
                     CPaintManagerUI* pManager = nullptr);
  void ApplyDeclarations(CMarkupNode& root, CPaintManagerUI* pManager);
  void BuildInclude(CMarkupNode& node, CControlUI* pParent, CPaintManagerUI* pManager);
  // True when this builder, or one of the builders whose Includes led to it, is building
  // the document named by `source` (of resource type `type`).
  bool IsBuilding(STRINGorID source, LPCWSTR type) const;

  bool Failed() const { return buildState != nullptr && buildState->failure != nullptr; }
  void Fail(LPCWSTR reason);

  CMarkup builderMarkup;
  IDialogBuilderCallback* builderCallback;
  LPCWSTR builderResourceType;  // not owned; set only for a document read from a resource
  // While Create runs: the name the document was loaded by, and the builder whose Include
  // started this one. Together they stop an Include that would include itself again.
  STRINGorID builderSource;
  const CDialogBuilder* includingBuilder;
  TBuildState* buildState;  // while a build runs: the top builder's
  int builderDepth;         // nesting level of the elements being built
  WCHAR builderError[100];
};

}  // namespace SkinUI
