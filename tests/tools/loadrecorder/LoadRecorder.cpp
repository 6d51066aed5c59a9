// A library that says when it has been loaded: each process that loads it appends its own
// program's path, one UTF-8 line, to a file beside the library named after it with
// ".loaded" added. It serves no class, but exports what COM looks for, so that COM loads it
// for a class registered to it as readily as LoadLibrary does by its path.
#include <windows.h>

namespace {

void RecordLoading(HINSTANCE library) {
  WCHAR record[MAX_PATH + 8];
  const DWORD length = ::GetModuleFileNameW(library, record, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  ::lstrcpyW(record + length, L".loaded");
  WCHAR program[MAX_PATH];
  const DWORD programLength = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  char line[MAX_PATH * 3 + 2];
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, program, static_cast<int>(programLength), line,
                                    MAX_PATH * 3, nullptr, nullptr);
  if (bytes < 0) bytes = 0;
  line[bytes++] = '\n';
  HANDLE file = ::CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, line, static_cast<DWORD>(bytes), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) RecordLoading(instance);
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID /*clsid*/, REFIID /*iid*/, void** out) {
  if (out != nullptr) *out = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }
