// Benchmark modes of tolvar-bench register themselves here: one file a mode.
#pragma once

struct BenchMode {
  const char* name;
  const char* about;
  int (*run)(int argc, char** argv);  // argv[0] is the mode name
};

int RegisterBench(const BenchMode& mode);

#define TOLVAR_BENCH(name, about, function) \
  static const int bench_registered_##function = RegisterBench({name, about, function})
