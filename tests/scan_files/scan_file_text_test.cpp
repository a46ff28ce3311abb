// How the scan file readers take the text of a file: every line end, a last
// line without one, blank lines, NUL bytes, very long lines, and numbers
// written in every odd way another program (or a damaged disk) may write
// them. Each is either read to the same values or refused whole.
#include <cmath>
#include <string>
#include <vector>

#include "files/line_reader.h"
#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "platform/testhook.h"
#include "scan_files/scan_files_fixture.h"

namespace vna {
namespace {

using test::CrLfLines;
using test::GoldenFile;
using test::ScanSnapshot;
using test::ScanSnapshotB;

// The lines of a golden file with some replaced (1-based), joined by `end`.
std::string Joined(const std::string& golden, std::vector<std::pair<int, std::string>> edits,
                   const std::string& end = "\r\n") {
  std::vector<std::string> l = CrLfLines(GoldenFile(golden));
  for (auto& [n, text] : edits) l[n - 1] = text;
  std::string out;
  for (const std::string& s : l) out += s + end;
  return out;
}

// What either port's file sets.
struct Loaded {
  ScanSnapshot a = ScanSnapshot::Take();
  ScanSnapshotB b = ScanSnapshotB::Take();
  bool operator==(const Loaded&) const = default;
};

class ScanFileText : public test::ScanFileTest {
 protected:
  void SetUp() override {
    ScanFileTest::SetUp();
    scan_format_B = 4080;
  }
  // Loads bytes as a Port A (port_b false) or Port B file from a cleared
  // state; the status of the load.
  int Load(bool port_b, const std::string& bytes) {
    test::ClearScanArrays();
    testhook::ClearLogs();
    vna_status = 0;
    PortB_on = port_b ? 0 : 1;  // loaded without drawing, so only the reader counts
    testhook::QueueFileAnswer(dir.Write(port_b ? "in.scnb" : "in.scn", bytes));
    save_mode = 0;
    port_b ? LoadScanB() : LoadScanA();
    return vna_status;
  }
};

// Every line end the line reader knows, mixed too, and a last line without
// one, read to what the CR LF file reads. An LF followed by a CR is two
// line ends: every other line is empty, so a Port A file has no format and
// a Port B file announces its format number of points and ends early.
TEST_F(ScanFileText, EveryLineEndReadsAlike) {
  for (const char* golden : {"port_a.scn", "port_b.scnb"}) {
    SCOPED_TRACE(golden);
    const bool port_b = golden[5] == 'b';
    const std::string crlf = GoldenFile(golden);
    ASSERT_EQ(Load(port_b, crlf), 0);
    const Loaded want;
    std::string mixed;
    const std::vector<std::string> lines = CrLfLines(crlf);
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (size_t i = 0; i < lines.size(); ++i) mixed += lines[i] + ends[i % 3];
    const std::pair<const char*, std::string> shapes[] = {
        {"LF", Joined(golden, {}, "\n")},
        {"CR", Joined(golden, {}, "\r")},
        {"mixed", mixed},
        {"no end after the last line", crlf.substr(0, crlf.size() - 2)},
        {"LF, none after the last line",
         Joined(golden, {}, "\n").substr(0, crlf.size() - lines.size() - 1)},
        {"CR, none after the last line",
         Joined(golden, {}, "\r").substr(0, crlf.size() - lines.size() - 1)},
    };
    for (const auto& [what, bytes] : shapes) {
      SCOPED_TRACE(what);
      EXPECT_EQ(Load(port_b, bytes), 0);
      EXPECT_TRUE(testhook::MsgBoxes().empty());
      EXPECT_TRUE(Loaded() == want);
    }
    EXPECT_EQ(Load(port_b, Joined(golden, {}, "\n\r")), port_b ? 78331 : 7233);
  }
}

// Odd number texts in a point's line: each reads to the value of the line,
// or the file is refused as one without its number, whatever else it holds.
TEST_F(ScanFileText, OddNumbersInAPointReadAsTheValueOfTheirLine) {
  struct Case {
    std::string text;
    double value;  // when read
    int status;    // 0 when read
  };
  const Case cases[] = {
      {" 1.2.3", 1.2, 0},
      {" --5", 0, 7235},
      {" -5", -5, 0},
      {"-5-3", -5, 0},
      {" 1e5", 100000, 0},
      {" 1E-2", 0.01, 0},
      {" 1e", 1, 0},
      {" 1e+x", 1, 0},
      {" .5", 0.5, 0},
      {"\t-.25", -0.25, 0},
      {" 5.", 5, 0},
      {" -0", 0, 0},
      {" +5", 0, 7235},
      {" e5", 0, 7235},
      {" -", 0, 7235},
      {" .", 0, 7235},
      {"", 0, 7235},
      {"   ", 0, 7235},
      {" 1e999", 0, 7235},
      {" -1e400", 0, 7235},
      {" 1e-400", 0, 0},
      {" 12abc", 12, 0},
      {" 0.3", 0x1.3333333333334p-2, 0},
      {" 1.23456789", 0x1.3c0ca4283de1bp+0, 0},
      {" 1" + std::string(200, '0') + "e200", 0, 7235},
      // Cut to the longest line kept: 253 digits, a number within a double.
      {" 1" + std::string(400, '0') + "e-999", LineValue(" 1" + std::string(252, '0')), 0},
      {" 0.5" + std::string(400, ' ') + "x", 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text.substr(0, 40) + "\"");
    // Port A: point 0's phase (no range of its own). Port B: point 0's S21.
    EXPECT_EQ(Load(false, Joined("port_a.scn", {{20, c.text}})), c.status);
    if (c.status == 0) {
      EXPECT_EQ(readA_phase[0], c.value);
      EXPECT_FALSE(c.value == 0 && std::signbit(readA_phase[0]));
    }
    EXPECT_EQ(Load(true, Joined("port_b.scnb", {{31, c.text}})), c.status);
    if (c.status == 0) {
      EXPECT_EQ(s21_dB[0], c.value);
    }
  }
}

// The same odd texts in the header's integer lines round as any value does.
TEST_F(ScanFileText, OddNumbersInTheHeaderRoundAsTheirValue) {
  // Line 3 is the point count: "3.4abc" is 3 points, "3e0" 3; "2.5" is 2
  // (halves to even) and "3.5" 4, so the end-of-data line is not where
  // the count puts it.
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{3, " 3.4abc"}})), 0);
  EXPECT_EQ(Numscanpts, 3);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{3, " 3e0"}})), 0);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{3, " 2.5"}})), 78331);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{3, " 3.5"}})), 78331);
  // The format line: its words and its number.
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{2, "130.4 plot"}})), 0);
  EXPECT_EQ(plot_at_zero, 1);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{2, " 1e999 "}})), 7235);
  EXPECT_EQ(Load(true, Joined("port_b.scnb", {{2, " 4.08e3 "}})), 0);
}

// NUL bytes and other control characters refuse a file in every line the
// reader takes; a Port A reader stops two lines after its trailer and takes
// nothing after them, a Port B reader takes every line to the end.
TEST_F(ScanFileText, NulBytesRefuseTheLinesTheReaderTakes) {
  const std::string nul(1, '\0');
  const std::string a = GoldenFile("port_a.scn"), b = GoldenFile("port_b.scnb");
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{20, " 0" + nul}})), 7233);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{20, nul}})), 7233);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{1, "Dec" + nul}})), 7233);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{44, nul}})), 7233);  // t17
  EXPECT_EQ(Load(false, a + "\r\n" + nul + "\r\n"), 7233);          // the second line after it
  EXPECT_EQ(Load(false, a + "\r\n\r\n" + nul + "\r\n"), 0);         // the third
  EXPECT_EQ(Load(false, a + "\r\n\r\n\x01\x7f garbage"), 0);
  EXPECT_EQ(Load(true, Joined("port_b.scnb", {{31, " -3" + nul}})), 7233);
  EXPECT_EQ(Load(true, Joined("port_b.scnb", {{2, " 4080" + nul}})), 7233);
  EXPECT_EQ(Load(true, b + nul), 7233);
  EXPECT_EQ(Load(true, b + "\r\n\r\n\t \r\n" + nul), 7233);
  EXPECT_EQ(Load(true, b + "\r\n\x7f"), 7233);
}

// Blank lines: within the header they hold no number; after the trailer a
// Port A reader does not look at them, a Port B reader takes blanks and
// tabs as the end and anything else as more lines than its points.
TEST_F(ScanFileText, BlankLinesAfterTheTrailerAndWithin) {
  const std::string a = GoldenFile("port_a.scn"), b = GoldenFile("port_b.scnb");
  EXPECT_EQ(Load(false, a + "\r\n\r\n\r\n\r\n"), 0);
  EXPECT_EQ(Load(false, a + " 5\r\n 6\r\nmore\r\n"), 0);
  EXPECT_EQ(Load(true, b + "\r\n\r\n \t\r\n\r\n"), 0);
  EXPECT_EQ(Load(true, b + "\r\n\r\n 5"), 78331);
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{12, ""}})), 7235);
  EXPECT_EQ(Load(true, Joined("port_b.scnb", {{12, " "}})), 7235);
  // A blank title is a title.
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{17, ""}})), 0);
  EXPECT_EQ(PortA_title, "");
  // A blank line in place of the end-of-data line: the file ends early.
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{27, ""}})), 78331);
}

// Very long lines are cut to the longest line kept; the lines after them
// are read whole.
TEST_F(ScanFileText, VeryLongLinesAreCutAndTheNextLinesRead) {
  const std::string title(100000, 'T');
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{17, title}})), 0);
  EXPECT_EQ(PortA_title, title.substr(0, kLineBufChars));
  EXPECT_EQ(readA_zmag[0], 50);
  EXPECT_EQ(average, 16);
  EXPECT_EQ(Load(true, Joined("port_b.scnb", {{29, title}, {1, std::string(5000, 's')}})), 0);
  EXPECT_EQ(PortB_title, title.substr(0, kLineBufChars));
  EXPECT_EQ(scanB_stamp, std::string(kLineBufChars, 's'));
  EXPECT_EQ(s21_dB[2], -40);
  // The model line of the trailer is not used: any length.
  EXPECT_EQ(Load(false, Joined("port_a.scn", {{41, std::string(20000, 'M')}})), 0);
  EXPECT_EQ(Load(true, Joined("port_b.scnb", {{56, std::string(20000, 'M')}})), 0);
}

// A file refused for its text changes nothing.
TEST_F(ScanFileText, ARefusedFileChangesNothing) {
  const std::string nul(1, '\0');
  ASSERT_EQ(Load(false, GoldenFile("port_a.scn")), 0);
  ASSERT_EQ(Load(true, GoldenFile("port_b.scnb")), 0);
  // Both loaded over a clear state: load them again without clearing.
  testhook::QueueFileAnswer(dir.Write("a.scn", GoldenFile("port_a.scn")));
  save_mode = 0;
  PortB_on = 1;
  LoadScanA();
  const Loaded before;
  for (const std::string& bytes :
       {Joined("port_a.scn", {{25, " --1"}}), Joined("port_a.scn", {{26, nul}}),
        Joined("port_a.scn", {{19, " 1e999"}}, "\n\r")}) {
    testhook::QueueFileAnswer(dir.Write("bad.scn", bytes));
    save_mode = 0;
    LoadScanA();
    EXPECT_NE(vna_status, 0);
    EXPECT_TRUE(Loaded() == before) << vna_status;
    vna_status = 0;
  }
}

}  // namespace
}  // namespace vna
