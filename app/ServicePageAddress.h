// Which customer-service address the game window hands to the shell. The shell's "open"
// starts whatever a text names (a program, a document, any registered scheme), so only a
// web address goes there: one that starts with "http://" or "https://" (the scheme in any
// letter case) and has something after it. An address with a blank, a control character or
// a double quote is none either: a web address carries those percent-encoded, and a quote
// would end the browser's quoted argument in the command line the shell builds.
#pragma once

bool IsServicePageAddress(const wchar_t* address);
