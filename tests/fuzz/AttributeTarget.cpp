// Attribute values through SetAttribute of each control class the dialog builder knows:
// image descriptions, colours, rectangles, sizes and numbers. An input is text:
//
//   Button                      the tag (an unknown one makes a Control)
//   normalimage=file='a.png'    one attribute per line, name and value split at the first "="
//   width="5" bkcolor="#FF0"    a line without "=" at its start is an attribute list
//
// The attributes go to the control before it is attached, as the builder gives them, and
// again once the control is the root of a manager; then the control is laid out and
// painted at three sizes.
#include <cwchar>
#include <string>
#include <vector>

#include "engine/controls/ControlUI.h"
#include "engine/markup/DialogBuilder.h"
#include "engine/markup/Markup.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/SkinStage.h"
#include "support/TestPaths.h"

using namespace SkinUI;

namespace fuzz {

namespace {

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                          nullptr, 0);
  std::wstring wide(count > 0 ? count : 0, L'\0');
  if (count > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
  }
  // Values are null-terminated texts in the engine.
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

struct TAttribute {
  std::wstring name;   // empty for an attribute list
  std::wstring value;
};

// The control of the tag, made by the builder's own tag table.
CControlUI* MakeControl(const std::wstring& tag) {
  std::wstring clean;
  for (wchar_t ch : tag) {
    if (iswalnum(ch)) clean += ch;
  }
  if (clean.empty()) clean = L"Control";
  // The builder makes the controls of the root's children.
  CDialogBuilder builder;
  CControlUI* control = builder.Create(STRINGorID((L"<Window><" + clean + L"/></Window>").c_str()));
  if (control != nullptr) return control;
  CDialogBuilder fallback;
  return fallback.Create(STRINGorID(L"<Window><Control/></Window>"));
}

void Apply(CControlUI& control, const std::vector<TAttribute>& attributes) {
  for (const TAttribute& attribute : attributes) {
    if (attribute.name.empty()) {
      control.ApplyAttributeList(attribute.value.c_str());
    } else {
      control.SetAttribute(attribute.name.c_str(), attribute.value.c_str());
    }
  }
}

void Run(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == '\n') {
      lines.push_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  std::vector<TAttribute> attributes;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t equals = line.find('=');
    const size_t quote = line.find('"');
    if (equals == std::string::npos || (quote != std::string::npos && quote < equals)) {
      attributes.push_back(TAttribute{std::wstring(), FromUtf8(line)});
    } else if (equals > 0 && line.find(' ') > equals) {
      attributes.push_back(TAttribute{FromUtf8(line.substr(0, equals)), FromUtf8(line.substr(equals + 1))});
    } else {
      attributes.push_back(TAttribute{std::wstring(), FromUtf8(line)});
    }
  }

  CSkinStage& stage = CSkinStage::Get();
  CSkinStage::ManagerPtr manager = stage.NewManager(size);
  CControlUI* control = MakeControl(lines.empty() ? std::wstring() : FromUtf8(lines[0]));
  if (control == nullptr) {
    Fault("the builder cannot make a Control");
    return;
  }
  control->SetManager(manager.get(), nullptr, false);
  Apply(*control, attributes);
  control->SetManager(nullptr, nullptr, false);
  manager->AttachDialog(control);
  stage.LayOutAndPaint(control);
  // Once more on the attached control, whose setters now invalidate and ask for layout.
  Apply(*control, attributes);
  stage.LayOutAndPaint(control, 1);
}

// One seed per element of the project's skins: its tag and its attributes.
void AddElementSeeds(CMarkupNode node, std::vector<std::string>& corpus) {
  for (; node.IsValid(); node = node.GetSibling()) {
    std::string seed = WideToUtf8(node.GetName());
    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
      seed += "\n" + WideToUtf8(node.GetAttributeName(i)) + "=" +
              WideToUtf8(node.GetAttributeValue(i));
    }
    if (count > 0) corpus.push_back(seed);
    AddElementSeeds(node.GetChild(), corpus);
  }
}

void Seeds(std::vector<std::string>& corpus) {
  static const wchar_t* const kSkins[] = {L"resources\\skin\\login.xml",
                                          L"resources\\skin\\loginWebWnd.xml",
                                          L"resources\\skin\\playGameWindow.xml"};
  for (const wchar_t* skin : kSkins) {
    std::string bytes = testpaths::ReadFileBytes(testpaths::SourceDir() + L"\\" + skin);
    CMarkup markup;
    if (markup.LoadFromMem(reinterpret_cast<BYTE*>(&bytes[0]), static_cast<DWORD>(bytes.size()))) {
      AddElementSeeds(markup.GetRoot(), corpus);
    }
  }
  // Every attribute of every class, with the kinds of value the attribute tests use.
  static const char* const kSeeds[] = {
      "Control\npos=10,20,110,50\nrelativepos=10,20,30,40\npadding=1,2,3,4\nfloat=true",
      "Control\npos=-60,10,-10,40\nfloat=true\nbkcolor= #FF000000\nbkcolor2=#FF00FF00\nbkcolor3=#800000FF",
      "Control\nbordercolor=#FFFF0000\nbordersize=2\nborderround=6,6\nfocusbordercolor=#FF00FF00",
      "Control\nbordersize=1,0,1,0\nleftbordersize=3\ntopbordersize=1\nrightbordersize=2\n"
      "bottombordersize=4\nborderstyle=2\nbordercolor=#FF0000FF",
      "Control\nwidth=40\nheight=30\nminwidth=10\nminheight=5\nmaxwidth=100\nmaxheight=90\n"
      "visible=true\nenabled=false\nmouse=false\nkeyboard=true\nmenu=true\nshortcut=A",
      "Control\nname=x\ntext=abc\ntooltip=one<n>two\nuserdata=u\nvirtualwnd=v\ncolorhsl=true",
      "Control\nbkimage=file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'",
      "Control\nbkimage=file='refreshbtn.png' source='27,0,54,27' dest='2,2,20,20' fade='128'",
      "Control\nbkimage=file='closebtn.png' hole='true' corner='3,3,3,3' xtiled='true' ytiled='true'",
      "Control\nbkimage=loginBg.png",
      "Control\nbkimage=res='104' restype='PNG'",
      "Control\nbkcolor=\"#FF112233\" width=\"5\" bkimage=\"file='minibtn.png'\"",
      "Container\ninset=1,2,3,4\nchildpadding=3\nmousechild=false\nvscrollbar=true\nhscrollbar=true",
      "Container\nvscrollbarstyle=width=\"8\" thumbcolor=\"#FF00FF00\" range=\"100\" value=\"40\"",
      "VerticalLayout\nsepheight=4\nsepimm=true\ninset=2,2,2,2\nchildpadding=1",
      "HorizontalLayout\nsepwidth=-4\nsepimm=false\ninset=0,0,5,5",
      "ScrollBar\nlinesize=8\nrange=1000\nvalue=500\nthumbcolor=#FFABCDEF\nwidth=12",
      "Label\ntext=Label text\nalign=center\nendellipsis=true\nfont=0\ntextcolor=#FF000000\n"
      "disabledtextcolor=#FFA7A6AA\ntextpadding=2,2,2,2\nshowhtml=true",
      "Label\ntext=effect\nenabledeffect=true\nrhaa=4\ntransshadow=60\ntranstext=200\n"
      "transshadow1=30\ntranstext1=100\ngradientangle=45\nenabledstroke=true\ntransstroke=255\n"
      "gradientlength=10\nshadowoffset=2,2\ntextcolor1=#FF00FF00\ntextshadowcolora=#FF000000\n"
      "textshadowcolorb=#FF808080\nstrokecolor=#FFFFFFFF\nenabledshadow=true\nalign=vcenter right bottom",
      "Button\nnormalimage=file='minibtn.png' source='0,0,27,27'\nhotimage=file='minibtn.png' "
      "source='27,0,54,27'\npushedimage=file='minibtn.png' source='54,0,81,27'",
      "Button\nfocusedimage=close_h.png\ndisabledimage=close_p.png\nforeimage=file='kefubtn.png'\n"
      "hotforeimage=kefubtn.png\nhotbkcolor=#FF00FF00\nhottextcolor=#FF0000FF\n"
      "pushedtextcolor=#FF111111\nfocusedtextcolor=#FF222222\ntext=OK\nenabled=false",
  };
  for (const char* seed : kSeeds) corpus.push_back(seed);
}

}  // namespace

TFuzzTarget AttributeTarget() {
  TFuzzTarget target;
  target.name = "attribute";
  target.setUp = [] { CSkinStage::Get().UseArchive({}); };
  target.run = &Run;
  target.seeds = &Seeds;
  target.sourceSeeds = {};
  target.buildSeeds = {};
  target.hints.dictionary = {"'",       " ",         "=",        "file='",    "source='",
                             "dest='",  "corner='",  "mask='",   "fade='",    "hole='true'",
                             "xtiled='true'", "ytiled='true'", "res='",  "restype='", "#",
                             "0x",      ",",         "-",        "\n",        "true",
                             "\nbkimage=", "\npos=",  "\nbkcolor=", "\nwidth=", "\nfloat=true",
                             "\ntext=", "&",        "<n>",      "\n\"",      "=\""};
  target.hints.maxSize = 16 * 1024;
  return target;
}

}  // namespace fuzz
