/*
 * Supplies the values a host reads while a script error is being reported, from a copy of the
 * error made at construction. A caller turns a property name into an id with GetIDsOfNames, then
 * gives that id to Invoke, which returns a number or a string. The order of the name table fixes
 * the ids, so the table and the cases in Invoke must change together.
 */
#include "tools/test-browser/ScriptErrorEvent.h"

#include <cwchar>

namespace testbrowser {

namespace {

// errorLine at index 0 gets id 1, and errorUrl at index 4 gets id 5.
const wchar_t* const kNames[] = {L"errorLine", L"errorCharacter", L"errorCode", L"errorMessage", L"errorUrl"};
// Zero would be DISPID_VALUE, the id of an object's default property.
const DISPID kFirstId = 1;

}  // namespace

CScriptErrorEvent::CScriptErrorEvent(const TScriptError& error) : m_error(error) {}

HRESULT STDMETHODCALLTYPE CScriptErrorEvent::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, __uuidof(IHTMLEventObj))) {
    *out = static_cast<IHTMLEventObj*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CScriptErrorEvent::Release() {
  const ULONG count = m_refs.Release();
  if (count == 0) delete this;
  return count;
}

HRESULT STDMETHODCALLTYPE CScriptErrorEvent::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                                          DISPID* ids) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (names == nullptr || ids == nullptr) return E_POINTER;
  HRESULT hr = S_OK;
  // An unknown name does not end the loop: the others still get their ids, and the call as a whole
  // returns DISP_E_UNKNOWNNAME.
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (size_t k = 0; k < ARRAYSIZE(kNames); ++k) {
      if (names[i] != nullptr && _wcsicmp(names[i], kNames[k]) == 0) ids[i] = kFirstId + static_cast<DISPID>(k);
    }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT STDMETHODCALLTYPE CScriptErrorEvent::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS*,
                                                   VARIANT* result, EXCEPINFO*, UINT*) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!(flags & DISPATCH_PROPERTYGET) && !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (id < kFirstId || id >= kFirstId + static_cast<DISPID>(ARRAYSIZE(kNames))) return DISP_E_MEMBERNOTFOUND;
  // A caller that wants no value still succeeds, and no string is allocated that nobody would
  // free.
  if (result == nullptr) return S_OK;
  ::VariantInit(result);
  switch (id - kFirstId) {
    case 0:
      result->vt = VT_I4;
      result->lVal = m_error.line;
      break;
    case 1:
      result->vt = VT_I4;
      result->lVal = m_error.character;
      break;
    case 2:
      result->vt = VT_I4;
      result->lVal = m_error.code;
      break;
    case 3:
      // The string belongs to the caller, who frees it by clearing the VARIANT.
      result->vt = VT_BSTR;
      result->bstrVal = ::SysAllocString(m_error.message.c_str());
      break;
    default:
      result->vt = VT_BSTR;
      result->bstrVal = ::SysAllocString(m_error.url.c_str());
      break;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CScriptErrorEvent::get_type(BSTR* p) {
  if (p == nullptr) return E_POINTER;
  *p = ::SysAllocString(L"error");
  return S_OK;
}

}  // namespace testbrowser
