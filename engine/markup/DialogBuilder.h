// Turns a skin document into a tree of controls for one paint manager: the document's
// pictures, fonts and per-tag default attributes and the Window element's settings go to
// the manager, and every element below the root becomes a control of its tag, attached to
// its parent container and given its attributes.
//
// A builder is used for one document: construct it, call one Create, hand the tree over.
#pragma once

#include "engine/core/SkinDefs.h"
#include "engine/core/UIEvents.h"
#include "engine/markup/Markup.h"
#include "engine/render/StringOrID.h"

namespace SkinUI {

class SKINUI_API CDialogBuilder {
 public:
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
  void GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const;
  void GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const;

 private:
  CControlUI* _Parse(CMarkupNode* parent, CControlUI* pParent = nullptr,
                     CPaintManagerUI* pManager = nullptr);
  void ApplyDeclarations(CMarkupNode& root, CPaintManagerUI* pManager);
  void BuildInclude(CMarkupNode& node, CControlUI* pParent, CPaintManagerUI* pManager);
  // True when this builder, or one of the builders whose Includes led to it, is building
  // the document named by `source` (of resource type `type`).
  bool IsBuilding(STRINGorID source, LPCWSTR type) const;

  CMarkup builderMarkup;
  IDialogBuilderCallback* builderCallback;
  LPCWSTR builderResourceType;  // not owned; set only for a document read from a resource
  // While Create runs: the name the document was loaded by, and the builder whose Include
  // started this one. Together they stop an Include that would include itself again.
  STRINGorID builderSource;
  const CDialogBuilder* includingBuilder;
};

}  // namespace SkinUI
