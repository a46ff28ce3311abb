#include "graph/scales_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "files/setting_ranges.h"
#include "files/settings.h"
#include "graph/redraw.h"
#include "graph/state.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/number_entry.h"
#include "shell/state.h"
#include "shell/text.h"
#include "tools/state.h"
#include "tools/tdr.h"

namespace vna {
namespace {

// The boxes whose texts Enter hands back in dlg_text1..dlg_text9.
constexpr int kScaleBoxes[9] = {1, 2, 3, 12, 14, 15, 25, 26, 21};

void FillList(Dialog& d, int id, const std::vector<std::string>& items) {
  ComboClear(d, id);
  for (const std::string& s : items) ComboAdd(d, id, s);
}

// The number text of a setting for its edit field: at least `decimals`
// decimals, more when the value needs them, so that Enter without an edit
// reads back the value in force (up to the last bits of the reading).
std::string FieldText(double v, int decimals) {
  std::string s;
  for (int d = decimals; d <= 8; ++d) {
    SetDigits(d);
    s = NumStr(v);
    if (std::fabs(ParseNumber(s) - v) <= 1e-12 * std::fabs(v)) break;
  }
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
// The text before the first `c`, or all of it.
std::string Before(const std::string& s, char c) {
  return s.substr(0, s.find(c));
}

double Magnitude(const std::string& text) {
  return std::fabs(ParseNumber(text));
}

// A full scale the graph divides by: a text that reads as 0 keeps the one in
// force; any other is held to the setting's range.
void TakePositive(double& setting, double v) {
  if (v > 0) TakeInRange(setting, v);
}

void FillScaleLists() {
  Dialog& d = dlg_graph_scales;
  FillList(d, 1,
           {"1.5", "2", "3", "4", "5", "6", "11", "21", "51", "------- ", "2 Log", "5 Log",
            "10 Log", "20 Log", "50 Log", "100 Log"});
  FillList(d, 2,
           {" 2", " 5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000", "10000"});
  FillList(d, 3, {"10", "20", "50", "100"});
  FillList(d, 12, {"1", "2", "5", "10", "20", "30", "40", "50", "60"});
  FillList(d, 14, {"10", "20", "50", "100", "200"});
  // Each S21 step with the dB at the bottom of the graph for the present
  // 0 dB line.
  ComboClear(d, 15);
  const struct {
    const char* text;
    double step;
    int decimals;
  } steps[] = {{" 0.2   (", 0.2, 1}, {" 0.5   (", 0.5, 1}, {" 1     (", 1, 0}, {" 2     (", 2, 0},
               {" 3     (", 3, 0},   {" 5     (", 5, 0},   {" 6     (", 6, 0}};
  for (const auto& s : steps) {
    SetDigits(s.decimals);
    ComboAdd(d, 15, s.text + NumStr(s.step * (20 - Zero_Ref)) + ")");
  }
  FillList(d, 25, {"10", "20", "50", "100", "200"});
  FillList(d, 26, {"0", "5", "6", "12", "-5", "-6", "-12"});
  FillList(d, 21,
           {" 1 ns", " 5 ns", " 10 ns", " 50 ns", " 100 ns", " 500 ns", " 1 us", " 5 us", " 10 us",
            " 50 us", " 100 us", " 500 us", " 1 ms", " 5 ms", " 10 ms"});
}

void ShowScales() {
  Dialog& d = dlg_graph_scales;
  SetCtlText(d, 1, FieldText(swr_scale, 2) + (swr_log != 0 ? " Log" : ""));
  SetCtlText(d, 2, FieldText(zmag_scale, 2));
  SetCtlText(d, 3, FieldText(phase_scale, 2));
  SetCtlText(d, 12, FieldText(rtloss_scale, 2));
  SetCtlText(d, 14, FieldText(Q_scale, 2));
  SetCtlText(d, 15, FieldText(s21gain_scale, 2));
  SetCtlText(d, 25, FieldText(s21phase_scale, 2));
  SetCtlText(d, 26, FieldText(s21gain_scale * Zero_Ref, 2));
  if (delay_scale > 999) {
    SetCtlText(d, 21, FieldText(delay_scale / 1000, 3) + "us");
  } else {
    SetCtlText(d, 21, FieldText(delay_scale, 3) + " ns");
  }
}

// SWR: "L" anywhere asks for the logarithmic scale; the separator of the
// list reads as 11.
void TakeSwr(std::string t) {
  t = Upper(t);
  swr_log = t.find('L') != std::string::npos ? 1 : 0;
  t = Before(t, 'L');
  if (t.find("--") != std::string::npos) t = "11";
  if (!t.empty()) TakeFullScale(swr_scale, Magnitude(t));
}

// An impedance or S21 phase full scale, as its range says (above 226 it is
// 225; below 1 the impedance phase takes 1, the S21 phase 200); the array
// scan's phase follows it.
void TakePhase(const std::string& t, double& setting) {
  if (t.empty()) return;
  TakeFullScale(setting, Magnitude(t));
  array_phase_scale = setting;
}

// The group delay full scale typed, in ns: "us" and "ms" mark the others.
double DelayValue(std::string t) {
  t = Lower(t);
  double factor = 1;
  if (t.find('u') != std::string::npos) {
    t = Before(t, 'u');
    factor = 1000;
  }
  if (t.find('m') != std::string::npos) {
    t = Before(t, 'm');
    factor = 1000000;
  }
  return Magnitude(t) * factor;
}

void TakeDelay(const std::string& t) {
  if (t.empty()) return;
  TakePositive(delay_scale, DelayValue(t));
}

// The S21 dB per division the field asks for, the step of its list at or
// below it; an empty field keeps it.
double GainScaleValue(const std::string& t) {
  return t.empty() ? s21gain_scale : HeldValue(s21gain_scale, Magnitude(Before(Upper(t), 'D')));
}

// The line of 0 dB, in divisions from the top, for the dB typed there.
double ZeroRefValue(const std::string& offset, double gain_scale) {
  return ParseNumber(Lower(offset)) / gain_scale + 0.49;
}

// The TDR distance full scale typed: metres with the metric setting.
double TypedFeet(const std::string& t) {
  const double v = Magnitude(t);
  return metric != 0 ? v * 3.2808 : v;
}

}  // namespace

int GraphScalesHandler() {
  Dialog& d = dlg_graph_scales;
  if (msg_id == kEvInitDialog) {
    CenterDialog(d);
    FillScaleLists();
    ShowScales();
    AddToolTip(d, 18, "S21 mag. dB/div", 250);
    AddToolTip(d, 27, "S21 (dB) value at top line of graph.", 250);
    AddToolTip(d, 28, "Phase shift between Ports A and B. Wraps around at 180 deg.", 250);
    AddToolTip(d, 19, "Rate of change of phase with respect to frequency.", 250);
  } else if (msg_id == kEvCommand && (msg_ctl_id == 7 || msg_ctl_id == 20)) {
    if (msg_ctl_id == 7) {
      std::string t[9];
      for (int k = 0; k < 9; ++k) t[k] = GetCtlText(d, kScaleBoxes[k]);
      // Units and the gain step carry the delay and the 0 dB line further.
      if (!TypedNumbersTaken(d, {1, 2, 3, 12, 14, 15, 25}) ||
          !TypedNumberTaken(d, 26, ZeroRefValue(t[7], GainScaleValue(t[5]))) ||
          !TypedNumberTaken(d, 21, DelayValue(t[8]))) {
        return 0;
      }
      for (int k = 0; k < 9; ++k) DlgText(k + 1) = t[k];
    }
    CloseDialog(d, msg_ctl_id == 7 ? 1 : 0);
    FocusMainWindow();
  }
  return 0;
}

void GraphScales() {
  if (scan_running != 0) return;
  RunModal(dlg_graph_scales, &main_win);
  if (dlg_result != 1) return;
  TakeSwr(dlg_text1);
  if (!dlg_text2.empty()) TakePositive(zmag_scale, Magnitude(dlg_text2));
  TakePhase(dlg_text3, phase_scale);
  if (!dlg_text4.empty()) TakeFullScale(rtloss_scale, Magnitude(dlg_text4));
  if (!dlg_text5.empty()) TakePositive(Q_scale, Magnitude(dlg_text5));
  s21gain_scale = GainScaleValue(dlg_text6);
  TakePhase(dlg_text7, s21phase_scale);
  if (!dlg_text8.empty()) Zero_Ref = Rnd(ZeroRefValue(dlg_text8, s21gain_scale));
  TakeDelay(dlg_text9);
  RedrawGraph();
}

int TDRScalesHandler() {
  Dialog& d = dlg_tdrscales;
  if (msg_id == kEvInitDialog) {
    CenterDialog(d);
    const double unit = metric != 0 ? 0.3048 : 1;
    SetDigits(1);
    ComboClear(d, 1);
    for (double feet : {5, 10, 20, 50, 100, 200, 500, 1000, 2000})
      ComboAdd(d, 1, NumStr(unit * feet));
    SetCtlText(d, 1, NumStr(unit * DXscale));
    FillList(d, 5, {"70", "100", "200", "500", "1000"});
    SetCtlText(d, 5, NumStr(tdr_zmax));
  } else if (msg_id == kEvCommand && msg_ctl_id == 8) {
    if (!TypedNumberTaken(d, 1, TypedFeet(GetCtlText(d, 1))) || !TypedNumberTaken(d, 5)) return 0;
    dlg_text1 = GetCtlText(d, 1);
    dlg_text2 = GetCtlText(d, 5);
    CloseDialog(d, 1);
    FocusMainWindow();
  }
  return 0;
}

void TDRScales() {
  // The sweep of a TDR run works to the plan of the scales it started with.
  if (scan_running != 0) return;
  const double kept_distance = DXscale, kept_impedance = tdr_zmax;
  RunModal(dlg_tdrscales, &main_win);
  if (dlg_result != 1) return;
  DXscale = SnapTDRDistance(TypedFeet(dlg_text1));
  tdr_zmax = SnapTDRImpedance(ParseNumber(dlg_text2));
  tdr_range_factor = (tdr_zmax - tdr_zo) / (tdr_zmax + tdr_zo);
  if (std::fabs(tdr_zmax - kept_impedance) > 0.01 || std::fabs(DXscale - kept_distance) > 0.01) {
    SetTDRPoints();
    // The whole TDR screen over the new scales: frame, trace (with its own
    // feet per sample; the plan follows the new scales again), title, stamp.
    RedrawGraph();
  }
  tdr_show_params = 0;
}

}  // namespace vna
