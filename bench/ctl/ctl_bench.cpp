// orvanectl as a shell runs it: how long from the start of its process to
// its first answer, "orvanectl area" on a phone with the default database
// (the program loads, opens the phone, reads the settings and the database
// and answers), and to its end.
//
//   ninja -C build orvane_ctl_bench
//   build/bench/ctl/orvane_ctl_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only
//
// ORVANECTL=path times another build of orvanectl on the same phone.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "bench/bench_phone.h"

extern char** environ;

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

// A phone in a temporary folder with the default database installed.
bench::BenchPhone& ThePhone() {
  static bench::BenchPhone* phone = [] {
    auto* p = new bench::BenchPhone;
    for (const char* name : {"86.dat", "86.bin"}) {
      p->InstallBuiltFile(std::filesystem::path(ORVANE_AREA_DATABASE_DIR) / name, ToU16(name));
    }
    return p;
  }();
  return *phone;
}

struct Timings {
  double firstLine = 0;  // seconds from the spawn to the first line on stdout
  double exit = 0;       // seconds from the spawn to the end of the process
  bool ok = false;
};

// Runs orvanectl with the arguments and times it.
Timings RunCtl(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  const char* other = std::getenv("ORVANECTL");
  std::string program = other && *other ? other : ORVANE_CTL_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  Timings t;
  if (pipe(out) != 0) return t;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return t;
  }
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  t.firstLine = std::chrono::duration<double>(Clock::now() - start).count();
  char rest[256];
  while (read(out[0], rest, sizeof rest) > 0) {
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  t.exit = std::chrono::duration<double>(Clock::now() - start).count();
  t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !line.empty() && c == '\n';
  return t;
}

void BM_AreaFirstAnswer(benchmark::State& state) {
  const std::string root = ThePhone().device().root().string();
  double toExit = 0;
  for (auto _ : state) {
    const Timings t = RunCtl({"--device", root, "area", "13800138000"});
    if (!t.ok) {
      state.SkipWithError("orvanectl area gave no answer");
      return;
    }
    state.SetIterationTime(t.firstLine);
    toExit += t.exit;
  }
  state.counters["to_exit_ms"] =
      benchmark::Counter(toExit * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AreaFirstAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
