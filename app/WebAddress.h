// Which addresses the client may be given to open: web pages only. The customer-service
// address goes to the shell's "open", which runs a program path or a file as readily as it
// shows a page, and the login page goes to the embedded browser, which runs a "javascript:"
// address as script; so the operator's tools let through only what names a web page.
// (Plain C++: the build machine's trailer stamper compiles it too.)
#pragma once

#include <string>

// True when `address` begins with "http://" or "https://", written in small letters as
// the client compares them, followed by a host. False otherwise, with `problem` saying
// what is wrong, written to follow the address's name ("the login page address ...").
bool CheckWebAddress(const std::wstring& address, std::wstring& problem);
