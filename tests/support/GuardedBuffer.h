// Places bytes or text at the very end of a readable page that is followed by an
// inaccessible one, so that reading even one element past the end faults at once.
// Tests of parsers use it to show that they never read past what they were given.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>

class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size) : size_(size) {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    const size_t dataPages = (size + page - 1) / page + 1;
    total_ = (dataPages + 1) * page;
    base_ = static_cast<BYTE*>(::VirtualAlloc(nullptr, total_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    ::VirtualProtect(base_ + dataPages * page, page, PAGE_NOACCESS, &old);
    data_ = base_ + dataPages * page - size;
  }
  ~GuardedBuffer() { ::VirtualFree(base_, 0, MEM_RELEASE); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  BYTE* data() { return data_; }
  size_t size() const { return size_; }

  // A copy of a wide text, without its terminator unless `terminate` is set.
  static GuardedBuffer* Text(const std::wstring& text, bool terminate = true) {
    const size_t chars = text.size() + (terminate ? 1 : 0);
    auto* buffer = new GuardedBuffer(chars * sizeof(wchar_t));
    std::memcpy(buffer->data_, text.c_str(), chars * sizeof(wchar_t));
    return buffer;
  }
  static GuardedBuffer* Bytes(const void* bytes, size_t size) {
    auto* buffer = new GuardedBuffer(size);
    if (size) std::memcpy(buffer->data_, bytes, size);
    return buffer;
  }
  const wchar_t* wtext() const { return reinterpret_cast<const wchar_t*>(data_); }

 private:
  BYTE* base_ = nullptr;
  BYTE* data_ = nullptr;
  size_t size_ = 0;
  size_t total_ = 0;
};
