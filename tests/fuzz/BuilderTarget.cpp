// The dialog builder over a whole skin document: the input is the document, read as the
// frames read theirs, from a generated archive that also holds the skin's pictures and
// documents (for Image declarations, descriptions and Includes). What it builds is laid
// out and painted at three window sizes.
#include <cwchar>
#include <string>

#include "engine/controls/ControlUI.h"
#include "engine/markup/DialogBuilder.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/SkinStage.h"

using namespace SkinUI;

namespace fuzz {

namespace {

// The most controls one build may make (the builder's own limit).
const size_t kMaxControls = 10000;

// Every message a build that made nothing may leave: the parser's, the file reader's and
// the builder's own.
const wchar_t* const kMessages[] = {
    L"",
    L"Expected start tag",          L"Error parsing element name",
    L"Expected start-tag closing",  L"Expected end-tag start",
    L"Unmatched closing tag",       L"Error while parsing attributes",
    L"Expected attribute value",    L"Error while parsing attribute string",
    L"Out of memory",               L"Could not convert text",
    L"File is empty",               L"File too large",
    L"Elements nested too deeply",  L"Too many controls",
    L"Too many included documents",
};

// The data pointer is the size_t counter that Run owns. Null is the answer for every control, so
// none counts as the match that would end the search, and the counter reaches the number of
// controls visited.
CControlUI* CALLBACK CountControl(CControlUI* /*control*/, LPVOID data) {
  ++*static_cast<size_t*>(data);
  return nullptr;
}

// Root and message are checked as a pair: a null root is a normal result for a malformed document
// as long as its message is one of kMessages, while a non-null root must come with no message.
void Run(const uint8_t* data, size_t size) {
  CSkinStage& stage = CSkinStage::Get();
  // The archive is set again for each input, before the build reads from it. The explicit size
  // keeps zero bytes inside the input. Since the input is stored as skin.xml, a document that
  // includes skin.xml includes itself.
  stage.UseArchive({{"skin.xml", std::string(reinterpret_cast<const char*>(data), size)}});
  CSkinStage::ManagerPtr manager = stage.NewManager(size);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(STRINGorID(L"skin.xml"), nullptr, nullptr, manager.get());
  wchar_t message[100] = L"";
  // At most 99 characters are asked for, so the last of the 100 elements stays free for the
  // terminator set below. Every text in kMessages is far shorter, so the cut cannot turn a listed
  // message into an unknown one.
  builder.GetLastErrorMessage(message, 99);
  message[99] = L'\0';
  if (root == nullptr) {
    bool known = false;
    for (const wchar_t* expected : kMessages) known = known || wcscmp(message, expected) == 0;
    if (!known) Fault("a build that made nothing says \"" + WideToUtf8(message) + "\"");
    return;
  }
  if (message[0] != L'\0') Fault("a build that made a tree left the message \"" + WideToUtf8(message) + "\"");
  size_t controls = 0;
  root->FindControl(&CountControl, &controls, FIND_ALL);
  // The limit itself is allowed: 10000 controls pass and 10001 are a fault.
  if (controls > kMaxControls) Fault("a build made more controls than its limit");
  // The tree has to belong to the manager before it is laid out and painted. Counting needs no
  // manager, so it comes earlier.
  manager->AttachDialog(root);
  stage.LayOutAndPaint(root);
}

}  // namespace

TFuzzTarget BuilderTarget() {
  TFuzzTarget target;
  target.name = "builder";
  // No set-up step is needed, because Run installs its own archive for each input.
  target.setUp = nullptr;
  target.run = &Run;
  target.seeds = [](std::vector<std::string>& corpus) {
    // The Default value is an attribute list inside an attribute, so its inner quotes are written
    // as &quot; and decode to width="27" height="27".
    corpus.push_back(
        "<Window size=\"300,200\" caption=\"0,0,0,30\" roundcorner=\"4,4\" mininfo=\"10,10\" "
        "maxinfo=\"800,600\" showdirty=\"true\" alpha=\"200\" disabledfontcolor=\"#FFA7A6AA\" "
        "defaultfontcolor=\"#FF000000\" linkfontcolor=\"#FF0000FF\" "
        "linkhoverfontcolor=\"#FFD3215F\" selectedcolor=\"#FFBAE4FF\">"
        "<Image name=\"minibtn.png\" mask=\"#FFFF00FF\"/><Font name=\"Tahoma\" size=\"13\" "
        "bold=\"true\" underline=\"true\" italic=\"true\" default=\"true\"/>"
        "<Default name=\"Button\" value=\"width=&quot;27&quot; height=&quot;27&quot;\"/>"
        "<HorizontalLayout inset=\"2,2,2,2\"><Button normalimage=\"minibtn.png\"/>"
        "<Include source=\"builder-part.xml\" count=\"3\"/><Label text=\"x\" font=\"0\"/>"
        "</HorizontalLayout></Window>");
    // Covers the shadow attributes, a floating control with negative coordinates, and a child 900
    // high inside a container with a vertical scroll bar.
    corpus.push_back(
        "<Window shadow=\"true\" shadowimage=\"PlayGameBg.png\" shadowtopleft=\"0,0,10,10\" "
        "shadowtopright=\"0,0,10,10\" shadowbottomleft=\"0,0,10,10\" "
        "shadowbottomright=\"0,0,10,10\"><VerticalLayout><Control float=\"true\" "
        "pos=\"-60,10,-10,40\" bkcolor=\"#FF00FF00\"/><ScrollBar range=\"100\"/>"
        "<Container vscrollbar=\"true\"><Control height=\"900\"/></Container>"
        "</VerticalLayout></Window>");
    // Whole documents are included inside a Container, one of them twice through count.
    corpus.push_back("<Window><Container><Include source=\"login.xml\" count=\"2\"/>"
                     "<Include source=\"playGameWindow.xml\"/></Container></Window>");
  };
  target.sourceSeeds = {L"resources\\skin\\login.xml", L"resources\\skin\\loginWebWnd.xml",
                        L"resources\\skin\\playGameWindow.xml", L"tests\\markup\\data"};
  target.buildSeeds = {};
  // Entries that start with a space can follow an element name or another attribute, and those
  // ending in =" leave the value open. Ten includes with count 1000 ask for 10000 copies, which
  // can reach kMaxControls from a very short input.
  target.hints.dictionary = {"<",          ">",          "</",          "/>",
                             "=\"",        "\"",         "&apos;",      "&quot;",
                             "<Include source=\"login.xml\" count=\"1000\"/>",
                             "<Include source=\"playGameWindow.xml\"/>",
                             "<Include source=\"skin.xml\"/>",
                             "<Container>", "</Container>", "<VerticalLayout>",
                             "</VerticalLayout>", "<HorizontalLayout>", "</HorizontalLayout>",
                             "<Button/>",  "<Label/>",   "<Control/>",  "<ScrollBar/>",
                             "<Font name=\"x\" size=\"-5\"/>", "<Image name=\"closebtn.png\"/>",
                             "<Default name=\"Label\" value=\"text=&quot;d&quot;\"/>",
                             " float=\"true\"", " pos=\"", " width=\"", " height=\"",
                             " bkimage=\"", " padding=\"", " inset=\"", " visible=\"false\"",
                             " size=\"", " caption=\"", " sizebox=\"", " bktrans=\"true\""};
  // This bounds only the input's own 65536 bytes; included documents add to the tree without
  // counting here.
  target.hints.maxSize = 64 * 1024;
  return target;
}

}  // namespace fuzz
