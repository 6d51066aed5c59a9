// A BSTR that frees itself: for passing text into COM calls and taking text out of them.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace browsertest {

class CScopedBstr {
 public:
  CScopedBstr() = default;
  explicit CScopedBstr(const wchar_t* text) : m_value(::SysAllocString(text)) {}
  ~CScopedBstr() { ::SysFreeString(m_value); }
  CScopedBstr(const CScopedBstr&) = delete;
  CScopedBstr& operator=(const CScopedBstr&) = delete;

  BSTR Get() const { return m_value; }
  BSTR* Out() {
    ::SysFreeString(m_value);
    m_value = nullptr;
    return &m_value;
  }
  std::wstring Text() const { return m_value != nullptr ? std::wstring(m_value, ::SysStringLen(m_value)) : L""; }

 private:
  BSTR m_value = nullptr;
};

}  // namespace browsertest
