// The cursor readout over stored synthetic scans: the column's lines by
// position, text and colour for Port A, Port B and the TDR trace, the
// exclusive-or cursor line and the dots on the charts.
#include "graph/clear_graph.h"
#include "graph/cursor_readout.h"
#include "graph/readout_formats.h"
#include "platform/draw.h"
#include "readout_fixture.h"

namespace vna {
namespace {

using test::kCol;
using test::kPoints;
using test::ReadoutTest;
using test::XOf;

// One line the column must hold: the y it is printed at, its full text with trailing blanks (the
// match is exact), and its colour.
struct Expected {
  int y;
  std::string text;
  int color;
};

// Every line of the column at x 885 in order of y: each expected line is
// printed at its y with its text and colour.
void ExpectColumn(const std::vector<Expected>& lines) {
  // Only prints into the main window at the column's x are gathered. Lines printed elsewhere, such
  // as into the chart windows, cannot satisfy an expectation. Column lines that are not listed are
  // no failure, so a test may check just the lines it cares about.
  std::vector<testhook::PrintRecord> got;
  for (const auto& p : testhook::Prints())
    if (p.window == main_win.name && p.x == kCol) got.push_back(p);
  for (const Expected& e : lines) {
    bool found = false;
    for (const auto& p : got) {
      // A line must match y and text together: the right text at another y counts as missing.
      // Every matching print is checked for colour, so a line printed twice in two colours fails.
      if (p.y != e.y || p.text != e.text) continue;
      found = true;
      EXPECT_EQ(p.color, e.color) << e.text;
    }
    // On a miss the message lists every gathered column line as "y: text", which shows whether the
    // text or only its y differs.
    if (found) continue;
    std::string shown;
    for (const auto& p : got) shown += "\n  " + std::to_string(p.y) + ": \"" + p.text + "\"";
    ADD_FAILURE() << "y " << e.y << ": \"" << e.text << "\" not in" << shown;
  }
}

// rfind with position 0 can only find start at the very beginning, so this is a prefix test over
// every print in every window at any x.
bool PrintedAnywhere(const std::string& start) {
  for (const auto& p : testhook::Prints())
    if (p.text.rfind(start, 0) == 0) return true;
  return false;
}

TEST_F(ReadoutTest, PortAOnAStoredPointShowsThatPoint) {
  CursorReadout(XOf(3), 200);  // point 2: SWR 1.7, |Z| 70, phase -0.3 rad
  const std::string b14(14, ' ');
  // Each value follows from point 2 as stored. The phase is -0.3 rad × 57.296 = -17.189 degrees.
  // Rs = 70 cos 0.3 = 66.874 and Xs = -70 sin 0.3 = -20.686. |rho| = 0.7 / 2.7 = 0.2593, whose
  // square gives 6.7% reflected power. Q = 20.686 / 66.874 = 0.3, and Cs = 1 / (2 pi 3e6 × 20.686)
  // = 2.56 nF. Rp = 70² / Rs = 73.273, Xp = 70² / Xs = -236.870, and Cp = 223.969 pF.
  ExpectColumn({
      {160, "Driver Amplitude = 100% ", Green},
      {185, "Freq = 3          ", RedColor},
      {200, "Freq Step = 1         ", Black},
      {215, "SWR  =   1.700         ", RedColor},
      {230, "Zmag =   70.000" + b14, Green},
      {245, "Phase =  -17.189" + b14, Magenta},
      {260, "% refl power =  6.7" + b14, Black},
      {285, "Equivalent Circuit:", Green},
      {300, "Rs =   66.874" + b14, Black},
      {315, "Xs =  -20.686" + b14, Black},
      {330, "Q =  0.3     ", Black},
      {345, "Cs =   0.00256  uF               ", Black},
      {365, "Rp =   73.273" + b14, Black},
      {380, "Xp = -236.870" + b14, Black},
      {395, "Cp =  223.969  pF               ", Black},
  });
  EXPECT_EQ(cursor_freq, 3);
  EXPECT_EQ(cursor_index, 2);
  EXPECT_DOUBLE_EQ(cursor_swr, 1.7);
  EXPECT_DOUBLE_EQ(cursor_zmag, 70);
  EXPECT_NEAR(cursor_phase, -17.1888, 1e-9);
  EXPECT_NEAR(cursor_rs, 66.873554, 1e-6);
  EXPECT_NEAR(cursor_xs, -20.686414, 1e-6);
  // The return loss is kept as -20 log10(0.7 / 2.7) = 11.725 dB even though, as checked below, no
  // Return Loss line is printed.
  EXPECT_NEAR(cursor_rl, 11.725314, 1e-6);
  EXPECT_EQ(cursor_x, XOf(3));
  EXPECT_EQ(cursor_line_x, XOf(3));
  EXPECT_FALSE(PrintedAnywhere("Return Loss="));
  EXPECT_FALSE(PrintedAnywhere("DDS_Mults"));
}

TEST_F(ReadoutTest, BetweenTwoPointsEveryValueLiesOnTheLineBetweenThem) {
  last_step = 0.005;  // four decimals in both frequency lines
  plot_rt = 1;
  CursorReadout(XOf(3.5), 200);  // halfway between 3 and 4 MHz
  const std::string b14(14, ' ');
  // Halfway values of 1.75 and 75 ohms at -0.25 rad (-14.324 degrees) put point 3 at 1.8 and 80
  // ohms at -0.2 rad. Rs and Xs are 75 cos and 75 sin of that phase, 72.668, not the mean of the
  // two points' own Rs (72.64). The return loss is -20 log10(0.75 / 2.75) = 11.29 dB, and the
  // cable loss is half of it.
  ExpectColumn({
      {185, "Freq = 3.5000          ", RedColor},
      {200, "Freq Step = 0.0050         ", Black},
      {215, "SWR  =   1.750         ", RedColor},
      {230, "Zmag =   75.000" + b14, Green},
      {245, "Phase =  -14.324" + b14, Magenta},
      {275, "Return Loss= 11.29 dB               ", Blue},
      {295, "Short/Open Circuit:", RedColor},
      {310, "  Cable Loss=  5.64 dB               ", Black},
      {335, "Equivalent Circuit:", Green},
      {350, "Rs =   72.668" + b14, Black},
      {365, "Xs =  -18.555" + b14, Black},
  });
  // The index stays on the lower point, 2, while the frequency and values are read between points
  // 2 and 3.
  EXPECT_EQ(cursor_index, 2);
  EXPECT_DOUBLE_EQ(cursor_freq, 3.5);
  EXPECT_DOUBLE_EQ(cursor_swr, 1.75);
}

TEST_F(ReadoutTest, AtAndBeyondTheLastPointTheLastPointIsShown) {
  for (double f : {11.0, 15.0}) {
    // The readout prints nothing when called again at the x it last used, so cursor_x is cleared
    // before each call that must print.
    cursor_x = 0;
    testhook::ClearLogs();
    CursorReadout(XOf(f), 200);
    // Both x values, on the last point's 11 MHz and past it, read point 10's values; nothing is
    // extrapolated.
    EXPECT_EQ(cursor_index, 10) << f;
    EXPECT_DOUBLE_EQ(cursor_zmag, 150) << f;
    EXPECT_DOUBLE_EQ(cursor_swr, 2.5) << f;
  }
  // The frequency stops at the end of the scan limits.
  end_freq = 12;
  cursor_x = 0;
  // With end_freq 12, the cursor at 30 MHz reads 12.
  CursorReadout(XOf(30), 200);
  EXPECT_DOUBLE_EQ(cursor_freq, 12);
  // With fullscan set, the end limit no longer clamps: one pixel right of 30 MHz reads 30.05.
  fullscan = 1;
  cursor_x = 0;
  CursorReadout(XOf(30) + 1, 200);
  EXPECT_DOUBLE_EQ(cursor_freq, 30.05);
}

TEST_F(ReadoutTest, PositionsThatShowNothing) {
  // The same x twice: nothing at all.
  CursorReadout(XOf(3), 200);
  testhook::ClearLogs();
  // Only a change of x counts; a new y alone brings no output.
  CursorReadout(XOf(3), 250);
  EXPECT_TRUE(testhook::Prints().empty());

  struct Case {
    const char* what;
    int x, y, points;
  };
  const Case cases[] = {
      {"above the plot box", XOf(5), 39, kPoints},
      {"below it", XOf(5), 441, kPoints},
      {"left of it", 59, 200, kPoints},
      {"right of the last plotted point", 801, 200, kPoints},
      {"no stored points", XOf(5), 200, 0},
  };
  // The right edge of the plotted points, so x 801 is one pixel past it.
  last_x_px = 800;
  // Each case leaves the first call's state untouched: nothing is printed, and the line, x and
  // frequency stay on point 2 at 3 MHz.
  for (const Case& c : cases) {
    // scanloop is the number of stored points; with 0 there is nothing to read even inside the
    // box.
    scanloop = c.points;
    testhook::ClearLogs();
    CursorReadout(c.x, c.y);
    EXPECT_TRUE(testhook::Prints().empty()) << c.what;
    EXPECT_EQ(cursor_x, XOf(3)) << c.what;
    EXPECT_EQ(cursor_line_x, XOf(3)) << c.what;
    EXPECT_EQ(cursor_freq, 3) << c.what;
  }
  // Left of the first stored point only the line moves.
  scanloop = kPoints;
  testhook::ClearLogs();
  // At 0.5 MHz, left of the first point at 1 MHz, the line is redrawn there, but no values are
  // printed and cursor_freq keeps 3.
  CursorReadout(XOf(0.5), 200);
  EXPECT_TRUE(testhook::Prints().empty());
  EXPECT_EQ(cursor_line_x, XOf(0.5));
  EXPECT_EQ(cursor_freq, 3);
}

TEST_F(ReadoutTest, CursorLineDrawnTwiceLeavesThePlotBoxAsItWas) {
  // A white plot box from (60, 40), 801 by 401 pixels, and a 5-pixel green stripe over x 300 to
  // 304, so the exclusive-or can be read off known colours.
  FillRect(main_win, 60, 40, 801, 401, Rgb(255, 255, 255));
  FillRect(main_win, 300, 40, 5, 401, Rgb(0, 128, 0));  // a trace under the line
  auto column = [](int x) {
    std::vector<int> px;
    for (int y = 30; y <= 450; ++y) px.push_back(ReadPixel(main_win, x, y));
    return px;
  };
  // Columns are sampled from y 30 to 450, so index 9 is y 39, just above the box.
  const auto before_a = column(XOf(3) + 1), before_b = column(301);
  CursorReadout(XOf(3), 200);
  // Blue RGB(19, 19, 247) over the background it was made for, from
  // graph_top to the pixel above graph_bottom at x + 1; the white box shows the pen's bits.
  const int pen = Rgb(19, 19, 247) ^ bg_color;
  EXPECT_EQ(Pixel(main_win, XOf(3) + 1, 40), pen ^ Rgb(255, 255, 255));
  EXPECT_EQ(Pixel(main_win, XOf(3) + 1, 439), pen ^ Rgb(255, 255, 255));
  EXPECT_EQ(Pixel(main_win, XOf(3) + 1, 39), before_a[9]);
  // The line is drawn at x + 1; x itself stays white.
  EXPECT_EQ(Pixel(main_win, XOf(3), 200), Rgb(255, 255, 255));
  // Moving to x 300 draws the old line again, which undoes it exactly, and draws the new one at
  // 301 over the green stripe.
  CursorReadout(300, 200);
  EXPECT_EQ(column(XOf(3) + 1), before_a);
  EXPECT_EQ(Pixel(main_win, 301, 200), pen ^ Rgb(0, 128, 0));
  CursorReadout(XOf(5), 200);
  // Leaving 301 in turn restores the stripe's column pixel for pixel.
  EXPECT_EQ(column(301), before_b);
}

TEST_F(ReadoutTest, LinesOfThePortAColumnByCase) {
  struct Case {
    const char* what;
    double rs, xs;
    std::string q_line, lc_line;
  };
  const std::string b14(14, ' ');
  // Q is |Xs| / Rs: 250 / 1, 123.4 / 10 = 12.34 and 150 / 0.1 = 1500. Ls is Xs / (2 pi × 3) in uH:
  // 13.2629, 6.5466 and 7.9577. The 0.5 uH case has Q 9.42 / 15 = 0.6. The capacitors have |Xs| of
  // 112.87 and 26.53 ohms, giving Q 7.5 and 1.8.
  const Case cases[] = {
      {"Q above 100 without decimals", 1, 250, "Q =  250     ", "Ls =   13.2629 uH" + b14},
      {"Q below 100 with one", 10, 123.4, "Q =  12.3     ", "Ls =    6.5466 uH" + b14},
      {"Q above 1000", 0.1, 150, "Q > 1000    ", "Ls =    7.9577 uH" + b14},
      {"below 0.85 uH in nH", 15, 2 * M_PI * 3 * 0.5, "Q =  0.6     ", "Ls =  500.0000  nH" + b14},
      {"470 pF", 15, -1e6 / (2 * M_PI * 3 * 470), "Q =  7.5     ",
       "Cs =  470.000  pF               "},
      {"1700 pF and more in uF", 15, -1e6 / (2 * M_PI * 3 * 2000), "Q =  1.8     ",
       "Cs =   0.00200  uF               "},
  };
  for (const Case& c : cases) {
    SetPoint(2, c.rs, c.xs);
    // Cleared so that each call at the same x prints again.
    cursor_x = 0;
    testhook::ClearLogs();
    CursorReadout(XOf(3), 200);
    ExpectColumn({{330, c.q_line, Black}, {345, c.lc_line, Black}});
    EXPECT_NEAR(cursor_rs, c.rs, 1e-9) << c.what;
    EXPECT_NEAR(cursor_xs, c.xs, 1e-9) << c.what;
  }
}

TEST_F(ReadoutTest, ParallelLinesOnlyInATallWindow) {
  const std::string b14(14, ' ');
  struct Case {
    const char* what;
    int height;
    double rs, xs;
    std::string rp, xp, lp;
  };
  // Rp = (Rs² + Xs²) / Rs and Xp = (Rs² + Xs²) / Xs. The first case gives 500 / 10 = 50 and 500 /
  // 20 = 25, and the second 2500 / 0.01 = 250000 beside an Xp of 50.000. With both at 100000, each
  // comes to ±200000, past the limits, while Lp = 200000 / (2 pi × 3) = 10610.33 uH prints in full
  // and Cp = 1 / (2 pi 3e6 × 200000) = 0.265 pF.
  const Case cases[] = {
      {"inductive", 700, 10, 20, "Rp =   50.000" + b14, "Xp =   25.000" + b14,
       "Lp =    1.3263  uH" + std::string(15, ' ')},
      {"huge Rp beside a small Xp", 700, 0.01, 50, "Rp > 100,000      ", "Xp =   50.000" + b14,
       "Lp =    2.6526  uH" + std::string(15, ' ')},
      {"huge Rp and huge Xp", 700, 100000, 100000, "Rp > 100,000      ", "Xp > 100K         ",
       "Lp = 10610.3295  uH" + std::string(15, ' ')},
      {"huge Rp and huge negative Xp", 700, 100000, -100000, "Rp > 100,000      ",
       "Xp < -100K      ", "Cp =    0.265  pF               "},
  };
  for (const Case& c : cases) {
    WinHeight = c.height;
    SetPoint(2, c.rs, c.xs);
    cursor_x = 0;
    testhook::ClearLogs();
    CursorReadout(XOf(3), 200);
    ExpectColumn({{365, c.rp, Black}, {380, c.xp, Black}, {395, c.lp, Black}});
  }
  // At height 550 the series lines are printed and the parallel ones are left out.
  WinHeight = 550;
  cursor_x = 0;
  testhook::ClearLogs();
  CursorReadout(XOf(3), 200);
  EXPECT_TRUE(PrintedAnywhere("Xs = "));
  EXPECT_FALSE(PrintedAnywhere("Rp"));
  EXPECT_FALSE(PrintedAnywhere("Xp"));
  EXPECT_FALSE(PrintedAnywhere("Cp"));
}

TEST_F(ReadoutTest, TheColumnStopsAboveTheFilesPanel) {
  files_panel_y = 345;  // room up to y 330: the Q line, not the next
  CursorReadout(XOf(3), 200);
  EXPECT_TRUE(PrintedAnywhere("Q = "));
  EXPECT_FALSE(PrintedAnywhere("Cs = "));
  EXPECT_FALSE(PrintedAnywhere("Rp = "));
}

TEST_F(ReadoutTest, SwrLineByTraceSwitchesAndBandScan) {
  struct Case {
    const char* what;
    int swr, rt, band;
    double swr_value;
    std::string line;  // "" = no line at y 215
  };
  const Case cases[] = {
      {"SWR trace", 1, 0, 0, 1.7, "SWR  =   1.700         "},
      {"return loss trace alone", 0, 1, 0, 1.7, "SWR  =   1.700         "},
      {"band scan", 0, 0, 1, 12.5, "Spectrum Mag =  12.500 dB      "},
      {"1000 and more", 1, 0, 0, 1500, "SWR  =  >1000      "},
      {"a perfect match", 1, 0, 0, 1, "SWR  =   1.000         "},
      {"no trace", 0, 0, 0, 1.7, ""},
  };
  for (const Case& c : cases) {
    plot_swrA = c.swr;
    plot_rt = c.rt;
    bandscan_mode = c.band;
    // Point 2's stored value feeds the SWR line, or the Spectrum Mag line in dB when band scan
    // mode is on.
    scanA_swr[2] = c.swr_value;
    cursor_x = 0;
    testhook::ClearLogs();
    CursorReadout(XOf(3), 200);
    if (c.line.empty()) {
      EXPECT_FALSE(PrintedAnywhere("SWR")) << c.what;
      // The reflected power still follows the SWR at the cursor.
      ExpectColumn({{260, "% refl power =  6.7" + std::string(14, ' '), Black}});
    } else {
      ExpectColumn({{215, c.line, RedColor}});
    }
    EXPECT_DOUBLE_EQ(cursor_swr, c.swr_value) << c.what;
  }
  // A perfect match has no finite return loss: 200 dB stands for it.
  scanA_swr[2] = 1;
  plot_rt = 1;
  cursor_x = 0;
  testhook::ClearLogs();
  CursorReadout(XOf(3), 200);
  ExpectColumn({{275, "Return Loss= 200.00 dB               ", Blue}});
  EXPECT_EQ(cursor_rl, 200);
}

TEST_F(ReadoutTest, DiagnosticMultipliersAndTheFullCurrentDot) {
  DIAGMODE = 1;
  // Entry 3 holds 167 = 32 × 5 + 7, which prints as its quotient 5 and remainder 7 by 32.
  freq_mult_table[3] = 32 * 5 + 7;
  full_current_mode = 1;
  CursorReadout(XOf(3.5), 200);
  ExpectColumn({{145, "DDS_Mults = 5 ,7 ", Black}});
  // A green dot of radius 2, 2 pixels right of the amplitude text, 10 below
  // its line.
  int w = 0, h = 0;
  // The dot's x comes from the amplitude text's width in the font one size up; y 170 is that
  // line's 160 plus 10.
  FontTextExtent("arial", font_size + 1, font_weight, "Driver Amplitude = 100% ", w, h);
  EXPECT_EQ(Pixel(main_win, kCol + w + 2, 170), Green);
  DIAGMODE = 0;
}

class PortBReadout : public ReadoutTest {
 protected:
  void SetUp() override {
    ReadoutTest::SetUp();
    PortB_on = 1;
    // Point k holds S21 of -k dB, S11 return loss of 10 + k dB, a delay of 500 + 1000k ns, a phase
    // of 10k degrees (57.296 to the radian) and SWR 1.5 + 0.1k.
    for (int k = 0; k < test::kPoints; ++k) {
      s21_dB[k] = -k;
      scanB_s11rl[k] = 10 + k;
      delay_B[k] = 500 + 1000 * k;
      scanB_phase[k] = 10 * k / 57.296;
      scanB_swr[k] = 1.5 + 0.1 * k;  // the Port B scan's own column
    }
    // Across the wrap between 3 and 4 MHz.
    scanB_phase[2] = 175 / 57.296;
    scanB_phase[3] = -175 / 57.296;
    scanB_s11phase[2] = 175 / 57.296;
    scanB_s11phase[3] = -175 / 57.296;
  }
};

TEST_F(PortBReadout, LinesAfterAnSwrLineTakeSixDecimals) {
  plot_swrB = 1;  // the SWR the Port B scan reads beside each point
  plot_s11 = 1;
  plot_phaseS11 = 1;
  mux_chan = 2;
  CursorReadout(XOf(3.5), 200);
  // Halfway between points 2 and 3, S21 of -2.5 dB gives a ratio of 10^(-2.5/20) = 0.74989, S11 of
  // 12.5 dB gives 10^(12.5/20) = 4.2170, and the delay is 3000 ns. The S21 phase keeps point 2's
  // 175 across the 350-degree jump, while the S11 phase shows the plain midpoint of 175 and -175,
  // 0.
  ExpectColumn({
      {215, "SWR  =   1.750         ", RedColor},
      {235, "Delay Offset =  0.000000 ns      ", RedColor},
      {250, "S21_mag= -2.500000 dB        ", Green},
      {265, "S21_mag Ratio= 7.4989e -1     ", Green},
      {280, "S21_phase=  175.000deg         ", Green},
      {300, "S11_mag=  12.500 dB         ", Blue},
      {315, "S11_mag Ratio= 4.2170e 0     ", Blue},
      {330, "S11_phase=  0.000deg         ", Magenta},
      {350, "Delay =  3.000 us         ", Orange},
      {380, "Channel = 2 ", RedColor},
  });
  EXPECT_FALSE(PrintedAnywhere("Zmag"));
  EXPECT_FALSE(PrintedAnywhere("Equivalent"));
}

// Two S21 phases 170 degrees or more apart stand on both sides of a wrap, so
// the cursor between them shows the lower point's phase; closer ones are
// interpolated.
TEST_F(PortBReadout, S21PhaseIsInterpolatedOnlyBelowA170DegreeJump) {
  struct Case {
    double p1, p2;
    const char* text;
  };
  // Halfway between 100 and -69.5 is 15.25. The other cases are 170 or more apart and show point
  // 5's phase, whether the phase rises or falls.
  const Case cases[] = {
      {100, -69.5, "S21_phase=  15.250deg         "},   // 169.5 apart: halfway
      {100, -70.5, "S21_phase=  100.000deg         "},  // 170.5 apart
      {95, -84.5, "S21_phase=  95.000deg         "},    // 179.5 apart
      {-90, 85, "S21_phase= -90.000deg         "},      // 175 apart, rising
  };
  for (const Case& c : cases) {
    scanB_phase[5] = c.p1 / 57.296;
    scanB_phase[6] = c.p2 / 57.296;
    cursor_x = 0;
    testhook::ClearLogs();
    CursorReadout(XOf(6.5), 200);  // halfway between points 5 and 6
    EXPECT_EQ(Line("S21_phase=").text, c.text) << c.p1 << " to " << c.p2;
  }
}

TEST_F(PortBReadout, WithoutTheS21TraceOnlyItsPhaseIsShown) {
  plot_swrA = 0;
  plots21 = 0;
  plot_phaseS21 = 1;
  struct Case {
    double offset;
    std::string line;
  };
  // The offset in seconds is shown in ns, us or sec by its size, with its sign kept.
  const Case cases[] = {
      {0, "Delay Offset =  0.000 ns      "},
      {2.5e-9, "Delay Offset =  2.500 ns      "},
      {-4e-6, "Delay Offset = -4.000 us      "},
      {0.25, "Delay Offset =  0.250 sec      "},
  };
  for (const Case& c : cases) {
    delay_offset = c.offset;
    cursor_x = 0;
    testhook::ClearLogs();
    CursorReadout(XOf(3), 200);  // on point 2: phase 175, delay 2500 ns
    ExpectColumn({
        {235, c.line, Black},
        {265, "S21_phase=  175.000deg         ", Magenta},
        {285, "Delay =  2.500 us         ", Orange},
    });
    EXPECT_FALSE(PrintedAnywhere("S21_mag"));
  }
  // 2.5e6 ns, in the units of the fixture's 500 + 1000k, shows as 2.500 ms.
  delay_B[2] = 2.5e6;
  cursor_x = 0;
  testhook::ClearLogs();
  CursorReadout(XOf(3), 200);
  ExpectColumn({{285, "Delay =  2.500 ms         ", Orange}});
}

class TdrReadout : public ReadoutTest {
 protected:
  void SetUp() override {
    ReadoutTest::SetUp();
    tdr_mode = 1;
    DXscale = 100;
    tdr_zo = 50;
    Numpts = 256;
    FeetPerNdx = 2;
    VF = 0.66;
    tdr_high_res = 0;
    for (int k = 0; k < kTdrTraceEntries; ++k) tdr_trace_table[k][0] = tdr_trace_table[k][1] = 0;
    // Samples 1..127 every 6 pixels from x 66 to 822, 50.5 ohms rising by
    // 0.5, as the trace drawing leaves them.
    for (int k = 1; k <= 127; ++k) {
      tdr_trace_table[k][0] = 60 + 6 * k;
      tdr_trace_table[k][1] = 50 + 0.5 * k;
    }
    tdr_trace_entries = 127;
    tdr_trace_right_x = 822;
  }
};

TEST_F(TdrReadout, DistanceLineImpedanceAndReflection) {
  struct Case {
    const char* what;
    int x, metric, high_res;
    std::vector<Expected> lines;
    double distance, zline;
  };
  // With high resolution off, the line at 325 is 56 blanks in place of the "High Resolution"
  // printed when it is on.
  const std::string b56(56, ' ');
  // x 460 lies 4/6 of the way from sample 66 (x 456) to sample 67 (x 462), giving 83 + 0.5 × 4/6 =
  // 83.33 ohms and a reflection of 33.33 / 133.33 = 0.250. With these settings the distance is (x
  // - 60) / 8 ft: 400 / 8 = 50, and 762 / 8 = 95.25 ft, shown as 29.03 m. Left of sample 1, that
  // sample's 50.5 ohms holds.
  const Case cases[] = {
      {"feet, between samples 66 and 67",
       460,
       0,
       0,
       {{175, "DISTANCE = 50.00 ft  ", RedColor},
        {200, "Z_Line =  83.33", Green},
        {225, "Refl coef =  0.250", Black},
        {250, "Zref =   50.000            ", Black},
        {275, "VF =  0.660", Black},
        {300, "Resolution =  1.00 ft     ", Black},
        {325, b56, Black}},
       50,
       83.0 + 0.5 * 4 / 6},
      {"metres, on the last sample",
       822,
       1,
       1,
       {{175, "DISTANCE = 29.03 m   ", RedColor},
        {200, "Z_Line =  113.50", Green},
        {225, "Refl coef =  0.388", Black},
        {300, "Resolution =  0.30 m    ", Black},
        {325, "High Resolution", Black}},
       95.25,
       113.5},
      // The stored scan's first point is at 1 MHz, right of this x on the
      // frequency axis: the trace is read all the same.
      {"feet, between samples 1 and 2",
       70,
       0,
       0,
       {{175, "DISTANCE = 1.25 ft  ", RedColor},
        {200, "Z_Line =  50.83", Green},
        {225, "Refl coef =  0.008", Black}},
       1.25,
       50.5 + 0.5 * 4 / 6},
      {"feet, left of the first sample",
       62,
       0,
       0,
       {{175, "DISTANCE = 0.25 ft  ", RedColor},
        {200, "Z_Line =  50.50", Green},
        {225, "Refl coef =  0.005", Black}},
       0.25,
       50.5},
  };
  for (const Case& c : cases) {
    metric = c.metric;
    tdr_high_res = c.high_res;
    cursor_x = 0;
    testhook::ClearLogs();
    CursorReadout(c.x, 200);
    ExpectColumn(c.lines);
    // cursor_distance stays in feet even when the line shows metres.
    EXPECT_DOUBLE_EQ(cursor_distance, c.distance) << c.what;
    EXPECT_NEAR(cursor_zline, c.zline, 1e-9) << c.what;
    EXPECT_FALSE(PrintedAnywhere("Freq")) << c.what;
    EXPECT_FALSE(PrintedAnywhere("Driver")) << c.what;
  }
  Z0imag = -2.5;
  cursor_x = 0;
  testhook::ClearLogs();
  CursorReadout(460, 200);
  // A negative Z0imag is printed as "- j" followed by its size.
  ExpectColumn({{250, "Zref =   50.000 - j 2.500     ", Black}});
}

// The readout ends at the trace's last sample in the box, and with the
// trace: a cleared graph shows none to read. The frequency scan's cursor
// point is no business of the TDR readout.
TEST_F(TdrReadout, ReadsOnlyTheTraceOnTheGraph) {
  // Values the TDR readout must leave alone.
  cursor_freq = 7.5;
  cursor_index = 6;
  CursorReadout(822, 200);
  EXPECT_EQ(cursor_line_x, 822);
  testhook::ClearLogs();
  // One pixel past tdr_trace_right_x, the line stays at 822 and nothing is printed.
  CursorReadout(823, 200);
  EXPECT_EQ(cursor_line_x, 822);
  EXPECT_FALSE(PrintedAnywhere("DISTANCE"));
  EXPECT_EQ(cursor_freq, 7.5);
  EXPECT_EQ(cursor_index, 6);
  // After the clear the readout finds no trace: no line is drawn (cursor_line_x 0) and nothing is
  // printed.
  ClearGraph();
  CursorReadout(400, 200);
  EXPECT_EQ(cursor_line_x, 0);
  EXPECT_FALSE(PrintedAnywhere("DISTANCE"));
}

class ChartDots : public ReadoutTest {
 protected:
  void SetUp() override {
    ReadoutTest::SetUp();
    for (Window* w : {&smith_win, &smith2_win, &polar_win}) {
      // Three 600-pixel chart windows filled white, so an exclusive-or dot reads as a known
      // colour.
      OpenWindow(*w, 0, 0, 600, 600, kWinCaption, "", [] { return 0; });
      FillWindow(*w, Rgb(255, 255, 255));
    }
    smith_active = smith2_active = polar_active = 1;
    smith_readout_y = 500;  // as the chart sets it when drawn
    SetPoint(2, 10, -20);   // s11 against 50 ohms: -0.5 - j0.5
    // On each chart, point 3 lies 100 pixels right of and below point 2.
    smith_px[2] = 200, smith_py[2] = 210, smith_px[3] = 300, smith_py[3] = 310;
    smith2_px[2] = 220, smith2_py[2] = 230, smith2_px[3] = 320, smith2_py[3] = 330;
    polar_px[2] = 240, polar_py[2] = 250, polar_px[3] = 340, polar_py[3] = 350;
  }
};

TEST_F(ChartDots, DotsMoveWithTheCursorAndTheSmithChartShowsS11) {
  // Yellow exclusive-or over a white chart shows blue; the black outline
  // leaves what lay there.
  const int dot = Rgb(255, 255, 0) ^ Rgb(255, 255, 255);
  const int white = Rgb(255, 255, 255);
  CursorReadout(XOf(3), 200);
  EXPECT_EQ(Pixel(smith_win, 200, 210), dot);
  EXPECT_EQ(Pixel(smith_win, 204, 210), dot);
  EXPECT_EQ(Pixel(smith_win, 208, 210), white);
  EXPECT_EQ(Pixel(smith2_win, 220, 230), dot);
  EXPECT_EQ(Pixel(polar_win, 240, 250), dot);
  EXPECT_EQ(smith_dot_x, 200);
  EXPECT_EQ(polar_dot_y, 250);
  // At x 10 from the chart's own place for them, one under the other.
  EXPECT_EQ(Line("Blue dot at", smith_win).text, "Blue dot at 3.000 MHz");
  EXPECT_EQ(Line("Blue dot at", smith_win).x, 10);
  EXPECT_EQ(Line("Blue dot at", smith_win).y, 500);
  // The angle keeps its quadrant: -135 degrees, not -45.
  const auto s11 = Line("s11= ", smith_win);
  EXPECT_EQ(s11.text, "s11= -0.5000 - j0.5000 = 0.7071@-135.010 deg   ");
  EXPECT_EQ(s11.x, 10);
  // The s11 line lies one ink line height (font one size up) below the first line.
  EXPECT_EQ(s11.y, 500 + FontInkLineHeight("arial", font_size + 1, font_weight));
  EXPECT_EQ(Line("Blue dot at", smith2_win).x, 175);
  EXPECT_FALSE(PrintedAnywhere("Length"));

  // Moving to point 3 draws the old dots again, which turns them back to white, and draws new ones
  // 100 pixels down and right.
  CursorReadout(XOf(4), 200);
  for (auto [w, x, y] : {std::tuple{&smith_win, 200, 210}, std::tuple{&smith2_win, 220, 230},
                         std::tuple{&polar_win, 240, 250}}) {
    EXPECT_EQ(Pixel(*w, x, y), white) << w->name;
    EXPECT_EQ(Pixel(*w, x + 4, y), white) << w->name;
    EXPECT_EQ(Pixel(*w, x + 100, y + 100), dot) << w->name;
  }
  EXPECT_EQ(smith_dot_x, 300);
}

TEST_F(ChartDots, NoDotsWhenTheColumnRunsOut) {
  files_panel_y = 345;
  // With the column cut at the Q line the dots are never drawn, and smith_dot_x stays 0.
  CursorReadout(XOf(3), 200);
  EXPECT_EQ(Pixel(smith_win, 200, 210), Rgb(255, 255, 255));
  EXPECT_EQ(smith_dot_x, 0);
}

TEST(ReadoutFormats, EngineeringTextOfRatios) {
  struct Case {
    double x;
    const char* text;
  };
  // A value above 1000 is divided by 10 once (1001, 2500, and DbToRatio(60) just above 1000),
  // while 1000 itself stays at e 0. Below 1 the value is scaled up to a mantissa of 1 or more.
  // DbToRatio(-20), just under 0.1, lands on 9.99999 at e -2 and prints as 10.0000. 1e-20 prints
  // as zero.
  const Case cases[] = {
      {0, "0.0000e 0"},
      {-0.5, "-5.0000e -1"},
      {1001, "100.1000e 1"},
      {5, "5.0000e 0"},
      {1000, "1000.0000e 0"},
      {2500, "250.0000e 1"},
      {0.05, "5.0000e -2"},
      {DbToRatio(0), "1.0000e 0"},
      {DbToRatio(-20), "10.0000e -2"},
      {DbToRatio(60), "100.0000e 1"},
      {1e-20, "0.0000e 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatEng(c.x), c.text) << c.x;
  // The constant lies just above ln(10) / 20.
  EXPECT_LT(DbToRatio(-20), 0.1);
  EXPECT_GT(DbToRatio(60), 1000);
  EXPECT_NEAR(DbToRatio(-20) / 0.1, 1, 1e-8);
  // DbToRatio(x) equals exp(0.115129255 x) exactly, compared with EXPECT_EQ rather than within a
  // tolerance.
  EXPECT_EQ(DbToRatio(6), std::exp(6 * 0.115129255));
}

}  // namespace
}  // namespace vna
