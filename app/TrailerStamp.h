// Writing a trailer into a copy of the client, for the operator's stamping tool: the
// addresses become the trailer text, and the text replaces whatever trailer the file had.
#pragma once

#include <string>
#include <vector>

// The trailer for `addresses` (login page, then customer-service page): the addresses
// joined by "|", with a closing "|" when there is only one, so that the client counts the
// trailer as present. False, with `error` saying why, when an address is empty, holds "|"
// or a zero, holds a character outside ASCII (the client converts fields through the
// user's ANSI code page, so such text must be percent-encoded), or the trailer would be
// longer than the client reads.
bool ComposeTrailer(const std::vector<std::wstring>& addresses, std::string& trailer,
                    std::wstring& error);

// Where the trailer of the executable file `image` (its whole bytes) starts. False, with
// `error` saying why, when the bytes are not a PE executable or are cut short before the
// end of their sections.
bool LocateTrailer(const std::string& image, size_t& offset, std::wstring& error);

// `image` with its trailer, if any, replaced by `trailer`.
bool ReplaceTrailer(const std::string& image, const std::string& trailer, std::string& stamped,
                    std::wstring& error);
