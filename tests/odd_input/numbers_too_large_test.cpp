// Every reader of a data file given a file it takes, with one of its
// numbers replaced by one beyond the range of a double ("1e999",
// "-1e400"), or in the config file beyond the single precision its values
// are kept at: the file is refused whole with a message that names the line,
// and nothing of what it would have set changes. The files are the fuzz
// harnesses' own seeds of files each reader takes.
#include <string>
#include <vector>

#include "calibration/state.h"
#include "files/settings.h"
#include "files/state.h"
#include "graph/markers.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "odd_input/odd_input_fixture.h"
#include "odd_input/readers.h"
#include "odd_input/seed_files.h"
#include "scan/state.h"
#include "shell/state.h"
#include "shell/text.h"
#include "tools/state.h"

namespace vna::test {
namespace {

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
    const std::string taken = SeedText(r.seed);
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
    const std::string old = SeedText(r.ext == std::string("scn") ? "scan_a/ok_old_format.scn"
                                                                 : "scan_b/ok_old_format.scnb");
    ASSERT_FALSE(old.empty());
    const std::string path = dir.Write(std::string("old.") + r.ext, Replaced(old, 6, 0, "1e308"));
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
