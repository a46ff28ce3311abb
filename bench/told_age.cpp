// What telling the instrument its state at least once a second costs a
// scan: a 200-point Port A scan against the simulator at the instrument's
// pace (every byte takes 10 bit times at 57600 baud, both ways), once as the
// program runs (told again whenever the last telling is 0.95 s old) and once
// with that age out of reach, so that only what else tells it remains
// (nothing, inside one scan). The counters:
//   wall_ms     the scan's clock time
//   line_ms     the line's own time for its points (command and reply)
//   tellings    tellings per scan (the averaging command only they send)
//   told_%      the first row's wall time above the second's, in % of it
//               (goal: at most 6 %), shown on the second row
// Then what one telling takes (with its version query, as after a wait or a
// box, and without, as when it has aged on a live link), and Point Data's
// Tune at 12 MHz, whose readings are 300 ms apart: each follows that wait
// and is told first. Its counters:
//   period_ms   from one reading to the next
//   tellings    tellings per reading
//
//   build/bench/bench_told_age
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "calibration/state.h"
#include "files/settings.h"
#include "files/state.h"
#include "graph/geometry.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "instrument/commands.h"
#include "instrument/freq_plan.h"
#include "instrument/frequency_programming.h"
#include "instrument/measurement_reply.h"
#include "instrument/point_reads.h"
#include "instrument/state.h"
#include "instrument/told_state.h"
#include "instrument/version.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/testhook.h"
#include "platform/ui.h"
#include "scan/freq_list.h"
#include "scan/point_data.h"
#include "scan/scan_a.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/init_vars.h"
#include "shell/main_program.h"
#include "shell/main_window.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "support/program_link.h"
#include "support/sim_calibration.h"
#include "support/sim_runner.h"
#include "support/temp_dir.h"
#include "program_on_sim.h"

namespace vna {
namespace {

constexpr int kPoints = 200;
constexpr int kBytesPerPoint = 20 + kReplyBytes;  // "E" and its reply

// The program against a paced simulator of the two-multiplier model, with a
// Port A calibration from its short, open and load at whole MHz.
struct Bench {
  Bench() : program_dir("VNA_PROGRAM_DIR", folder.path()) {
    sim = std::make_unique<test::SimRunner>(
        std::vector<std::string>{"--model", "uhf", "--pace", "--dut", "r=75"});
    test::BringUpOnSim(*sim, kPoints + 10);
    scan_format_A = 130;
    test::CalibratePortAOnSim(*sim, test::CalFrequencies(1, 40, 1));
    cal_start_freq = 1;
    cal_end_freq = 40;
    sim->SetDut("r=75");
  }

  testing::TempDir folder;
  testing::ScopedEnv program_dir;
  std::unique_ptr<test::SimRunner> sim;
};

Bench* bench = nullptr;
double wall_told = 0;  // ms, the first row's

void BM_ScanTold(benchmark::State& state) {
  const bool aged = state.range(0) != 0;
  SetToldAgeMs(aged ? kToldAgeMs : 1000000000);
  double wall = 0;
  long tellings = 0;
  int scans = 0;
  for (auto _ : state) {
    state.PauseTiming();
    start_freq = 1;
    delta_freq = 0.1;
    end_freq = 1 + (kPoints - 0.5) * delta_freq;
    DrawGraph();
    scan_running = 1;
    BuildFreqList(1, delta_freq);
    scan_running = 0;
    end_freq = scanA_freq[kPoints - 1];
    live_data = 1;
    // Told once before it, as a scan started by a person is.
    freq = start_freq;
    Send_Freq(1);
    const std::string mark = "scan" + std::to_string(scans);
    bench->sim->Mark(mark);
    state.ResumeTiming();
    const uint64_t t0 = TickMs64();
    Scan_A();
    wall += static_cast<double>(TickMs64() - t0);
    state.PauseTiming();
    for (const auto& c : bench->sim->CommandsSince(mark)) tellings += !c.empty() && c[0] == 'J';
    ++scans;
    state.ResumeTiming();
    if (vna_status != 0 || scan_npoints != kPoints) {
      state.SkipWithError("the scan did not measure every point");
      break;
    }
  }
  SetToldAgeMs(kToldAgeMs);
  const double wall_ms = wall / scans;
  const double line_ms = kPoints * kBytesPerPoint * 10.0 * 1000 / 57600;
  state.counters["wall_ms"] = wall_ms;
  state.counters["line_ms"] = line_ms;
  state.counters["tellings"] = static_cast<double>(tellings) / scans;
  if (aged) {
    wall_told = wall_ms;
  } else if (wall_told > 0) {
    state.counters["told_%"] = 100 * (wall_told - wall_ms) / wall_ms;
  }
  state.SetLabel(aged ? "told at least once a second" : "the age out of reach");
}

BENCHMARK(BM_ScanTold)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Telling(benchmark::State& state) {
  const bool ask_first = state.range(0) != 0;
  live_data = 1;
  for (auto _ : state) {
    if (!TellInstrumentState(ask_first)) {
      state.SkipWithError("the telling failed");
      break;
    }
  }
  state.SetLabel(ask_first ? "version query first" : "on a live link");
}

BENCHMARK(BM_Telling)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PointDataTune(benchmark::State& state) {
  constexpr uint64_t kRunMs = 15000;
  PointWinWidth = 1024;
  PointWinHeight = 700;
  point_smith = point_smith_new = tone_on = voice = 0;
  PortB_on = transmission_mode = 0;
  double period = 0, tellings = 0;
  int runs = 0;
  testhook::Enable();  // the frequency dialog answered as a person would
  for (auto _ : state) {
    testhook::Answer a;
    a.caption = " Enter Frequency (MHz)";
    a.texts = {{1, "12"}};
    a.press = 2;  // Tune
    testhook::QueueAnswer(a);
    pointwin_run = pointdata_on = 0;
    // From the first reading shown to the close: the readings between (a
    // part of a period at the end, under 2 % of the run).
    const std::string mark = "tune" + std::to_string(runs);
    uint64_t first = 0, last = 0;
    testhook::SetPumpHook([&] {
      if (last != 0 || pointwin_run == 0 || pointdata_on == 0) return;
      if (first == 0) {
        first = TickMs64();
        bench->sim->Mark(mark);
      }
      if (TickMs64() - first < kRunMs) return;
      last = TickMs64();
      bench->sim->Mark(mark + " closed");
      PostEvent(point_win, kEvClose);
    });
    PointDataMode();
    testhook::SetPumpHook(nullptr);
    long readings = 0, told = 0;
    const auto sent = bench->sim->CommandsSince(mark);
    const auto after = bench->sim->CommandsSince(mark + " closed");
    for (size_t i = 0; i + after.size() < sent.size(); ++i) {
      readings += !sent[i].empty() && sent[i][0] == 'E';
      told += !sent[i].empty() && sent[i][0] == 'J';
    }
    if (vna_status != 0 || readings < 3 || last == 0) {
      state.SkipWithError("Tune did not read on");
      break;
    }
    period += static_cast<double>(last - first) / readings;
    tellings += static_cast<double>(told) / readings;
    ++runs;
  }
  testhook::Enable(false);
  if (runs == 0) return;
  state.counters["period_ms"] = period / runs;
  state.counters["tellings"] = tellings / runs;
}

BENCHMARK(BM_PointDataTune)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vna

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vna::PlatformInit(argc, argv);
  benchmark::Initialize(&argc, argv);
  vna::bench = new vna::Bench();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete vna::bench;
  return 0;
}
