// Every reader of a corrected point, below, at and inside the ends of the
// records each port's calibration holds (on both models, against the
// simulator with known devices: a series 33 ohm + 0.47 uH on Port A, a
// 20 dB pad between the ports), with the calibration limits as a load sets
// them and as VNA_InitVars puts them back: inside, the device's own values,
// and nothing past a port's last record; outside, the reader refuses with
// its status or box and stores, draws and writes nothing, or (Point Data)
// measures at the records' edge and says so by its frequency.
#include <QImage>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calibration/coverage.h"
#include "calibration/state.h"
#include "graph/marker_window.h"
#include "graph/redraw.h"
#include "platform/qt_internal.h"
#include "scan/point_data.h"
#include "scan/point_display.h"
#include "scan/scan_a.h"
#include "scan/scan_sim.h"
#include "shell/dialogs.h"
#include "shell/mailbox.h"
#include "shell/vna_exports.h"
#include "support/file_lines.h"
#include "support/mailbox_request.h"
#include "support/shell_fixture.h"
#include "support/text_numbers.h"
#include "tools/crystal.h"
#include "tools/state.h"
#include "tools/stored_scan.h"
#include "tools/tuning_stub.h"

namespace vna {
namespace {

using test::AnswerDialog;
using test::Numbers;

constexpr double kR = 33, kL = 0.47e-6;  // Port A's device
constexpr double kPadDb = -20;           // between the ports
constexpr double kCalLo = 7.5, kCalHi = 10.5;
constexpr double kHertz = 1e-6;  // MHz

// One value a reader handed out, drew or kept: its frequency and, Port A,
// Rs and Xs, Port B, S21 in dB (b unused).
struct Point {
  double f = 0, a = 0, b = 0;
};

// What one run of a reader gave.
struct Outcome {
  int status = 0;
  std::string said;  // every box ("caption|text", one a line), or the mailbox's answer
  std::vector<Point> points;
  // What the reader stores or writes (the kept scan, the result file, the
  // export's outputs, the instrument's measurement count) is as it was.
  bool left_alone = true;
};

// Where a reader reads against its port's records: 50 kHz below the first;
// the first as a client's sum of steps ending on it rounds below it (0.5 +
// 70 x 0.1 for 7.5); inside; up to the last and past it (a point 0.9 Hz
// past it, as a single-precision 10.5 is; a scan that ends past it); 50 kHz
// past the last.
enum Where { kBelow, kAtFirst, kInside, kToLast, kAbove };
const char* const kWhere[] = {"below", "at the first record", "inside", "up to the last record",
                              "above"};
constexpr unsigned kEverywhere = 0x1f;
constexpr unsigned kOutsideAndInside = 1u << kBelow | 1u << kInside | 1u << kAbove;

// f less a few units in its last place, as a sum of steps ending on f gives.
double RoundedBelow(double f) {
  for (int i = 0; i < 12; ++i) f = std::nextafter(f, 0.0);
  return f;
}

std::string Boxes() {
  std::string s;
  for (const auto& b : testhook::MsgBoxes()) s += b.caption + "|" + b.text + "\n";
  return s;
}

// The scan limits of a case.
struct Limits {
  double start, end, step;
};

// The first and last record of a port's calibration table.
struct Records {
  double lo = kCalLo, hi = kCalHi;
};

class CalCoverage : public ScanSim, public ::testing::WithParamInterface<const char*> {
 public:
  using ScanSim::Sim;

 protected:
  void SetUp() override {
    double a = 0, b = 0;
    VNA_ReadPointA(0, 9, &a, &b);  // the library's first call sets its defaults
    model_ = GetParam();
    Begin();
    // Both ports calibrated from 0.5 to 25 MHz; each case narrows the
    // tables to the calibration it needs.
    PortBMode();
    CalibrateThrough(0.5, 25, 0.5);
    PortB_on = transmission_mode = 0;
    Calibrate(0.5, 25, 0.5);
    wide_a_.assign(CalDataA, CalDataA + cal_points);
    wide_b_.assign(CalDataB, CalDataB + cal_points);
    Settings();
    // A kept scan of each port, which a refused scan leaves on the graph.
    Narrow(kCalLo, kCalHi);
    for (int port : {1, 0}) {
      PortB_on = transmission_mode = port;
      ScanButton(8, 10, 0.5);
      ASSERT_EQ(vna_status, 0);
    }
    testhook::ClearLogs();
  }

  // What the cases read with, also after VNA_InitVars put its defaults back.
  void Settings() {
    control_csv = Folder() + "/result.csv";
    PointWinWidth = 1024;
    PointWinHeight = 700;
    point_smith = tone_on = voice = 0;
    metric = 0;
    Sim().SetDut("series:r=33,l=0.47u");
    Sim().SetDutB("atten:db=20");
  }

  // The library's defaults put back by a client, which keep the tables and
  // the calibrated flags and put the calibration limits back to theirs.
  void InitVarsByClient() {
    ASSERT_EQ(VNA_InitVars(0), 0);
    EXPECT_EQ(cal_start_freq, 0.1);
    EXPECT_EQ(cal_end_freq, maximumfreq);
    init_vars_ = true;
    // The window as it is open, and what Begin gives the scans.
    WinWidth = 1024;
    WinHeight = 700;
    MeasureGraphLayout();
    s21phase_scale = 180;
    delay_scale = 1000;
    PortBMode();
    PortB_on = transmission_mode = 0;
    Settings();
  }

 public:
  // The calibration in force: Port A's records from lo to hi, Port B's
  // from b_lo to b_hi (the same when not given), and the limits a load
  // sets (or VNA_InitVars's).
  void Narrow(double lo, double hi, double b_lo = 0, double b_hi = 0) {
    if (b_hi == 0) {
      b_lo = lo;
      b_hi = hi;
    }
    const auto take = [](const auto& wide, auto* table, double from, double to) {
      int n = 0;
      for (const auto& r : wide) {
        if (r.freq < from - 1e-9 || r.freq > to + 1e-9) continue;
        table[n++] = r;
      }
      return n;
    };
    cal_points = take(wide_a_, CalDataA, lo, hi);
    MaxCalANdx = cal_points - 1;
    MaxCalBNdx = take(wide_b_, CalDataB, b_lo, b_hi) - 1;
    records_[0] = {lo, hi};
    records_[1] = {b_lo, b_hi};
    cal_start_freq = init_vars_ ? 0.1 : lo;
    cal_end_freq = init_vars_ ? maximumfreq : hi;
    PortA_cal = PortB_cal = cal_valid = 1;
  }
  const Records& Of(int port) const { return records_[port]; }
  // The frequency of a single point of the case.
  double PointFreq(int port, Where w) const {
    const Records& r = records_[port];
    const double f[] = {r.lo - 0.05, RoundedBelow(r.lo), (r.lo + r.hi) / 2, r.hi + 0.9 * kHertz,
                        r.hi + 0.05};
    return f[w];
  }
  // The scan limits of the case, in steps of 0.25 MHz that land on both
  // records.
  Limits ScanLimits(int port, Where w) const {
    const Records& r = records_[port];
    constexpr double s = 0.25;
    const Limits l[] = {{r.lo - 0.05, r.hi - s, s},
                        {RoundedBelow(r.lo), r.hi - s, s},
                        {r.lo + s, r.hi - s, s},
                        {r.lo + s, r.hi + 0.3, s},
                        {r.hi + 0.05, r.hi + 1, s}};
    return l[w];
  }
  int Measurements() { return std::stoi(Sim().Status("measurements")); }
  std::string Csv() const { return control_csv; }

 private:
  std::vector<CalPointA> wide_a_;
  std::vector<CalPointB> wide_b_;
  Records records_[2];
  bool init_vars_ = false;
  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", Folder() + "/registry.ini"};
};

// The main window as build/cal_coverage/<name>.png, for a person to look at.
void SavePng(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VNA_BINARY_DIR) / "cal_coverage";
  std::filesystem::create_directories(dir);
  int w = 0, h = 0;
  ClientSize(main_win, w, h);
  main_win.impl->image.copy(0, 0, w, h)
      .save(QString::fromStdString((dir / (name + ".png")).string()));
}

QImage GraphPicture() {
  return main_win.impl->image.copy(graph_left, graph_top, graph_right - graph_left + 1,
                                   graph_bottom - graph_top + 1);
}

// The port's stored scan: its points as the graph, Save and the CSV have them.
std::vector<Point> StoredScan(int port) {
  std::vector<Point> out;
  if (port == 0) {
    for (int k = 0; k < StoredPointsA(); ++k)
      out.push_back({scanA_freq[k], scanA_Rs[k], scanA_Xs[k]});
  } else {
    for (int k = 0; k < StoredPointsB(); ++k) out.push_back({scanB_freq[k], s21_dB[k], 0});
  }
  return out;
}

bool SamePoints(const std::vector<Point>& x, const std::vector<Point>& y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].f != y[i].f || x[i].a != y[i].a || x[i].b != y[i].b) return false;
  }
  return true;
}

// A live scan of the port once `set_limits` has put its limits in force;
// the kept scan and the graph are compared with what they were before.
Outcome Scan(int port, const std::function<void()>& set_limits) {
  PortB_on = transmission_mode = port;
  RedrawGraph();
  const std::vector<Point> kept = StoredScan(port);
  const QImage before = GraphPicture();
  testhook::ClearLogs();
  set_limits();
  testhook::ClearLogs();  // the limits dialog's own record
  DispatchCommand(kBtnScan);
  SavePng(std::string(port != 0 ? "scan_b_" : "scan_a_") +
          (vna_status == 0 ? "measured" : "refused"));
  Outcome o;
  o.status = vna_status;
  o.said = Boxes();
  const std::vector<Point> now = StoredScan(port);
  o.left_alone = SamePoints(now, kept) && GraphPicture() == before;
  // A scan that measured stores its own points, which may equal the kept ones.
  if (vna_status == 0 || !SamePoints(now, kept)) o.points = now;
  return o;
}

Outcome ScanOver(CalCoverage& t, int port, Where w) {
  const Limits l = t.ScanLimits(port, w);
  return Scan(port, [l] {
    start_freq = l.start;
    end_freq = l.end;
    delta_freq = l.step;
  });
}

// A band preset whose Scan Limits box is closed by its close box, then Scan:
// 30 m (10.0 .. 10.2 MHz), Band_B (1 .. 21) and 20 m (13.9 .. 14.5).
Outcome PresetScan(int port, Where w) {
  const int preset[] = {14, 0, 5, 0, 6};
  return Scan(port, [w, &preset] {
    AnswerDialog("", {}, 0);
    DispatchCommand(50 + preset[w]);
  });
}

// A mailbox request for the case's limits on the port; the CSV's rows.
// The text a client writes for a number: its shortest exact form.
std::string ClientText(double x) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
}

Outcome Mailbox(CalCoverage& t, int port, Where w) {
  const Limits l = t.ScanLimits(port, w);
  std::filesystem::remove(t.Csv());
  Outcome o;
  o.said = testing::MailboxRequest({{"startfreq", ClientText(l.start)},
                                    {"endfreq", ClientText(l.end)},
                                    {"deltafreq", ClientText(l.step)},
                                    {"scanport", port != 0 ? "1" : "0"}});
  o.status = vna_status;
  o.left_alone = !std::filesystem::exists(t.Csv());
  if (o.left_alone) return o;
  for (const std::string& line : testing::FileCrLfLines(t.Csv())) {
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[first])))
      continue;
    const std::vector<double> n = Numbers(line);
    o.points.push_back(port == 0 ? Point{n[0], n[2], n[3]} : Point{n[0], n[1], 0});
  }
  return o;
}

// The exported point read, mode 1 (or mode 0, which Port B corrects too).
Outcome Export(CalCoverage& t, int port, int mode, Where w) {
  constexpr double kUntouched = -12345;
  double out1 = kUntouched, out2 = kUntouched;
  const double f = t.PointFreq(port, w);
  Outcome o;
  o.status = (port != 0 ? VNA_ReadPointB : VNA_ReadPointA)(mode, f, &out1, &out2);
  o.left_alone = out1 == kUntouched && out2 == kUntouched;
  if (!o.left_alone) {
    o.points.push_back(port == 0 ? Point{f, out1, out2} : Point{f, 20 * std::log10(out1), 0});
  }
  return o;
}

// Point Data's Single Shot at the case's frequency.
Outcome PointData(CalCoverage& t, int port, Where w) {
  PortB_on = transmission_mode = port;
  testhook::Answer a;
  a.caption = " Enter Frequency (MHz)";
  a.texts = {{1, NumStr(t.PointFreq(port, w))}};
  a.press = 7;
  testhook::QueueAnswer(a);
  pointdata_on = 0;
  testhook::SetPumpHook([] {
    if (pointwin_run != 0 && pointdata_on != 0) PostEvent(point_win, kEvClose);
  });
  PointDataMode();
  testhook::SetPumpHook(nullptr);
  Outcome o;
  o.status = vna_status;
  o.said = Boxes();
  if (vna_status == 0) {
    o.points.push_back(port == 0 ? Point{test_freq, point_Rs, point_Xs}
                                 : Point{test_freq, point_s21_db, 0});
  }
  return o;
}

// The quarter-wave stub on 10 m of cable (VF 0.66, open; its quarter wave
// at 4.95 MHz) for a stub at 4 MHz, which wants 12.37 m: the cable is
// 7.76 ft too short. Calibrations: 10 .. 20 MHz (below the search's start
// at 1 MHz), 0.5 .. 5 (the search's last step lands on 5 MHz, past the
// quarter wave), and 0.5 .. 4 (below the trim scan's end).
Outcome Stub(CalCoverage& t, Where w) {
  const double cal[5][2] = {{10, 20}, {}, {0.5, 5}, {}, {0.5, 4}};
  t.Narrow(cal[w][0], cal[w][1]);
  t.Sim().SetDut("line:z0=50,vf=0.66,len=10,end=open");
  PortB_on = transmission_mode = 0;
  VF = 0.8;
  const int before = t.Measurements();
  AnswerDialog(GetTitle(dlg_tuning_stub), {{1, "4"}, {4, "32.808"}}, 5);
  MeasureVelocityFactor();
  Outcome o;
  o.status = vna_status;
  o.said = Boxes();
  o.left_alone = t.Measurements() == before && VF == 0.8;
  if (!testhook::MsgBoxes().empty()) {
    const std::string& text = testhook::MsgBoxes().back().text;
    if (text.starts_with("Sorry, the cable is ")) o.points.push_back({4, VF, Numbers(text)[0]});
  }
  return o;
}

// The crystal tool on crystals at 8, 10 and 10.2 MHz: the calibration
// (7.5 .. 10.5 MHz) covers 0.78 f to f + 0.5 MHz only for the second.
Outcome Crystal(CalCoverage& t, Where w) {
  const char* crystal[] = {"8", "", "10", "", "10.2"};
  t.Sim().SetDut(std::string("crystal:fs=") + crystal[w] + "M,r=10,c1=10f,c0=5p");
  PortB_on = transmission_mode = 0;
  const int before = t.Measurements();
  AnswerDialog(GetTitle(dlg_crystal_meas), {{1, crystal[w]}}, 8, {{4, true}});
  if (w == kInside) AnswerDialog(GetTitle(dlg_crystal_params), {}, 18);
  xtal_Ls = xtal_Cs = xtal_Cp = 0;
  MeasureCrystal();
  Outcome o;
  o.status = vna_status;
  o.said = Boxes();
  o.left_alone = t.Measurements() == before;
  if (xtal_Ls != 0) o.points.push_back({xtal_Fs, xtal_Ls / 1000, xtal_Cp});
  return o;
}

// The marker list measuring one marker at the case's frequency (the scan
// limits around it, so that it is listed).
Outcome MarkerList(CalCoverage& t, Where w) {
  constexpr double kUntouched = -12345;
  PortB_on = transmission_mode = 0;
  for (int i = 1; i <= kMaxMarkers; ++i) markers[i].Freq = 10000;
  markers[1].Freq = t.PointFreq(0, w);
  markers[1].Rs = markers[1].Xs = kUntouched;
  start_freq = 4;
  end_freq = 13;
  marker_measure = 1;
  plot_rsA = 1;
  scan_recalled = recycle_on = 0;
  ListMarkers_A();
  Outcome o;
  o.status = vna_status;
  o.said = Boxes();
  o.left_alone = markers[1].Rs == kUntouched && markers[1].Xs == kUntouched;
  if (!o.left_alone) o.points.push_back({markers[1].Freq, markers[1].Rs, markers[1].Xs});
  return o;
}

struct Reader {
  const char* name;
  int port;
  std::function<Outcome(CalCoverage&, Where)> run;
  // Outside the calibration: the status, and how its box or answer starts.
  int status;
  std::string said;
  // Point Data measures at the calibration's edge instead.
  bool clamps = false;
  // Inside: the status of its result (the stub's cable is too short: 1).
  int inside_status = 0;
  // The cases it reads (the tools and Point Data at their own frequencies
  // below, inside and above).
  unsigned where = kEverywhere;
  // It measures a range from the case's start: inside, its last point is
  // the port's last record when the case runs past it.
  bool scans = false;
  // How closely it hands out a frequency: the result file's rows to 6
  // decimals of a single-precision number.
  double f_within = kHertz;
  // The boxes a refusal shows: its own, or none for a client's request,
  // which no person waits to answer.
  size_t boxes = 1;
};

const std::string kScanBox = "Cal Problem  4484|The scan starts at";

const Reader kReaders[] = {
    {"Scan A", 0, [](CalCoverage& t, Where w) { return ScanOver(t, 0, w); },
     kStatusOutsideCalibration, kScanBox, false, 0, kEverywhere, true},
    {"Scan B", 1, [](CalCoverage& t, Where w) { return ScanOver(t, 1, w); },
     kStatusOutsideCalibration, kScanBox, false, 0, kEverywhere, true},
    {"band preset, box closed, Scan A", 0, [](CalCoverage&, Where w) { return PresetScan(0, w); },
     kStatusOutsideCalibration, kScanBox, false, 0, kOutsideAndInside},
    {"mailbox, Port A", 0, [](CalCoverage& t, Where w) { return Mailbox(t, 0, w); },
     kStatusOutsideCalibration, "error 4484", false, 0, kEverywhere, true, 2e-6, 0},
    {"mailbox, Port B", 1, [](CalCoverage& t, Where w) { return Mailbox(t, 1, w); },
     kStatusOutsideCalibration, "error 4484", false, 0, kEverywhere, true, 2e-6, 0},
    {"VNA_ReadPointA mode 1", 0, [](CalCoverage& t, Where w) { return Export(t, 0, 1, w); },
     VNA_OUTSIDE_CALIBRATION, ""},
    {"VNA_ReadPointB mode 1", 1, [](CalCoverage& t, Where w) { return Export(t, 1, 1, w); },
     VNA_OUTSIDE_CALIBRATION, ""},
    {"VNA_ReadPointB mode 0", 1, [](CalCoverage& t, Where w) { return Export(t, 1, 0, w); },
     VNA_OUTSIDE_CALIBRATION, ""},
    {"Point Data, Port A", 0, [](CalCoverage& t, Where w) { return PointData(t, 0, w); }, 0, "",
     true, 0, kOutsideAndInside},
    {"Point Data, Port B", 1, [](CalCoverage& t, Where w) { return PointData(t, 1, w); }, 0, "",
     true, 0, kOutsideAndInside},
    {"1/4-wave stub", 0, Stub, kStatusOutsideCalibration,
     "|Note: the cal range is not appropriate for this stub measurement.\rThe min cal limits "
     "are:",
     false, 1, kOutsideAndInside},
    {"marker list", 0, [](CalCoverage& t, Where w) { return MarkerList(t, w); },
     kStatusOutsideCalibration, " Marker Data|The calibration does not cover"},
    {"crystal", 0, Crystal, 0,
     "|Note: the cal range is not appropriate for this crystal measurement.\rThe min cal limits "
     "are:",
     false, 0, kOutsideAndInside},
};

// The device's own values at a point: Port A's series R and L, the pad.
void ExpectDevice(const Reader& r, const Point& p) {
  if (std::string(r.name) == "1/4-wave stub") {
    EXPECT_NEAR(p.a, 0.66, 0.01 * 0.66);  // the velocity factor
    EXPECT_NEAR(p.b, 7.76, 0.01 * 7.76);  // feet too short
  } else if (std::string(r.name) == "crystal") {
    EXPECT_NEAR(p.a, 25.33, 0.02 * 25.33);    // L1, mH
    EXPECT_NEAR(p.b, 5.0255, 0.02 * 5.0255);  // the holder, pF
  } else if (r.port == 0) {
    EXPECT_NEAR(p.a, kR, 0.03 * kR) << p.f << " MHz";
    EXPECT_NEAR(p.b, 2 * M_PI * p.f * 1e6 * kL, 0.03 * 2 * M_PI * p.f * 1e6 * kL) << p.f << " MHz";
  } else {
    EXPECT_NEAR(p.a, kPadDb, 0.3) << p.f << " MHz";
  }
}

// Every reader in every case it reads, against the records of its port.
void ReadEverywhere(CalCoverage& t, double lo, double hi, double b_lo, double b_hi) {
  for (const Reader& r : kReaders) {
    for (Where w : {kBelow, kAtFirst, kInside, kToLast, kAbove}) {
      if ((r.where & 1u << w) == 0) continue;
      SCOPED_TRACE(std::string(r.name) + ", " + kWhere[w]);
      t.Narrow(lo, hi, b_lo, b_hi);
      t.Sim().SetDut("series:r=33,l=0.47u");
      testhook::ClearLogs();
      // As the program idles between commands (a client's point read leaves
      // scan_running set).
      scan_running = 0;
      vna_status = 0;
      const Outcome o = r.run(t, w);
      const Records& records = t.Of(r.port);
      if (w != kBelow && w != kAbove) {
        EXPECT_EQ(o.status, r.inside_status) << o.said;
        EXPECT_FALSE(o.points.empty()) << o.said;
        if (o.points.empty()) continue;
        for (const Point& p : o.points) ExpectDevice(r, p);
        if (r.where != kEverywhere) continue;  // a tool's own frequencies
        // Nothing is read below the first record or past the last (by more
        // than a sum of steps rounds), and a scan that runs past the last
        // measures up to it.
        for (const Point& p : o.points) {
          EXPECT_GE(p.f, records.lo - r.f_within);
          EXPECT_LE(p.f, records.hi + r.f_within);
        }
        if (r.scans && w == kToLast) {
          EXPECT_NEAR(o.points.back().f, records.hi, r.f_within);
        }
        continue;
      }
      if (r.clamps) {
        // Measured at the calibration's edge, and shown there.
        EXPECT_EQ(o.points.size(), 1u) << o.said;
        if (o.points.size() != 1) continue;
        EXPECT_EQ(o.points[0].f, w == kBelow ? records.lo : records.hi);
        ExpectDevice(r, o.points[0]);
        continue;
      }
      EXPECT_EQ(o.status, r.status) << o.said;
      EXPECT_TRUE(o.said.starts_with(r.said)) << o.said;
      EXPECT_LE(testhook::MsgBoxes().size(), r.boxes) << Boxes();
      EXPECT_TRUE(o.points.empty()) << o.points.size() << " points, the first at "
                                    << (o.points.empty() ? 0 : o.points[0].f) << " MHz";
      EXPECT_TRUE(o.left_alone);
    }
  }
}

// Port B's records narrower than Port A's (8.5 .. 10 MHz in 7.5 .. 10.5):
// each port is read by its own.
TEST_P(CalCoverage, EveryCorrectedReaderAroundItsPortsRecords) {
  ReadEverywhere(*this, kCalLo, kCalHi, 8.5, 10);
}

// After a client's VNA_InitVars the calibration limits are the defaults
// (0.1 MHz to the model's top) and the tables the ones loaded: the records
// still bound every reader.
TEST_P(CalCoverage, EveryCorrectedReaderAroundItsPortsRecordsAfterInitVars) {
  InitVarsByClient();
  ReadEverywhere(*this, kCalLo, kCalHi, kCalLo, kCalHi);
}

}  // namespace
}  // namespace vna

namespace vna {
namespace {

// The box of a refused scan names the start the user set, also where the
// scan's own clamps would have moved it (a start above the calibration's
// end leaves the limits no span, which the settings put back to 1 .. 21).
TEST_P(CalCoverage, ARefusedScanNamesTheStartSetAndWhatTheCalibrationCovers) {
  Narrow(kCalLo, kCalHi);
  const auto text = [](const std::string& start) {
    return "The scan starts at " + start +
           " MHz, outside the calibration.\rThe calibration in use covers 7.500 to 10.500 "
           "MHz.\rSet the scan limits within it, or load a calibration that covers them.";
  };
  AnswerDialog("", {}, 0);
  DispatchCommand(50 + 14);  // Band_B, 1 .. 21 MHz, its box closed
  DispatchCommand(kBtnScan);
  ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
  EXPECT_EQ(testhook::MsgBoxes()[0].caption, "Cal Problem  4484");
  EXPECT_EQ(testhook::MsgBoxes()[0].text, text("1"));
  testhook::ClearLogs();
  ScanButton(11, 14, 0.5);
  ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
  EXPECT_EQ(testhook::MsgBoxes()[0].text, text("11"));
  EXPECT_EQ(vna_status, kStatusOutsideCalibration);
  // The limits stay as set, for the user to move.
  EXPECT_EQ(start_freq, 11);
  EXPECT_GE(end_freq, 14);

  // With band skip the list is what is measured: one band of 8 to 9 MHz
  // (widened by a step) starts it inside the calibration, whatever the start.
  testhook::ClearLogs();
  bandskip = 1;
  for (int k = 1; k <= 12; ++k) bandskip_start[k] = bandskip_end[k] = 0;
  bandskip_start[1] = 8;
  bandskip_end[1] = 9;
  ScanButton(1, 10, 0.5);
  bandskip = 0;
  EXPECT_EQ(vna_status, 0);
  EXPECT_TRUE(testhook::MsgBoxes().empty()) << Boxes();
  ASSERT_EQ(StoredPointsA(), 4);
  EXPECT_EQ(scanA_freq[0], 7.5);
  EXPECT_EQ(scanA_freq[3], 9);
}

// A refused frequency that the decimals in force would show as an end of
// the calibration is shown, with the range, in as many decimals as tell
// them apart; the decimals in force come back after.
TEST_P(CalCoverage, ARefusedFrequencyIsShownApartFromTheRange) {
  Narrow(kCalLo, kCalHi);
  SetDigits(3);
  ScanButton(7.49999, 9, 0.5);  // 10 Hz below the first record
  ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
  EXPECT_EQ(testhook::MsgBoxes()[0].text,
            "The scan starts at 7.49999 MHz, outside the calibration.\rThe calibration in use "
            "covers 7.50000 to 10.50000 MHz.\rSet the scan limits within it, or load a "
            "calibration that covers them.");
  EXPECT_EQ(number_decimals, 3);

  testhook::ClearLogs();
  PortB_on = transmission_mode = 0;
  for (int i = 1; i <= kMaxMarkers; ++i) markers[i].Freq = 10000;
  markers[1].Freq = 10.5001;  // 100 Hz past the last record
  start_freq = 4;
  end_freq = 13;
  marker_measure = 1;
  scan_recalled = recycle_on = 0;
  ListMarkers_A();
  ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
  EXPECT_TRUE(testhook::MsgBoxes()[0].text.starts_with(
      "The calibration does not cover 10.5001 MHz (status 4484).\r\nThe calibration in use "
      "covers 7.5000 to 10.5000 MHz.\r\n"))
      << testhook::MsgBoxes()[0].text;
  EXPECT_EQ(number_decimals, 3);
}

INSTANTIATE_TEST_SUITE_P(BothModels, CalCoverage, ::testing::Values("uhf", "7306"));

}  // namespace
}  // namespace vna
