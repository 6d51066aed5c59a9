#include "engine/markup/DialogBuilder.h"

#include <cstdlib>
#include <cwchar>
#include <cwctype>

#include <memory>
#include <new>

#include "engine/activex/ActiveXUI.h"
#include "engine/activex/WebBrowserUI.h"
#include "engine/controls/AttributeValues.h"
#include "engine/controls/ButtonUI.h"
#include "engine/controls/ContainerUI.h"
#include "engine/controls/ControlUI.h"
#include "engine/controls/HorizontalLayoutUI.h"
#include "engine/controls/LabelUI.h"
#include "engine/controls/ScrollBarUI.h"
#include "engine/controls/VerticalLayoutUI.h"
#include "engine/core/ResourceBytes.h"
#include "engine/markup/ResourceSource.h"
#include "engine/window/PaintManagerUI.h"

namespace SkinUI {

namespace {

// ---------------------------------------------------------------- the tag table

typedef CControlUI* (*ControlFactory)();

template <class T>
CControlUI* Make() {
  return new T;
}

constexpr size_t TagLength(const wchar_t* tag) {
  return *tag != L'\0' ? 1 + TagLength(tag + 1) : 0;
}

struct ControlTag {
  LPCWSTR name;
  size_t length;
  ControlFactory make;
};

constexpr ControlTag Tag(LPCWSTR name, ControlFactory make) {
  return ControlTag{name, TagLength(name), make};
}

// Exact, case-sensitive tag names. A control of the product joins with one line here; the
// tags of controls it does not have (TreeView, TreeNode, Edit, List and the other further
// controls) fall to the plug-ins and the callback like any unknown tag, and are skipped
// when neither makes them.
const ControlTag kControlTags[] = {
    Tag(L"Control", &Make<CControlUI>),
    Tag(L"Container", &Make<CContainerUI>),
    Tag(L"VerticalLayout", &Make<CVerticalLayoutUI>),
    Tag(L"HorizontalLayout", &Make<CHorizontalLayoutUI>),
    Tag(L"Button", &Make<CButtonUI>),
    Tag(L"Label", &Make<CLabelUI>),
    Tag(L"ActiveX", &Make<CActiveXUI>),
    Tag(L"WebBrowser", &Make<CWebBrowserUI>),
    Tag(L"ScrollBar", &Make<CScrollBarUI>),
};

// The length decides first, so only the few names of that length are compared.
CControlUI* MakeControlOfTag(LPCWSTR tag) {
  const size_t length = wcslen(tag);
  for (const ControlTag& entry : kControlTags) {
    if (entry.length == length && wcscmp(entry.name, tag) == 0) return entry.make();
  }
  return nullptr;
}

// Plug-in factories in load order, then the builder's callback; null when nobody can.
CControlUI* MakeControlElsewhere(LPCWSTR tag, IDialogBuilderCallback* callback) {
  const CStdPtrArray* plugins = CResourceSource::GetPlugins();
  for (int i = 0; i < plugins->GetSize(); ++i) {
    LPCREATECONTROL factory = reinterpret_cast<LPCREATECONTROL>(plugins->GetAt(i));
    if (CControlUI* control = factory(tag)) return control;
  }
  return callback != nullptr ? callback->CreateControl(tag) : nullptr;
}

// ---------------------------------------------------------------- Window settings

struct WindowAttribute {
  LPCWSTR name;
  void (*apply)(CPaintManagerUI& manager, LPCWSTR value);
};

// Readers of one kind of value, each handing it to one setter of the manager.
template <void (CPaintManagerUI::*Setter)(int, int)>
void ApplySize(CPaintManagerUI& manager, LPCWSTR value) {
  const SIZE size = ParseAttributeSize(value);
  (manager.*Setter)(size.cx, size.cy);
}

template <void (CPaintManagerUI::*Setter)(const RECT&)>
void ApplyRect(CPaintManagerUI& manager, LPCWSTR value) {
  (manager.*Setter)(ParseAttributeRect(value));
}

template <void (CPaintManagerUI::*Setter)(int, int, int, int)>
void ApplyFourIntegers(CPaintManagerUI& manager, LPCWSTR value) {
  int n[4];
  ParseAttributeIntList(value, n, 4);
  (manager.*Setter)(n[0], n[1], n[2], n[3]);
}

template <void (CPaintManagerUI::*Setter)(int)>
void ApplyInteger(CPaintManagerUI& manager, LPCWSTR value) {
  (manager.*Setter)(ParseAttributeInt(value));
}

template <void (CPaintManagerUI::*Setter)(bool)>
void ApplyFlag(CPaintManagerUI& manager, LPCWSTR value) {
  (manager.*Setter)(ParseAttributeBool(value));
}

template <void (CPaintManagerUI::*Setter)(DWORD)>
void ApplyColor(CPaintManagerUI& manager, LPCWSTR value) {
  (manager.*Setter)(ParseAttributeColor(value));
}

template <void (CPaintManagerUI::*Setter)(LPCWSTR)>
void ApplyText(CPaintManagerUI& manager, LPCWSTR value) {
  (manager.*Setter)(value);
}

typedef CPaintManagerUI Manager;

// The root's attributes that a Window element gives its window; others are ignored.
const WindowAttribute kWindowAttributes[] = {
    {L"size", &ApplySize<&Manager::SetInitSize>},
    {L"sizebox", &ApplyRect<&Manager::SetSizeBox>},
    {L"caption", &ApplyRect<&Manager::SetCaptionRect>},
    {L"roundcorner", &ApplySize<&Manager::SetRoundCorner>},
    {L"mininfo", &ApplySize<&Manager::SetMinInfo>},
    {L"maxinfo", &ApplySize<&Manager::SetMaxInfo>},
    {L"showdirty", &ApplyFlag<&Manager::SetShowUpdateRect>},
    {L"shadow", &ApplyFlag<&Manager::SetHasWindowShadow>},
    {L"shadowimage", &ApplyText<&Manager::SetWindowShadowImage>},
    {L"shadowtopleft", &ApplyFourIntegers<&Manager::SetTopleftShadowRect>},
    {L"shadowtopright", &ApplyFourIntegers<&Manager::SetToprightShadowRect>},
    {L"shadowbottomleft", &ApplyFourIntegers<&Manager::SetBottomleftShadowRect>},
    {L"shadowbottomright", &ApplyFourIntegers<&Manager::SetBottomrightShadowRect>},
    {L"alpha", &ApplyInteger<&Manager::SetTransparent>},
    {L"bktrans", &ApplyFlag<&Manager::SetBackgroundTransparent>},
    {L"disabledfontcolor", &ApplyColor<&Manager::SetDefaultDisabledColor>},
    {L"defaultfontcolor", &ApplyColor<&Manager::SetDefaultFontColor>},
    {L"linkfontcolor", &ApplyColor<&Manager::SetDefaultLinkFontColor>},
    {L"linkhoverfontcolor", &ApplyColor<&Manager::SetDefaultLinkHoverFontColor>},
    {L"selectedcolor", &ApplyColor<&Manager::SetDefaultSelectedBkColor>},
};

void ApplyWindowAttribute(CPaintManagerUI& manager, LPCWSTR name, LPCWSTR value) {
  for (const WindowAttribute& attribute : kWindowAttributes) {
    if (wcscmp(attribute.name, name) == 0) {
      attribute.apply(manager, value);
      return;
    }
  }
}

// ---------------------------------------------------------------- declarations

bool IsNamed(LPCWSTR name, LPCWSTR expected) { return name != nullptr && wcscmp(name, expected) == 0; }

// The declaration's value of an attribute; with repeated names the last one counts, as the
// attributes are read in document order. Null when the element does not have it.
LPCWSTR Attribute(CMarkupNode& node, LPCWSTR name) {
  LPCWSTR found = nullptr;
  const int count = node.GetAttributeCount();
  for (int i = 0; i < count; ++i) {
    if (IsNamed(node.GetAttributeName(i), name)) found = node.GetAttributeValue(i);
  }
  return found;
}

bool HasText(LPCWSTR text) { return text != nullptr && *text != L'\0'; }

void DeclareImage(CMarkupNode& node, CPaintManagerUI& manager) {
  LPCWSTR name = Attribute(node, L"name");
  if (!HasText(name)) return;
  LPCWSTR type = Attribute(node, L"restype");
  LPCWSTR mask = Attribute(node, L"mask");
  // Hexadecimal after an optional "#"; the conversion accepts a "0x" of its own.
  const DWORD maskValue = mask != nullptr ? ParseAttributeColor(mask) : 0;
  manager.AddImage(name, HasText(type) ? type : nullptr, maskValue);
}

void DeclareFont(CMarkupNode& node, CPaintManagerUI& manager) {
  LPCWSTR name = Attribute(node, L"name");
  if (!HasText(name)) return;
  LPCWSTR size = Attribute(node, L"size");
  const int height = size != nullptr ? ParseAttributeInt(size) : 12;
  const bool bold = ParseAttributeBool(Attribute(node, L"bold"));
  const bool underline = ParseAttributeBool(Attribute(node, L"underline"));
  const bool italic = ParseAttributeBool(Attribute(node, L"italic"));
  manager.AddFont(name, height, bold, underline, italic);
  if (ParseAttributeBool(Attribute(node, L"default"))) {
    manager.SetDefaultFont(name, height, bold, underline, italic);
  }
}

void DeclareDefault(CMarkupNode& node, CPaintManagerUI& manager) {
  LPCWSTR name = Attribute(node, L"name");
  if (!HasText(name)) return;
  LPCWSTR value = Attribute(node, L"value");
  manager.AddDefaultAttributeList(name, value != nullptr ? value : L"");
}

struct Declaration {
  LPCWSTR tag;
  void (*declare)(CMarkupNode& node, CPaintManagerUI& manager);
};

// The elements that declare something to the manager instead of making a control.
const Declaration kDeclarations[] = {
    {L"Image", &DeclareImage},
    {L"Font", &DeclareFont},
    {L"Default", &DeclareDefault},
};

// The declaration of that tag, or null when the element is not a declaration.
const Declaration* DeclarationOf(LPCWSTR tag) {
  for (const Declaration& declaration : kDeclarations) {
    if (IsNamed(tag, declaration.tag)) return &declaration;
  }
  return nullptr;
}

// Resource types and skin file names do not depend on case; file names may be written with
// either slash. Inline markup is the same document only when it is the same text.
bool SameName(LPCWSTR a, LPCWSTR b) {
  for (;; ++a, ++b) {
    const wint_t x = *a == L'\\' ? L'/' : towupper(*a);
    const wint_t y = *b == L'\\' ? L'/' : towupper(*b);
    if (x != y) return false;
    if (x == L'\0') return true;
  }
}

bool SameSource(STRINGorID a, LPCWSTR aType, STRINGorID b, LPCWSTR bType) {
  if (a.value == nullptr || b.value == nullptr) return false;
  if (a.IsId() != b.IsId()) return false;
  if (a.IsId()) {
    return a.value == b.value && aType != nullptr && bType != nullptr && SameName(aType, bType);
  }
  if (a.value[0] == L'<') return wcscmp(a.value, b.value) == 0;
  return SameName(a.value, b.value);
}

}  // namespace

// ---------------------------------------------------------------- CDialogBuilder

CDialogBuilder::CDialogBuilder()
    : builderCallback(nullptr),
      builderResourceType(nullptr),
      builderSource(static_cast<LPCWSTR>(nullptr)),
      includingBuilder(nullptr),
      buildState(nullptr),
      builderDepth(0) {
  builderError[0] = L'\0';
}

void CDialogBuilder::Fail(LPCWSTR reason) {
  if (buildState != nullptr && buildState->failure == nullptr) buildState->failure = reason;
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, LPCWSTR type,
                                   IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  bool loaded = false;
  if (xml.IsId()) {
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (type == nullptr || !LoadResourceBytes(CResourceSource::GetResourceDll(), xml.value, type,
                                           bytes, size)) {
      return nullptr;
    }
    // The loader only reads the bytes, so the read-only resource can be handed over as is.
    loaded = builderMarkup.LoadFromMem(bytes, size, MARKUP_ENCODING_UTF8);
    builderResourceType = type;
  } else if (xml.value[0] == L'<') {
    loaded = builderMarkup.Load(xml.value);
  } else {
    loaded = builderMarkup.LoadFromFile(xml.value, MARKUP_ENCODING_UTF8);
  }
  if (!loaded) return nullptr;
  // The name is only borrowed: it is read by the Includes of this one build.
  builderSource = xml;
  CControlUI* result = Create(pCallback, pManager, pParent);
  builderSource = STRINGorID(static_cast<LPCWSTR>(nullptr));
  return result;
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  builderCallback = pCallback;
  builderError[0] = L'\0';
  CMarkupNode root = builderMarkup.GetRoot();
  if (!root.IsValid()) return nullptr;
  // The builder that starts a build keeps its state; the builders of its Includes share it
  // and leave every failure to it.
  TBuildState own;
  const bool top = buildState == nullptr;
  if (top) buildState = &own;
  CControlUI* made = nullptr;
  try {
    if (pManager != nullptr) {
      ApplyDeclarations(root, pManager);
      if (IsNamed(root.GetName(), L"Window") && pManager->GetPaintWindow() != nullptr) {
        const int count = root.GetAttributeCount();
        for (int i = 0; i < count; ++i) {
          ApplyWindowAttribute(*pManager, root.GetAttributeName(i), root.GetAttributeValue(i));
        }
      }
      if (pManager->HasWindowShadow()) pManager->CalMiddleShadowRect();
    }
    made = _Parse(&root, pParent, pManager);
  } catch (const std::bad_alloc&) {
    // What was made so far has been released on the way out, or belongs to the parent.
    if (!top) throw;
    Fail(L"Out of memory");
  }
  if (!top) return made;
  buildState = nullptr;
  if (own.failure == nullptr) return made;
  // A parent keeps what was attached to it; without one nothing else owns the result.
  if (pParent == nullptr) delete made;
  ::lstrcpynW(builderError, own.failure, sizeof builderError / sizeof builderError[0]);
  return nullptr;
}

CMarkup* CDialogBuilder::GetMarkup() { return &builderMarkup; }

void CDialogBuilder::GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const {
  if (builderError[0] == L'\0') {
    builderMarkup.GetLastErrorMessage(pstrMessage, cchMax);
  } else {
    wcsncpy(pstrMessage, builderError, cchMax);
  }
}

void CDialogBuilder::GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const {
  if (builderError[0] == L'\0') {
    builderMarkup.GetLastErrorLocation(pstrSource, cchMax);
  } else if (cchMax > 0) {
    wmemset(pstrSource, L'\0', cchMax);
  }
}

void CDialogBuilder::ApplyDeclarations(CMarkupNode& root, CPaintManagerUI* pManager) {
  for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
    if (const Declaration* declaration = DeclarationOf(node.GetName())) {
      declaration->declare(node, *pManager);
    }
  }
}

bool CDialogBuilder::IsBuilding(STRINGorID source, LPCWSTR type) const {
  for (const CDialogBuilder* builder = this; builder != nullptr;
       builder = builder->includingBuilder) {
    if (SameSource(builder->builderSource, builder->builderResourceType, source, type)) {
      return true;
    }
  }
  return false;
}

void CDialogBuilder::BuildInclude(CMarkupNode& node, CControlUI* pParent,
                                  CPaintManagerUI* pManager) {
  if (!node.HasAttributes()) return;
  int count = 1;
  WCHAR source[500] = L"";
  const int attributes = node.GetAttributeCount();
  for (int i = 0; i < attributes; ++i) {
    LPCWSTR name = node.GetAttributeName(i);
    if (IsNamed(name, L"count")) {
      count = ParseAttributeInt(node.GetAttributeValue(i));
    } else if (IsNamed(name, L"source")) {
      ::lstrcpynW(source, node.GetAttributeValue(i), 500);
    }
  }
  if (source[0] == L'\0') return;
  // In a document read from a resource, the source names another resource of that type.
  const STRINGorID included =
      builderResourceType != nullptr ? STRINGorID(static_cast<UINT>(wcstoul(source, nullptr, 10)))
                                  : STRINGorID(source);
  // A document that includes itself, directly or through others, would be built again
  // without end: that Include is skipped, and the rest of the document is built.
  if (IsBuilding(included, builderResourceType)) return;
  for (int i = 0; i < count && !Failed(); ++i) {
    if (++buildState->includes > kMaxIncludes) {
      Fail(L"Too many included documents");
      return;
    }
    CDialogBuilder builder;
    builder.includingBuilder = this;
    builder.buildState = buildState;
    // The included document's controls take the Include element's place in the tree.
    builder.builderDepth = builderDepth - 1;
    std::unique_ptr<CControlUI> first(
        builder.Create(included, builderResourceType, builderCallback, pManager, pParent));
    // With a parent, the parent owns what was made; without one nothing would.
    if (pParent != nullptr) first.release();
    // A document that does not load will not load the next time either.
    if (!builder.GetMarkup()->IsValid()) return;
  }
}

CControlUI* CDialogBuilder::_Parse(CMarkupNode* pRoot, CControlUI* pParent,
                                   CPaintManagerUI* pManager) {
  // The elements of this level are one deeper than those that hold them.
  struct TLevel {
    int& depth;
    explicit TLevel(int& d) : depth(++d) {}
    ~TLevel() { --depth; }
  } level(builderDepth);
  if (builderDepth > CMarkup::kMaxNesting) {
    Fail(L"Elements nested too deeply");
    return nullptr;
  }
  IContainerUI* container = nullptr;
  bool containerAsked = false;
  CControlUI* result = nullptr;
  // Without a parent, the first control of the level is held here until it is answered.
  std::unique_ptr<CControlUI> topLevel;
  for (CMarkupNode node = pRoot->GetChild(); node.IsValid() && !Failed();
       node = node.GetSibling()) {
    LPCWSTR tag = node.GetName();
    if (tag == nullptr || DeclarationOf(tag) != nullptr) continue;
    if (IsNamed(tag, L"Include")) {
      BuildInclude(node, pParent, pManager);
      continue;
    }
    std::unique_ptr<CControlUI> control(MakeControlOfTag(tag));
    if (!control) control.reset(MakeControlElsewhere(tag, builderCallback));
    if (control && builderCallback != nullptr) {
      CControlUI* chosen = builderCallback->ReviewControl(tag, control.get());
      if (chosen != control.get()) control.reset(chosen);
    }
    if (!control) continue;  // skipped with everything inside it
    if (++buildState->controls > kMaxControls) {
      Fail(L"Too many controls");
      break;
    }

    if (node.HasChildren()) _Parse(&node, control.get(), pManager);

    if (pParent != nullptr) {
      if (!containerAsked) {
        container = static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer"));
        containerAsked = true;
      }
      // A parent that cannot hold children ends this level.
      if (container == nullptr) return nullptr;
      if (!container->Add(control.get())) continue;
    }
    // From here on the parent owns an attached control.
    CControlUI* made = pParent != nullptr ? control.release() : control.get();

    // The tag's defaults first, so that the element's own attributes override them.
    if (pManager != nullptr) {
      made->SetManager(pManager, nullptr, false);
      if (LPCWSTR defaults = pManager->GetDefaultAttributeList(tag)) {
        made->ApplyAttributeList(defaults);
      }
    }
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
      made->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    }
    // The tree is attached to the manager for good when the frame hands its root over.
    if (pManager != nullptr) made->SetManager(nullptr, nullptr, false);

    if (result == nullptr) {
      result = made;
      if (pParent == nullptr) topLevel = std::move(control);
    }
    // Only the first control of the top level is answered; nothing would own the others,
    // and `control` deletes them here.
  }
  if (topLevel) return topLevel.release();
  return result;
}

}  // namespace SkinUI
