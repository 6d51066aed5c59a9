// What the fuzz driver knows of a target: a function that takes the bytes of one input, the
// seeds it starts from and the hints its mutations use.
//
// A target reports damaged data or a broken promise with Fault(); the driver keeps the
// input. Crashes and hangs are caught by the driver itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/Mutator.h"

namespace fuzz {

struct TFuzzTarget {
  const char* name;
  // Once per process, before the first input (pictures, archives, windows).
  void (*setUp)();
  // One input. The bytes lie at the very end of readable memory: a read past them faults.
  void (*run)(const uint8_t* data, size_t size);
  // Seeds made on the spot, added to the files of the target's seed folders.
  void (*seeds)(std::vector<std::string>& corpus);
  // Seed files and folders, relative to the source tree, then to the build tree. Besides
  // these, the regression inputs in tests\corpus\<name> are run first on every run; they
  // are not mutated (some of them are slow by design: they reach the builder's limits).
  std::vector<std::wstring> sourceSeeds;
  std::vector<std::wstring> buildSeeds;
  TMutationHints hints;
};

// Records a broken promise of the code under test for the current input; `what` says which.
void Fault(const std::string& what);

// The targets, in the order the driver runs them.
const std::vector<TFuzzTarget>& Targets();

// Each target, defined in its own file.
TFuzzTarget MarkupTarget();
TFuzzTarget ZipTarget();
TFuzzTarget PictureTarget();
TFuzzTarget AttributeTarget();
TFuzzTarget BuilderTarget();
TFuzzTarget ExecutableTarget();

// Whether an input is one of the one in `n` that take a slower road as well; chosen by the
// input's bytes, so that a replay takes the same roads as the run.
bool OneInputIn(const uint8_t* data, size_t size, unsigned n);

// Helpers the targets share.
std::string WideToUtf8(const wchar_t* text);
// A folder of this process for files a target writes (removed at exit).
const std::wstring& ScratchFolder();
bool WriteScratchFile(const std::wstring& path, const std::string& bytes);

}  // namespace fuzz
