/*
 * Performs one HTTP request on its own thread and hands the finished object to a mailbox. Start
 * takes a reference on the module, creates the fetch and launches ThreadProc, which calls Run and
 * then delivers. Run splits the address, sends the request and fills m_result; it returns early
 * with an error code when a step before the response fails. The result is written only on the
 * worker thread before delivery, so no lock guards it.
 */
#include "tools/test-browser/HttpFetch.h"

#include "tools/test-browser/FetchMailbox.h"

#include <winhttp.h>

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

namespace testbrowser {

namespace {

// Closes a WinHTTP handle on every way out of Run.
class CInternetHandle {
 public:
  explicit CInternetHandle(HINTERNET handle) : m_handle(handle) {}
  ~CInternetHandle() {
    if (m_handle != nullptr) ::WinHttpCloseHandle(m_handle);
  }
  // A copy would close the same handle a second time.
  CInternetHandle(const CInternetHandle&) = delete;
  CInternetHandle& operator=(const CInternetHandle&) = delete;
  HINTERNET Get() const { return m_handle; }

 private:
  HINTERNET m_handle;
};

std::wstring QueryText(HINTERNET request, DWORD info) {
  DWORD size = 0;
  ::WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
  // The first call is made without a buffer and is expected to fail with the needed size; any
  // other outcome counts as no header.
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::wstring();
  // Sizes are in bytes. For "text/html" the first call reports 20 with the terminator, so the
  // buffer has 11 characters; the second call sets 18, which gives the 9 characters returned.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1);
  if (!::WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, buffer.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
    return std::wstring();
  }
  return std::wstring(buffer.data(), size / sizeof(wchar_t));
}

// A header's value from the raw header block (not every WinHTTP answers every query flag).
std::wstring HeaderValue(const std::wstring& raw, const std::wstring& lowerName) {
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find(L"\r\n", start);
    if (end == std::wstring::npos) end = raw.size();
    const std::wstring line = raw.substr(start, end - start);
    const size_t colon = line.find(L':');
    // Lines without a colon, such as the status line "HTTP/1.1 200 OK", are passed over.
    if (colon != std::wstring::npos) {
      std::wstring name = line.substr(0, colon);
      for (auto& c : name) c = static_cast<wchar_t>(towlower(c));
      // The caller must pass the name in lower case, since only the header's side is folded. The
      // first match is returned.
      if (name == lowerName) {
        size_t value = colon + 1;
        while (value < line.size() && line[value] == L' ') ++value;
        return line.substr(value);
      }
    }
    // Steps over the line break. After a last line without one, start lies past the end and the
    // loop stops.
    start = end + 2;
  }
  return std::wstring();
}

}  // namespace

CHttpFetch::CHttpFetch(const TRequest& request, std::shared_ptr<CFetchMailbox> mailbox, int navigation, int frame)
    : m_request(request), m_mailbox(std::move(mailbox)), m_navigation(navigation), m_frame(frame) {}

bool CHttpFetch::Start(const TRequest& request, std::shared_ptr<CFetchMailbox> mailbox, int navigation, int frame) {
  // The thread's own hold on the DLL, given back by FreeLibraryAndExitThread.
  HMODULE self = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&CHttpFetch::ThreadProc),
                            &self)) {
    return false;
  }
  auto* fetch = new CHttpFetch(request, std::move(mailbox), navigation, frame);
  // Counted before the thread exists, because a quick thread could otherwise reach its matching
  // ModuleObjectDestroyed first.
  ModuleObjectCreated();  // the thread
  HANDLE thread = ::CreateThread(nullptr, 0, &CHttpFetch::ThreadProc, fetch, 0, nullptr);
  // Without a thread nobody else will undo the steps above, so the count, the fetch and the module
  // reference are given back here. After a successful start the fetch belongs to the thread until
  // delivery.
  if (thread == nullptr) {
    ModuleObjectDestroyed();
    delete fetch;
    ::FreeLibrary(self);
    return false;
  }
  ::CloseHandle(thread);
  return true;
}

DWORD WINAPI CHttpFetch::ThreadProc(void* parameter) {
  auto* fetch = static_cast<CHttpFetch*>(parameter);
  fetch->Run();
  // The fetch may be gone as soon as it is delivered: the mailbox is held for the call.
  std::shared_ptr<CFetchMailbox> mailbox = fetch->m_mailbox;
  mailbox->Deliver(fetch);
  // Released by hand, because FreeLibraryAndExitThread doesn't return and the destructors of
  // locals would not run.
  mailbox.reset();
  // This lookup leaves the reference count alone, so the exit call gives back exactly the one
  // reference taken in Start.
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CHttpFetch::ThreadProc), &self);
  ModuleObjectDestroyed();
  ::FreeLibraryAndExitThread(self, 0);
  return 0;
}

void CHttpFetch::Run() {
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  wchar_t host[256] = {};
  // The host name is copied into this buffer. The path and extra info have no buffer, only a
  // nonzero length, so WinHTTP returns pointers into m_request.url that aren't null-terminated at
  // the part's end; the lengths must be used with them.
  parts.lpszHostName = host;
  parts.dwHostNameLength = ARRAYSIZE(host);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(m_request.url.c_str(), static_cast<DWORD>(m_request.url.size()), 0, &parts)) {
    m_result.error = ::GetLastError();
    return;
  }
  std::wstring object;
  if (parts.lpszUrlPath != nullptr) object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo != nullptr) object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  // A fragment is not sent to the server: "/a?b=1#top" is requested as "/a?b=1".
  const size_t hash = object.find(L'#');
  if (hash != std::wstring::npos) object.resize(hash);
  if (object.empty()) object = L"/";

  // The handles close in reverse order of creation on return: request, connection, then session.
  CInternetHandle session(::WinHttpOpen(L"Mozilla/4.0 (compatible; TestBrowser)", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                        WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (session.Get() == nullptr) {
    m_result.error = ::GetLastError();
    return;
  }
  ::WinHttpSetTimeouts(session.Get(), 10000, 10000, 30000, 30000);
  CInternetHandle connection(::WinHttpConnect(session.Get(), host, parts.nPort, 0));
  if (connection.Get() == nullptr) {
    m_result.error = ::GetLastError();
    return;
  }
  const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  CInternetHandle request(::WinHttpOpenRequest(connection.Get(), m_request.method.c_str(), object.c_str(), nullptr,
                                               WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (request.Get() == nullptr) {
    m_result.error = ::GetLastError();
    return;
  }
  // A redirect answer thus arrives as an ordinary response, with its target in m_result.location.
  DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
  ::WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
  const DWORD bodySize = static_cast<DWORD>(m_request.body.size());
  // A header length of -1 lets WinHTTP measure the null-terminated string. The whole body goes out
  // with this call, so the size sent now and the total size are equal.
  if (!::WinHttpSendRequest(request.Get(), m_request.headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : m_request.headers.c_str(),
                            m_request.headers.empty() ? 0 : static_cast<DWORD>(-1L),
                            bodySize ? const_cast<char*>(m_request.body.data()) : WINHTTP_NO_REQUEST_DATA, bodySize,
                            bodySize, 0) ||
      !::WinHttpReceiveResponse(request.Get(), nullptr)) {
    m_result.error = ::GetLastError();
    // Zero in the error field means that a response came, so a failure must never leave it at
    // zero.
    if (m_result.error == 0) m_result.error = ERROR_WINHTTP_CONNECTION_ERROR;
    return;
  }
  DWORD status = 0;
  DWORD size = sizeof status;
  ::WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  m_result.status = static_cast<int>(status);
  m_result.location = QueryText(request.Get(), WINHTTP_QUERY_LOCATION);
  m_result.contentType = QueryText(request.Get(), WINHTTP_QUERY_CONTENT_TYPE);
  m_result.contentDisposition = QueryText(request.Get(), WINHTTP_QUERY_CONTENT_DISPOSITION);
  m_result.rawHeaders = QueryText(request.Get(), WINHTTP_QUERY_RAW_HEADERS_CRLF);
  if (m_result.contentDisposition.empty()) m_result.contentDisposition = HeaderValue(m_result.rawHeaders, L"content-disposition");
  char buffer[16384];
  DWORD got = 0;
  while (::WinHttpReadData(request.Get(), buffer, sizeof buffer, &got) && got > 0) {
    // Appending at most room bytes keeps the body within kMaxBody, so this subtraction can't wrap
    // around. With 8,380,000 bytes stored, room is 8,608; a read of 16,384 adds only those and
    // marks the result as truncated. A body of exactly kMaxBody isn't marked.
    const size_t room = kMaxBody - m_result.body.size();
    m_result.body.append(buffer, std::min<size_t>(room, got));
    if (got > room) {
      m_result.truncated = true;
      break;
    }
  }
}

}  // namespace testbrowser
