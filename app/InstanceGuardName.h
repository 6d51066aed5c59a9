// The name of the single-instance guard, a named mutex, taken from the client name.
//
// The system names its objects in a folder of names: a backslash is the folder separator
// and may only follow the namespace at the start ("Global\" for every session, "Local\"
// for the caller's), the name after the namespace must not be empty or be one of the
// system's own links in that folder ("Global", "Local", "Session"), and a whole name is
// limited to MAX_PATH characters with its terminating zero. An empty name makes an unnamed
// object, which no second start can find. The system refuses a name that breaks these
// rules, and a guard that was never made catches nothing; so the operator's tool refuses
// such a client name, and the client, given one anyway, guards under a name derived from
// it.
#pragma once

#include <string>

// The longest name, in UTF-16 units, that the system takes for a named object.
constexpr size_t kMaxObjectNameLength = 259;  // MAX_PATH with the terminating zero

// Empty when the system can use `name` as it is for a named object; otherwise why not,
// in words for the operator.
std::wstring ObjectNameProblem(const std::wstring& name);

// A name the system can use, derived from all of `clientName`: its namespace kept, the rest
// with its backslashes turned into slashes and cut to fit, followed by "#" and a hash of
// the whole client name, so that two client names give two guards.
std::wstring DerivedGuardName(const std::wstring& clientName);

// The guard's name for `clientName`: the client name itself wherever the system can use it
// (so that copies of every version of the client with that name catch each other), the
// derived name otherwise.
std::wstring InstanceGuardName(const std::wstring& clientName);
