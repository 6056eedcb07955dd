// Ends a benchmark program that cannot set up what it measures, saying why.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace bench {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "benchmark: %s\n", what);
  std::exit(1);
}

}  // namespace bench
