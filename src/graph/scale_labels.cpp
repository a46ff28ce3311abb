// The scale labels and titles of the traces, steps of DrawGraph: each trace's
// numbers along the left edge, the right edge or inside the box in the
// trace's colour, and its title above the box.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/settings.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "platform/draw.h"
#include "scan/state.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {

namespace {

// A scale whose whole value is odd gets labels with one decimal.
bool OddScale(double scale) {
  return Rnd(scale) % 2 != 0;
}

// y of a division line (k divisions below the top) plus an offset, rounded.
int DivY(double k, int offset = 0) {
  return Rnd(graph_top + k * grid_units_per_div + offset);
}

// The text of a scale label as PrintItems prints the value.
std::string LabelText(const TextItem& value) {
  return ItemsText({value});
}

// The most decimals a label gets; a scale whose labels need more is
// labelled with an exponent.
constexpr int kMostLabelDecimals = 9;

// The decimals of the labels of a full scale: those given, the scale's own,
// for a scale of 1 or more; below 1, from those up, the fewest at which
// every label prints its value to within 0.5 % of the scale (0.5 ohms reads
// 0.50 and 0.25, not 0 and 0). -1 where nine do not: the labels then carry
// an exponent.
int LabelDecimals(double scale, std::initializer_list<double> labels, int decimals) {
  if (!(scale > 0 && scale < 1)) return decimals;
  for (int d = decimals; d <= kMostLabelDecimals; ++d) {
    const double unit = std::pow(10.0, d);
    bool shown = true;
    for (double v : labels)
      shown = shown && std::fabs(std::round(v * unit) / unit - v) <= 0.005 * scale;
    if (shown) return d;
  }
  return -1;
}

// A label: the value, printed with the decimals in force, or (decimals -1)
// its text with an exponent, a minus sign in place of the blank as a value
// prints.
TextItem Label(double v, int decimals) {
  if (decimals >= 0) return v;
  const std::string t = ExponentText(std::fabs(v), 1);
  return v < 0 ? "-" + t.substr(1) : t;
}

// The rightmost column that a label of the |S11| dB scale (at the box's left
// edge + 3, one label on every division) takes, its blank after the digits
// included: it is printed on a background, after the SWR labels. 0 without
// that scale.
int S11LabelsRight() {
  if (PortB_on == 0 || plot_s11 == 0) return 0;
  int right = 0;
  for (int k = 0; k <= 20; ++k) {
    int width = 0, height = 0;
    FontTextExtent("Arial", font_size + 1, font_weight, LabelText(-3 * k), width, height);
    right = std::max(right, graph_left + 3 + width - 1);
  }
  return right;
}

// The texts of the linear SWR scale's labels, 1 up by the SWR per division,
// with the decimals that scale prints them with.
std::vector<std::string> SwrLabelTexts() {
  const double p = swr_per_div;
  const int kept = number_decimals;
  SetDigits(p < 0.1 ? 3 : p < 0.26 ? 2 : 1);
  std::vector<std::string> texts;
  for (int k = 0; k <= 10; ++k) texts.push_back(LabelText(1 + k * p));
  SetDigits(kept);
  return texts;
}

// The phase title of Port B mode: "S21phase" or "S11phase" (the later
// wins), else blanks.
std::string PortBPhaseTitle() {
  std::string title = "        ";
  if (plot_phaseS21 != 0) title = "S21phase";
  if (plot_phaseS11 != 0) title = "S11phase";
  return title;
}

}  // namespace

int SwrLabelsInTheBoxX() {
  // At the box's left edge + 3; with the |S11| labels there, a blank column
  // right of theirs.
  int x = graph_left + 3;
  const int s11_right = S11LabelsRight();
  if (s11_right == 0) return x;
  int left = 1 << 20;
  for (const std::string& t : SwrLabelTexts())
    left = std::min(left, TextInk("Arial", font_size + 1, font_weight, t).left);
  return std::max(x, s11_right + 2 - left);
}

// The last column the SWR labels ink when they stand inside the box (Port B
// mode, linear scale), else 0.
int SwrLabelsInTheBoxRight() {
  if (PortB_on == 0 || swr_log != 0 || !SwrTraceShown() || bandscan_mode != 0) return 0;
  const int labels_x = SwrLabelsInTheBoxX();
  int right = 0;
  for (const std::string& t : SwrLabelTexts())
    right = std::max(right, labels_x + TextInk("Arial", font_size + 1, font_weight, t).right);
  return right;
}

int SwrRulerLabelX() {
  // At the box's left edge + 3; in Port B mode the SWR labels stand there
  // on the division lines, and the ruler's value a blank column right of
  // theirs.
  const int x = graph_left + 3;
  const int right = SwrLabelsInTheBoxRight();
  if (right == 0) return x;
  const int left = TextInk("ariel", font_size - 1, font_weight, "1.00").left;
  return std::max(x, right + 2 - left);
}

int SwrRulerStart(int y) {
  // The dashes run from the box's left edge, 14 pixels apart; where the SWR
  // labels inside the box are on the ruler's rows, from the first dash
  // right of their letters.
  const int right = SwrLabelsInTheBoxRight();
  if (right == 0) return graph_left;
  const std::vector<std::string> texts = SwrLabelTexts();
  bool meets = false;
  for (int k = 0; k <= 10; ++k) {
    const int row = Rnd(graph_zero_y - k * grid_units_per_div - swr_yoffset);
    if (row < graph_top - 2) continue;
    const InkExtent ink = TextInk("Arial", font_size + 1, font_weight, texts[k]);
    if (row - 8 + ink.top <= y + 2 && row - 8 + ink.bottom >= y - 2) meets = true;
  }
  if (!meets) return graph_left;
  int x = graph_left;
  while (x < right + 2) x += 14;
  return x;
}

int PortBPhaseTitleRight() {
  const InkExtent ink = TextInk("Arial", font_size + 1, font_weight, PortBPhaseTitle());
  return ink.right < 0 ? 0 : graph_right + 10 + ink.right;
}

int FrequencyStartLabelX(const std::string& text, int y) {
  // At the box's left edge + 5, unless the |S11| labels of the divisions
  // next to the middle line reach its letters: then a blank column right of
  // them.
  const int x = graph_left + 5;
  const int s11_right = S11LabelsRight();
  if (s11_right == 0) return x;
  const InkExtent me = TextInk("Arial", font_size + 1, font_weight, text);
  bool meets = false;
  for (int k = 0; k <= 20; ++k) {
    const InkExtent ink = TextInk("Arial", font_size + 1, font_weight, LabelText(-3 * k));
    const int top = DivY(k, -10) + ink.top, bottom = DivY(k, -10) + ink.bottom;
    if (bottom >= y + me.top - 1 && top <= y + me.bottom + 1) meets = true;
  }
  return meets ? std::max(x, s11_right + 2 - me.left) : x;
}

namespace {

// x for a column of labels printed at x, moved right only as far as keeps
// every letter of them inside the window: the offsets of the margin left
// of the box can lie left of it (three-decimal labels, a bold font).
int InWindow(int x, const std::vector<std::string>& texts) {
  int left = 1 << 20;
  for (const std::string& t : texts)
    left = std::min(left, TextInk(main_win.draw.font_face, main_win.draw.font_points,
                                  main_win.draw.font_weight, t)
                              .left);
  return std::max(x, -left);
}

void BandScanScale() {
  Window& w = main_win;
  for (int k = 0; k <= 10; ++k) {
    const int y = Rnd(graph_zero_y - k * grid_units_per_div);
    MoveTo(w, graph_left - 30, y - 8);
    if (y >= graph_top - 2) PrintItems(w, {5 * k});
  }
  SetTextColor(w, RedColor);
  GraphPrint(10, line1_y, {"Spectrum (dB)"});
  SetTextColor(w, Black);
}

void SwrScale() {
  Window& w = main_win;
  SetTextColor(w, RedColor);
  SetPen(w, Black, kPenSolid, 2);
  const double div = grid_units_per_div;
  if (swr_log == 0) {
    const double p = swr_per_div;
    int offset = 40;
    if (p < 0.1) {
      offset = 55;
      SetDigits(3);
    } else if (p < 0.26) {
      offset = 45;
      SetDigits(2);
    } else {
      SetDigits(1);
    }
    const int label_x =
        PortB_on != 0 ? SwrLabelsInTheBoxX() : InWindow(graph_left - offset, SwrLabelTexts());
    for (int k = 0; k <= 10; ++k) {
      const int y = Rnd(graph_zero_y - k * div - swr_yoffset);
      MoveTo(w, label_x, y - 8);
      // The two pixels' slack is for rounding only: a division line wholly
      // above the box (the eleventh under the offset, which in a box of two
      // pixels a division lands on that slack) has no label.
      const bool in_box = k * div + swr_yoffset <= 10 * div + 0.5;
      if (y >= graph_top - 2 && in_box) {
        PrintItems(w, {1 + k * p});
        DrawLine(w, graph_left - 10, y, graph_left, y);
      }
    }
  } else {
    SetDigits(2);
    const double c = std::log10(swr_scale) * 0.230258;
    std::vector<std::string> texts;
    for (int k = 0; k <= 10; ++k) texts.push_back(LabelText(std::exp(c * k)));
    const int x = InWindow(graph_left - 52, texts);
    for (int k = 0; k <= 10; ++k) {
      const int y = Rnd(graph_zero_y - k * div);
      GraphPrint(x, y - 8, {std::exp(c * k)});
      DrawLine(w, graph_left - 10, y, graph_left, y);
    }
    SetDigits(1);
  }
}

// Four labels of a scale centred on the middle line: full, half, minus half
// and minus full scale, at the top, a quarter, three quarters and the bottom.
std::vector<double> CentredValues(double scale) {
  return {scale, scale * 0.5, -0.5 * scale, -scale};
}
void CentredScale(int x, double scale, int top_offset, int decimals) {
  if (decimals >= 0) SetDigits(decimals);
  const std::vector<double> v = CentredValues(scale);
  GraphPrint(x, graph_top + top_offset, {Label(v[0], decimals)});
  GraphPrint(x, DivY(5, -8), {Label(v[1], decimals)});
  GraphPrint(x, DivY(15, -8), {Label(v[2], decimals)});
  GraphPrint(x, DivY(20, -8), {Label(v[3], decimals)});
}
// The decimals of such a scale: one for an odd scale, else none, and below
// 1 what its labels need.
int CentredDecimals(double scale) {
  return LabelDecimals(scale, {scale, scale * 0.5}, OddScale(scale) ? 1 : 0);
}

void PortAScales() {
  Window& w = main_win;
  // Impedance: the labels end 8 pixels left of the box's right edge, an odd
  // scale's 10 further left; labels given more decimals (a scale below 1)
  // end 8 left of it whatever they hold.
  int tw = 0, th = 0;
  TextExtent(w, NumStr(zmag_scale), tw, th);
  int width = tw + 8;
  const int own = OddScale(zmag_scale) ? 1 : 0;
  if (own == 1) width += 10;
  const int decimals = CentredDecimals(zmag_scale);
  if (decimals != own) {
    if (decimals >= 0) SetDigits(decimals);
    width = 0;
    for (double v : CentredValues(zmag_scale)) {
      TextExtent(w, LabelText(Label(v, decimals)), tw, th);
      width = std::max(width, tw + 8);
    }
  }
  SetTextColor(w, Black);
  if (plot_zmagA != 0 || plot_rsA != 0 || plot_rpA != 0) {
    CentredScale(graph_right - width, zmag_scale, 0, decimals);
  }
  SetFont(w, "Arial", font_size + 1, font_weight);
  // Return loss: the lower part of the box, 0.3 to 1.0 of the scale.
  if (plot_rt > 0) {
    SetTextColor(w, Blue);
    SetDigits(rtloss_scale > 1.001 ? 0 : 1);
    for (int k = 13; k <= 20; ++k) GraphPrint(17, DivY(k, -10), {rtloss_scale * (k - 10) * 0.1});
  }
  if (plot_Q != 0) {
    SetTextColor(w, RedColor);
    const int decimals = LabelDecimals(Q_scale, {Q_scale, Q_scale * 0.5}, 0);
    if (decimals >= 0) SetDigits(decimals);
    GraphPrint(15, graph_top - 8, {Label(Q_scale, decimals)});
    GraphPrint(15, DivY(5, -8), {Label(Q_scale * 0.5, decimals)});
  }
  std::string title = "        ";
  if (plot_ZphaseA != 0) {
    title = "Zphase       ";
    SetTextColor(w, Black);
    CentredScale(graph_right + 10, phase_scale, -8, CentredDecimals(phase_scale));
  }
  SetTextColor(w, Magenta);
  SetFont(w, "Arial", font_size + 1, 600);
  GraphPrint(graph_right + 10, line1_y - 2, {title});
  SetFont(w, "Arial", font_size + 1, font_weight);
}

// dB per division labels from division Zero_Ref (0 dB) down, one per
// division line.
void DbPerDivisionScale(int x, double per_div) {
  // One decimal above -100, none below; a step below 1 dB as many as it needs.
  const int fine = LabelDecimals(per_div, {per_div}, 1);
  const auto decimals = [fine](double value) {
    const int d = value > -100 ? fine : 0;
    if (d >= 0) SetDigits(d);
    return d;
  };
  std::vector<std::string> texts;
  for (int k = 0; k <= 20; ++k) {
    const double value = per_div * (Zero_Ref - k);
    texts.push_back(LabelText(Label(value, decimals(value))));
  }
  x = InWindow(x, texts);
  for (int k = 0; k <= 20; ++k) {
    const int y = DivY(k);
    const double value = per_div * (Zero_Ref - k);
    GraphPrint(x, y - 9, {Label(value, decimals(value))});
  }
}

void DelayScale() {
  Window& w = main_win;
  double d = delay_scale;
  SetDigits(0);
  std::string unit = "ns";
  if (d > 999999) {
    d = d / 1000000;
    unit = "ms";
  } else if (d > 999) {
    d = d * 0.001;
    unit = "us";
  }
  // Below 1 ns both with the decimals they need.
  const int full_decimals = LabelDecimals(d, {d, d * 0.5}, 0);
  const auto text = [](double v, int decimals) {
    if (decimals < 0) return ExponentText(v, 1);
    SetDigits(decimals);
    return NumStr(v);
  };
  const std::string full = text(d, full_decimals) + unit;
  const int f = d < 9.99 ? 1 : 0;
  const std::string half = text(d * 0.5, d < 1 ? full_decimals : f) + (unit == "ns" ? "ns " : unit);
  int tw = 0, th = 0;
  TextExtent(w, full, tw, th);
  const int width = tw + 8;
  GraphPrint(graph_right - width, graph_top + 2, {full});
  GraphPrint(graph_right - width - 10 * f, DivY(5, -8), {half});
  GraphPrint(graph_right - width - 5, graph_bottom - 12, {"-" + full});
  GraphPrint(graph_right - width - 10 * f - 5, Rnd(graph_bottom - 5 * grid_units_per_div - 8),
             {"-" + half});
}

void PortBScales() {
  Window& w = main_win;
  if (plots21 != 0) {
    SetTextColor(w, Green);
    GraphPrint(graph_left - 40, line1_y - 5, {"|S21|"});
  }
  SetTextColor(w, Black);
  if (plots21 != 0) DbPerDivisionScale(graph_left - 45, s21gain_scale);
  if (plot_delay != 0) DelayScale();
  const std::string title = PortBPhaseTitle();
  if (plot_ZphaseB != 0 || plot_phaseS21 != 0 || plot_phaseS11 != 0) {
    SetTextColor(w, Black);
    CentredScale(graph_right + 10, s21phase_scale, -8, CentredDecimals(s21phase_scale));
  }
  SetTextColor(w, Magenta);
  GraphPrint(graph_right + 10, line1_y - 4, {title});
}

void PortBDbScales() {
  Window& w = main_win;
  if (PortB_on == 0) return;
  if (plot_s11 != 0) {
    SetTextColor(w, Blue);
    SetDigits(0);
    for (int k = 0; k <= 20; ++k) GraphPrint(graph_left + 3, DivY(k, -10), {-3 * k});
    SetDigits(3);
  }
  if (plot_insloss != 0) {
    SetTextColor(w, Black);
    DbPerDivisionScale(graph_right - 45, insloss_scale);
  }
}

// Rows of a line of the graph's label font.
// What the digits of a label of the margin ink, from the top of its line.
InkExtent LabelInk() {
  return TextInk("Arial", font_size + 1, font_weight, "0123456789.");
}

// The lowest row inked by a label of the left margin above the middle line
// (the SWR or band-scan scale, the Q scale and title), or graph_top.
int LowestLabelAbove() {
  const int bottom = LabelInk().bottom;
  int lowest = graph_top;
  if (bandscan_mode != 0 || (SwrTraceShown() && swr_log != 0)) {
    lowest = std::max(lowest, Rnd(graph_zero_y) - 8 + bottom);
  } else if (SwrTraceShown()) {
    const int y = Rnd(graph_zero_y - swr_yoffset);
    if (y >= graph_top - 2) lowest = std::max(lowest, y - 8 + bottom);
  }
  if (plot_Q != 0) {
    const int q_bottom = TextInk("Arial", font_size + 1, 700, "Q").bottom;
    lowest = std::max({lowest, DivY(5, -8) + bottom, graph_top + 50 + q_bottom});
  }
  return lowest;
}

struct ReturnLossTitle {
  int top, step;  // y of the first letter, and from one letter to the next
};

// LOSS (dB) stands in the left margin between the middle line and the
// return-loss labels of the lower half, whose column it shares: 10 pixels
// under the middle line with 15 from letter to letter where the labels
// leave room for it, else moved up just far enough to end a blank row above
// the first label, and where the labels above leave too little room for
// that, the letters closer together, never closer than a blank row between
// one letter and the next.
ReturnLossTitle PlaceReturnLossTitle() {
  const InkExtent letters = TextInk("Arial", font_size + 1, 600, "LOS");
  const InkExtent s_ink = TextInk("Arial", font_size + 1, 600, "S");
  const InkExtent db = TextInk("Arial", font_size + 1, 600, "(dB)");
  const int l_top = letters.top, l_bottom = letters.bottom, db_bottom = db.bottom;
  const int digit_top = LabelInk().top;
  // The last row the title may ink, and the first.
  const int last = DivY(13, -10) + digit_top - 2;
  const int first = LowestLabelAbove() + 2;
  ReturnLossTitle t{graph_zero_y + 10, 15};
  const auto ends = [&] { return t.top + 4 * t.step + db_bottom; };
  if (ends() <= last) return t;
  t.top = std::max(last - 4 * t.step - db_bottom, first - l_top);
  if (ends() <= last) return t;
  const int closest = std::max(l_bottom - l_top + 2, s_ink.bottom - db.top + 2);
  t.step = std::max((last - db_bottom - t.top) / 4, closest);
  return t;
}

// The box of the pixels a text printed at (x, y) inks, in the window's
// font or the one named.
struct InkBox {
  int left, top, right, bottom;
};
InkBox InkOf(const std::string& face, int points, int weight, const std::string& text, int x,
             int y) {
  const InkExtent ink = TextInk(face, points, weight, text);
  return {x + ink.left, y + ink.top, x + ink.right, y + ink.bottom};
}
InkBox InkOf(const std::string& text, int x, int y) {
  const DrawState& d = main_win.draw;
  return InkOf(d.font_face, d.font_points, d.font_weight, text, x, y);
}

// y for a text at (x, y) in the window's font set under another text's
// letters: where their columns meet, moved down the least that leaves a
// blank row between them.
int ClearBelow(const InkBox& above, const std::string& text, int x, int y) {
  const InkBox me = InkOf(text, x, y);
  if (me.right < above.left - 1 || me.left > above.right + 1) return y;
  return y + std::max(0, above.bottom + 2 - me.top);
}
// x for a text at (x, y) in the window's font set right of another text's
// letters: where their rows meet, moved right the least that leaves a
// blank column between them.
int ClearRightOf(const InkBox& left, const std::string& text, int x, int y) {
  const InkBox me = InkOf(text, x, y);
  if (me.bottom < left.top - 1 || me.top > left.bottom + 1) return x;
  return x + std::max(0, left.right + 2 - me.left);
}

}  // namespace

void DrawTraceScales() {
  Window& w = main_win;
  if (bandscan_mode != 0) {
    BandScanScale();
  } else if (SwrTraceShown()) {
    SwrScale();
  }
  if (PortB_on == 0) PortAScales();
  if (PortB_on != 0 && plot_s11 != 0) {
    SetTextColor(w, Blue);
    GraphPrint(graph_left + 5, line1_y - 5, {"|S11|"});
  }
  if (PortB_on != 0) PortBScales();
  PortBDbScales();
}

void DrawTraceTitles() {
  Window& w = main_win;
  if (bandscan_mode == 0 && SwrTraceShown()) {
    int x = PortB_on != 0 ? graph_left + 10 : graph_left - 20;
    std::string text = "SWR";
    if (swr_log != 0) {
      text = "LogSWR";
      if (PortB_on == 0) x = InWindow(x - 27, {text});
    }
    // Port B: beside the |S11| title, which stands 5 pixels higher there.
    if (PortB_on != 0 && plot_s11 != 0) {
      x = ClearRightOf(
          InkOf("Arial", font_size + 1, font_weight, "|S11|", graph_left + 5, line1_y - 5), text, x,
          line1_y);
    }
    GraphPrint(x, line1_y, {text});
  }
  if (PortB_on == 0) {
    if (plot_Q != 0) GraphPrint(graph_left - 35, graph_top + 50, {"Q"});
    SetTextColor(w, Blue);
    SetFont(w, "Arial", font_size + 1, 600);
    if (plot_rt != 0) {
      // One letter every 15 pixels down from the middle line; a narrow
      // margin left of the box must not cut the unit at the window's edge.
      // Drawn without a background: set closer than a line is high, the
      // letters' cells overlap, their letters do not.
      const int x = graph_left - 35;
      const ReturnLossTitle t = PlaceReturnLossTitle();
      const bool opaque = w.draw.text_opaque;
      SetTextBackground(w, false, w.draw.text_bg);
      GraphPrint(x, t.top, {"L"});
      GraphPrint(x, t.top + t.step, {"O"});
      GraphPrint(x, t.top + 2 * t.step, {"S"});
      GraphPrint(x, t.top + 3 * t.step, {"S"});
      GraphPrint(std::max(graph_left - 45, 1), t.top + 4 * t.step, {"(dB)"});
      SetTextBackground(w, opaque, w.draw.text_bg);
    }
    // Two title lines stand closer than a line of their font is high: drawn
    // without a background, the lower one leaves the upper one whole, and
    // the upper one keeps inside the window.
    // Where their letters would still meet, the lower one moves down.
    const bool opaque = w.draw.text_opaque;
    SetTextBackground(w, false, w.draw.text_bg);
    const int x = graph_right - 45, top = std::max(line0_y - 1, 0);
    MoveTo(w, x, top);
    SetTextColor(w, Orange);
    std::string above;
    if (plot_rsA != 0) {
      PrintText(w, "Rs,");
      above = "Rs,Xs";
    } else if (plot_rpA != 0) {
      PrintText(w, "Rp,");
      above = "Rp,Xp";
    }
    SetTextColor(w, Yellow);
    if (plot_rsA != 0) {
      PrintText(w, "Xs  ");
    } else if (plot_rpA != 0) {
      PrintText(w, "Xp ");
    }
    SetTextColor(w, Green);
    int y = line1_y - 2;
    if (!above.empty()) y = ClearBelow(InkOf(above, x, top), "Zmag", x, y);
    MoveTo(w, x, y);
    if (plot_zmagA != 0) PrintText(w, "Zmag ");
    SetTextBackground(w, opaque, w.draw.text_bg);
  }
  const bool opaque = w.draw.text_opaque;
  SetTextBackground(w, false, w.draw.text_bg);
  if (plot_insloss > 0 && PortB_on > 0) {
    SetTextColor(w, Orange);
    const int x = graph_right - 55;
    GraphPrint(x, line0_y, {"Insertion"});
    GraphPrint(x, ClearBelow(InkOf("Insertion", x, line0_y), "Loss", x, line1_y), {"Loss   "});
  }
  if (plot_delay > 0 && PortB_on > 0) {
    SetTextColor(w, Orange);
    const int x = graph_right - 45, top = std::max(line0_y - 2, 0);
    GraphPrint(x, top, {"Group"});
    GraphPrint(x, ClearBelow(InkOf("Group", x, top), "Delay", x, line1_y - 4), {"Delay   "});
  }
  SetTextBackground(w, opaque, w.draw.text_bg);
}

}  // namespace vna
