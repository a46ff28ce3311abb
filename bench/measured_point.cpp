// The program's own processor time per measured point, beside the time the
// serial line itself needs for that point.
//
// The real path: Send_Freq against the instrument simulator, which paces
// every byte at the line's speed (10 bit times per byte), so the reader meets
// the reply as it trickles in, gaps and all. A point costs the frequency
// command plus the 72-byte reply on the wire: 20 + 72 bytes on the
// two-multiplier model ("E"), 10 + 72 on the single-DDS model ("U").
//
// The point is a calibrated one, as a user measures: the calibration is
// taken on the simulator first (an unpaced one of the same model, through the
// calibration's own readings), over the model's range, and the point sits in
// the middle of the table, where a scan's points sit on average. Rows without
// a calibration keep the uncalibrated point (the correction finds no record)
// for comparison.
//
// The goal, on both models at 57600 and 115000 baud: the program's processor
// time per point at most 1 % of the line's time and at most twice that of a
// bare wait for the same bytes; the reply read in about one wake-up; and no
// point longer on the clock than the line makes it. The counters carry these
// ratios, so a run on any machine can be set against the goal.
// Run: build/bench/bench_measured_point
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calibration/state.h"
#include "files/settings.h"
#include "instrument/commands.h"
#include "instrument/freq_plan.h"
#include "instrument/frequency_programming.h"
#include "instrument/measurement_reply.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "instrument/version.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "scan/state.h"
#include "shell/init_vars.h"
#include "shell/state.h"
#include "support/sim_calibration.h"
#include "support/sim_runner.h"

namespace vna {
namespace {

constexpr int kCommandBytesUhf = 20, kCommandBytesVhf = 10;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// The program brought up on the simulator as start-up does it: version query
// with model detection, frequency plan, oscillator 1, instrument defaults,
// averaging, both relays on; then, for 115000 baud, the speed switch.
bool BringUp(bool uhf, int baud, std::string& error) {
  InitVars();
  mult_code = mult_changed = new_mults = 0;
  dds_mult1 = dds_mult2 = 0;
  DIAGMODE = 0;
  min_freq = 0.005;
  MaxFreqUHF = 1200;
  maximumfreq = MaxFreqUHF;
  main_loop_on = 1;
  commport = 8;
  vna_present = 1;
  live_data = 1;
  highbaud = 0;
  baudrate = kBaudLow;
  OpenCommPort();
  GetVersion(1);
  if (comm_ok != 1) return error = "the simulator did not answer", false;
  InitFreqPlan();
  SelectOsc(1);
  if (uhf) {
    two_osc = 2;
  } else {
    osc_freq = 400;
    two_osc = 0;
    maximumfreq = 180;
  }
  raw_Z0 = 50;
  ResetInstrument();
  AverageADC(average);
  relayA = relayB = 1;
  ProgRelay(3);
  if (baud != kBaudLow) {
    highbaud = 1;
    CheckComm();
    if (comm_ok != 1 || baudrate != baud) return error = "no link at the high speed", false;
  }
  return true;
}

// The simulator's arguments for the model; the benchmark's device is read
// through the imperfect bridge, which the calibration takes off.
std::vector<std::string> SimArgs(bool uhf) {
  return {"--model", uhf ? "uhf" : "7306", "--bridge", "real", "--dut", "z=30,40"};
}

// Each model's calibration: the standard calibration's default range and
// step (0.1 MHz to the model's top in 2 MHz steps); the point measured sits
// in the middle of it, between two records.
struct CalPlan {
  double start, end, step, point;
};
CalPlan PlanFor(bool uhf) {
  return uhf ? CalPlan{0.1, 1200, 2, 600} : CalPlan{0.1, 180, 2, 90};
}

// A Port A calibration taken once per model on an unpaced simulator at the
// high speed (the paced one would spend minutes on it) and put back into the tables for each
// run; the bring-up leaves the tables alone but resets what marks them valid.
struct SavedCal {
  std::vector<CalPointA> records;
  bool taken = false;
};

bool TakeCalibration(bool uhf, SavedCal& cal, std::string& error) {
  test::SimSettings settings;
  settings.args = SimArgs(uhf);
  settings.log = false;
  test::SimRunner sim(settings);
  setenv("VNA_PROGRAM_DIR", sim.Folder().c_str(), 1);
  if (!BringUp(uhf, kBaudHigh, error)) return false;
  const CalPlan plan = PlanFor(uhf);
  test::CalibratePortAOnSim(sim, test::CalFrequencies(plan.start, plan.end, plan.step));
  SerialClose(hcom);
  hcom = kInvalidPort;
  cal.records.assign(CalDataA, CalDataA + cal_points);
  cal.taken = true;
  return true;
}

void RestoreCalibration(const SavedCal& cal) {
  std::copy(cal.records.begin(), cal.records.end(), CalDataA);
  cal_points = static_cast<int>(cal.records.size());
  MaxCalANdx = cal_points - 1;
  Rstd = 50;
  PortA_cal = cal_valid = 1;
  CalinProgress = 0;
}

// Per point: processor time, voluntary sleeps of the reading thread (each is
// one wake-up) and clock time.
struct Cost {
  double cpu_s = 0, wall_s = 0;
  long wakeups = 0;
};

long Wakeups() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

template <typename F>
void Measure(Cost& cost, F&& f) {
  const long w0 = Wakeups();
  const double t0 = ProcessSeconds();
  const auto c0 = std::chrono::steady_clock::now();
  f();
  cost.wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
  cost.cpu_s += ProcessSeconds() - t0;
  cost.wakeups += Wakeups() - w0;
}

// Args: model (1 two-multiplier, 0 single-DDS), baud, settling time (ms).
//
// With a settling time the simulator holds each reply for as long as the
// command asks the synthesizer to settle (DDSdelay), as the instrument does:
// the reply then comes well after the line alone would bring it, and the
// reader has to wait for its first byte before the rest trickles in.
//
// Beside each point two floors are measured in the same run: a bare wait of
// the point's line time (one sleep, nothing else), the least any program
// waiting for the reply pays; and a bare exchange through the port layer
// ("R", which has the instrument send its last reply again, and the 72 bytes
// read as a reply is read), what the link costs before the program does
// anything with the reply. On a virtual machine a single wake-up, or a write
// to a pseudo-terminal, can cost more processor time than all the program's
// work, so the goal is judged against both the line and the bare wait:
// processor time at most 1 % of the line's time, and at most twice the bare
// wait.
void BM_PointOnPacedLine(benchmark::State& state) {
  const bool uhf = state.range(0) == 1;
  const int baud = static_cast<int>(state.range(1));
  const int settle_ms = static_cast<int>(state.range(2));
  const bool calibrated = state.range(3) == 1;
  static SavedCal saved[2];
  std::string error;
  if (calibrated && !saved[uhf].taken && !TakeCalibration(uhf, saved[uhf], error)) {
    state.SkipWithError(("calibration: " + error).c_str());
    return;
  }
  test::SimSettings settings;
  settings.args = SimArgs(uhf);
  settings.args.push_back("--pace");
  if (settle_ms > 0) settings.args.push_back("--settle");
  settings.log = false;
  test::SimRunner sim(settings);
  setenv("VNA_PROGRAM_DIR", sim.Folder().c_str(), 1);  // version.txt
  if (!BringUp(uhf, baud, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  cal_points = MaxCalANdx = 0;
  PortA_cal = cal_valid = 0;
  if (calibrated) RestoreCalibration(saved[uhf]);
  if (settle_ms > 0) DDSdelay = settle_ms;
  const int bytes = (uhf ? kCommandBytesUhf : kCommandBytesVhf) + kReplyBytes;
  const auto line = std::chrono::microseconds(bytes * 10'000'000L / baud);
  // The two-multiplier model's settling byte is odd: it settles a millisecond longer.
  const auto settle = std::chrono::milliseconds(settle_ms > 0 ? (settle_ms | (uhf ? 1 : 0)) : 0);
  // One frequency, so that no point changes multipliers or oscillator and
  // each costs exactly one command and one reply.
  const double point_freq = PlanFor(uhf).point;
  freq = point_freq;
  Send_Freq(0);
  Cost point, wait, exchange;
  int points = 0, failed = 0;
  for (auto _ : state) {
    Measure(point, [point_freq] {
      freq = point_freq;
      Send_Freq(0);
    });
    ++points;
    // Calibrated, the point is the device; without a calibration the reading
    // is only known to be there.
    failed += vna_status != 0 ||
              (calibrated && std::abs(std::complex<double>(point_Rs - 30, point_Xs - 40)) > 0.5);
    state.PauseTiming();
    Measure(wait, [&] { std::this_thread::sleep_for(line + settle); });
    // A repeated reply comes at once, unlike a settling measurement: the
    // port would take the settling rows' replies for the exception.
    if (settle_ms == 0) {
      Measure(exchange, [&] {
        WriteDirect("R");
        failed += ReadReplyBytes(kReplyBytes, 500) != kReplyBytes;
      });
    }
    state.ResumeTiming();
  }
  SerialClose(hcom);
  hcom = kInvalidPort;
  if (failed > 0) state.SkipWithError("points came out wrong");
  if (points == 0) return;
  const double link_us = std::chrono::duration<double, std::micro>(line).count();
  const double cpu_us = point.cpu_s / points * 1e6, wait_us = wait.cpu_s / points * 1e6;
  const double exchange_us = exchange.cpu_s / points * 1e6;
  state.counters["link_us"] = link_us;
  state.counters["cpu_us"] = cpu_us;
  state.counters["cpu_%_link"] = 100 * cpu_us / link_us;            // goal: at most 1
  state.counters["wait_%_link"] = 100 * wait_us / link_us;          // the floor
  state.counters["cpu/wait"] = wait_us > 0 ? cpu_us / wait_us : 0;  // goal: at most 2
  if (settle_ms == 0) {
    state.counters["xchg/wait"] = wait_us > 0 ? exchange_us / wait_us : 0;
    // What the program does around the exchange: goal at most 1.25.
    state.counters["cpu/xchg"] = exchange_us > 0 ? cpu_us / exchange_us : 0;
  }
  // Against the line and the instrument's settling, the least a point can take.
  state.counters["wall/link"] =
      point.wall_s / points / std::chrono::duration<double>(line + settle).count();
  state.counters["wakeups"] = static_cast<double>(point.wakeups) / points;
  state.counters["wait_wakeups"] = static_cast<double>(wait.wakeups) / points;
  if (settle_ms == 0) {
    state.counters["xchg_wakeups"] = static_cast<double>(exchange.wakeups) / points;
  }
  state.SetLabel(std::string(uhf ? "two-multiplier" : "single-DDS") + " model, " +
                 std::to_string(baud) + " baud" + (calibrated ? "" : ", uncalibrated") +
                 (settle_ms > 0 ? ", settling " + std::to_string(settle.count()) + " ms" : ""));
}

BENCHMARK(BM_PointOnPacedLine)
    ->ArgNames({"uhf", "baud", "settle", "cal"})
    ->Args({1, kBaudLow, 0, 1})
    ->Args({1, kBaudHigh, 0, 1})
    ->Args({0, kBaudLow, 0, 1})
    ->Args({0, kBaudHigh, 0, 1})
    // An instrument that settles as long as a crystal measurement asks.
    ->Args({1, kBaudHigh, 20, 1})
    ->Args({0, kBaudHigh, 20, 1})
    // No calibration loaded: each point finds no record and prints a notice
    // into the main window. Without an open window (as here) nothing is
    // drawn, so these rows leave out what such a point costs a user; they
    // are for comparison only: --benchmark_filter=cal:0
    ->Args({1, kBaudHigh, 0, 0})
    ->Args({0, kBaudHigh, 0, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace vna

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  vna::PlatformInit(argc, argv);
  // Each row measures for 3 s unless --benchmark_min_time says otherwise
  // (the test suite runs it as briefly as it can).
  std::vector<char*> args(argv, argv + argc);
  static char three_seconds[] = "--benchmark_min_time=3";
  if (std::none_of(args.begin(), args.end(), [](const char* a) {
        return std::string_view(a).starts_with("--benchmark_min_time");
      })) {
    args.insert(args.begin() + 1, three_seconds);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::printf(
      "Per point: link_us the line's own time for the command and its reply (bytes x 10 /\n"
      "baud); cpu_us the program's processor time, cpu_%%_link its share of link_us (goal: at\n"
      "most 1), wait_%%_link the same share for a bare wait (the floor: one sleep for the\n"
      "point's time), cpu/wait their ratio (goal: at most 2), xchg/wait the same ratio for a\n"
      "bare exchange of a reply through the port layer, cpu/xchg the program's time against\n"
      "that exchange (goal: at most 1.25), wall/link clock time against the\n"
      "line's (and the settling) time, wakeups the reading thread's sleeps (wait_wakeups,\n"
      "xchg_wakeups: the floors').\n");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
