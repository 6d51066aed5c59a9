// DWebBrowserEvents2 calls as a browser makes them, for driving a control's event sink
// directly: the arguments in the event's declared order go into DISPPARAMS reversed, with
// the by-reference ones pointing at values this object keeps.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <vector>

namespace activextest {

class EventCall {
 public:
  EventCall() = default;
  ~EventCall();
  EventCall(const EventCall&) = delete;
  EventCall& operator=(const EventCall&) = delete;

  // Appends one argument (in declared order).
  EventCall& Dispatch(IDispatch* value);
  EventCall& VariantRef(VARIANT* value);
  EventCall& BoolRef(VARIANT_BOOL* value);
  EventCall& DispatchRef(IDispatch** value);
  EventCall& Long(LONG value);
  EventCall& Bool(VARIANT_BOOL value);
  EventCall& String(const wchar_t* value);

  // The parameters, reversed as the browser sends them.
  DISPPARAMS* Params();
  HRESULT Invoke(IDispatch* sink, DISPID id, VARIANT* result = nullptr, UINT* argError = nullptr,
                 REFIID riid = IID_NULL);

 private:
  EventCall& Add(const VARIANT& value);

  std::vector<VARIANT> declared_;
  std::vector<VARIANT> reversed_;
  DISPPARAMS params_ = {};
};

// A VARIANT holding a string; cleared when it goes.
struct StringVariant {
  explicit StringVariant(const wchar_t* text) {
    ::VariantInit(&value);
    V_VT(&value) = VT_BSTR;
    V_BSTR(&value) = ::SysAllocString(text);
  }
  ~StringVariant() { ::VariantClear(&value); }
  StringVariant(const StringVariant&) = delete;
  StringVariant& operator=(const StringVariant&) = delete;
  VARIANT value;
};

}  // namespace activextest
