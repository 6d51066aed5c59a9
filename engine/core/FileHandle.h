// Owns a file handle from CreateFileW (INVALID_HANDLE_VALUE when it failed) and closes it
// on every path out of the code that opened it.
#pragma once

#include "engine/core/SkinDefs.h"

namespace SkinUI {

class CFileHandle {
 public:
  explicit CFileHandle(HANDLE adopted) : handle(adopted) {}
  ~CFileHandle() { Close(); }
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;

  bool IsValid() const { return handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle; }
  // Closes the handle now; false when closing failed, which for a file just written means
  // its data may not all have been stored.
  bool Close() {
    const bool closed = !IsValid() || ::CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle;
};

}  // namespace SkinUI
