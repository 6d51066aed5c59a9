/*
 * Flattens each event call into a TBrowserEvent, keeps it in a list in arrival order, then lets
 * the test's callbacks respond before the call returns to the browser. Invoke does the decoding
 * with Text and Number, while Of, Count and Trace only read the list afterwards. Callbacks run
 * synchronously inside Invoke, so cancel flags and the replacement window reach the browser
 * through its own argument pointers.
 */
#include "testbrowser/BrowserEventRecorder.h"

#include <exdisp.h>
#include <exdispid.h>

#include <algorithm>

namespace browsertest {

namespace {

// Unwraps one level of VARIANT reference. Any type but a BSTR gives an empty string, and
// SysStringLen keeps embedded nulls.
std::wstring Text(const VARIANT& value) {
  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  if (v->vt == VT_BSTR && v->bstrVal != nullptr) return std::wstring(v->bstrVal, ::SysStringLen(v->bstrVal));
  return std::wstring();
}

// Accepts only VT_I4, directly or behind one VARIANT reference; a VT_I2 of 5, for example, gives
// -1.
long Number(const VARIANT& value) {
  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  if (v->vt == VT_I4) return v->lVal;
  return -1;
}

}  // namespace

HRESULT STDMETHODCALLTYPE CBrowserEventRecorder::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  // A dispinterface adds no vtable slots to IDispatch, so one pointer serves all three IIDs.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CBrowserEventRecorder::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }

// Lives on the test's stack or in its fixture: the count is only watched, never deletes.
ULONG STDMETHODCALLTYPE CBrowserEventRecorder::Release() { return static_cast<ULONG>(::InterlockedDecrement(&m_refs)); }

HRESULT STDMETHODCALLTYPE CBrowserEventRecorder::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CBrowserEventRecorder::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                                       EXCEPINFO*, UINT*) {
  TBrowserEvent event;
  event.id = id;
  const UINT n = params != nullptr ? params->cArgs : 0;
  VARIANT* a = params != nullptr ? params->rgvarg : nullptr;
  // Types are recorded before any decoding, so an event with an unexpected argument count still
  // shows what arrived.
  for (UINT i = 0; i < n; ++i) event.types.push_back(a[i].vt);
  VARIANT_BOOL* cancelFlag = nullptr;
  switch (id) {
    case DISPID_BEFORENAVIGATE2:
      // rgvarg holds the arguments last to first: a[6] is the first parameter, the browser object,
      // and a[0] the last, Cancel.
      if (n == 7) {
        event.disp = a[6].vt == VT_DISPATCH ? a[6].pdispVal : nullptr;
        event.url = Text(a[5]);
        event.status = Number(a[4]);
        event.headers = Text(a[1]);
        // PostData: a reference to a VARIANT that refers to the byte array (or is empty).
        const VARIANT* post = a[2].vt == (VT_BYREF | VT_VARIANT) ? a[2].pvarVal : nullptr;
        if (post != nullptr && post->vt == (VT_BYREF | VT_VARIANT)) post = post->pvarVal;
        if (post != nullptr && post->vt == (VT_ARRAY | VT_UI1) && post->parray != nullptr) {
          event.hasPostData = true;
          void* data = nullptr;
          // These defaults describe an empty array, so if the bounds can't be read the data is
          // skipped while hasPostData stays true.
          LONG low = 0, high = -1;
          ::SafeArrayGetLBound(post->parray, 1, &low);
          ::SafeArrayGetUBound(post->parray, 1, &high);
          if (high >= low && SUCCEEDED(::SafeArrayAccessData(post->parray, &data))) {
            // SAFEARRAY bounds are inclusive: 0 to 4 means 5 bytes. The length is explicit because
            // the bytes may contain nulls.
            event.postData.assign(static_cast<const char*>(data), static_cast<size_t>(high - low + 1));
            ::SafeArrayUnaccessData(post->parray);
          }
        }
        if (a[0].vt == (VT_BYREF | VT_BOOL)) cancelFlag = a[0].pboolVal;
      }
      break;
    case DISPID_NAVIGATECOMPLETE2:
    case DISPID_DOCUMENTCOMPLETE:
      if (n == 2) {
        event.disp = a[1].vt == VT_DISPATCH ? a[1].pdispVal : nullptr;
        event.url = Text(a[0]);
      }
      break;
    case DISPID_NAVIGATEERROR:
      if (n == 5) {
        event.disp = a[4].vt == VT_DISPATCH ? a[4].pdispVal : nullptr;
        event.url = Text(a[3]);
        event.status = Number(a[1]);
        if (a[0].vt == (VT_BYREF | VT_BOOL)) cancelFlag = a[0].pboolVal;
      }
      break;
    case DISPID_NEWWINDOW3:
      if (n == 5) {
        event.url = Text(a[0]);
        event.text = Text(a[1]);
        event.status = a[2].vt == VT_I4 ? a[2].lVal : -1;
        if (a[3].vt == (VT_BYREF | VT_BOOL)) cancelFlag = a[3].pboolVal;
        if (a[4].vt == (VT_BYREF | VT_DISPATCH) && a[4].ppdispVal != nullptr && newWindow != nullptr) {
          // The reference stored in the out parameter passes to the caller, so it needs its own
          // AddRef.
          newWindow->AddRef();
          *a[4].ppdispVal = newWindow;
        }
      }
      break;
    case DISPID_TITLECHANGE:
      if (n == 1) event.text = Text(a[0]);
      break;
    case DISPID_COMMANDSTATECHANGE:
      if (n == 2) {
        event.status = a[1].vt == VT_I4 ? a[1].lVal : -1;
        // VARIANT_TRUE is -1; a VT_BOOL holding 1 counts as disabled.
        event.enabled = a[0].vt == VT_BOOL && a[0].boolVal == VARIANT_TRUE;
      }
      break;
    default:
      break;
  }
  events.push_back(event);
  // The flag is only ever raised, so a false answer leaves the browser's value alone. Callbacks
  // get the local event, which stays valid even if they clear the list.
  if (cancelFlag != nullptr && cancel && cancel(event)) *cancelFlag = VARIANT_TRUE;
  if (onEvent) onEvent(event);
  return S_OK;
}

std::vector<TBrowserEvent> CBrowserEventRecorder::Of(DISPID id) const {
  std::vector<TBrowserEvent> out;
  std::copy_if(events.begin(), events.end(), std::back_inserter(out), [id](const TBrowserEvent& e) { return e.id == id; });
  return out;
}

int CBrowserEventRecorder::Count(DISPID id) const { return static_cast<int>(Of(id).size()); }

std::vector<std::wstring> CBrowserEventRecorder::Trace(std::vector<DISPID> kinds) const {
  std::vector<std::wstring> out;
  for (const auto& e : events) {
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), e.id) == kinds.end()) continue;
    // Events with no url, such as CommandStateChange, leave the id and a trailing space.
    out.push_back(std::to_wstring(e.id) + L" " + (e.id == DISPID_TITLECHANGE ? e.text : e.url));
  }
  return out;
}

}  // namespace browsertest
