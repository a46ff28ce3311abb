// Every reader of a data file given a file it takes, with one of its
// numbers replaced by one beyond the range of a double ("1e999",
// "-1e400"), or in the config file beyond the single precision its values
// are kept at: the file is refused whole with a message that names the line,
// and nothing of what it would have set changes. The files are the fuzz
// harnesses' own seeds of files each reader takes.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/state.h"
#include "files/config_file.h"
#include "files/file_commands.h"
#include "files/init_file.h"
#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "files/settings.h"
#include "files/state.h"
#include "files/tdr_file.h"
#include "graph/markers.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "odd_input/odd_input_fixture.h"
#include "odd_input/seed_files.h"
#include "scan/state.h"
#include "shell/state.h"
#include "shell/text.h"
#include "tools/state.h"

namespace vna::test {
namespace {

struct Reader {
  const char* name;
  const char* seed;  // below fuzz/seeds/
  const char* ext;
  std::function<void(const std::string& path)> load;
  // What the reader sets, where a taken file differs from the state before.
  std::function<std::vector<double>()> state;
  // The refusal's box, "caption|text", for the damaged line.
  std::function<std::string(const std::string& path, int line)> box;
};

std::string TooLarge(int line) {
  return "holds a number too large for any value on line" + NumStr(line) + ".";
}

std::string LineBox(const std::string& path, int line) {
  return "//87212|error in file\r\n" + path + "\r\n on line " + NumStr(line) +
         "\r\nIt holds a number too large for any value.";
}

std::string ScanBox(const char* port, const std::string& path, int line) {
  return std::string(port) + " - Invalid Scan File|The file named: " + path + "\r" +
         TooLarge(line) + "\rThe scan on the graph was kept.";
}

std::string SettingsBox(const std::string& path, int line) {
  return " Invalid *.ini file|The file named: " + path +
         "\rholds a number too large for any setting on line" + NumStr(line) +
         ".\rNone of its settings were taken.";
}

const Reader kReaders[] = {
    {"calibration", "cal_file/ok_whole.vcal", "vcal",
     [](const std::string& p) {
       file_name = p;
       GetPortACal(0);
     },
     [] {
       return std::vector<double>{Rstd, static_cast<double>(cal_points), CalDataA[0].shortR,
                                  CalDataB[0].phase_low, static_cast<double>(PortB_cal)};
     },
     LineBox},
    {"port_a_scan", "scan_a/ok_whole.scn", "scn",
     [](const std::string& p) {
       save_mode = 0;
       PortB_on = 0;
       testhook::QueueFileAnswer(p);
       LoadScanA();
     },
     [] {
       return std::vector<double>{scanA_freq[0], readA_zmag[0], Zref,
                                  static_cast<double>(scanA_npoints), start_freq};
     },
     [](const std::string& p, int line) { return ScanBox("Port A", p, line); }},
    {"port_b_scan", "scan_b/ok_whole.scnb", "scnb",
     [](const std::string& p) {
       save_mode = 0;
       PortB_on = 1;
       testhook::QueueFileAnswer(p);
       LoadScanB();
       PortB_on = 0;
     },
     [] {
       return std::vector<double>{scanB_freq[0], s21_dB[0], static_cast<double>(scanB_npoints),
                                  start_freq};
     },
     [](const std::string& p, int line) { return ScanBox("Port B", p, line); }},
    {"tdr", "tdr_file/ok_whole.tdr", "tdr",
     [](const std::string& p) {
       file_name = p;
       LoadTDR(1);
     },
     [] {
       return std::vector<double>{tdr_response[1], Tdr_delf, static_cast<double>(Numpts)};
     },
     [](const std::string& p, int line) {
       return " TDR File|The file " + p + " cannot be loaded as a TDR file.\rLine" + NumStr(line) +
              " holds a number too large for any value.";
     }},
    {"markers", "markers/ok_whole.mrk", "mrk",
     [](const std::string& p) {
       testhook::QueueFileAnswer(p);
       LoadMarkers();
     },
     [] {
       return std::vector<double>{markers[1].Freq, markers[1].Rs, markers[2].Freq};
     },
     LineBox},
    {"init", "init_file/ok_defaults.ini", "ini",
     [](const std::string& p) {
       file_name = p;
       LoadInitData();
     },
     [] {
       return std::vector<double>{start_freq, end_freq, Zref, swr_scale};
     },
     SettingsBox},
    {"state", "state_file/ok_defaults.stat", "stat",
     [](const std::string& p) {
       testhook::QueueFileAnswer(p);
       LoadStateFile();
     },
     [] {
       return std::vector<double>{start_freq, end_freq, Zref, swr_scale};
     },
     SettingsBox},
    {"config", "config_file/ok_whole.cfg", "cfg",
     [](const std::string& p) {
       file_name = p;
       config_interactive = 0;
       LoadConfig();
     },
     [] {
       return std::vector<double>{band_start[1],
                                  band_end[1],
                                  band_delta[1],
                                  static_cast<double>(default_colors[5]),  // red
                                  static_cast<double>(trace_width),
                                  chart_scale,
                                  static_cast<double>(config_loaded)};
     },
     [](const std::string& p, int line) {
       return "Config File|The file named: " + p + "\r" + TooLarge(line) +
              "\rNone of its values were taken.";
     }},
};

const Reader& Named(const std::string& name) {
  for (const Reader& r : kReaders) {
    if (name == r.name) return r;
  }
  throw std::runtime_error("no reader " + name);
}

std::string Seed(const Reader& r) {
  return SeedText(r.seed);
}

class NumbersTooLargeTest : public OddInputTest {
 protected:
  void SetUp() override {
    OddInputTest::SetUp();
    // The formats start-up sets before any file is read.
    scan_format_A = 130;
    scan_format_B = 4080;
  }
  // Known values in everything the readers set, none of them a file's.
  static void SetKnownState() {
    start_freq = 3.5;
    end_freq = 4;
    Zref = 75;
    swr_scale = 7;
    ClearMarkers();
    markers[1].Freq = 3.6;
    markers[1].Rs = 42;
    Rstd = 51;
    cal_points = 11;
    PortB_cal = 0;
    CalDataA[0].shortR = 0.125;
    CalDataB[0].phase_low = 0.5;
    scanA_freq[0] = 3.5;
    readA_zmag[0] = 52;
    scanA_npoints = 7;
    scanB_freq[0] = 3.5;
    s21_dB[0] = -3;
    scanB_npoints = 7;
    tdr_response[1] = 0.25;
    Tdr_delf = 0.5;
    Numpts = 64;
    band_start[1] = 1.5;
    band_end[1] = 1.6;
    band_delta[1] = 0.001;
    default_colors[5] = 0x123456;
    trace_width = 2;
    chart_scale = 1.25;
    config_loaded = 0;
  }
};

TEST_F(NumbersTooLargeTest, AFileHoldingOneIsRefusedWholeAndChangesNothing) {
  const struct {
    const char* reader;
    int line, token;
    std::string number;
  } cases[] = {
      {"calibration", 7, 0, "1e999"},    // the standard resistor
      {"calibration", 80, 2, "-1e400"},  // a short circuit's R
      {"calibration", 122, 3, "1e400"},  // a Port B phase
      {"port_a_scan", 2, 0, "1e999"},    // the format
      {"port_a_scan", 19, 0, "1e999"},   // a point's |Z|
      {"port_a_scan", 28, 0, "-1e999"},  // the trailer's Zref
      {"port_b_scan", 2, 0, "1e999"},    // the format
      {"port_b_scan", 31, 0, "1e400"},   // a point's S21
      {"tdr", 5, 0, "1e999"},            // the point count
      {"tdr", 30, 0, "-1e999"},          // a response value
      {"markers", 5, 0, "1e999"},        // the first marker's frequency
      {"init", 3, 1, "1e999"},           // start_freq
      {"state", 13, 1, "-1e999"},        // Zref
      {"config", 28, 1, "1e999"},        // a band's upper edge
      {"config", 7, 0, "1e39"},          // a colour's red, beyond single precision
      {"config", 25, 0, "-1e999"},       // the pen width
  };
  for (const auto& c : cases) {
    const Reader& r = Named(c.reader);
    SCOPED_TRACE(std::string(r.name) + " line " + std::to_string(c.line));
    const std::string taken = Seed(r);
    ASSERT_FALSE(taken.empty()) << r.seed;
    const std::string path =
        dir.Write(std::string("file.") + r.ext, Replaced(taken, c.line, c.token, c.number));
    SetKnownState();
    const std::vector<double> before = r.state();
    testhook::ClearLogs();
    r.load(path);
    EXPECT_EQ(Boxes(), std::vector<std::string>{r.box(path, c.line)});
    EXPECT_EQ(r.state(), before);
    // The same file with its number whole is taken: it was that number.
    SetKnownState();
    dir.Write(std::string("file.") + r.ext, taken);
    testhook::ClearLogs();
    r.load(path);
    EXPECT_NE(r.state(), before) << "the file as it was is not taken";
  }
}

// A Port A or Port B scan of the old formats holds no frequencies: they are
// its start plus its step for each point, and a step that carries them
// beyond the range of a double refuses the file.
TEST_F(NumbersTooLargeTest, AnOldScanWhoseStepCarriesItsPointsBeyondRangeIsRefused) {
  for (const char* name : {"port_a_scan", "port_b_scan"}) {
    const Reader& r = Named(name);
    SCOPED_TRACE(name);
    const std::string seed =
        std::string(VNA_SOURCE_DIR) + "/fuzz/seeds/" +
        (r.ext == std::string("scn") ? "scan_a/ok_old_format.scn" : "scan_b/ok_old_format.scnb");
    std::ifstream in(seed, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    ASSERT_FALSE(s.str().empty());
    const std::string path =
        dir.Write(std::string("old.") + r.ext, Replaced(s.str(), 6, 0, "1e308"));
    SetKnownState();
    const std::vector<double> before = r.state();
    testhook::ClearLogs();
    r.load(path);
    // After the warning that the format is an old one.
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("Invalid Scan File|"), std::string::npos) << Boxes().back();
    EXPECT_EQ(r.state(), before);
  }
}

}  // namespace
}  // namespace vna::test
