// Every path that clears the graph, redraws it or changes the port or
// mode, against the simulator: afterwards the screen is what a full redraw
// of the kept scan draws (plus, after a scan that failed, what says why),
// and Save writes the scan that is drawn. The fixture keeps both ports'
// scans, runs a path (kept_scan_paths.cpp) and checks the screen, Save and
// the next Scan after it (kept_scan_checks.cpp); the table of paths is in
// kept_scan_paths_sim_test.cpp.
#pragma once

#include <QImage>
#include <QRect>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "scan/scan_sim.h"
#include "support/temp_dir.h"

namespace vna::test {

constexpr int kLoadGraph = 1;   // "Load Port A Graph", or B in Port B mode
constexpr int kSaveGraph = 2;   // "Save Port A Graph", or B
constexpr int kLoadConfig = 8;  // "Load Config File"
constexpr int kSaveState = 2196;
constexpr int kRecallState = 21971;
constexpr int kSwapGraphs = 2914;
constexpr int kCalBand2 = 21336;
constexpr int kCalPortB = 39179;  // "PORT B CAL"
constexpr int kEnterCommPort = 44;
constexpr int kTdrMode = 32191;
constexpr int kCalMultiChannel = 23497;
constexpr int kDspFilter1 = 2193;
constexpr int kLoadCalFile = 5;

enum class Path {
  kScanEndsWell,
  kFirstNoReference,
  kFirstNoReplyIgnored,
  kFirstOverload,
  kRefused,
  kPartWay,
  kHalted,
  kRecycle,
  kCalA,
  kCalAOtherRange,
  kCalAB,
  kCalABThenPortB,
  kCalCancelLimits,
  kCalCancelShort,
  kCalCancelOpen,
  kCalCancelLoad,
  kCalCancelRstd,
  kCalCancelPortB,
  kCalCancelSave,
  kCalHalted,
  kCalBOnly,
  kCalBOnlyCancel,
  kCalBOnlyHalted,
  kMultiChannel,
  kMultiChannelCancel,
  kReconnect,
  kPortSwitch,
  kTdrOn,
  kTdrOnWithTrace,
  kTdrOff,
  kScales,
  kTdrScales,
  kResize,
  kScanLimits,
  kNewScanLimits,
  kNewScanStep,
  kRecallState,
  kRecallOtherLimits,
  kLoadScan,
  kRefusedLoad,
  kLoadConfig,
  kConfigNotFound,
  kSwapGraphs,
  kMailbox,
  kMailboxFails,
  kMailboxOtherPort,
  kMailboxFailsOverOtherLimits,
  kMailboxOverOtherLimits,
  kMailboxOtherPortOverOtherLimitsThenBack,
  kRescanFails,
  kRescanThenPortSwitch,
  kCalOverScanLimits,
  kPartWayThenRefusedLoad,
  kMailboxOtherPortFails,
  kTdrRunFailsFirst,
  kTdrRunFailsPartWay,
  kTdrRunHalted,
  kTdrRunFailsWithNoTrace,
  kLoadCalAOnly,
  kRecallStateOtherPort,
};

// A scan's limits and step, MHz.
struct Limits {
  double start = 0, end = 0, step = 0;
};

struct PathCase {
  const char* name;
  const char* model;
  int port;        // the mode the path starts in
  bool from_file;  // the kept scan of that port was loaded from its file
  Path path;
  // Texts the path leaves that say why a scan measured nothing, which a
  // redraw does not print: where each starts, in the font it is printed in
  // (points above font_size).
  std::vector<std::pair<std::string, int>> notes;
  // The step set in Scan Limits over the kept scans' own limits before the
  // path (0: none); the kept scans stay valid.
  double user_step = 0;
  // What the next Scan measures; none given: the user's limits, 1 to 32.5
  // MHz, by the user's step.
  Limits next{};
  // The port the next Scan measures; -1: the port the path starts in.
  int next_port = -1;
  // Port B's own averaging count, set in Port B mode before the path (0:
  // the count both ports start with); each port keeps its own.
  int avg_b = 0;
};
inline void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

class KeptScanPaths : public ScanSim, public ::testing::WithParamInterface<PathCase> {
 protected:
  KeptScanPaths() : registry_("VNA_REGISTRY_FILE", Folder() + "/registry.ini"), cwd_(true) {
    model_ = GetParam().model;
  }
  void TearDown() override {
    StopWatch();
    tdr_mode = 0;
    mux_chan = 0;
    ScanSim::TearDown();
  }

  // Where a date stamp stands, under the plot box at the left: a scan's and
  // a TDR trace's alike.
  static constexpr int kStampX = 10;
  static int StampY() { return graph_bottom + 7; }

  // What the picture must not show, whatever a redraw draws too. In TDR
  // mode: a date stamp other than the TDR trace's (none without a trace),
  // where a stamp is printed or where the redraw printed one before, and a
  // letter of the "Z" heading lost under one. Over a Port A scan cut short:
  // its results lines.
  void ExpectNothingAmiss(const QImage& img, const PathCase& c, const std::string& which);

  // The next Scan, pressed as a person presses it, in the frequency mode
  // (TDR mode left first): the list it measures.
  void ExpectNextScan(const PathCase& c);

  static QImage Picture() {
    int w = 0, h = 0;
    ClientSize(main_win, w, h);
    return main_win.impl->image.copy(0, 0, w, h);
  }

  // Whether a person can open the top menu of this caption on the main
  // window's menu bar.
  static bool TopMenuUsable(const std::string& caption);

  // Both ports' kept scans over 1 to 32.5 MHz, each with its title (and a
  // file's name when loaded from it), then the mode `port` shown.
  void KeepScans(const PathCase& c);

  // Where the person at the calibration stops it: Cancel at a prompt, or
  // Halt during the open pass.
  enum class Stop { kNone, kLimits, kShort, kOpen, kLoad, kRstd, kPortB, kSave, kHaltOpen };

  // The person at the calibration: limits 1 to 31 MHz by 0.5 MHz, each
  // standard connected at its prompt, the Port B calibration (a through, or
  // the reference line of MUX channel 1 with `mux`) when `port_b`, the file
  // saved with a comment.
  void AnswerCal(Stop stop, bool port_b, bool mux = false, const std::string& end = "31");
  // A calibration prompt: Continue after `act`, or Cancel.
  static void Prompt(bool go_on, std::function<void()> act = nullptr) {
    testhook::Answer a;
    a.press = go_on ? 1 : 2;
    a.act = std::move(act);
    testhook::QueueAnswer(a);
  }
  // The loads of the kept scans back on the ports.
  void LoadsBack() {
    Sim().SetDut("series:r=20,l=1u,c=100p");
    Sim().SetDutB("atten:db=6");
  }
  void RunBandCal(Stop stop, bool port_b, const std::string& end = "31");

  // The TDR trace the program keeps at exit, where TDR mode finds it: a
  // file written by the program (tests/tdr/data).
  static void KeepTdrTrace() {
    std::filesystem::copy_file(std::string(VNA_SOURCE_DIR) + "/tests/tdr/data/n256.tdr",
                               "last_VNATDR_file.tdr");
  }

  // A Port A calibration at the TDR sweep's frequencies (0.1 MHz, then
  // 1.25 to 160 MHz at 100 ft full scale), as its standards read there; the
  // kept scans' arrays are not touched.
  void CalibrateForTdr();
  static std::string TdrFileBytes() {
    std::ifstream in("last_VNATDR_file.tdr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Halt(std::function<bool()> when) {
    testhook::SetPumpHook([when] {
      if (!when()) return;
      testhook::SetPumpHook(nullptr);
      DispatchCommand(kBtnHalt);
    });
  }

  // A file that is no scan, refused by the loader of the port shown.
  void RefusedLoad(bool port_b);

  void RunPath(const PathCase& c);

  // Pixels of the two pictures that differ outside `allowed`: "same", or
  // how many and where the first and last are.
  static std::string Compare(const QImage& a, const QImage& b, const std::vector<QRect>& allowed);

  // The trace's pixel at the file's point k, or beside it (lines are two
  // pixels wide): |Z| on Port A, S21 on Port B.
  static bool TraceAt(const QImage& img, double f, double v, bool port_b);

  // What Save writes for the port shown, against the picture: the file's
  // points on its trace, its date stamp and title where the graph prints
  // them; no file, no trace.
  void ExpectSaveDrawn(const QImage& shown);

 private:
  testing::ScopedEnv registry_;
  testing::TempDir cwd_;        // the current folder, where the TDR trace is kept
  std::string kept_stamps_[2];  // the date stamps of the two kept scans
  int count_a_ = 0;             // Port A's own averaging count
};

}  // namespace vna::test
