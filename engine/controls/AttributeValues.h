// Readers of the value texts that controls receive through SetAttribute: booleans, integers,
// lists of integers and colours. Every control class reads its values with these, so that
// one notation holds across the engine.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// True exactly for the text "true".
bool ParseAttributeBool(LPCWSTR value);

// A decimal integer with an optional sign; anything unreadable reads as 0.
int ParseAttributeInt(LPCWSTR value);

// Reads `count` integers, each next number starting one character after the previous one
// ended, so that any single separator character works. Numbers missing at the end of the
// text read as 0; the text is never read beyond its terminator.
void ParseAttributeIntList(LPCWSTR value, int* numbers, int count);
RECT ParseAttributeRect(LPCWSTR value);
SIZE ParseAttributeSize(LPCWSTR value);

// "#AARRGGBB" (the "#" optional) as 0xAARRGGBB; fewer digits give smaller values. With
// `skipLeadingBlanks`, characters with codes 1 to 32 before the "#" are skipped first (the
// background colours allow that; other colours do not).
DWORD ParseAttributeColor(LPCWSTR value, bool skipLeadingBlanks = false);

}  // namespace SkinUI
