/*
 * Walks the import directory of the running executable in memory and swaps the addresses of chosen
 * functions. Names and addresses lie in two parallel arrays, stepped together so that a matching
 * name leads to its slot. Other modules have import tables of their own, so their calls are not
 * redirected.
 */
#include "support/ImportPatch.h"

#include <windows.h>

#include <cstring>

namespace testsupport {

void PatchImports(const char* moduleName, const TImportHook* hooks, int count) {
  BYTE* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (const IMAGE_IMPORT_DESCRIPTOR* module =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       module->Name != 0; ++module) {
    if (_stricmp(reinterpret_cast<const char*>(base + module->Name), moduleName) != 0) continue;
    // The loader overwrites FirstThunk with addresses, so the names are read from
    // OriginalFirstThunk where there is one.
    const DWORD names =
        module->OriginalFirstThunk != 0 ? module->OriginalFirstThunk : module->FirstThunk;
    const IMAGE_THUNK_DATA* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names);
    IMAGE_THUNK_DATA* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const char* function = reinterpret_cast<const char*>(
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData)->Name);
      for (int i = 0; i < count; ++i) {
        if (strcmp(function, hooks[i].name) != 0) continue;
        // The table may lie in read-only memory, so the slot is made writable just for the change.
        DWORD protection = 0;
        ::VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), PAGE_READWRITE,
                         &protection);
        *hooks[i].original = reinterpret_cast<void*>(slot->u1.Function);
        // The old address is already saved here, so a replacement that is called at once can pass
        // the call on.
        slot->u1.Function = reinterpret_cast<ULONG_PTR>(hooks[i].replacement);
        ::VirtualProtect(&slot->u1.Function, sizeof(slot->u1.Function), protection, &protection);
      }
    }
  }
}

}  // namespace testsupport
