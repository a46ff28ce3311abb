/*
 * Draws one point-data reading into point_win. ShowPointData clears the window, prints the
 * frequency, then in diagnostic mode the raw acquisition lines from DiagnosticLines, then either
 * an S21 line alone or the SWR bar and the equivalent-circuit lines. Text goes down the window by
 * text_line_step, which ShowPointData sets to 20 and to 50 for large print. The running averages
 * of the raw channels persist between calls and are reseeded whenever freq_changed is set.
 */
#include "scan/point_display.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "files/settings.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "instrument/supply.h"
#include "platform/draw.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "scan/voice_tone.h"
#include "shell/state.h"
#include "shell/text.h"

namespace vna {

int point_show_s21 = 0;
int point_show_port_a = 1;
double point_s21_db = 0, point_s21_deg = 0;

namespace {

// Radians to degrees: 180/pi, rounded.
constexpr double kDeg = 57.296;

// Running averages of the raw channels (diagnostic mode).
double avgMagLoad = 0, avgPhaseLoad = 0, avgMagRef = 0, avgPhaseRef = 0;

void At(int x, int y, const std::string& text) {
  MoveTo(point_win, x, y);
  PrintText(point_win, text);
}

// A value cell of a line: it ends where the next cell starts (or at the
// window's edge), and a value too long for it is cut there instead of
// running over its neighbour.
void Cell(int x, int y, int right, const std::string& text) {
  MoveTo(point_win, x, y);
  PrintInLine(point_win, right, {text});
}

void ItemsAt(int x, int y, const TextItems& items) {
  MoveTo(point_win, x, y);
  PrintItems(point_win, items);
}

// The SWR scale and its bar, with its top edge at y.
void DrawSwrBar(int y, int left, int right, int w, int drawn) {
  struct Label {
    double swr;
    const char* text;
  };
  // Each tick lies at left + log10(swr) * w, so SWR 1 sits at left and SWR 10 at left + w; with w
  // = 375, SWR 2 lands 113 px in.
  const Label labels[] = {{1, "1.0"}, {1.5, "1.5"}, {2, "2.0"}, {3, "3.0"}, {5, "5.0"}, {7, "7.0"}};
  SetPen(point_win, Black);
  SetTextColor(point_win, Black);
  for (const Label& l : labels) {
    const int t = Rnd(std::log10(l.swr) * w);
    DrawLine(point_win, left + t, y, left + t, y - 7);
    At(left + t - 10, y - 25, l.text);
  }
  // The 10 and 100 ticks have wider labels, so they are drawn apart with their own offsets; 100
  // sits at the bar's right end.
  DrawLine(point_win, left + w, y, left + w, y - 7);
  At(left + w - 20, y - 25, "10.0");
  DrawLine(point_win, right - 1, y, right - 1, y - 7);
  At(right - 15, y - 25, "100");
  // The whole bar is first wiped to the background, then its red part drawn over it, 15 px high
  // from y down.
  SetFill(point_win, true, bg_color);
  DrawRect(point_win, left, y, right - left, 15);
  SetFill(point_win, true, RedColor);
  DrawRect(point_win, left, y, drawn, 15);
  // Fill is switched off so later rectangles in the window are outlines.
  SetFill(point_win, false);
}

// Reactance sign chooses the inductive or capacitive form for both the series and the parallel
// line. With freq in MHz, X / w gives microhenries and -1e6 / (w * X) gives picofarads.
void RawEquivalentCircuit(int& y) {
  const double w = 2 * pi * freq;
  if (Xsm >= 0) {
    ItemsAt(10, y,
            {"    Rs = ", Rsm,
             "  Ls= " + FormatUsing("####.####", {Xsm / w}) + " uH    ( Xs= ", Xsm, " )", "     "});
    y += text_line_step;
    ItemsAt(10, y,
            {"    Rp = ", Rp_raw,
             "  Lp= " + FormatUsing("####.####", {Xp_raw / w}) + " uH    ( Xp= ", Xp_raw, " )",
             "     "});
  } else {
    ItemsAt(
        10, y,
        {"    Rs = ", Rsm, "  Cs= ", -1000000 / (w * Xsm), " pF    ( Xs=  ", Xsm, " )", "     "});
    y += text_line_step;
    ItemsAt(10, y,
            {"    Rp = ", Rp_raw, "  Cp= ", -1000000 / (w * Xp_raw), " pF    ( Xp=  ", Xp_raw, " )",
             "     "});
  }
  y += text_line_step;
}

// Prints ADCdata[first..last], both ends included, on one line, each value followed by a space.
void AdcLine(int& y, int first, int last) {
  std::string line;
  for (int i = first; i <= last; ++i) line += ItemsText({ADCdata[i]}) + " ";
  At(10, y, line);
  y += text_line_step;
}

// The raw acquisition data of the reading, line by line from y = 30.
void DiagnosticLines(int& y) {
  // Always restarts at y = 30, below the frequency line printed at y = 10, whatever y the caller
  // passed.
  y = 30;
  TextItems first = {" mults=",   dds_mult1, ",",         dds_mult2,
                     " DDS_Clk=", OSC,       " GainA = ", gain_factor_A};
  if (PortB_on != 0) {
    for (const TextItem& t :
         TextItems{"B_sens= ", PortB_Sens, "  B_range= ", PortB_Gain, " GainB=", gain_factor_B})
      first.push_back(t);
  }
  if (has_temp > 0) {
    // The strings made here keep 6 and 2 digits; the numbers left in the items are formatted when
    // printed, after the 3-digit setting below.
    SetDigits(6);
    const std::string dfreq = NumStr(FreqOffset * 1000);
    SetDigits(2);
    const std::string temp = NumStr(temperature_F);
    SetDigits(3);
    for (const TextItem& t : TextItems{"  CLK= ", OSC, " OSC= ", DDS_Clk, " dfreq= ", dfreq, "KHz",
                                       "  Temp=" + temp + " deg F"})
      first.push_back(t);
  }
  ItemsAt(10, y, first);
  y += 2 * text_line_step;
  At(10, y, " *************** Load Data: *****************");
  y += text_line_step;
  AdcLine(y, 0, 7);
  AdcLine(y, 8, 15);
  // Relative jump of the new load magnitude from its average. Example: average 1000, new 600 gives
  // -0.67, below -0.33; new 1300 gives 0.23, above 0.2. Either jump counts as a new frequency. A
  // zero raw magnitude gives 0 and never triggers it.
  const double change = load_mag_raw != 0 ? (load_mag_raw - avgMagLoad) / load_mag_raw : 0;
  if (change < -0.33 || change > 0.2) freq_changed = 1;
  // A new frequency (also one stepped by the point window's buttons) seeds the averages with this
  // reading and consumes the flag.
  if (freq_changed != 0) {
    avgMagLoad = load_mag_raw;
    avgPhaseLoad = load_phase;
    avgMagRef = ref_mag_raw;
    avgPhaseRef = ref_phase;
    freq_changed = 0;
  }
  // Exponential averages weighting each reading by 0.05; just after a reseed they do not move.
  avgMagLoad += 0.05 * (load_mag_raw - avgMagLoad);
  avgPhaseLoad += 0.05 * (load_phase - avgPhaseLoad);
  avgMagRef += 0.05 * (ref_mag_raw - avgMagRef);
  avgPhaseRef += 0.05 * (ref_phase - avgPhaseRef);
  ItemsAt(10, y,
          {" DC value Load = " + FormatUsing("#####.##", {load_dc}) +
               " avgMagLoad = " + FormatUsing("#####.##", {avgMagLoad}) +
               "  avgPhaseLoad = " + FormatUsing("###.##", {avgPhaseLoad * kDeg}) + "    Mag_2nd=",
           load_mag2, "    Mag_3rd=", load_mag3, "     "});
  y += 2 * text_line_step;
  At(10, y, " *************** Reference Data: **********************");
  y += text_line_step;
  AdcLine(y, 16, 23);
  AdcLine(y, 24, 32);
  // Difference of the last and first reference samples; shown as a phase in degrees by dividing by
  // the reference magnitude, or 0 when that is 0.
  const int d = ADCdata[32] - ADCdata[16];
  ItemsAt(10, y,
          {"ADC[32]-ADC[16] = ", d,
           "       delPhase=", ref_mag_raw != 0 ? d * kDeg / ref_mag_raw : 0.0, " deg"});
  y += text_line_step;
  ItemsAt(10, y,
          {" DC value Ref = " + FormatUsing("#####.##", {ref_dc}) +
               "    MagRef = " + FormatUsing("#####.##", {ref_mag_raw}) +
               "    PhaseRef = " + FormatUsing("###.##", {ref_phase * kDeg}) + "    Mag_2nd=",
           ref_mag2, "    Mag_3rd=", ref_mag3, "     "});
  y += text_line_step;
  At(10, y, "================================================================= ");
  y += text_line_step;
  // A zero MagRef is replaced by 1 in the shared state.
  if (MagRef == 0) MagRef = 1;
  avgMagLoad /= PortB_on != 0 ? gain_factor_B : gain_factor_A;
  avgMagRef /= gain_factor_A;
  // Ratio of the gain-divided averages; 0 when the reference average is 0.
  const double ratio = avgMagRef != 0 ? avgMagLoad / avgMagRef : 0;
  const double dphi = avgPhaseLoad - avgPhaseRef;
  ItemsAt(
      10, y,
      {std::string(" Mag Ratio ") + (transmission_mode != 0 ? "PortB/PortA" : "Load/Ref") + " = ",
       FormatUsing("#.####", {ratio}), " => ", FormatUsing("###.##", {20 * std::log10(ratio)}),
       "dB    Delta_Phase (Load - Ref) = ", dphi * kDeg});
  y += text_line_step;
  // Example: raw_Z0 50 and ratio 0.5 give |Z| = 100, split by dphi, which is still in radians
  // here.
  const double z = ratio != 0 ? raw_Z0 / ratio : 0;
  ItemsAt(10, y,
          {" Total Zmag= ", z, "   Re(Zmag)= ", z * std::cos(dphi),
           "  Im(Zmag)= ", z * std::sin(dphi)});
  y += 2 * text_line_step;
  SetTextColor(point_win, RedColor);
  At(10, y, " Data before compensation:");
  SetTextColor(point_win, Black);
  y += text_line_step;
  RawEquivalentCircuit(y);
  ItemsAt(10, y,
          {"       SWR = xxxxxx", "     Zmag = ", std::sqrt(Xsm * Xsm + Rsm * Rsm),
           "     Phase = ", fit_phase, " deg       "});
  y += 2 * text_line_step;
  // The heading for the corrected lines; ShowPointData prints them from the y left here.
  SetTextColor(point_win, Green);
  At(10, y, " Data after compensation:");
  SetTextColor(point_win, Black);
}

}  // namespace

void ShowPointData() {
  // Returns before the window is touched, so the last reading shown stays.
  if (pointdata_on == 0 || hcom == kInvalidPort) return;
  const bool diag = DIAGMODE > 0;
  if (diag && has_temp > 0) {
    const double old = temperature_F;
    // ReadTemperature can change vna_status, so the reading's own status is kept to be put back.
    const int reading_status = vna_status;
    ReadTemperature();
    // Changes under 1 degree are smoothed by 0.05; larger jumps are taken whole. Example: 70 then
    // 70.6 shows 70.03; 70 then 72 shows 72.
    if (std::fabs(temperature_F - old) < 1) temperature_F = old + 0.05 * (temperature_F - old);
    // An answered query leaves the status the reading's own (one whose
    // temperature was impossible keeps the last one shown); one that failed
    // (its own box, or the instrument lost) ends the point data.
    if (vna_status == 0 || vna_status == kStatusImpossibleTemperature) vna_status = reading_status;
  }
  SetPen(point_win, bg_color);
  SetFill(point_win, true, bg_color);
  // Wipes the window inside its 1-pixel border.
  DrawRect(point_win, 1, 1, PointWinWidth - 1, PointWinHeight - 1);
  SetFill(point_win, false);
  // The clamps are written back into the shared values, not only used for printing.
  if (Rp_raw > 99999) Rp_raw = 99999;
  if (Rsm > 99999) Rsm = 99999;
  int y = 10;
  // Reset each call because the large-print path below leaves it at 50.
  text_line_step = 20;
  SetTextColor(point_win, Black);
  SetTextBackground(point_win, false, bg_color);
  MoveTo(point_win, 10, 10);
  if (vna_status != 0) {
    PrintText(point_win, " ### DATA ERROR ###");
    // All 33 raw samples, indices 0 to 32 as DiagnosticLines prints them, are set to -1 after a
    // failed reading.
    std::fill(ADCdata, ADCdata + 33, -1);
    return;
  }
  SetDigits(3);
  PrintItems(point_win, {"Freq=", freq, "MHz DDS1_Amplitude=", DDS_Amplitude, "%"});
  if (diag) DiagnosticLines(y);
  if (point_show_port_a == 0) {
    // No SWR bar, no Port A lines: S21 alone, in the large print.
    y += 20 + text_line_step + 3;
    if (!diag) SetFont(point_win, "arial", font_size + 6, font_weight);
    int edge = 0, client_h = 0;
    // The window's client width is the right edge of a cell that runs to the window's edge.
    ClientSize(point_win, edge, client_h);
    Cell(10, y, edge,
         "    S21 = " + FormatUsing("####.##", {point_s21_db}) +
             " dB   S21 Phase = " + FormatUsing("###.##", {point_s21_deg}) + " deg");
    if (!diag) SetFont(point_win, "arial", font_size, font_weight);
    return;
  }
  // The bar: the decade 1..10 over three quarters of the scale, 10..100 over
  // the rest.
  const int left = 75, right = PointWinWidth - 75;
  const int w = Rnd((right - left) * 0.75);
  // Example: PointWinWidth 650 gives left 75, right 575, span 500 and w 375. SWR 2 gives 113 px;
  // SWR 20 gives 375 + 0.301 * 125, about 413 px.
  const double v = swr <= 10 ? std::log10(swr) * w : w + std::log10(swr / 10) * (right - left - w);
  // The red part is at least 3 px, so SWR 1, whose v is 0, still shows, and never longer than the
  // bar.
  const int drawn = std::max(3, std::min(right - left, Rnd(v + 1)));
  // In diagnostic mode the raw lines take the bar's place.
  if (!diag) {
    y += 60;
    DrawSwrBar(y, left, right, w, drawn);
    y += 20;
    At(Rnd((right - left) * 0.5 + left - 20), y, "SWR");
    y += 20;
  }
  SetPen(point_win, Black);
  SetTextColor(point_win, Black);
  y += text_line_step + 3;
  MoveTo(point_win, 10, y);
  // Column width of the three cells of a line: 150 in diagnostic print, 220 in large print; the
  // third cell runs to the window's edge.
  int c = 150;
  if (!diag) {
    SetFont(point_win, "arial", font_size + 6, font_weight);
    text_line_step = 50;
    c = 220;
  }
  const int step = text_line_step;
  int edge = 0, client_h = 0;
  ClientSize(point_win, edge, client_h);
  const double omega = 2 * pi * freq;
  const std::string tail = " )     ";
  // The sign of the series reactance picks inductance or capacitance for both the series and the
  // parallel line.
  if (point_Xs >= 0) {
    Cell(10, y, 10 + c, "    Rs = " + FormatUsing("######.##", {point_Rs}));
    Cell(10 + c, y, 10 + 2 * c,
         "  Ls = " + FormatUsing("######.####", {point_Xs / omega}) + " uH ");
    Cell(10 + 2 * c, y, edge, " ( Xs = " + FormatUsing("######.##", {point_Xs}) + tail);
    y += step;
    Cell(10, y, 10 + c, "    Rp = " + FormatUsing("######.##", {Rp}));
    Cell(10 + c, y, 10 + 2 * c, "  Lp = " + FormatUsing("######.####", {Xp / omega}) + " uH");
    Cell(10 + 2 * c, y, edge, " ( Xp = " + FormatUsing("######.##", {Xp}) + tail);
  } else {
    Cell(10, y, 10 + c, "    Rs = " + FormatUsing("######.##", {point_Rs}));
    Cell(10 + c, y, 10 + 2 * c,
         "  Cs = " + FormatUsing("######.##", {-1000000 / (omega * point_Xs)}) + " pF ");
    Cell(10 + 2 * c, y, edge, " ( Xs = " + FormatUsing("######.##", {point_Xs}) + tail);
    y += step;
    Cell(10, y, 10 + c, "    Rp = " + FormatUsing("######.##", {Rp}));
    Cell(10 + c, y, 10 + 2 * c,
         "  Cp = " + FormatUsing("######.##", {-1000000 / (omega * Xp)}) + " pF ");
    Cell(10 + 2 * c, y, edge, " ( Xp = " + FormatUsing("######.##", {Xp}) + tail);
  }
  y += step;
  // The SWR and Rho lines use columns 10 px wider than the circuit lines.
  c += 10;
  // |Z| is capped at 999999 to fit its six-digit format.
  const double zmag = std::min(999999.0, std::sqrt(point_Xs * point_Xs + point_Rs * point_Rs));
  Cell(10, y, 10 + c, "    SWR = " + FormatUsing("#####.####", {swr}));
  Cell(10 + c, y, 10 + 2 * c, "  Zmag =" + FormatUsing("######.####", {zmag}));
  Cell(10 + 2 * c, y, edge, "  Phase = " + FormatUsing("###.##", {Zphase * kDeg}) + " deg       ");
  y += step;
  // Stored in the shared return_loss; rho 0.5 gives -6.02 dB.
  return_loss = 20 * std::log10(rho);
  Cell(10, y, 10 + c, "    Rho =" + FormatUsing("##.####", {rho}));
  Cell(10 + c, y, edge, "   Return loss =" + FormatUsing("####.##", {return_loss}) + " dB");
  y += step;
  // The imaginary part's sign picks " - j" or " + j", and its absolute value follows.
  Cell(10, y, edge,
       "    s11 = " + FormatUsing("#.####", {s11.r}) + (s11.i < 0 ? " - j" : " + j") +
           FormatUsing("#.####", {std::fabs(s11.i)}));
  if (point_show_s21 != 0) {
    y += step;
    Cell(10, y, edge,
         "    S21 = " + FormatUsing("####.##", {point_s21_db}) +
             " dB   S21 Phase = " + FormatUsing("###.##", {point_s21_deg}) + " deg");
  }
  if (tone_on > 0 && !diag) {
    y += 2 * step;
    At(10, y,
       "   Min Tone Freq=" + NumStr(swrminfreq) + "  Max Tone Freq=" + NumStr(swrmaxfreq) +
           "  SWR max=" + NumStr(swrmax));
  }
  // The normal font is restored so later text in the window is not in large print.
  if (!diag) SetFont(point_win, "arial", font_size, font_weight);
  // Spoken only after the reading is fully drawn.
  if (voice != 0) SpeakValue();
}

}  // namespace vna
