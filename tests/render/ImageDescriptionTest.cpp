// Reading image descriptions: the bare name, key='value' pairs, the two passes and every
// way a description can be malformed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ImageDescription.h"
#include "support/RectChecks.h"

using SkinUI::CImageDescription;
using testsupport::ExpectRect;

namespace {

const RECT kItem = {100, 200, 200, 250};  // a 100 x 50 control

struct Reading {
  std::vector<std::wstring> drawnEarlier;  // names of pictures drawn while reading
  CImageDescription state;
  Reading(const wchar_t* description, const wchar_t* modifier = nullptr)
      : state(description, kItem) {
    const CImageDescription::DrawCallback record = [this](const CImageDescription& s) {
      drawnEarlier.push_back(s.imageName.GetData());
    };
    state.Read(description, record);
    state.Read(modifier, record);
  }
};

TEST(ImageDescription, BareNameIsTheWholeDescription) {
  for (const wchar_t* text : {L"login.png", L"my picture.png", L"dir\\a b.png"}) {
    Reading r(text);
    EXPECT_STREQ(r.state.imageName.GetData(), text);
    ExpectRect(r.state.dest, 100, 200, 200, 250);
    ExpectRect(r.state.source, 0, 0, 0, 0);
    EXPECT_EQ(r.state.fade, 255);
    EXPECT_TRUE(r.drawnEarlier.empty());
  }
}

TEST(ImageDescription, ReadsEveryKey) {
  Reading r(
      L"file='bg.png' source='1,2,3,4' corner='10,32,10,10' mask='0xffff00ff' "
      L"fade='128' hole='true' xtiled='true' ytiled='false' dest='10,10,2000,2000'");
  EXPECT_STREQ(r.state.imageName.GetData(), L"bg.png");
  ExpectRect(r.state.source, 1, 2, 3, 4);
  ExpectRect(r.state.corners, 10, 32, 10, 10);
  EXPECT_EQ(r.state.mask, 0xFFFF00FFu);
  EXPECT_EQ(r.state.fade, 128);
  EXPECT_TRUE(r.state.hole);
  EXPECT_TRUE(r.state.xtiled);
  EXPECT_FALSE(r.state.ytiled);
  // Offsets from the control; right and bottom lowered to the control's edges.
  ExpectRect(r.state.dest, 110, 210, 200, 250);
}

TEST(ImageDescription, MaskSpellings) {
  for (const wchar_t* text :
       {L"mask='#FFFF00FF'", L"mask='0xffff00ff'", L"mask='ffff00ff'", L"mask='#0xFFff00fF'"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Reading(text).state.mask, 0xFFFF00FFu);
  }
}

TEST(ImageDescription, FadeIsTakenModulo256AndFlagsOnlyByExactTrue) {
  EXPECT_EQ(Reading(L"fade='300'").state.fade, 44);
  EXPECT_EQ(Reading(L"fade='x'").state.fade, 0);
  EXPECT_FALSE(Reading(L"hole='TRUE'").state.hole);
  EXPECT_FALSE(Reading(L"xtiled='true '").state.xtiled);
  EXPECT_TRUE(Reading(L"ytiled='true'").state.ytiled);
}

TEST(ImageDescription, ResAndRestypeNameAResource) {
  Reading r(L"res='104' restype='PNG'");
  EXPECT_STREQ(r.state.imageName.GetData(), L"104");
  EXPECT_STREQ(r.state.resourceType.GetData(), L"PNG");
  EXPECT_TRUE(r.drawnEarlier.empty());
}

TEST(ImageDescription, EachNewFileDrawsThePendingOneFirst) {
  Reading r(L"file='a.png' source='0,0,5,5' file='b.png' restype='PNG'");
  ASSERT_EQ(r.drawnEarlier.size(), 2u);
  EXPECT_EQ(r.drawnEarlier[0], L"a.png");
  EXPECT_EQ(r.drawnEarlier[1], L"b.png");
  // The later picture inherits what the earlier one set.
  ExpectRect(r.state.source, 0, 0, 5, 5);
}

TEST(ImageDescription, ModifierOverridesWithoutDrawingTheDescriptionsPicture) {
  Reading r(L"file='btn.png' source='0,0,27,27'", L"file='hot.png' source='27,0,54,27'");
  EXPECT_TRUE(r.drawnEarlier.empty());
  EXPECT_STREQ(r.state.imageName.GetData(), L"hot.png");
  ExpectRect(r.state.source, 27, 0, 54, 27);
  Reading sourceOnly(L"btn.png", L"source='54,0,81,27'");
  EXPECT_STREQ(sourceOnly.state.imageName.GetData(), L"btn.png");
  ExpectRect(sourceOnly.state.source, 54, 0, 81, 27);
}

struct MalformedCase {
  const wchar_t* text;
  const wchar_t* imageName;  // what the reading leaves as the picture name
  LONG sourceRight;          // what it leaves in source.right
};

TEST(ImageDescription, MalformedTextsStopReadingKeepingEarlierPairs) {
  const MalformedCase cases[] = {
      // No space after a closing quote ends the reading after that pair.
      {L"file='a.png'mask='0xffff00ff' source='0,0,9,9'", L"a.png", 0},
      // An unterminated value is not used; what came before is.
      {L"file='a.png' source='0,0,9,9", L"a.png", 0},
      {L"source='0,0,9,9' file='a.png", L"source='0,0,9,9' file='a.png", 9},
      {L"file='", L"file='", 0},
      {L"file=", L"file=", 0},
      {L"file=a.png", L"file=a.png", 0},
      {L"=''", L"=''", 0},
      // Unknown keys and empty values are skipped, reading goes on.
      {L"colour='red' file='a.png' source=''", L"a.png", 0},
      {L"FILE='a.png'", L"FILE='a.png'", 0},
      {L"  file = 'a.png'  source='0,0,9,9'", L"a.png", 9},
      {L"", L"", 0},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.text);
    Reading r(c.text);
    EXPECT_STREQ(r.state.imageName.GetData(), c.imageName);
    EXPECT_EQ(r.state.source.right, c.sourceRight);
  }
}

TEST(ImageDescription, ShortOrBrokenNumberListsReadAsZero) {
  const struct {
    const wchar_t* text;
    RECT expected;
  } cases[] = {
      {L"source='1,2'", {1, 2, 0, 0}},
      {L"source='7'", {7, 0, 0, 0}},
      {L"source=',,,'", {0, 0, 0, 0}},
      // A separator is skipped after every attempt, so "a" and "," each use up a number.
      {L"source='a,b,3,4'", {0, 0, 0, 0}},
      {L"source='1,x,3,4'", {1, 0, 0, 3}},
      {L"source='1,2,3,4,5,6'", {1, 2, 3, 4}},
      {L"source='-1,-2,3,4'", {-1, -2, 3, 4}},
      {L"source='99999999999,1,2,3'", {LONG_MAX, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RECT& e = c.expected;
    ExpectRect(Reading(c.text).state.source, e.left, e.top, e.right, e.bottom);
  }
  // A short list never reads into the next pair.
  Reading r(L"source='1,2' corner='5,6,7,8'");
  ExpectRect(r.state.source, 1, 2, 0, 0);
  ExpectRect(r.state.corners, 5, 6, 7, 8);
  // Huge offsets saturate instead of overflowing.
  ExpectRect(Reading(L"dest='2147483647,0,5,5'").state.dest, INT32_MAX, 200, 105, 205);
}

TEST(ImageDescription, NeverReadsPastTheText) {
  // Descriptions cut at every length, in buffers with nothing readable after the end.
  const std::wstring full = L"file='a.png' source='1,2,3,4' mask='#ffff00ff' fade='12'";
  for (size_t length = 0; length <= full.size(); ++length) {
    const size_t bytes = (length + 1) * sizeof(wchar_t);
    // The text ends at the very end of a committed page, followed by an inaccessible one.
    BYTE* pages = static_cast<BYTE*>(
        ::VirtualAlloc(nullptr, 2 * 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ::VirtualProtect(pages + 4096, 4096, PAGE_NOACCESS, &old);
    wchar_t* text = reinterpret_cast<wchar_t*>(pages + 4096 - bytes);
    full.copy(text, length);
    text[length] = L'\0';
    Reading r(text);
    ::VirtualFree(pages, 0, MEM_RELEASE);
  }
}

}  // namespace
