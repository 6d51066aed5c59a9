// Which addresses the client opens with the shell (the customer-service page) and the operator's
// tools let through (the login page and the customer-service page of a trailer, loginURL).
#include <gtest/gtest.h>

#include "app/WebAddress.h"

TEST(WebAddressTest, OnlyWebAddressesAreOpened) {
  struct Case {
    const wchar_t* address;
    bool opened;
  } cases[] = {
      {L"http://127.0.0.1:18080/service.html", true},
      {L"https://play.example.com/service?lang=zh#top", true},
      {L"HTTP://PLAY.EXAMPLE.COM/SERVICE.HTML", true},  // the scheme in any letter case
      {L"hTtPs://play.example.com/", true},
      {L"http://play.example.com/%22quoted%22%20page", true},  // percent-encoded is fine
      {L"http://", false},  // nothing after the scheme
      {L"https://", false},
      {L"C:\\Windows\\System32\\calc.exe", false},  // a program
      {L"\\\\server\\share\\setup.exe", false},
      {L"file:///C:/Windows/System32/calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"mailto:service@example.com", false},
      {L"ftp://example.com/", false},
      {L"httpx://example.com/", false},
      {L"http:/example.com/", false},
      {L" http://example.com/", false},  // not at the start
      {L"", false},
      {L"http://example.com/\" --new-window \"file:///C:/", false},  // a quote ends "%1"
      {L"http://example.com/a b", false},
      {L"http://example.com/\ttab", false},
      {L"http://example.com/\x7F", false},
      {L"http:///path", false},  // no host
      {L"http://?x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.opened) << c.address;
  EXPECT_FALSE(IsWebAddress(nullptr));
}
