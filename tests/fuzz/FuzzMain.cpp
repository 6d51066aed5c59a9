// The fuzz driver: runs one target over its seeds and then over mutated inputs, in this
// process, and keeps every input that crashes, hangs, leaks or breaks a promise.
//
//   fuzz_driver <target> [--inputs N] [--seed S] [--findings DIR] [--start K] [--skip-seeds]
//   fuzz_driver <target> --emit K FILE     writes input K of the run (same seed) to FILE
//   fuzz_driver <target> --replay FILE...  runs only these inputs
//   fuzz_driver list
//
// Inputs are numbered; input K depends only on the seed, K and the corpus, so every
// finding replays. While it runs, the driver keeps the number of the input in hand in
// <findings>\<target>.progress (a mapped file that survives any death of the process) so
// that the caller can make the input again with --emit when even the crash handler did
// not get to write it.
//
// With FUZZ_DETAIL set in the environment, faults name their particulars (which pixel, which
// value), which makes each one its own line in the summary; with FUZZ_EVERY_ROAD every
// input also takes the slower roads that only some take (files, the system's loader).
//
// Exit status: 0 nothing found, 1 faults found, 2 wrong usage, 3 crash, 4 hang.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/window/PaintManagerUI.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/GuardedInput.h"
#include "fuzz/Mutator.h"
#include "support/FaultInjector.h"
#include "support/GdiObjectCounter.h"
#include "support/TestOutcome.h"
#include "support/TestPaths.h"

namespace fuzz {

namespace {

// An input that takes this long has hung: the slowest take a few milliseconds.
const DWORD kHangSeconds = 30;
// Findings kept per distinct message; the rest are only counted.
const int kKeptPerMessage = 3;

struct TProgress {
  uint64_t index;   // the input in hand
  uint32_t phase;   // 0 starting, 1 seeds, 2 mutated inputs, 3 done
  uint32_t seedCount;
};

std::atomic<uint64_t> g_tick{0};          // advances with every input
std::atomic<bool> g_running{false};
const std::string* g_input = nullptr;     // the input in hand
std::string g_inputName;                  // "seed 3" or "input 1234"
std::string g_target;
std::wstring g_findings;
TProgress* g_progress = nullptr;
std::vector<std::string> g_faults;        // of the input in hand

std::wstring Widen(const char* text) {
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(count > 0 ? count - 1 : 0, L'\0');
  if (count > 1) ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], count);
  return wide;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  return testpaths::WriteFileBytes(path, bytes.data(), bytes.size());
}

std::wstring FindingPath(const char* kind, const std::string& suffix) {
  std::string name = g_target + "-" + kind + "-" + g_inputName;
  std::replace(name.begin(), name.end(), ' ', '-');
  return g_findings + L"\\" + Widen((name + suffix).c_str());
}

// A skin may name any object for its ActiveX and WebBrowser controls, and any module to
// make it from; a mutated one names whatever it happens to. Made for real, such an object
// could start a process, load anything, or (the web browser with a home page) reach the
// network. The targets build, lay out and paint those controls without their objects:
// making one fails as for a class that is not registered.
HRESULT WINAPI RefuseObject(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* object) {
  if (object != nullptr) *object = nullptr;
  return REGDB_E_CLASSNOTREG;
}

HMODULE WINAPI RefuseModule(LPCWSTR) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

void KeepForeignObjectsOut() {
  testsupport::CFaultInjector::ReplaceImport("ole32.dll", "CoCreateInstance",
                                             reinterpret_cast<void*>(&RefuseObject));
  testsupport::CFaultInjector::ReplaceImport("kernel32.dll", "LoadLibraryW",
                                             reinterpret_cast<void*>(&RefuseModule));
}

// Written from the crash handler and the watchdog too: no allocation that could fail.
void KeepFinding(const char* kind, const std::string& what) {
  if (g_input == nullptr) return;
  WriteBytes(FindingPath(kind, ".bin"), *g_input);
  WriteBytes(FindingPath(kind, ".txt"), what + "\n");
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  // Which module the address lies in, and where in it.
  char module[MAX_PATH] = "?";
  HMODULE base = nullptr;
  void* address = info->ExceptionRecord->ExceptionAddress;
  if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &base)) {
    ::GetModuleFileNameA(base, module, MAX_PATH);
  }
  char what[MAX_PATH + 160];
  snprintf(what, sizeof what, "exception %08lx at %p (%s+%#llx)",
           static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode), address, module,
           static_cast<unsigned long long>(static_cast<char*>(address) -
                                           reinterpret_cast<char*>(base)));
  fprintf(stderr, "\nCRASH in %s, %s: %s\n", g_target.c_str(), g_inputName.c_str(), what);
  KeepFinding("crash", what);
  fflush(stderr);
  ::TerminateProcess(::GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

DWORD WINAPI Watchdog(LPVOID) {
  uint64_t last = ~0ULL;
  DWORD still = 0;
  for (;;) {
    ::Sleep(1000);
    const uint64_t tick = g_tick.load();
    if (!g_running.load() || tick != last) {
      last = tick;
      still = 0;
      continue;
    }
    if (++still < kHangSeconds) continue;
    fprintf(stderr, "\nHANG in %s, %s: no progress for %lu s\n", g_target.c_str(),
            g_inputName.c_str(), static_cast<unsigned long>(kHangSeconds));
    KeepFinding("hang", "no progress for " + std::to_string(kHangSeconds) + " s");
    fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 4);
  }
}

void MapProgress(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, sizeof(TProgress), nullptr);
  ::CloseHandle(file);
  if (mapping == nullptr) return;
  g_progress = static_cast<TProgress*>(
      ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TProgress)));
  ::CloseHandle(mapping);
}

void SetProgress(uint32_t phase, uint64_t index) {
  if (g_progress == nullptr) return;
  g_progress->phase = phase;
  g_progress->index = index;
}

// ---------------------------------------------------------------- the corpus

void AddFile(const std::wstring& path, std::vector<std::string>& corpus, size_t maxSize) {
  const std::string bytes = testpaths::ReadFileBytes(path);
  if (!bytes.empty() && bytes.size() <= maxSize) corpus.push_back(bytes);
}

void AddSeeds(const std::wstring& root, const std::wstring& relative,
              std::vector<std::string>& corpus, size_t maxSize) {
  const std::wstring path = root + L"\\" + relative;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    AddFile(path, corpus, maxSize);
    return;
  }
  // In name order, so that the corpus, and with it every input number, is the same on
  // every machine.
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  for (const std::wstring& name : names) AddFile(path + L"\\" + name, corpus, maxSize);
}

// The inputs kept from earlier findings, which every run replays first.
std::vector<std::string> LoadRegressions(const TFuzzTarget& target) {
  std::vector<std::string> regressions;
  AddSeeds(testpaths::SourceDir(), L"tests\\corpus\\" + std::wstring(target.name, target.name + strlen(target.name)),
           regressions, SIZE_MAX);
  return regressions;
}

std::vector<std::string> LoadCorpus(const TFuzzTarget& target) {
  std::vector<std::string> corpus;
  // Files of the source tree (the project's skins and test inputs) are taken whatever their size;
  // of the build tree's, those above the target's input size are left out.
  for (const std::wstring& relative : target.sourceSeeds) {
    AddSeeds(testpaths::SourceDir(), relative, corpus, SIZE_MAX);
  }
  for (const std::wstring& relative : target.buildSeeds) {
    AddSeeds(testpaths::BinaryDir(), relative, corpus, target.hints.maxSize);
  }
  if (target.seeds != nullptr) target.seeds(corpus);
  return corpus;
}

// ---------------------------------------------------------------- running inputs

struct TTally {
  uint64_t inputs = 0;
  uint64_t bytes = 0;
  uint64_t faultyInputs = 0;
  std::map<std::string, int> messages;
};

void RunOne(const TFuzzTarget& target, const std::string& input, const std::string& name,
            TTally& tally) {
  g_input = &input;
  g_inputName = name;
  g_faults.clear();
  const uint8_t* guarded = GuardedCopy(kInputSlot, input.data(), input.size());
  const size_t liveBefore = testsupport::CGdiObjectCounter::Live();
  target.run(guarded, input.size());
  const size_t liveAfter = testsupport::CGdiObjectCounter::Live();
  if (liveAfter != liveBefore) {
    Fault("GDI objects leaked (" + std::to_string(liveBefore) + " before, " +
          std::to_string(liveAfter) + " after)");
  }
  ++tally.inputs;
  tally.bytes += input.size();
  g_tick.fetch_add(1);
  if (g_faults.empty()) return;
  ++tally.faultyInputs;
  std::string all;
  for (const std::string& fault : g_faults) {
    all += fault + "\n";
    if (++tally.messages[fault] <= kKeptPerMessage) {
      fprintf(stderr, "FAULT in %s, %s: %s\n", g_target.c_str(), name.c_str(), fault.c_str());
    }
  }
  if (tally.messages[g_faults.front()] <= kKeptPerMessage) KeepFinding("fault", all);
}

size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

int Usage() {
  fprintf(stderr,
          "usage: fuzz_driver <target> [--inputs N] [--seed S] [--findings DIR] [--start K]\n"
          "                             [--skip-seeds]\n"
          "       fuzz_driver <target> --emit K FILE\n"
          "       fuzz_driver <target> [--repeat N] --replay FILE...\n"
          "       fuzz_driver list\n");
  return 2;
}

}  // namespace

void Fault(const std::string& what) {
  if (std::find(g_faults.begin(), g_faults.end(), what) == g_faults.end()) g_faults.push_back(what);
}

std::string WideToUtf8(const wchar_t* text) {
  if (text == nullptr) return "(null)";
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(count > 0 ? count - 1 : 0, '\0');
  if (count > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], count, nullptr, nullptr);
  return narrow;
}

bool OneInputIn(const uint8_t* data, size_t size, unsigned n) {
  static const bool everyRoad = getenv("FUZZ_EVERY_ROAD") != nullptr;
  if (everyRoad) return true;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return n != 0 && (hash ^ static_cast<uint32_t>(size)) % n == 0;
}

const std::wstring& ScratchFolder() {
  static const std::wstring folder = testpaths::ScratchDir();
  return folder;
}

bool WriteScratchFile(const std::wstring& path, const std::string& bytes) {
  return WriteBytes(path, bytes);
}

const std::vector<TFuzzTarget>& Targets() {
  static const std::vector<TFuzzTarget> targets = {MarkupTarget(),    ZipTarget(),
                                                   PictureTarget(),   AttributeTarget(),
                                                   BuilderTarget(),   ExecutableTarget()};
  return targets;
}

int Main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string name = argv[1];
  if (name == "list") {
    for (const TFuzzTarget& target : Targets()) printf("%s\n", target.name);
    return 0;
  }
  const TFuzzTarget* target = nullptr;
  for (const TFuzzTarget& candidate : Targets()) {
    if (name == candidate.name) target = &candidate;
  }
  if (target == nullptr) return Usage();
  g_target = target->name;

  uint64_t inputs = 2000;
  uint64_t seed = 1;
  g_findings = testpaths::BinaryDir() + L"\\fuzz-findings";
  long long emit = -1;
  uint64_t start = 0;
  bool skipSeeds = false;
  std::string emitFile;
  std::vector<std::string> replay;
  bool replayOnly = false;
  uint64_t repeat = 1;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--inputs" && i + 1 < argc) {
      inputs = strtoull(argv[++i], nullptr, 10);
    } else if (option == "--seed" && i + 1 < argc) {
      seed = strtoull(argv[++i], nullptr, 10);
    } else if (option == "--start" && i + 1 < argc) {
      start = strtoull(argv[++i], nullptr, 10);
    } else if (option == "--skip-seeds") {
      skipSeeds = true;
    } else if (option == "--findings" && i + 1 < argc) {
      g_findings = Widen(argv[++i]);
    } else if (option == "--emit" && i + 2 < argc) {
      emit = strtoll(argv[++i], nullptr, 10);
      emitFile = argv[++i];
    } else if (option == "--repeat" && i + 1 < argc) {
      repeat = strtoull(argv[++i], nullptr, 10);
    } else if (option == "--replay") {
      replayOnly = true;
      while (i + 1 < argc) replay.push_back(argv[++i]);
    } else {
      return Usage();
    }
  }

  const std::vector<std::string> corpus = LoadCorpus(*target);
  const std::vector<std::string> regressions = LoadRegressions(*target);
  const CMutator mutator(corpus, target->hints);
  if (emit >= 0) {
    return WriteBytes(Widen(emitFile.c_str()), mutator.Make(seed, static_cast<uint64_t>(emit))) ? 0 : 1;
  }

  // The folder and any that lead to it.
  for (size_t at = g_findings.find(L'\\', 3); ; at = g_findings.find(L'\\', at + 1)) {
    ::CreateDirectoryW(g_findings.substr(0, at).c_str(), nullptr);
    if (at == std::wstring::npos) break;
  }
  MapProgress(g_findings + L"\\" + Widen(g_target.c_str()) + L".progress");
  ::SetUnhandledExceptionFilter(&OnCrash);
  ULONG guarantee = 64 * 1024;
  ::SetThreadStackGuarantee(&guarantee);
  testsupport::CGdiObjectCounter::Install();
  KeepForeignObjectsOut();
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  SkinUI::CPaintManagerUI::SetInstance(self);
  SkinUI::CPaintManagerUI::SetResourceDll(self);
  if (target->setUp != nullptr) target->setUp();
  // A first input makes what the engine keeps for the life of the process (stock pens,
  // the common controls, GDI+), so that the leak check of every input starts from there.
  if (!corpus.empty()) {
    const uint8_t* warm = GuardedCopy(kInputSlot, corpus[0].data(), corpus[0].size());
    target->run(warm, corpus[0].size());
  }
  ::CloseHandle(::CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr));

  TTally tally;
  const auto started = std::chrono::steady_clock::now();
  g_running = true;
  if (replayOnly) {
    std::vector<std::pair<std::string, std::string>> replayed;  // name, bytes
    for (const std::string& file : replay) {
      replayed.emplace_back("replay " + file.substr(file.find_last_of("\\/") + 1),
                            testpaths::ReadFileBytes(Widen(file.c_str())));
    }
    // Repeated, a replay shows what one input costs a long-lived process.
    for (uint64_t round = 0; round < repeat; ++round) {
      for (const auto& input : replayed) RunOne(*target, input.second, input.first, tally);
    }
  } else {
    if (g_progress != nullptr) {
      g_progress->seedCount = static_cast<uint32_t>(regressions.size() + corpus.size());
    }
    for (size_t i = 0; i < regressions.size() && !skipSeeds; ++i) {
      SetProgress(1, i);
      RunOne(*target, regressions[i], "regression " + std::to_string(i), tally);
    }
    for (size_t i = 0; i < corpus.size() && !skipSeeds; ++i) {
      SetProgress(1, regressions.size() + i);
      RunOne(*target, corpus[i], "seed " + std::to_string(i), tally);
    }
    size_t warmMemory = 0;
    // Inputs are numbered from 0 to N - 1 whatever the start, so that a run resumed after
    // a crash at input K (--start K+1) makes the same inputs as one that never stopped.
    for (uint64_t k = start; k < inputs; ++k) {
      SetProgress(2, k);
      const std::string input = mutator.Make(seed, k);
      RunOne(*target, input, "input " + std::to_string(k), tally);
      if (k == std::min<uint64_t>(inputs - 1, start + 1000)) warmMemory = PrivateBytes();
    }
    // Memory that keeps growing over the run is a leak, even one too slow to fail soon.
    const size_t endMemory = PrivateBytes();
    if (inputs > start + 10000 && endMemory > warmMemory + 128 * 1024 * 1024) {
      g_inputName = "whole run";
      fprintf(stderr, "LEAK in %s: private memory grew from %zu to %zu MiB\n", g_target.c_str(),
              warmMemory >> 20, endMemory >> 20);
      ++tally.faultyInputs;
      tally.messages["private memory grew"]++;
    }
  }
  g_running = false;
  SetProgress(3, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  printf("fuzz %-10s regressions %zu  seeds %zu  inputs %llu (%llu bytes on average)  "
         "faulty %llu  %.0f s  %.0f inputs/s  memory %zu MiB\n",
         g_target.c_str(), replayOnly ? 0 : regressions.size(), replayOnly ? replay.size() : corpus.size(),
         static_cast<unsigned long long>(tally.inputs),
         static_cast<unsigned long long>(tally.inputs ? tally.bytes / tally.inputs : 0),
         static_cast<unsigned long long>(tally.faultyInputs), seconds,
         seconds > 0 ? tally.inputs / seconds : 0.0, PrivateBytes() >> 20);
  for (const auto& message : tally.messages) {
    printf("  %6d x %s\n", message.second, message.first.c_str());
  }
  printf("RESULT inputs=%llu faulty=%llu\n", static_cast<unsigned long long>(tally.inputs),
         static_cast<unsigned long long>(tally.faultyInputs));
  fflush(stdout);
  return tally.faultyInputs == 0 ? 0 : 1;
}

}  // namespace fuzz

int main(int argc, char** argv) {
  testsupport::ReportStarted();
  const int result = fuzz::Main(argc, argv);
  testsupport::ReportWorkDone(result);
  return result;
}
