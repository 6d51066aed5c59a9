// The engine's wide string: texts of up to 62 characters live in an inline buffer,
// longer ones on the C run-time heap. The length is never stored; it is counted.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class SKINUI_API CSkinString {
 public:
  enum { MAX_LOCAL_STRING_LEN = 63 };

  CSkinString();
  CSkinString(const WCHAR ch);
  CSkinString(LPCWSTR text, int length = -1);
  CSkinString(const CSkinString& src);
  ~CSkinString();

  void Empty();
  int GetLength() const;
  bool IsEmpty() const;
  WCHAR GetAt(int index) const;
  void Append(LPCWSTR text);
  void Assign(LPCWSTR text, int length = -1);
  LPCWSTR GetData() const;

  void SetAt(int index, WCHAR ch);
  operator LPCWSTR() const;

  WCHAR operator[](int index) const;
  const CSkinString& operator=(const CSkinString& src);
  const CSkinString& operator=(const WCHAR ch);
  const CSkinString& operator=(LPCWSTR text);
  const CSkinString& operator=(LPCSTR text);  // from the system ANSI code page
  const CSkinString& operator+=(const CSkinString& src);
  const CSkinString& operator+=(LPCWSTR text);
  const CSkinString& operator+=(LPCSTR text);  // from the system ANSI code page
  const CSkinString& operator+=(const WCHAR ch);
  CSkinString operator+(const CSkinString& src) const;
  CSkinString operator+(LPCWSTR text) const;

  bool operator==(LPCWSTR text) const;
  bool operator!=(LPCWSTR text) const;
  bool operator<=(LPCWSTR text) const;
  bool operator<(LPCWSTR text) const;
  bool operator>=(LPCWSTR text) const;
  bool operator>(LPCWSTR text) const;

  int Compare(LPCWSTR text) const;
  int CompareNoCase(LPCWSTR text) const;

  void MakeUpper();
  void MakeLower();

  CSkinString Left(int count) const;
  CSkinString Mid(int pos, int count = -1) const;
  CSkinString Right(int count) const;

  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR text, int start = 0) const;
  int ReverseFind(WCHAR ch) const;
  int Replace(LPCWSTR from, LPCWSTR to);

  // Formats with the run-time wide printf syntax; any length. Answers the number of
  // characters, or -1 (and an empty string) for a bad or null format.
  int __cdecl Format(LPCWSTR format, ...);
  // Formats with the smaller wsprintf syntax, for short results such as numbers; a result
  // longer than 63 characters is cut to its first 63. Answers the formatter's result.
  int __cdecl SmallFormat(LPCWSTR format, ...);

 private:
  LPWSTR chars;
  WCHAR inlineBuffer[MAX_LOCAL_STRING_LEN + 1];
};

}  // namespace SkinUI
