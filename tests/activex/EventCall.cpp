/*
 * Collects the arguments of one event as VARIANTs, in declared order, and sends them to a sink
 * through IDispatch::Invoke. The adders chain and all end in Add; Invoke builds the parameter
 * block afresh through Params, so arguments may be added between calls.
 */
#include "activex/EventCall.h"

namespace activextest {

EventCall::~EventCall() {
  // Frees the strings and releases the interfaces held by value. By-reference entries are only
  // reset; what they point at stays the caller's.
  for (VARIANT& value : declared_) ::VariantClear(&value);
}

EventCall& EventCall::Add(const VARIANT& value) {
  declared_.push_back(value);
  return *this;
}

EventCall& EventCall::Dispatch(IDispatch* value) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_DISPATCH;
  V_DISPATCH(&v) = value;
  // Balances the Release done by VariantClear in the destructor, so the caller keeps its own
  // reference.
  if (value != nullptr) value->AddRef();
  return Add(v);
}

EventCall& EventCall::VariantRef(VARIANT* value) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&v) = value;
  return Add(v);
}

EventCall& EventCall::BoolRef(VARIANT_BOOL* value) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&v) = value;
  return Add(v);
}

EventCall& EventCall::DispatchRef(IDispatch** value) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_BYREF | VT_DISPATCH;
  V_DISPATCHREF(&v) = value;
  return Add(v);
}

EventCall& EventCall::Long(LONG value) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = value;
  return Add(v);
}

EventCall& EventCall::Bool(VARIANT_BOOL value) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_BOOL;
  V_BOOL(&v) = value;
  return Add(v);
}

EventCall& EventCall::String(const wchar_t* value) {
  VARIANT v;
  ::VariantInit(&v);
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = ::SysAllocString(value);
  return Add(v);
}

DISPPARAMS* EventCall::Params() {
  // Arguments A, B, C become C, B, A, so rgvarg[0] is the last one. These are shallow copies and
  // must not be cleared: declared_ alone owns the contents.
  reversed_.assign(declared_.rbegin(), declared_.rend());
  params_.rgvarg = reversed_.empty() ? nullptr : reversed_.data();
  params_.cArgs = static_cast<UINT>(reversed_.size());
  return &params_;
}

HRESULT EventCall::Invoke(IDispatch* sink, DISPID id, VARIANT* result, UINT* argError,
                          REFIID riid) {
  return sink->Invoke(id, riid, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, Params(), result, nullptr,
                      argError);
}

}  // namespace activextest
