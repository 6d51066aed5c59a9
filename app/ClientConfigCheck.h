// Checks a configuration document before an operator's tool puts it into a copy of the
// client: the client itself reads whatever it is given and starts with zeros and empty
// texts for what is missing, so a mistake would only show on the player's desktop.
#pragma once

#include <string>

#include "app/ClientConfig.h"

// Parses `bytes` as the client reads resource "xml"/104 (UTF-8 with or without its
// byte-order mark, or UTF-16 with its byte-order mark) and checks that every setting the
// client uses is present once and exactly as the client reads it (the element directly
// under the root, "value" as its first attribute) and well-formed: rectangles of four and
// sizes of two integers with one separator between them and nothing after, with positive
// width and height; texts neither empty nor only white space; the login page address a
// web address (CheckWebAddress); a client name that the system can use as the name of the
// single-instance guard (InstanceGuardName.h). The optional `bossKey` may be left out; when
// it is given, it is given once and is a boss key (BossKey.h). Fills `config` with the
// client's own reader.
// False, with `error` naming the element (or the parse error), otherwise.
bool CheckClientConfig(const std::string& bytes, ClientConfig& config, std::wstring& error);
