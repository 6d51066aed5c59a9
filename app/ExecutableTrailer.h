// The executable trailer: a short byte text appended to the client's file after its last
// section, carrying the addresses that differ from one distribution to another. Field 1 is
// the login page, field 2 the customer-service page; fields are separated by "|", and the
// trailer counts only when it holds at least one "|".
//
// A consumer reads it afresh each time (nothing is cached): GetModulePath,
// ReadExecutableTrailer on that path, a test for "|", SplitByDelimiter with "|", the field
// by position, TrailerFieldToWide (or ReadTrailerField, which does all of that).
#pragma once

#include <cstddef>
#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include "app/TrailerLayout.h"
#include "engine/core/SkinString.h"

// Fills `path` with the full path of the running executable's file.
void GetModulePath(SkinUI::CSkinString& path);

// The trailer offset of the running executable, from its image as mapped in memory;
// 0 (never a valid trailer offset, the headers sit there) when the image cannot be read.
uint32_t GetTrailerOffset();

// Where the running executable's trailer must end: the offset of the certificate table a
// signature appended after it, or 0 when the file is not signed (the trailer then runs to
// the end of the file).
uint32_t GetTrailerEnd();

// Reads the trailer of the running executable's file at `path` into `text`: up to
// kTrailerMaxBytes bytes, ending early at a zero byte or the end of the file. When the
// file cannot be opened, `text` is left as it was and the user is told so.
void ReadExecutableTrailer(LPCWSTR path, std::string& text);
// The same for a file whose trailer starts at `trailerOffset` (0 reads nothing) and, when
// `trailerEnd` is not 0, ends before `trailerEnd` (where a certificate table begins).
void ReadExecutableTrailer(LPCWSTR path, uint32_t trailerOffset, std::string& text);
void ReadExecutableTrailer(LPCWSTR path, uint32_t trailerOffset, uint32_t trailerEnd,
                           std::string& text);

// The text the client takes from trailer bytes: at most kTrailerMaxBytes, up to the first
// zero byte.
std::string TrailerTextFromBytes(const char* bytes, size_t size);

// Splits `text` at each occurrence of `delimiter`, dropping empty fields; an empty
// delimiter gives no fields.
std::vector<std::string> SplitByDelimiter(const std::string& text, const std::string& delimiter);

// Converts a field (system ANSI code page) to a zero-terminated wide string allocated with
// new[]; the caller frees it with delete[] (or holds it in a TrailerWideText).
LPWSTR TrailerFieldToWide(const std::string& field);

using TrailerWideText = std::unique_ptr<WCHAR[]>;

// Field `number` (1 = login page, 2 = customer service) of trailer `text` as a wide
// string; null when the text has no "|" or not that many fields.
TrailerWideText TrailerField(const std::string& text, size_t number);
// The consumer's whole road: the same for the running executable's own trailer, read now.
TrailerWideText ReadTrailerField(size_t number);

// The box that reports an unreadable executable; tests put a recorder in its place.
// Returns the function that was in place.
using TrailerMessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);
TrailerMessageBoxFunction SetTrailerMessageBox(TrailerMessageBoxFunction function);
