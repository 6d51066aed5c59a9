#include "app/GameAddress.h"

bool IsGameAddress(const SkinUI::CSkinString& address, const SkinUI::CSkinString& keyword) {
  return address.Find(keyword.GetData()) >= 0;
}

SkinUI::CSkinString GameAddressFrom(const SkinUI::CSkinString& address) {
  // A secure address is whole in itself, also when it carries another address in its
  // query; cutting it there would send the game window to that other address.
  if (address.Find(L"https://") == 0) return address;
  const int http = address.Find(L"http://");
  return http > 0 ? address.Mid(http) : address;
}
