// The web login frame's rule for the address that starts the game, and the address the game
// window opens, as one table.
#include <gtest/gtest.h>

#include "app/GameAddress.h"

using SkinUI::CSkinString;

TEST(GameAddressTest, KeywordAndGameAddressRules) {
  struct Case {
    const wchar_t* address;
    const wchar_t* keyword;
    bool starts;              // the navigation opens the game
    const wchar_t* opens;     // what the game window then opens
  } cases[] = {
      {L"http://play.example.com/gameClient=pc/index.html", L"gameClient=pc", true,
       L"http://play.example.com/gameClient=pc/index.html"},  // in the path
      {L"http://play.example.com/enter?server=3&gameClient=pc", L"gameClient=pc", true,
       L"http://play.example.com/enter?server=3&gameClient=pc"},  // in the query
      {L"http://play.example.com/enter#gameClient=pc", L"gameClient=pc", true,
       L"http://play.example.com/enter#gameClient=pc"},  // in the fragment
      {L"http://play.example.com/enter?gameclient=PC", L"gameClient=pc", false, nullptr},
      {L"http://play.example.com/login.html", L"gameClient=pc", false, nullptr},
      {L"about:blank", L"", true, L"about:blank"},  // an empty keyword matches everything
      {L"http://play.example.com/login.html", L"", true, L"http://play.example.com/login.html"},
      {L"res://frame/http://play.example.com/?gameClient=pc", L"gameClient=pc", true,
       L"http://play.example.com/?gameClient=pc"},  // text before "http://" is dropped
      {L"https://play.example.com/?gameClient=pc", L"gameClient=pc", true,
       L"https://play.example.com/?gameClient=pc"},  // a secure address is used whole
      {L"https://play.example.com/?next=http://x.example.com/&gameClient=pc", L"gameClient=pc",
       true, L"https://play.example.com/?next=http://x.example.com/&gameClient=pc"},  // whole
      {L"http://play.example.com/?next=http://x.example.com/&gameClient=pc", L"gameClient=pc",
       true, L"http://play.example.com/?next=http://x.example.com/&gameClient=pc"},
  };
  for (const Case& c : cases) {
    const CSkinString address(c.address);
    EXPECT_EQ(IsGameAddress(address, c.keyword), c.starts) << c.address << " / " << c.keyword;
    if (c.opens != nullptr) {
      EXPECT_STREQ(GameAddressFrom(address).GetData(), c.opens) << c.address;
    }
  }
}
