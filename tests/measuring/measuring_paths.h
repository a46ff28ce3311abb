// Every path that measures, run against the instrument simulator clean and
// with a failure injected (measuring_paths_sim_test.cpp): what a path
// keeps, shows or answers as measured, the path itself (a row of Paths(),
// in measuring_paths_table.cpp), and the fixture with what the paths need
// and keep (measuring_paths.cpp).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/scan_sim.h"
#include "support/temp_dir.h"

namespace vna::test {

// What a path kept, showed or answered as measured, each value under a key
// (its frequency, or its index) so the faulted run's values can be found
// among the clean run's.
struct Kept {
  double key, value;
};

struct Outcome {
  int status = 0;             // what the path reports (an answer's code for the mailbox)
  std::vector<Kept> kept;     // what it keeps, shows, saves or answers as measured
  bool result = false;        // a result of the whole measurement was shown or saved
  double result_value = NAN;  // its number, where it has one
  // Boxes shown by the measurement itself; those after them belong to a
  // tool run on its result (Q, bandwidth), a command of its own.
  size_t measured_boxes = SIZE_MAX;
};

class MeasuringPaths;

struct Path {
  std::string name;
  std::string model;
  // The faults this path can see: a band scan's levels carry neither a
  // reference nor a checksum.
  std::vector<const char*> faults;
  std::function<void(MeasuringPaths&)> prepare;
  std::function<Outcome(MeasuringPaths&)> run;
  double tolerance;         // of a kept value against the clean run's
  bool status_required;     // a failure must be answered with a status (a caller tests it)
  bool all_or_nothing;      // a failed run keeps nothing of its own (an answer, a result)
  double result_tolerance;  // relative; 0: a failed run shows no result at all
  // Clean runs before the counted one: a path whose first run differs from
  // the next (a calibration with none in force before it).
  int warm_up = 0;
  bool has_result = false;  // the clean run shows a result (a failed one must not)
};

enum class At { kFirst, kMiddle, kLast };

const std::vector<Path>& Paths();

struct Case {
  int path;
  int fault;
  At at;
};

class MeasuringPaths : public ScanSim, public ::testing::WithParamInterface<Case> {
 public:
  using PointSim::Sim;
  using ScanSim::Calibrate;
  using ScanSim::Folder;
  using ScanSim::StopWatch;
  using ScanSim::Watch;
  long Readings() { return std::stol(Sim().Status("readings")); }
  // The simulator ends when it hangs up, a moment after the program found
  // the link gone.
  bool SimEnded();

  // ---- what the paths need ----

  // The Port A calibration with a series circuit on Port A.
  void PortA(double start, double end, double step) {
    Calibrate(start, end, step);
    Sim().SetDut("series:r=10,l=10u,c=100p");  // 5.03 MHz, Q 31.6
  }
  // Both calibrations as a person runs them, a 20 dB attenuator on Port B.
  void PortsAB(double start, double end, double step) {
    Calibrate(start, end, step);
    cal_delta_freq = step;
    RunThroughCal();
    Sim().SetDut("r=75");
    Sim().SetDutB("atten:db=20");
    PortBMode();
  }
  // The calibrations written as the files of multiplexer channels 1 to 3,
  // a 10 ns line with 3 dB loss on channel 1, 6 dB attenuators on 2 and 3.
  void Channels();

  // ---- what the paths keep ----

  // The stored scan; for Port B also the newest auto-saved one, in its CSV
  // companion (a Port A auto-save writes none).
  static std::vector<Kept> StoredA() {
    std::vector<Kept> k;
    for (int i = 0; i < scan_npoints; ++i) k.push_back({scanA_freq[i], scanA_zmag[i]});
    return k;
  }
  std::vector<Kept> StoredB() {
    std::vector<Kept> k = AutoSavedB();
    for (int i = 0; i < scan_npoints; ++i) k.push_back({scanB_freq[i], s21_dB[i]});
    return k;
  }
  // The points of the newest ZiviRURGraphB?_B.csv: S21 in dB under their
  // frequency + 4000.
  std::vector<Kept> AutoSavedB();
  static bool Printed(const std::string& window, const std::string& text) {
    return testhook::PrintedText(window).find(text) != std::string::npos;
  }
  // The resonances of the scan just run: printed once it stored points (one
  // that stored none leaves the graph to the scan it kept, whose results its
  // redraw prints).
  static bool ScanResult() { return scan_npoints > 0 && Printed("main_win", "Resonant freq"); }
  // The number after `label` in the last message box with this caption.
  static bool BoxNumber(const std::string& caption, const std::string& label, double& value);

  // The single shot of point data at 5 MHz; the window closed once it shows
  // its reading.
  Outcome PointShot();

  // A client reading ten points through the exported function; a call that
  // fails must leave its outputs as they were.
  Outcome ExportReads(int (*read)(int, double, double*, double*));

  // A client's request through the registry mailbox, 2 to 8 MHz; the polling
  // loop runs until it is answered.
  Outcome Mailbox(const std::string& port);

  // READ ALL in the Vector Scope: the array SWR it shows (key 0) when it
  // changed, and each element's magnitude (key n) and phase (key n + 10).
  static Outcome ReadAllElements();

  // The channels' reference (channel 1's readings), and the Port B scan
  // the last channel left.
  static std::vector<Kept> ChannelReadings() {
    std::vector<Kept> k;
    for (int i = 0; i < mux_ref_npoints; ++i) k.push_back({mux_ref_freq[i], mux_ref_ratio[i]});
    return k;
  }

 protected:
  void TearDown() override {
    testhook::SetPumpHook(nullptr);
    CloseWindow(win_vector_scope);
    CloseWindow(win_array_scan);
    CloseWindow(point_win);
    ScanSim::TearDown();
  }

  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", Folder() + "/registry.ini"};
  // The current folder, where a TDR run keeps its trace: the test's own, not
  // the build tree every test process shares.
  testing::TempDir cwd_{true};
};

}  // namespace vna::test
