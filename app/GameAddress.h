// How the web login frame recognises the address that starts the game, and which address
// the game window then opens.
#pragma once

#include "engine/core/SkinString.h"

// True when `address` contains `keyword` anywhere (path, query or fragment), compared
// case-sensitively; an empty keyword is contained in every address.
bool IsGameAddress(const SkinUI::CSkinString& address, const SkinUI::CSkinString& keyword);

// The address the game window opens: when "http://" occurs after the start of `address`,
// what lies before it is dropped; otherwise (it starts with "http://", or it does not
// contain it at all) the address is used whole. A secure ("https://") address is always
// used whole.
SkinUI::CSkinString GameAddressFrom(const SkinUI::CSkinString& address);
