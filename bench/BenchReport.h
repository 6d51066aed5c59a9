// What every benchmark program shares: a clock, medians, the quick mode CI runs, and one
// result line per figure that tools/bench.py gathers into the table:
//
//   RESULT<TAB>what<TAB>ours<TAB>baseline<TAB>unit<TAB>target
//
// `target` bounds ours / baseline ("<=1.3", ">=0.95", "==1"); "-" for figures that are only
// reported.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

inline double Seconds() {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Seconds per call of `call`, the median of `rounds` measurements of `calls` calls each,
// after one call to warm up.
template <typename F>
double TimePerCall(int rounds, int calls, F call) {
  call();
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const double start = Seconds();
    for (int i = 0; i < calls; ++i) call();
    times.push_back((Seconds() - start) / calls);
  }
  return Median(times);
}

// "--quick" (CI): every figure once with tiny counts, so that no benchmark rots.
inline bool Quick(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) return true;
  }
  return false;
}

inline void Report(const char* what, double ours, double baseline, const char* unit,
                   const char* target) {
  std::printf("RESULT\t%s\t%.6g\t%.6g\t%s\t%s\n", what, ours, baseline, unit, target);
  std::fflush(stdout);
}

}  // namespace bench
