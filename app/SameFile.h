// Whether two paths name one file, for the tools that refuse to write over what they read.
#pragma once

#include <string>

// The full, long-name form of `path`; for a file that does not exist yet, its folder's
// long form followed by its own name.
std::wstring CanonicalPath(const std::wstring& path);

// True when both paths name one file or folder: by their canonical forms, compared as the
// file system compares names (ignoring case), or, when both exist, by the file's identity
// (its volume and file index), which also catches links and other spellings.
bool SameFile(const std::wstring& a, const std::wstring& b);
