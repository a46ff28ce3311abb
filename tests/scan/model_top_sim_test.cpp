// Limits that end at the model's highest frequency: the list's last point,
// a running sum of steps that lands a hair past the top (177 + 10 x 0.3 is
// 180.0000000000001) or is moved off a spur above it, is the top itself. It
// is measured there, drawn as a measured point, stored, saved and answered,
// on every path that scans; and nothing asks the instrument for more than
// the top.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graph/trace_plot.h"
#include "scan/band_scan.h"
#include "scan/noise_filters.h"
#include "scan/scan_sim.h"
#include "scan/stored_scan_files.h"
#include "shell/mailbox.h"
#include "shell/vna_exports.h"
#include "support/mailbox_request.h"

namespace vna {
namespace {

class ModelTop : public ScanSim {
 protected:
  // The |Z| trace alone, a plain line in the first cycle colour.
  static void ZmagTraceOnly() {
    plot_swrA = plot_Q = plot_rsA = plot_rpA = plot_rt = plot_ZphaseA = 0;
    plot_zmagA = 1;
    zmagstyle = kStylePlain;
  }
  // Whether every column between the stored points k - 1 and k shows the
  // |Z| trace at the rows of their readings, as a measured segment is drawn
  // (a solid line trace_width wide); a dotted repeat leaves gaps. (The
  // points' own columns may hold the box's edge or a marker.)
  static bool SolidSegmentTo(int k) {
    auto column = [](double f) { return Rnd((f - graph_start) * px_per_MHz + graph_left); };
    auto row = [](double z) { return Rnd(graph_zero_y - z * zmag_yscale); };
    const int x0 = column(scanA_freq[k - 1]), x1 = column(scanA_freq[k]);
    const int y0 = row(scanA_zmag[k - 1]), y1 = row(scanA_zmag[k]);
    if (x1 <= x0) return false;
    for (int x = x0 + 1; x < x1; ++x) {
      const int y = Rnd(y0 + double(y1 - y0) * (x - x0) / (x1 - x0));
      bool inked = false;
      for (int dy = -2; dy <= 2; ++dy) inked |= ReadPixel(main_win, x, y + dy) == cycle_colors[0];
      if (!inked) return false;
    }
    return true;
  }

  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", Folder() + "/registry.ini"};
};

// 177 to 180 MHz by 0.3 on the 180 MHz model: eleven points, the last one
// measured at 180 MHz, where a 75 ohm resistor reads 75 ohm.
TEST_F(ModelTop, TheLastStepOfTheSmallModelIsMeasuredAtItsTop) {
  model_ = "7306";
  Begin();
  ASSERT_EQ(maximumfreq, 180);
  Calibrate(177, 180, 0.5);
  ASSERT_EQ(cal_end_freq, 180);
  Sim().SetDut("r=75");
  ZmagTraceOnly();
  ScanButton(177, 180, 0.3);
  test::SaveMainWindowPng("model_top_7306");
  ASSERT_EQ(vna_status, 0);
  ASSERT_EQ(Numscanpts, 11);
  EXPECT_EQ(scan_npoints, 11);
  EXPECT_EQ(scanA_npoints, 11);
  EXPECT_EQ(scanA_freq[10], 180);
  EXPECT_NEAR(std::stod(Sim().Status("freq")), 180, 1e-6);  // the last point set
  EXPECT_NEAR(scanA_Rs[10], 75, 0.75);
  EXPECT_NEAR(scanA_Xs[10], 0, 0.75);
  EXPECT_NEAR(scanA_swr[10], 1.5, 0.015);
  EXPECT_NEAR(readA_zmag[10], 75, 0.75);

  // Drawn as measured points, up to the last one at the box's right edge.
  EXPECT_EQ(Rnd((180 - graph_start) * px_per_MHz + graph_left), graph_right);
  for (int k = 8; k <= 10; ++k) EXPECT_TRUE(SolidSegmentTo(k)) << "to point " << k;

  // The auto-save holds the eleven points.
  const test::FileScanA saved = test::ReadScanA(Folder() + "/ZiviRURGraph1.scn");
  ASSERT_EQ(saved.count, 11);
  ASSERT_EQ(saved.freq.size(), 11u);
  EXPECT_NEAR(saved.freq[10], 180, 1e-9);
  EXPECT_NEAR(saved.zmag[10], 75, 0.75);
}

// The band scan hands the instrument its limits as three tuning words, not
// a sum of steps: over limits that end at the top, the sweep the instrument
// takes ends there.
TEST_F(ModelTop, TheBandScanSweepsToTheTop) {
  model_ = "7306";
  Begin();
  cal_start_freq = 0.1;  // the graph keeps to the calibrated range
  cal_end_freq = 180;
  Sim().SetDut("r=75");
  start_freq = 177;
  end_freq = 180;
  delta_freq = 0.3;
  bandscan_sens = 1;
  BandScan();
  bandscan_mode = 0;  // else a later Rescan would be a band scan
  test::SaveMainWindowPng("model_top_band_scan_7306");
  ASSERT_EQ(vna_status, 0);
  double from = 0, to = 0, by = 0;
  for (const std::string& note : Sim().Notes()) {
    std::sscanf(note.c_str(), "band scan %lf to %lf MHz by %lf", &from, &to, &by);
  }
  EXPECT_NEAR(from, 177, 1e-6);
  EXPECT_NEAR(to, 180, 1e-6);
  EXPECT_NEAR(by, 0.001, 1e-6);
  EXPECT_GE(scanloop, 2999);  // a level for every step up to the top
}

// ---- Every path that scans up to a model's top ----

struct Outcome {
  int status = -1;
  int points = 0;         // stored, or answered
  double last_freq = 0;   // of the last of them
  double last_value = 0;  // Rs (Port A) or S21 in dB (Port B) there
  int saved = -1;         // points of the file the path writes (-1: none)
  double saved_last = 0;  // the last one's frequency in it
};

class ModelTopPaths;

struct Row {
  std::string name;
  std::string model;
  int port;
  double start, end, step;
  Outcome (*run)(ModelTopPaths&, const Row&);
  bool client;  // the path is another program's: the library's first call comes first
  int points;
  double value, tolerance;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << r.name;
}

class ModelTopPaths : public ModelTop, public ::testing::WithParamInterface<Row> {
 public:
  using ModelTop::Folder;
  test::SimRunner& TheSim() { return Sim(); }

 protected:
  // Both calibrations over the row's limits in 0.5 MHz steps (which end on
  // the top exactly), a 75 ohm resistor on Port A, 6 dB between the ports.
  void Prepare(const Row& r) {
    model_ = r.model;
    Begin();
    if (r.client) {
      double a = 0, b = 0;
      VNA_ReadPointA(0, r.start, &a, &b);  // the library's first call sets its defaults
    }
    const double cal_start = std::floor(r.start);
    Calibrate(cal_start, r.end, 0.5);
    if (r.port != 0) {
      PortBMode();
      CalibrateThrough(cal_start, r.end, 0.5);
      cal_end_freq = r.end;
    }
    PortB_on = transmission_mode = r.port;
    Sim().SetDut("r=75");
    Sim().SetDutB("atten:db=6");
    testhook::ClearLogs();
  }
};

// The stored scan and the auto-save of it.
Outcome StoredScan(ModelTopPaths& t, int port) {
  Outcome o;
  o.status = vna_status;
  o.points = port != 0 ? scanB_npoints : scanA_npoints;
  if (o.points < 1) return o;
  const int k = o.points - 1;
  o.last_freq = port != 0 ? scanB_freq[k] : scanA_freq[k];
  o.last_value = port != 0 ? s21_dB[k] : scanA_Rs[k];
  std::vector<double> file_freq;
  if (port != 0) {
    const test::FileScanB f = test::ReadScanB(t.Folder() + "/ZiviRURGraphB1.scnb");
    o.saved = f.count;
    file_freq = f.freq;
  } else {
    const test::FileScanA f = test::ReadScanA(t.Folder() + "/ZiviRURGraph1.scn");
    o.saved = f.count;
    file_freq = f.freq;
  }
  if (o.saved >= 1 && static_cast<int>(file_freq.size()) >= o.saved) {
    o.saved_last = file_freq[o.saved - 1];
  }
  return o;
}

Outcome ScanButtonPath(ModelTopPaths& t, const Row& r) {
  ScanButton(r.start, r.end, r.step);
  return StoredScan(t, r.port);
}

// The noise filter command's live rescan around a typed centre, in 1 kHz
// steps, over a half-width that reaches past the top.
Outcome RescanPath(ModelTopPaths& t, const Row& r) {
  dsp_filter = 0;
  start_freq = r.start;
  end_freq = r.end;
  delta_freq = r.step;
  auto typed = [](const std::string& caption, const std::string& text) {
    testhook::Answer a;
    a.caption = caption;
    a.texts = {{1, text}};
    a.press = 2;
    return a;
  };
  const double centre = r.end - 1;
  testhook::QueueAnswer(typed("Enter Center Freq (0=Don't rescan)", NumStr(centre)));
  testhook::QueueAnswer(typed("Scan Half-Width", NumStr(0.01 * centre)));
  RescanCenter();
  return StoredScan(t, r.port);
}

// A client's request through the registry mailbox: the rows of its CSV.
Outcome MailboxPath(ModelTopPaths& t, const Row& r) {
  const std::string csv = t.Folder() + "/result.csv";
  control_csv = csv;
  const std::string answer = testing::MailboxRequest({{"startfreq", NumStr(r.start)},
                                                      {"endfreq", NumStr(r.end)},
                                                      {"deltafreq", NumStr(r.step)},
                                                      {"scanport", NumStr(r.port)}});
  Outcome o;
  o.status = answer == csv ? 0 : answer.rfind("error", 0) == 0 ? std::stoi(answer.substr(5)) : -1;
  const std::vector<std::string> rows = test::FileLines(csv);
  for (size_t i = 5; i < rows.size(); ++i) {
    const size_t comma = rows[i].find(',');
    if (comma == std::string::npos) continue;
    ++o.points;
    o.last_freq = ParseNumber(rows[i].substr(0, comma));
    // Port A: the SWR, then Rs; Port B: S21 in dB.
    const std::string rest = rows[i].substr(comma + 1);
    o.last_value = ParseNumber(r.port != 0 ? rest : rest.substr(rest.find(',') + 1));
  }
  return o;
}

// A client stepping the exported point read along the limits, each
// frequency the last one plus the step; the instrument says where it was set.
Outcome ExportPath(ModelTopPaths& t, const Row& r) {
  Outcome o;
  o.status = 0;
  for (double f = r.start; f <= r.end + r.step / 2; f += r.step) {
    double out1 = 0, out2 = 0;
    const int status = (r.port != 0 ? VNA_ReadPointB : VNA_ReadPointA)(1, f, &out1, &out2);
    if (status != 0) {
      o.status = status;
      break;
    }
    ++o.points;
    o.last_freq = std::stod(t.TheSim().Status("freq"));
    o.last_value = r.port != 0 ? 20 * std::log10(out1) : out1;
  }
  return o;
}

// clang-format off
const Row kRows[] = {
    // Ten steps of 0.3 from 177 come to a ten-trillionth past 180 (Port A:
    // the test above).
    {"ScanB_180", "7306", 1, 177, 180, 0.3, ScanButtonPath, false, 11, -6, 0.1},
    // Over a span of more than 5 MHz the list moves 180 off its whole
    // megahertz, to 180.02: the point is measured at the top.
    {"ScanA_180_moved", "7306", 0, 174.4, 180, 0.7, ScanButtonPath, false, 9, 75, 0.75},
    // Fifteen steps of 0.2 from 1197 come to a hair past 1200.
    {"ScanA_1200", "uhf", 0, 1197, 1200, 0.2, ScanButtonPath, false, 16, 75, 0.75},
    {"ScanB_1200", "uhf", 1, 1197, 1200, 0.2, ScanButtonPath, false, 16, -6, 0.1},
    // Around 179 MHz: 177.21 to 180 in 2790 steps of 1 kHz.
    {"Rescan_180", "7306", 0, 177, 180, 0.3, RescanPath, false, 2791, 75, 0.75},
    {"MailboxA_180", "7306", 0, 177, 180, 0.3, MailboxPath, false, 11, 75, 0.75},
    {"MailboxB_1200", "uhf", 1, 1197, 1200, 0.2, MailboxPath, false, 16, -6, 0.1},
    {"ExportA_180", "7306", 0, 177, 180, 0.3, ExportPath, true, 11, 75, 0.75},
    {"ExportB_1200", "uhf", 1, 1197, 1200, 0.2, ExportPath, true, 16, -6, 0.1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, ModelTopPaths, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return info.param.name; });

TEST_P(ModelTopPaths, EndOnAPointMeasuredAtTheTop) {
  const Row& r = GetParam();
  Prepare(r);
  const Outcome o = r.run(*this, r);
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.points, r.points);
  EXPECT_EQ(o.last_freq, r.end);
  EXPECT_NEAR(std::stod(Sim().Status("freq")), r.end, 1e-6) << "the last frequency set";
  EXPECT_NEAR(o.last_value, r.value, r.tolerance);
  if (o.saved >= 0) {
    EXPECT_EQ(o.saved, o.points);
    EXPECT_NEAR(o.saved_last, r.end, 1e-7);
  }
}

}  // namespace
}  // namespace vna
