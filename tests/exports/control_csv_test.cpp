// The mailbox's result CSV from scan arrays set here, against files written
// out by hand (data/README.md), and the checks a request's limits go through.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/settings.h"
#include "instrument/state.h"
#include "platform/testhook.h"
#include "scan/state.h"
#include "shell/mailbox.h"
#include "shell/main_program.h"
#include "shell/state.h"
#include "support/file_lines.h"
#include "support/temp_dir.h"

namespace vna {
namespace {

// Reads the whole file in binary so the CR LF pairs reach SplitCrLf unchanged; a file that cannot
// be opened gives an empty string, and the size check then fails.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ControlCsvTest : public ::testing::Test {
 protected:
  // Sets the globals the writer reads, with the file in this test's own temp dir; clearing the
  // logs leaves MsgBoxes holding only what this test raises.
  void SetUp() override {
    SetProgramVersion();
    PortA_title = "My antenna";
    Zref = 50;
    control_csv = dir / "AutoScan.csv";
    testhook::ClearLogs();
  }
  // The written file against the golden one; the first line by its form.
  void ExpectGolden(const std::string& golden) {
    const auto got = testing::SplitCrLf(ReadAll(control_csv));
    const auto want =
        testing::SplitCrLf(ReadAll(std::string(VNA_SOURCE_DIR) + "/tests/exports/data/" + golden));
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of want.
    ASSERT_EQ(got.size(), want.size());
    // The first line carries the creation time, so only its form is checked: date, two spaces,
    // then time.
    EXPECT_TRUE(std::regex_match(got[0], std::regex(R"(Created: \d\d-\d\d-\d{4}  \d\d:\d\d:\d\d)")))
        << got[0];
    for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  }
  testing::TempDir dir;
};

TEST_F(ControlCsvTest, PortAFileMatchesTheHandWrittenOne) {
  // PortB_on 0 picks the Port A layout, with SWR, Rs, Xs, |Z| and phase columns; the next test
  // sets 1 for the Port B layout.
  PortB_on = 0;
  scanA_npoints = 3;
  const double freq[] = {1, 2, 100.25}, swr[] = {1.5, 1, 3}, rs[] = {75, 50, 25},
               xs[] = {0, 0, -10.123456789}, zmag[] = {75, 50, 26.97}, phase[] = {0, 0, -0.39};
  for (int p = 0; p < 3; ++p) {
    scanA_freq[p] = freq[p];
    scanA_swr[p] = swr[p];
    scanA_Rs[p] = rs[p];
    scanA_Xs[p] = xs[p];
    scanA_zmag[p] = zmag[p];
    scanA_phase[p] = phase[p];
  }
  scanA_freq[3] = 5;  // beyond the scan: not written
  ASSERT_TRUE(WriteControlCsv());
  ExpectGolden("port_a.csv");
}

TEST_F(ControlCsvTest, PortBFileMatchesTheHandWrittenOne) {
  PortB_on = 1;
  scanB_npoints = 2;
  const double freq[] = {1.5, 123.4567891}, db[] = {-3.25, 0}, phase[] = {0.5, -1},
               delay[] = {12.5, 0};
  for (int p = 0; p < 2; ++p) {
    scanB_freq[p] = freq[p];
    s21_dB[p] = db[p];
    scanB_phase[p] = phase[p];
    delay_B[p] = delay[p];
  }
  ASSERT_TRUE(WriteControlCsv());
  ExpectGolden("port_b.csv");
}

// A file that cannot be written is said so, and reported as not written.
TEST_F(ControlCsvTest, UnwritableFileIsReported) {
  // The folder does not exist inside the temp dir, so the file cannot be opened.
  control_csv = dir / "no-folder/AutoScan.csv";
  PortB_on = 0;
  scanA_npoints = 1;
  EXPECT_FALSE(WriteControlCsv());
  ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
  const auto& box = testhook::MsgBoxes()[0];
  EXPECT_EQ(box.caption, "No control file");
  // The text is compared whole, path and \r break included.
  EXPECT_EQ(box.text, "Data file: " + control_csv +
                          " is not available for writing.\rIt may be in use by another program.");
  EXPECT_TRUE(box.topmost);
}

TEST(ControlLimitsTest, RequestLimitsAreCheckedInOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double start, end, delta, port;
    int code;
    const char* message;
  };
  const char* kDelta = "Delta Freq is outside of limits, 1KHz to 1MHz ";
  const char* kEnd = "End Freq is outside of limits, 10KHz to  1200  ";
  const char* kStart = "Start Freq is outside of limits, 5KHz to  1200  ";
  const char* kPort = "Scan Port is no number from -2147483648 to 2147483647  ";
  // Rows hold start, end, delta (MHz), port, expected code and message. Where two limits fail, the
  // expected code is the later check's: {0, 30, 2} fails both delta and start and expects start.
  // The point count is (end-start)/delta+1: (100-0.005)/0.001+1 = 99996 is refused, and
  // (30.998-1)/0.001+1 = 29999 passes. End 1200.0002 is refused while 1200.00005 passes against a
  // maximum of 1200. The delta bounds are 0.001 and 1 MHz, so 0.0009 and 2 fail.
  const Row rows[] = {
      {1, 30, 0.5, 0, 0, ""},
      {1, 30, 2, 0, kCtlDeltaRange, kDelta},
      {1, 30, 0.0009, 0, kCtlDeltaRange, kDelta},
      {1, 30, 1e-320, 0, kCtlDeltaRange, kDelta},
      // A later check overwrites the code and message of an earlier one.
      {0, 30, 2, 0, kCtlStartRange, kStart},
      {1, 0.005, 0.5, 0, kCtlEndRange, kEnd},
      {1, 1200.0002, 0.5, 0, kCtlEndRange, kEnd},
      {1, 1200.00005, 1, 0, 0, ""},
      {1200.5, 1200.00005, 1, 0, kCtlStartRange, kStart},
      {50, 10, 1, 0, kCtlEndNotAboveStart, "End Freq is not above Start Freq  "},
      {10, 10, 1, 0, kCtlEndNotAboveStart, "End Freq is not above Start Freq  "},
      {0.005, 100, 0.001, 0, kCtlTooManyPoints, "Too many points: 99996, at most 29999  "},
      {1, 30.998, 0.001, 0, 0, ""},  // 29999 points: the most a list holds here
      // Values that are no number, or no finite one, fail their range.
      {1, 30, nan, 0, kCtlDeltaRange, kDelta},
      {1, 30, inf, 0, kCtlDeltaRange, kDelta},
      {1, nan, 0.5, 0, kCtlEndRange, kEnd},
      {1, inf, 0.5, 0, kCtlEndRange, kEnd},
      {nan, 30, 0.5, 0, kCtlStartRange, kStart},
      {-inf, 30, 0.5, 0, kCtlStartRange, kStart},
      // The port: any number that rounds into an int; the limits come first.
      {1, 30, 0.5, 2147483647.4, 0, ""},
      {1, 30, 0.5, -2147483648.4, 0, ""},
      {1, 30, 0.5, 2147483647.5, kCtlScanPortRange, kPort},
      {1, 30, 0.5, 2147483648, kCtlScanPortRange, kPort},
      {1, 30, 0.5, -2147483648.6, kCtlScanPortRange, kPort},
      {1, 30, 0.5, 1e300, kCtlScanPortRange, kPort},
      {1, 30, 0.5, nan, kCtlScanPortRange, kPort},
      {1, 30, 0.5, -inf, kCtlScanPortRange, kPort},
      {1, 30, 2, 1e300, kCtlDeltaRange, kDelta},
  };
  // These are the globals ValidateControlRequest reads. With max_points at 30000, the rows expect
  // at most 29999 points.
  maximumfreq = 1200;
  max_points = 30000;
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message()
                 << r.start << " " << r.end << " " << r.delta << " " << r.port);
    // A fresh message for each row, so text left by an earlier row cannot carry over.
    std::string message;
    EXPECT_EQ(ValidateControlRequest({r.start, r.end, r.delta, r.port}, message), r.code);
    // On success the message must stay empty, not just the code zero.
    EXPECT_EQ(message, r.code != 0 ? r.message : "");
  }
}

}  // namespace
}  // namespace vna
