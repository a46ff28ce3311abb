// The ranges. Each is wide enough for every value a user would choose and
// holds the value the program starts with; beyond it a value would hang the
// drawing (a pen as wide as a million windows), hold the program in a wait
// for days, ask for gigabytes of window image, or index past a table.
#include "files/setting_ranges.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <type_traits>

#include "files/settings.h"
#include "graph/state.h"
#include "shell/text.h"
#include "tools/state.h"

namespace vna {
namespace {

// The widest and tallest window an image is kept for: an 8K screen's width.
constexpr double kMostWindowPixels = 8192;
// The lower end of a range that holds every value above 0.
constexpr double kLeastPositive = std::numeric_limits<double>::denorm_min();

// A row for an int or a double setting.
template <typename T>
SettingRange Row(const char* what, const char* unit, T* setting, double low, double high) {
  SettingRange r{what, unit};
  if constexpr (std::is_same_v<T, int>) {
    r.int_setting = setting;
  } else {
    r.double_setting = setting;
  }
  r.low = low;
  r.high = high;
  return r;
}

// An index into a table: a value outside takes the table's first entry.
SettingRange Index(const char* what, int* setting, double low, double high, double first) {
  SettingRange r = Row(what, "", setting, low, high);
  r.replaced = true;
  r.replacement = first;
  return r;
}

// The scales of the graph, and what sizes its labels and divisions. Each
// range holds what the Scales dialog sets, the lists it offers and every
// frame the program draws; beyond it a label runs out of the window (a
// full scale of 1e308 has 309 digits) or reads "inf".
void AddGraphScales(std::vector<SettingRange>& rows) {
  // The highest frequency a frame's edge reaches: the 1200 MHz model's top
  // and 20 divisions of the widest, 100 MHz, lie far below it.
  constexpr double kHighestEdgeMHz = 10000;
  // clang-format off
  const SettingRange scales[] = {
      Row("top of the SWR scale", "", &swr_scale, 1.1, 101),
      Row("return loss full scale", " dB", &rtloss_scale, 1, 80),
      // The S11 dB scale is always 0 to -60 dB.
      Row("S11 magnitude scale", " dB", &s11gain_scale, -60, -60),
      Row("level of ruler 1", " dB", &ruler_1, -1000, 1000),
      Row("level of ruler 2", " dB", &ruler_2, -1000, 1000),
      // Below 1 the SWR ruler is off.
      Row("SWR of the SWR ruler", "", &swr_ruler, 0, 1000),
      // What each frame sets again from the scan limits and the window.
      Row("frequency at the left edge of the graph", " MHz", &graph_start, 0, kHighestEdgeMHz),
      Row("frequency at the right edge of the graph", " MHz", &graph_end, 0, kHighestEdgeMHz),
      Row("frequency per division of the graph", " MHz", &freq_per_div, 0, 100),
      Row("height of a division of the graph", " pixels", &grid_units_per_div, 0,
          kMostWindowPixels / 10),
  };
  // clang-format on
  rows.insert(rows.end(), std::begin(scales), std::end(scales));
  // Full scales any size above 0 divides by: a small one only shows small
  // values larger (a trace beyond the box is held at its edge). 0, or no
  // number, takes 1.
  const SettingRange positive[] = {
      Row("impedance magnitude full scale", " ohms", &zmag_scale, kLeastPositive, 1000000),
      Row("Q full scale", "", &Q_scale, kLeastPositive, 500),
      Row("group delay full scale", " ns", &delay_scale, kLeastPositive, 1000000000),
  };
  for (SettingRange r : positive) {
    r.below = 1;
    rows.push_back(r);
  }
  // Phase full scales: 226 bounds them and 225 is taken above it; below 1
  // the impedance phase takes 1, the S21 phase 200.
  SettingRange phase = Row("impedance phase full scale", " degrees", &phase_scale, 1, 226);
  phase.above = 225;
  rows.push_back(phase);
  SettingRange s21phase = Row("S21 phase full scale", " degrees", &s21phase_scale, 1, 226);
  s21phase.above = 225;
  s21phase.below = 200;
  rows.push_back(s21phase);
  // The TDR plot's reference impedance sizes its Z labels; as for the
  // scans' reference resistance, one outside is 50 ohms.
  SettingRange zo = Row("reference impedance of the TDR plot", " ohms", &tdr_zo, 1, 10000);
  zo.replaced = true;
  zo.replacement = 50;
  rows.push_back(zo);
  // The S21 dB per division is one of the steps the grid labels.
  SettingRange s21 = Row("S21 magnitude scale", " dB per division", &s21gain_scale, 0.05, 10);
  s21.steps = {0.05, 0.1, 0.2, 0.5, 1, 2, 3, 5, 6, 10};
  rows.push_back(s21);
}

std::vector<SettingRange> BuildRanges() {
  // clang-format off
  std::vector<SettingRange> rows = {
      // Sizes of what is drawn.
      Row("pen width of the traces", " pixels", &trace_width, 0, 20),
      Row("base font size", " points", &font_size, 3, 10),
      Row("size factor of the chart windows", "", &chart_scale, 0.5, 3),
      Row("main window width of the config file", " pixels", &cfg_win_width, 200, kMostWindowPixels),
      Row("main window height of the config file", " pixels", &cfg_win_height, 100, kMostWindowPixels),
      Row("main window width", " pixels", &WinWidth, 200, kMostWindowPixels),
      Row("main window height", " pixels", &WinHeight, 100, kMostWindowPixels),
      // Counts.
      Row("largest number of scan points", " points", &max_points, 20, 30000),
      Row("decimals of the voice output", "", &voice_digits, 1, 2),
      Row("group delay smoothing", " samples", &delay_smoothing, -20, 20),
      // Waits.
      Row("pause before the version query", " ms", &version_delay, 0, 10000),
      // A Halt ends this pause at once: it may be as long as the setting holds.
      Row("pause between repeated scans", " ms", &recycle_delay, 0,
          std::numeric_limits<int>::max()),
      Row("DDS settling time", " ms", &DDSdelay, 0, 31),
      Row("Vector Scope settling time", " ms", &vscope_settle_ms, 10, 5000),
  };
  // clang-format on
  // Averaging beyond what the instrument does is no averaging.
  SettingRange avg = Row("averaging", " readings", &average, 0, 256);
  avg.replaced = true;
  rows.push_back(avg);
  // Indexes of the gain tables and of the pen styles.
  rows.push_back(Index("Port B gain step", &PortB_Gain, 1, 5, 1));
  const struct {
    const char* what;
    int* setting;
  } styles[] = {{"line style of the SWR trace", &swrstyle},
                {"line style of the |Z| trace", &zmagstyle},
                {"line style of the Rs trace", &rsstyle},
                {"line style of the Xs trace", &xsstyle},
                {"line style of the phase trace", &phasestyle},
                {"line style of the return loss trace", &rtstyle},
                {"line style of the S11 trace", &s11style},
                {"line style of the S21 trace", &s21style},
                {"line style of the group delay trace", &delaystyle}};
  for (const auto& s : styles) rows.push_back(Index(s.what, s.setting, 0, 6, 0));
  AddGraphScales(rows);
  return rows;
}

const SettingRange* Find(const void* setting) {
  for (const SettingRange& r : SettingRanges()) {
    if (r.int_setting == setting || r.double_setting == setting) return &r;
  }
  return nullptr;
}

const SettingRange& RowOf(const void* setting) {
  const SettingRange* r = Find(setting);
  // Asking for a setting the table does not hold is a fault of the program.
  if (r == nullptr) std::abort();
  return *r;
}

bool Inside(const SettingRange& r, double value) {
  return value >= r.low && value <= r.high;
}

// The largest step not above a value inside the range.
double Step(const SettingRange& r, double value) {
  double step = r.steps.front();
  for (double s : r.steps)
    if (s <= value) step = s;
  return step;
}

double Held(const SettingRange& r, double value) {
  if (Inside(r, value)) return r.steps.empty() ? value : Step(r, value);
  if (r.replaced) return r.replacement;
  if (value > r.high) return std::isnan(r.above) ? r.high : r.above;
  return std::isnan(r.below) ? r.low : r.below;
}

}  // namespace

const std::vector<SettingRange>& SettingRanges() {
  static const std::vector<SettingRange> rows = BuildRanges();
  return rows;
}

const SettingRange& RangeOf(const int& setting) {
  return RowOf(&setting);
}
const SettingRange& RangeOf(const double& setting) {
  return RowOf(&setting);
}

bool InRange(const int& setting, double value) {
  return Inside(RowOf(&setting), static_cast<double>(Rnd(value)));
}
bool InRange(const double& setting, double value) {
  return Inside(RowOf(&setting), value);
}

int HeldValue(const int& setting, double value) {
  // Rounded first: a value that rounds into the range is in it.
  return Rnd(Held(RowOf(&setting), std::isnan(value) ? value : Rnd(value)));
}
double HeldValue(const double& setting, double value) {
  return Held(RowOf(&setting), value);
}

void TakeInRange(int& setting, double value) {
  setting = HeldValue(setting, value);
}
void TakeInRange(double& setting, double value) {
  setting = HeldValue(setting, value);
}
void TakeFullScale(double& setting, double value) {
  TakeInRange(setting, std::fabs(value));
}
void HoldInRange(int& setting) {
  TakeInRange(setting, setting);
}
void HoldInRange(double& setting) {
  TakeInRange(setting, setting);
}

std::string RangeText(const SettingRange& r) {
  // The ends are whole numbers, or have one or two decimals.
  auto end = [](double v) {
    if (v == std::floor(v)) return NumStr(v).substr(1);
    return FormatUsing(v * 10 == std::floor(v * 10) ? "#.#" : "#.##", {v});
  };
  if (r.low == kLeastPositive) return "above 0, to " + end(r.high) + r.unit;
  return end(r.low) + " to " + end(r.high) + r.unit;
}

}  // namespace vna
