// Writing a trailer into a copy of the client, for the operator's stamping tool: the
// addresses become the trailer text, and the text replaces whatever trailer the file had.
#pragma once

#include <string>
#include <vector>

// The trailer for `addresses` (login page, then customer-service page): the addresses
// joined by "|", with a closing "|" when there is only one, so that the client counts the
// trailer as present, and a zero byte that ends the text, so that whatever is appended to
// the file later (a signature) never becomes part of the last field. False, with `error`
// saying why, when an address is empty, holds "|" or a zero, holds a character outside
// ASCII (the client converts fields through the user's ANSI code page, so such text must be
// percent-encoded), is not a web address (CheckWebAddress), or the text would be longer than
// the client reads (the closing zero byte may lie just beyond).
bool ComposeTrailer(const std::vector<std::wstring>& addresses, std::string& trailer,
                    std::wstring& error);

// Where the trailer of the executable file `image` (its whole bytes) starts. False, with
// `error` saying why, when the bytes are not a PE executable or are cut short before the
// end of their sections.
// (A signed file's certificate table, if any, follows the trailer: see IsSigned.)
bool LocateTrailer(const std::string& image, size_t& offset, std::wstring& error);

// True when `image` carries a signature (a certificate table named by its headers);
// `offset` and `length` then say where the table lies.
bool IsSigned(const std::string& image, uint32_t& offset, uint32_t& length);

// `image` with its trailer, if any, replaced by `trailer`. A signed image is refused: a new
// trailer would break its signature, so copies are stamped first and signed afterwards.
bool ReplaceTrailer(const std::string& image, const std::string& trailer, std::string& stamped,
                    std::wstring& error);
