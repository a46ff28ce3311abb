// The shared line reader: every data file of the program is read through it.
#include <gtest/gtest.h>

#include <cmath>

#include "files/line_reader.h"
#include "files/state.h"
#include "shell/text.h"
#include "support/temp_dir.h"

namespace vna {
namespace {

using vna::testing::TempDir;

// Each test writes its bytes to a file in a fresh temporary directory and reads it through the
// shared data_file, whose lines land in the shared line_buf.
class LineReaderTest : public ::testing::Test {
 protected:
  void Open(const std::string& bytes) {
    dir.Write("data.txt", bytes);
    ASSERT_EQ(OpenTextFile(data_file, dir / "data.txt", "R"), 0);
  }
  std::vector<std::string> ReadAll(int lines) {
    std::vector<std::string> out;
    for (int n = 1; n <= lines; ++n) {
      ReadDataLine(n);
      out.push_back(line_buf);
    }
    return out;
  }
  // Closing here means a test that opened the file need not close it itself.
  void TearDown() override { CloseTextFile(data_file); }
  TempDir dir;
};

TEST_F(LineReaderTest, AllLineEndsReadAlike) {
  // Each file holds four lines, so the last two entries are reads past the end. Blanks and tabs at
  // the edges of a line are kept as they are.
  const std::vector<std::string> expected = {" 7.25 ", "\tname", "", "-0.5", "", ""};
  // The same four lines, ended by CR LF, by LF alone and by CR alone.
  for (const char* bytes : {" 7.25 \r\n\tname\r\n\r\n-0.5\r\n", " 7.25 \n\tname\n\n-0.5\n",
                            " 7.25 \r\tname\r\r-0.5\r"}) {
    Open(bytes);
    EXPECT_EQ(ReadAll(6), expected);
    // The file is closed before the next pass rewrites data.txt and opens it again.
    CloseTextFile(data_file);
  }
}

// A last line with no line end reads whole, and reading past the end leaves the file open.
TEST_F(LineReaderTest, LastLineWithoutEndThenEmptyLinesAndTheFileStaysOpen) {
  Open("first\r\nlast");
  EXPECT_EQ(ReadAll(5), (std::vector<std::string>{"first", "last", "", "", ""}));
  EXPECT_TRUE(data_file.IsOpen());
}

TEST_F(LineReaderTest, LfFollowedByCrIsTwoLineEnds) {
  // The LF ends "a", and the CR that follows ends an empty line of its own: only CR followed by LF
  // counts as a single end.
  Open("a\n\rb");
  EXPECT_EQ(ReadAll(3), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(LineReaderTest, ALongLineIsCutAndTheNextLineIsIntact) {
  Open(std::string(1000, '9') + "\r\n 42\r\n");
  ReadDataLine(1);
  EXPECT_EQ(line_buf, std::string(kLineBufChars, '9'));
  ReadDataLine(2);
  EXPECT_EQ(line_buf, " 42");
  EXPECT_EQ(LineValueInt(), 42);
}

TEST_F(LineReaderTest, ReadingWithoutAnOpenFileGivesEmptyLines) {
  // With no file open, the stale text is replaced by an empty line rather than left in place.
  line_buf = "old";
  ReadDataLine(1);
  EXPECT_EQ(line_buf, "");
}

// The lines of every shape a file may take, read as the readers read them
// (while the file has not ended), from a file opened plainly and from one
// opened with a bound as the data readers open theirs. After the last line
// the file has ended and every further line is empty.
TEST_F(LineReaderTest, EveryShapeOfLineReadsAlikeHoweverTheFileIsOpened) {
  // x254 holds kLineBufChars bytes: the longest line that is kept whole.
  const std::string x254(kLineBufChars, 'x');
  // The string is built by count because a "\0" inside a C string literal would end the string
  // there.
  const std::string nul(1, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Lines longer than the buffer lose their tail, up to and including their line end. For example,
  // "one longer by a byte" drops the y, and "a CR LF just past the cut" yields one line rather
  // than an extra empty one. A zero byte is kept inside a line.
  const Case cases[] = {
      {"CR LF", " 1\r\n 2.5\r\nname\r\n", {" 1", " 2.5", "name"}},
      {"LF", " 1\n 2.5\nname\n", {" 1", " 2.5", "name"}},
      {"CR only", " 1\r 2.5\rname\r", {" 1", " 2.5", "name"}},
      {"mixed ends", "a\r\nb\nc\rd\r\n", {"a", "b", "c", "d"}},
      {"last line without an end", " 1\r\n 2", {" 1", " 2"}},
      {"one line without an end", "7", {"7"}},
      {"a last CR alone", "a\r", {"a"}},
      {"blank lines", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
      {"only line ends", "\n\n", {"", ""}},
      {"LF then CR is two ends", "a\n\rb\n\r", {"a", "", "b", ""}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"blanks and tabs stay", " \t 7.25 \t\r\n\t\r\n", {" \t 7.25 \t", "\t"}},
      {"an empty file", "", {}},
      {"NUL bytes", nul + "\r\n 5" + nul + "9\r\n" + nul, {nul, " 5" + nul + "9", nul}},
      {"bytes above 127", "\xb5\xff\r\n\x80", {"\xb5\xff", "\x80"}},
      {"a line of the longest kept", x254 + "\r\nnext", {x254, "next"}},
      {"one longer by a byte", x254 + "y\r\nnext", {x254, "next"}},
      {"a CR LF just past the cut", x254 + "\r\n", {x254}},
      {"a very long line", x254 + std::string(100000, 'z') + "\n 42\n", {x254, " 42"}},
      {"a very long last line", std::string(300, '9'), {std::string(kLineBufChars, '9')}},
  };
  // Each case is read twice: once opened plainly with mode "R", and once through OpenInputFile
  // with a bound equal to the file's size. For the empty file that bound is 0, and the open must
  // still be accepted.
  for (bool bounded : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (bounded ? ", bounded" : ", plain"));
      const std::string path = dir.Write("data.txt", c.bytes);
      if (bounded) {
        ASSERT_EQ(OpenInputFile(data_file, path, static_cast<int64_t>(c.bytes.size())),
                  InputRefusal::kNone);
      } else {
        ASSERT_EQ(OpenTextFile(data_file, path, "R"), 0);
      }
      std::vector<std::string> lines;
      // The reader stops once FileEof reports the end. The cap of 100 lines stops a loop that
      // never sees the end, so the test fails instead of hanging.
      while (!FileEof(data_file) && lines.size() < 100) {
        ReadDataLine(static_cast<int>(lines.size()) + 1);
        lines.push_back(line_buf);
      }
      EXPECT_EQ(lines, c.lines);
      // Three more reads after the end: each must overwrite "stale" with an empty line, while
      // FileEof stays true and the file stays open.
      for (int more = 0; more < 3; ++more) {
        line_buf = "stale";
        ReadDataLine(static_cast<int>(lines.size()) + 2 + more);
        EXPECT_EQ(line_buf, "");
        EXPECT_TRUE(FileEof(data_file));
      }
      EXPECT_TRUE(data_file.IsOpen());
      CloseTextFile(data_file);
    }
  }
}

// Lines read without asking for the end first read the same: a reader that
// counts its lines reads past the end as empty lines.
TEST_F(LineReaderTest, LinesReadWithoutAskingForTheEnd) {
  // These ten bytes mix CR LF, a blank line, a lone CR, a lone LF and a last line without an end.
  // The bound of 100 used below lies above the file's size.
  const std::string bytes = "a\r\n\r\nb\rc\nd";
  const std::string path = dir.Write("data.txt", bytes);
  ASSERT_EQ(OpenInputFile(data_file, path, 100), InputRefusal::kNone);
  // Seven reads give the five lines, then two empty ones.
  EXPECT_EQ(ReadAll(7), (std::vector<std::string>{"a", "", "b", "c", "d", "", ""}));
}

TEST(LineValue, TheValueOfALine) {
  // A value is a leading number after blanks and tabs, and the text after it is ignored. Only '-'
  // may sign a number, so "+4" and "- 1" read as 0. Each case is checked both on the text passed
  // in and on line_buf.
  const std::pair<const char*, double> cases[] = {
      {" 7.25 ", 7.25},  {"-0.5", -0.5},
      {"-.5", -0.5},     {"1.5e3", 1500},
      {"letters", 0},    {"", 0},
      {"\t 3", 3},       {"+4", 0},
      {"1e-5", 0.00001}, {" 12.5000 name", 12.5},
      {".25", 0.25},     {"- 1", 0},
      {"2E+1 x", 20},    {" -3.5E-2\t", -0.035},
  };
  for (const auto& [line, value] : cases) {
    EXPECT_DOUBLE_EQ(LineValue(line), value) << line;
    line_buf = line;
    EXPECT_DOUBLE_EQ(LineValue(), value) << line;
  }
}

TEST(LineValue, ANumberALineHolds) {
  // HoldsNumber is false for blank text, a lone sign or point, a leading '+' or 'e', and numbers
  // beyond a double: "1e308" holds, "1e309" does not.
  const std::pair<const char*, bool> cases[] = {
      {" 7.25", true},   {"-.5", true},   {"1e308", true}, {"\t1.5E-3 ohms", true},
      {"", false},       {"  ", false},   {"x1", false},   {"-", false},
      {".", false},      {"+4", false},   {"e5", false},   {"1e309", false},
      {"-1e999", false}, {" - 1", false},
  };
  for (const auto& [text, holds] : cases) EXPECT_EQ(HoldsNumber(text), holds) << text;
}

// What a line of any odd text reads as: its value, whether it holds a
// number the readers take, and whether that number lies beyond a double.
// Values built digit by digit are given exactly: some are not the double
// nearest to their text (0.3 reads a unit in the last place above it,
// 1.23456789 one below).
TEST(LineValue, OddTextsReadAsTheyAlwaysHave) {
  struct Case {
    std::string text;
    double value;
    bool holds, beyond;
  };
  const std::string nul(1, '\0');
  // A few traced readings. "1.2.3" stops at the second point and gives 1.2, and "0x1A" stops at
  // the x and gives 0. An exponent with no digits is dropped, so "1e" and "1e-x" give 1. "1e-999"
  // falls to 0 but still holds a number, while "1e999" reads 0, holds none and is marked beyond
  // range.
  const Case cases[] = {
      {"1.2.3", 1.2, true, false},
      {"--5", 0, false, false},
      {"-5", -5, true, false},
      {"5-3", 5, true, false},
      {"1,5", 1, true, false},
      {"+5", 0, false, false},
      {"1e5", 100000, true, false},
      {"1E5", 100000, true, false},
      {"1e+5", 100000, true, false},
      {"1e-5", 1e-5, true, false},
      {"-2.5E-3 V", -0.0025, true, false},
      {"1.5e3x", 1500, true, false},
      {"1e", 1, true, false},
      {"1e+", 1, true, false},
      {"1e-x", 1, true, false},
      {"1 e5", 1, true, false},
      {".5e1", 5, true, false},
      {"-.5e1", -5, true, false},
      {"5.e1", 50, true, false},
      {"1e0000000000000000000005", 100000, true, false},
      {"e5", 0, false, false},
      {".e5", 0, false, false},
      {"1e308", 1e308, true, false},
      {"1e-999", 0, true, false},
      {"1e999", 0, false, true},
      {"-1e999", 0, false, true},
      {"2e308", 0, false, true},
      {"1" + std::string(309, '0'), 0, false, true},
      {"-", 0, false, false},
      {".", 0, false, false},
      {"-.", 0, false, false},
      {"", 0, false, false},
      {" \t ", 0, false, false},
      {"5.", 5, true, false},
      {".5", 0.5, true, false},
      {"-0", 0, true, false},
      {"-0.000", 0, true, false},
      {"00012", 12, true, false},
      {"0x1A", 0, true, false},
      {"nan", 0, false, false},
      {"inf", 0, false, false},
      {"\t-7", -7, true, false},
      {" \t 7.25 \t", 7.25, true, false},
      {" 5" + nul + "9", 5, true, false},
      {nul + "5", 0, false, false},
      {"\2655", 0, false, false},  // a byte above 127, then a digit
      {"0.3", 0x1.3333333333334p-2, true, false},
      {" 1.23456789", 0x1.3c0ca4283de1bp+0, true, false},
      {" -57.30000000", -57.3, true, false},
      {" 28.65000000", 0x1.ca66666666667p+4, true, false},
      {"123456789012345678901234567890", 0x1.8ee90ff6c373dp+96, true, false},
      {"0.1234567890123456789012345", 0x1.f9add3746f65fp-4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const double v = LineValue(c.text);
    // The comparison is exact, not DOUBLE_EQ, so each expected value must match the reader's own
    // rounding bit for bit.
    EXPECT_EQ(v, c.value);
    // Texts such as "-0" and "-0.000" must come back as +0, not -0.
    if (c.value == 0) {
      EXPECT_FALSE(std::signbit(v));  // never -0
    }
    EXPECT_EQ(HoldsNumber(c.text), c.holds);
    EXPECT_EQ(NumberBeyondRange(c.text), c.beyond);
  }
}

TEST(LineValue, IntegersRoundHalvesToEven) {
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Anything above
  // a half, such as 2.51, rounds up to 3, and text with no number gives 0.
  const std::pair<const char*, int> cases[] = {{"2.5", 2}, {"3.5", 4},  {"-2.5", -2},
                                               {" 8", 8},  {"2.51", 3}, {"x", 0}};
  for (const auto& [line, value] : cases) {
    EXPECT_EQ(LineValueInt(line), value) << line;
    line_buf = line;
    EXPECT_EQ(LineValueInt(), value) << line;
  }
}

}  // namespace
}  // namespace vna
