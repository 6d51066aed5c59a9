// What the picture decoder (stb_image 2.27) mishandles, recognised before it reads a byte:
// files it would read or write memory for that they do not describe. Such a file is refused
// as undecodable; every other file is left to the decoder.
#pragma once

#include <cstddef>

#include "engine/core/SkinDefs.h"

namespace SkinUI {

// False for a BMP whose pixels name colours past its colour table and for a JPEG whose
// Huffman tables hold more than 256 codes; true for everything else.
SKINUI_API bool IsSafeToDecode(const BYTE* data, size_t size);

}  // namespace SkinUI
