// The dialog builder's ActiveX and WebBrowser tags and the attributes of the two controls.
#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>

#include "activex/HostWindow.h"
#include "activex/TestObjectModule.h"
#include "engine/activex/ActiveXUI.h"
#include "engine/activex/WebBrowserUI.h"

using Microsoft::WRL::ComPtr;

namespace activextest {
namespace {

// Parses small markup strings into a HostWindow, looks the controls up by name and checks what
// their attributes did. The number of live test objects, compared with the count SetUp took, shows
// when a control creates its COM object: on the first layout or already while parsing. TearDown
// destroys the window and expects the starting count again, so each test also checks that its
// controls let go of their objects.
class BuilderTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, TestObjectModule());
    aliveAtStart_ = TestObjectsAlive();
  }
  void TearDown() override {
    // The window has to go before the count is compared, since a control still alive would keep
    // its object in the count.
    window_.reset();
    EXPECT_EQ(aliveAtStart_, TestObjectsAlive());
  }
  std::unique_ptr<HostWindow> window_ = std::make_unique<HostWindow>();
  LONG aliveAtStart_ = 0;
};

TEST_F(BuilderTagsTest, WebBrowserTagMakesTheBrowserControl) {
  window_->Attach(
      L"<VerticalLayout><WebBrowser name=\"w\" homepage=\"http://127.0.0.1/%d?a=1\" "
      L"autonavi=\"true\" delaycreate=\"true\"/></VerticalLayout>",
      false);
  auto* browser = window_->Find<SkinUI::CWebBrowserUI>(L"w");
  ASSERT_NE(nullptr, browser);
  EXPECT_STREQ(L"WebBrowserUI", browser->GetClass());
  // The percent sign and the query must come back unchanged, which they would not if the address
  // went through a formatting call.
  EXPECT_STREQ(L"http://127.0.0.1/%d?a=1", browser->GetHomePage());
  EXPECT_TRUE(browser->IsAutoNavigation());
  EXPECT_TRUE(::IsEqualGUID(CLSID_WebBrowser, browser->GetClisd()));
  EXPECT_EQ(nullptr, browser->GetWebBrowser2());  // not before the first layout
}

TEST_F(BuilderTagsTest, ActiveXTagWithDelayedCreation) {
  const std::wstring markup = L"<VerticalLayout><ActiveX name=\"x\" modulename=\"" +
                              TestObjectModulePath() +
                              L"\" clsid=\"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}\"/>"
                              L"</VerticalLayout>";
  window_->Attach(markup.c_str(), false);
  auto* control = window_->Find<SkinUI::CActiveXUI>(L"x");
  ASSERT_NE(nullptr, control);
  EXPECT_STREQ(L"ActiveXUI", control->GetClass());
  EXPECT_EQ(control, control->GetInterface(L"ActiveX"));
  EXPECT_EQ(TestObjectModulePath(), control->GetModuleName().GetData());
  EXPECT_TRUE(control->IsDelayCreate());
  // Parsing the clsid alone creates nothing. The count rises by one with the Layout call below.
  EXPECT_EQ(aliveAtStart_, TestObjectsAlive());
  window_->Layout();
  EXPECT_EQ(aliveAtStart_ + 1, TestObjectsAlive());
}

TEST_F(BuilderTagsTest, DelayCreateFalseAfterClsidCreatesWhileParsing) {
  const std::wstring markup = L"<VerticalLayout><ActiveX name=\"x\" modulename=\"" +
                              TestObjectModulePath() +
                              L"\" clsid=\"{5B7F2C34-8E1A-4C55-9B0E-6D2A41C7E901}\" "
                              L"delaycreate=\"false\"/></VerticalLayout>";
  window_->Attach(markup.c_str(), false);
  auto* control = window_->Find<SkinUI::CActiveXUI>(L"x");
  ASSERT_NE(nullptr, control);
  EXPECT_FALSE(control->IsDelayCreate());
  // No layout has run yet, so the object counted here was made by the delaycreate attribute. It
  // relies on modulename and clsid standing before it in the markup.
  EXPECT_EQ(aliveAtStart_ + 1, TestObjectsAlive());
  ComPtr<IUnknown> object;
  // The reference taken here is dropped when the test body ends, before TearDown compares the
  // counts.
  EXPECT_EQ(S_OK, control->GetControl(IID_IUnknown, &object));
  // The first layout does not make a second one.
  window_->Layout();
  EXPECT_EQ(aliveAtStart_ + 1, TestObjectsAlive());
}

}  // namespace
}  // namespace activextest
