// The ranges. Each is wide enough for every value a user would choose and
// holds the value the program starts with; beyond it a value would hang the
// drawing (a pen as wide as a million windows), hold the program in a wait
// for days, ask for gigabytes of window image, or index past a table.
#include "files/setting_ranges.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "files/settings.h"
#include "shell/text.h"
#include "tools/state.h"

namespace vna {
namespace {

// The widest and tallest window an image is kept for: an 8K screen's width.
constexpr double kMostWindowPixels = 8192;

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

double Held(const SettingRange& r, double value) {
  if (Inside(r, value)) return value;
  if (r.replaced) return r.replacement;
  return value > r.high ? r.high : r.low;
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
void HoldInRange(int& setting) {
  TakeInRange(setting, setting);
}
void HoldInRange(double& setting) {
  TakeInRange(setting, setting);
}

std::string RangeText(const SettingRange& r) {
  // The ends are whole numbers but for the chart size factor's 0.5.
  auto end = [](double v) {
    return v == std::floor(v) ? NumStr(v).substr(1) : FormatUsing("#.#", {v});
  };
  return end(r.low) + " to " + end(r.high) + r.unit;
}

}  // namespace vna
