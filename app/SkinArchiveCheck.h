// Checks skin documents before they reach a player: the skin archive an operator's tool
// puts into a copy of the client, or the folder or archive a skin designer previews. Every
// skin document the client loads must be there and parse, and name only pictures that are
// there and decode.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SkinDefs.h"

// The skin documents the client's windows load from the archive.
std::vector<std::wstring> ClientSkinDocuments();

// What is wrong, and where: the line and column (from 1, in characters of the document's
// text) are 0 when the fault has no place in a document.
struct SkinProblem {
  std::wstring document;
  int line = 0;
  int column = 0;
  std::wstring message;
};

// Reads one entry (a document or a picture) by name; false when there is none.
using SkinEntryReader = std::function<bool(const std::wstring& name, std::vector<BYTE>& bytes)>;

// Checks `documents` (and the documents they include) read through `read`: each parses,
// and every picture it names (in an attribute whose name ends in "image", or declared by an
// Image element under its root) is there and decodes. With a `scalePercent` other than 0
// and 100, a picture drawn for that scale beside a named one (name@150.png beside
// name.png, see engine/render/PictureAtScale.h), where there is one, must decode too.
bool CheckSkinDocuments(const SkinEntryReader& read, const std::vector<std::wstring>& documents,
                        SkinProblem& problem, UINT scalePercent = 0);

// Checks the archive `bytes` for `documents` with the client's own archive reader. False,
// with `error` naming the document, place, element and picture at fault, otherwise.
bool CheckSkinArchive(const std::string& bytes, const std::vector<std::wstring>& documents,
                      std::wstring& error);

// The line and column (from 1) of UTF-16 offset `offset` in the text `bytes` (UTF-8, or
// UTF-16 after its byte-order mark, as the markup reader takes them; a byte-order mark is
// not counted, as the reader skips it); 0, 0 when out of range.
void TextPosition(const std::vector<BYTE>& bytes, int offset, int& line, int& column);
