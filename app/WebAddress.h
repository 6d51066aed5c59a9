// Which addresses the client may be given to open: web pages only. The customer-service
// address goes to the shell's "open", which runs a program path or a file as readily as it
// shows a page, and the login page goes to the embedded browser, which runs a "javascript:"
// address as script; so the client opens, and the operator's tools let through, only what
// names a web page. One rule for all of them, so that the tool refuses exactly what the
// client would not open. (Plain C++: the build machine's trailer stamper compiles it too.)
#pragma once

#include <string>

// True when `address` is a web address: "http://" or "https://" (the scheme in any letter
// case, as addresses have it) followed by a host, with no blank, control character or double
// quote anywhere (a web address carries those percent-encoded, and a quote would end the
// browser's quoted argument in the command line the shell builds). False otherwise, with
// `problem` saying what is wrong, written to follow the address's name ("the login page
// address ...").
bool CheckWebAddress(const std::wstring& address, std::wstring& problem);

// The same rule, without the reason; false for null.
bool IsWebAddress(const wchar_t* address);
