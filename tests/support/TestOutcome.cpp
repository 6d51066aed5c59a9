#include "support/TestOutcome.h"

#include <windows.h>

#include <cstdio>

namespace testsupport {

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  fprintf(stderr, "\nCRASH: unhandled exception %08lx at %p\n", static_cast<unsigned long>(code),
          info->ExceptionRecord->ExceptionAddress);
  fflush(stdout);
  fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void FailFastOnCrash() {
  ::SetUnhandledExceptionFilter(&ReportCrash);
  // Room for the report when the stack itself has overflowed.
  ULONG guarantee = 32 * 1024;
  ::SetThreadStackGuarantee(&guarantee);
}

void ReportWorkDone(int result) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(L"MICROCLIENT_TEST_DONE", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  fflush(stdout);
  fflush(stderr);
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char text[16];
  const int size = snprintf(text, sizeof text, "%d\n", result);
  DWORD written = 0;
  ::WriteFile(file, text, static_cast<DWORD>(size), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace testsupport
