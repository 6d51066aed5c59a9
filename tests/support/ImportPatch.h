// Replaces entries of this program's import table, so that tests can watch what the
// statically linked engine asks of a system module.
#pragma once

namespace testsupport {

struct TImportHook {
  const char* name;
  void* replacement;
  void** original;  // receives the entry that was replaced; untouched if the name is not imported
};

// Patches every import of `module` (e.g. "gdi32.dll", compared without regard to case) that
// one of the hooks names.
void PatchImports(const char* module, const TImportHook* hooks, int count);

}  // namespace testsupport
