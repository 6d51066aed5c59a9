/*
 * Tells the process that started a test program how far it got, through small marker files, and
 * reports a crash on standard error.
 */
#include "support/TestOutcome.h"

#include <windows.h>

#include <cstdio>

namespace testsupport {

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  fprintf(stderr, "\nCRASH: unhandled exception %08lx at %p\n", static_cast<unsigned long>(code),
          info->ExceptionRecord->ExceptionAddress);
  // TerminateProcess runs no exit code of the C runtime, so buffered output would be lost without
  // these flushes.
  fflush(stdout);
  fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Writes `text` to the file the environment variable names, if it names one.
void WriteToNamedFile(const wchar_t* variable, const char* text, int size) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(variable, path, MAX_PATH);
  // Zero means unset or empty; when the buffer is too small, the call returns the size needed and
  // the path is unusable.
  if (length == 0 || length >= MAX_PATH) return;
  HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text, static_cast<DWORD>(size), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

void FailFastOnCrash() {
  ::SetUnhandledExceptionFilter(&ReportCrash);
  // Room for the report when the stack itself has overflowed.
  ULONG guarantee = 32 * 1024;
  ::SetThreadStackGuarantee(&guarantee);
}

void ReportStarted() { WriteToNamedFile(L"MICROCLIENT_TEST_STARTED", "1\n", 2); }

void ReportWorkDone(int result) {
  // Flushed first, so that the output is already out when the marker file appears.
  fflush(stdout);
  fflush(stderr);
  char text[16];
  const int size = snprintf(text, sizeof text, "%d\n", result);
  WriteToNamedFile(L"MICROCLIENT_TEST_DONE", text, size);
}

}  // namespace testsupport
