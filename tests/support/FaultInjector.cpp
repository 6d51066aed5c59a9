/*
 * Makes chosen GDI and allocation calls fail on demand and counts the heap blocks that are still
 * held. Install redirects the imports to hooks; each hook that can fail asks ShouldFail first and
 * otherwise passes the call on to the original function. Arm, Disarm and the counters work on one
 * shared state that the hooks read at every call. The allocation hooks also keep a set of live
 * blocks, which must not use the heap itself, or it would call back into them.
 */
#include "support/FaultInjector.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "support/ImportPatch.h"

namespace testsupport {

namespace {

struct TState {
  // One counter for each call, so kCount has to stay the last enumerator; as armedCall it stands
  // for no call.
  unsigned calls[static_cast<int>(EPlatformCall::kCount)] = {};
  bool armed = false;
  EPlatformCall armedCall = EPlatformCall::kCount;
  unsigned nth = 0;
  bool sticky = false;
  bool fired = false;
  bool tracking = false;
};

TState& State() {
  static TState state;
  return state;
}

// Counts a call and answers whether it is to fail.
bool ShouldFail(EPlatformCall call) {
  TState& s = State();
  const unsigned number = ++s.calls[static_cast<int>(call)];
  if (!s.armed || s.armedCall != call) return false;
  // Calls are numbered from 1 since the last reset. With nth 3, calls 1 and 2 pass and call 3
  // fails; call 4 passes again unless sticky is set, which fails every later one too.
  if (number == s.nth || (s.sticky && number > s.nth)) {
    s.fired = true;
    return true;
  }
  return false;
}

// The blocks handed out while tracking: an open-addressing set that allocates nothing, as
// it lives inside the allocator's hooks.
class CLiveBlocks {
 public:
  void Add(void* block) {
    if (block == nullptr) return;
    // Probes from the hashed slot onwards, wrapping at the end. Only an empty or given-up slot
    // ends the search, so fewer than 262,144 blocks may be held on entry.
    for (size_t i = Hash(block);; i = (i + 1) & kMask) {
      if (m_slots[i] == nullptr || m_slots[i] == Tombstone()) {
        m_slots[i] = block;
        ++m_count;
        return;
      }
    }
  }
  void Remove(void* block) {
    if (block == nullptr || m_count == 0) return;
    // The count n stops the search after one full round, as tombstones may have used up every
    // empty slot.
    for (size_t i = Hash(block), n = 0; n <= kMask; i = (i + 1) & kMask, ++n) {
      if (m_slots[i] == nullptr) return;
      if (m_slots[i] == block) {
        // Emptying the slot would cut the probe chain. If A and B both hash to slot 5 and B went
        // to 6, the mark left by A leads the search on to B.
        m_slots[i] = Tombstone();
        --m_count;
        return;
      }
    }
  }
  void Clear() {
    memset(m_slots, 0, sizeof m_slots);
    m_count = 0;
  }
  size_t Count() const { return m_count; }

 private:
  static const size_t kSlots = size_t{1} << 18;
  static const size_t kMask = kSlots - 1;
  static void* Tombstone() { return reinterpret_cast<void*>(1); }
  static size_t Hash(void* block) {
    // Drops the low four bits, which are the same for blocks aligned to 16 bytes, and keeps the
    // top 18 bits of the 64-bit product. The shift of 46 is 64 minus 18, so it must change along
    // with kSlots.
    return (reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ULL >> 46 & kMask;
  }
  void* m_slots[kSlots] = {};
  size_t m_count = 0;
};

CLiveBlocks& LiveBlocks() {
  // Pages from VirtualAlloc come zeroed, which is already a valid empty set, so no constructor has
  // to run. They do not pass through the hooked malloc, and as nothing releases them, a free late
  // in the process's exit still finds the set.
  static CLiveBlocks* blocks = static_cast<CLiveBlocks*>(
      ::VirtualAlloc(nullptr, sizeof(CLiveBlocks), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  return *blocks;
}

// ---------------------------------------------------------------- the hooks

decltype(&::CreateDIBSection) original_CreateDIBSection = nullptr;
HBITMAP WINAPI Hooked_CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                       HANDLE section, DWORD offset) {
  if (ShouldFail(EPlatformCall::kCreateDIBSection)) {
    // A caller that looks at the pixel pointer instead of the returned handle sees the failure
    // too.
    if (bits != nullptr) *bits = nullptr;
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return original_CreateDIBSection(dc, info, usage, bits, section, offset);
}

decltype(&::CreateCompatibleBitmap) original_CreateCompatibleBitmap = nullptr;
HBITMAP WINAPI Hooked_CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (ShouldFail(EPlatformCall::kCreateCompatibleBitmap)) return nullptr;
  return original_CreateCompatibleBitmap(dc, width, height);
}

decltype(&::CreateCompatibleDC) original_CreateCompatibleDC = nullptr;
HDC WINAPI Hooked_CreateCompatibleDC(HDC dc) {
  if (ShouldFail(EPlatformCall::kCreateCompatibleDC)) return nullptr;
  return original_CreateCompatibleDC(dc);
}

decltype(&::CreateFontIndirectW) original_CreateFontIndirectW = nullptr;
HFONT WINAPI Hooked_CreateFontIndirectW(const LOGFONTW* font) {
  if (ShouldFail(EPlatformCall::kCreateFontIndirect)) return nullptr;
  return original_CreateFontIndirectW(font);
}

typedef void* (__cdecl* MallocProc)(size_t);
typedef void* (__cdecl* CallocProc)(size_t, size_t);
typedef void* (__cdecl* ReallocProc)(void*, size_t);
typedef void(__cdecl* FreeProc)(void*);
MallocProc original_malloc = nullptr;
CallocProc original_calloc = nullptr;
ReallocProc original_realloc = nullptr;
FreeProc original_free = nullptr;

void* __cdecl Hooked_malloc(size_t size) {
  if (ShouldFail(EPlatformCall::kAllocation)) return nullptr;
  void* block = original_malloc(size);
  if (State().tracking) LiveBlocks().Add(block);
  return block;
}

void* __cdecl Hooked_calloc(size_t count, size_t size) {
  if (ShouldFail(EPlatformCall::kAllocation)) return nullptr;
  void* block = original_calloc(count, size);
  if (State().tracking) LiveBlocks().Add(block);
  return block;
}

void* __cdecl Hooked_realloc(void* old, size_t size) {
  // A size of 0 frees the block, so it is neither counted nor made to fail. After an injected
  // failure the old block is still valid and stays in the set.
  if (size != 0 && ShouldFail(EPlatformCall::kAllocation)) return nullptr;
  void* block = original_realloc(old, size);
  if (block != nullptr || size == 0) {
    LiveBlocks().Remove(old);
    if (State().tracking) LiveBlocks().Add(block);
  }
  return block;
}

void __cdecl Hooked_free(void* block) {
  // Done even when tracking is off, so a block recorded earlier still leaves the set; an
  // unrecorded one is ignored. It comes first because the address may be handed out again once
  // freed.
  LiveBlocks().Remove(block);
  original_free(block);
}

struct THook {
  const char* module;
  const char* name;
  void* replacement;
  void** original;
};

// Builds the import's name, its hook and the pointer to the original from one word, so each entry
// needs a matching Hooked_ and original_ pair.
#define HOOK(module, name) \
  { module, #name, reinterpret_cast<void*>(&Hooked_##name), reinterpret_cast<void**>(&original_##name) }

const THook kHooks[] = {
    HOOK("gdi32.dll", CreateDIBSection),   HOOK("gdi32.dll", CreateCompatibleBitmap),
    HOOK("gdi32.dll", CreateCompatibleDC),
    HOOK("gdi32.dll", CreateFontIndirectW), HOOK("msvcrt.dll", malloc),
    HOOK("msvcrt.dll", calloc),             HOOK("msvcrt.dll", realloc),
    HOOK("msvcrt.dll", free),
};

}  // namespace

const char* NameOf(EPlatformCall call) {
  switch (call) {
    case EPlatformCall::kCreateDIBSection: return "CreateDIBSection";
    case EPlatformCall::kCreateCompatibleBitmap: return "CreateCompatibleBitmap";
    case EPlatformCall::kCreateCompatibleDC: return "CreateCompatibleDC";
    case EPlatformCall::kCreateFontIndirect: return "CreateFontIndirect";
    case EPlatformCall::kAllocation: return "allocation";
    default: return "?";
  }
}

void CFaultInjector::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Creates the set before the first import is redirected, so that it is ready when a hook needs
  // it.
  LiveBlocks();
  for (const THook& hook : kHooks) {
    const TImportHook patch = {hook.name, hook.replacement, hook.original};
    PatchImports(hook.module, &patch, 1);
  }
}

void* CFaultInjector::ReplaceImport(const char* module, const char* function, void* replacement) {
  void* original = nullptr;
  const TImportHook patch = {function, replacement, &original};
  PatchImports(module, &patch, 1);
  return original;
}

void CFaultInjector::Arm(EPlatformCall call, unsigned nth, bool sticky) {
  TState& s = State();
  // The counts restart here, so nth is relative to this call and not to the program's start.
  ResetCounts();
  s.armedCall = call;
  s.nth = nth;
  s.sticky = sticky;
  s.fired = false;
  s.armed = true;
}

void CFaultInjector::Disarm() { State().armed = false; }

unsigned CFaultInjector::Calls(EPlatformCall call) { return State().calls[static_cast<int>(call)]; }

bool CFaultInjector::Fired() { return State().fired; }

void CFaultInjector::ResetCounts() {
  TState& s = State();
  for (unsigned& count : s.calls) count = 0;
}

void CFaultInjector::TrackAllocations(bool on) {
  // Only a change from off to on empties the set. Switching off keeps it, so LiveAllocations can
  // be read afterwards and still falls as recorded blocks are freed.
  if (on && !State().tracking) LiveBlocks().Clear();
  State().tracking = on;
}

size_t CFaultInjector::LiveAllocations() { return LiveBlocks().Count(); }

}  // namespace testsupport
