// Back-to-back point reads through the exported functions, as another
// program makes them: libvna loaded with dlopen, its functions found by
// name, VNA_CommPort opening the port of the instrument simulator, then
// VNA_ReadPointA or VNA_ReadPointB at 10 MHz, one call right after the
// other. The simulator paces the line (every byte takes 10 bit times at
// 57600 baud, both ways), so a read costs at least the line's own time for
// one exchange: the frequency command ("E", 20 bytes, on the two-multiplier
// model; "U" or "T", 10 bytes, on the single-DDS model) and the 72-byte
// reply. Goal: each read at most 1.3 times that.
//
// A Port B read also ranges the gain from step 1; through the simulator's
// through connection it needs no other step, and the instrument holds
// step 1 from the read before, so no gain command goes out; nor through a
// 20 dB pad (padB 20), which step 1 still reads. Through a 40 dB pad
// (padB 40) each read ranges up from step 1 again: three gain commands,
// their settling and three exchanges a read.
//
// Every read holds its share of the telling that the library makes at
// least once a second. With pause_ms the client waits that long between two
// reads (the wait not timed), as a client polling at 20, 10 or 5 Hz: past
// 150 ms the instrument may have been switched off and on meanwhile, so
// every such read first finds it answering and tells it its state again;
// the read's own time then holds that telling.
//
//   build/bench/bench_exported_reads
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/sim_runner.h"
#include "support/temp_dir.h"

namespace {

using ReadPointFn = int (*)(int, double, double*, double*);
using CommPortFn = int (*)(int, int, int);

constexpr int kReplyBytes = 72;
constexpr int kBaud = 57600;

struct Library {
  CommPortFn comm = nullptr;
  ReadPointFn read_a = nullptr, read_b = nullptr;
  std::string error;
};

const Library& Load() {
  static const Library lib = [] {
    Library l;
    // Kept loaded: the library's state lives as long as the program.
    void* handle = dlopen(LIBVNA_FILE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
      l.error = dlerror();
      return l;
    }
    l.comm = reinterpret_cast<CommPortFn>(dlsym(handle, "VNA_CommPort"));
    l.read_a = reinterpret_cast<ReadPointFn>(dlsym(handle, "VNA_ReadPointA"));
    l.read_b = reinterpret_cast<ReadPointFn>(dlsym(handle, "VNA_ReadPointB"));
    if (!l.comm || !l.read_a || !l.read_b) l.error = "the exported functions are not all there";
    return l;
  }();
  return lib;
}

void BM_ExportedReads(benchmark::State& state) {
  const bool uhf = state.range(0) != 0;
  const bool port_b = state.range(1) != 0;
  const int pad_db = static_cast<int>(state.range(2));
  const Library& lib = Load();
  if (!lib.error.empty()) {
    state.SkipWithError(lib.error.c_str());
    return;
  }
  vna::test::SimRunner sim(
      {"--model", uhf ? "uhf" : "7306", "--pace", "--dut", "r=75", "--dut-b",
       pad_db == 0 ? std::string("thru") : "atten:db=" + std::to_string(pad_db)},
      8);
  if (lib.comm(1, 8, 0) != 0) {
    state.SkipWithError("VNA_CommPort found no instrument");
    return;
  }
  const ReadPointFn read = port_b ? lib.read_b : lib.read_a;
  double out1 = 0, out2 = 0;
  // The first read after the open: its relays and multipliers.
  if (read(0, 10, &out1, &out2) != 0) {
    state.SkipWithError("the first read failed");
    lib.comm(0, 0, 0);
    return;
  }
  const int pause_ms = static_cast<int>(state.range(3));
  const double line_ms = ((uhf ? 20 : 10) + kReplyBytes) * 10.0 * 1000 / kBaud;
  double read_total_ms = 0;
  for (auto _ : state) {
    if (pause_ms > 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = read(0, 10, &out1, &out2);
    read_total_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError("a read failed");
      break;
    }
  }
  const double read_ms = read_total_ms / static_cast<double>(state.iterations());
  state.counters["line_ms"] = line_ms;
  state.counters["read_ms"] = read_ms;
  state.counters["x_line"] = read_ms / line_ms;  // goal back to back: at most 1.3 without a pad
  lib.comm(0, 0, 0);
  state.SetLabel(std::string(uhf ? "two-multiplier" : "single-DDS") +
                 (port_b ? ", VNA_ReadPointB" : ", VNA_ReadPointA") +
                 (pad_db != 0 ? ", " + std::to_string(pad_db) + " dB pad" : "") +
                 (pause_ms > 0 ? ", after a pause" : ", back to back"));
}

BENCHMARK(BM_ExportedReads)
    ->ArgNames({"uhf", "portB", "padB", "pause_ms"})
    ->Args({1, 0, 0, 0})
    ->Args({0, 0, 0, 0})
    ->Args({1, 1, 0, 0})
    ->Args({0, 1, 0, 0})
    ->Args({1, 1, 20, 0})
    ->Args({0, 1, 20, 0})
    ->Args({1, 1, 40, 0})
    ->Args({0, 1, 40, 0})
    ->Args({1, 0, 0, 50})
    ->Args({0, 0, 0, 50})
    ->Args({1, 0, 0, 100})
    ->Args({0, 0, 0, 100})
    ->Args({1, 0, 0, 200})
    ->Args({0, 0, 0, 200})
    ->Args({1, 1, 0, 200})
    ->Args({0, 1, 0, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A program that loads the library starts no window system, and keeps
  // its files (the instrument's identification) in a folder of its own.
  vna::testing::TempDir folder;
  setenv("VNA_PROGRAM_DIR", folder.path().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  std::printf(
      "Per read: line_ms the line's own time for one exchange (the command's bytes and the\n"
      "72-byte reply, 10 bits a byte at 57600 baud), read_ms the clock time of one exported\n"
      "read, x_line their ratio (goal back to back: at most 1.3 where the gain step stays as\n"
      "the read before left it; padB, a pad that steps it each read, costs more exchanges;\n"
      "after a pause the read also tells the instrument its state).\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
