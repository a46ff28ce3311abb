// The range of every setting that sizes a drawing (pen, font, window and
// chart sizes, the scales of the graph and what sizes its labels and
// divisions), a count (points, averaging, group-delay smoothing, the
// table a style or a gain step indexes) or a wait (pauses, settling times),
// in one table. Every reader of a file, the Config File Editor and the
// dialogs that set one of these settings put the value through its row, so
// that whatever a file or a person gives, the program draws, counts and
// waits with a value it can: one outside the range is held to the nearer
// end, or replaced as the row says.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace vna {

struct SettingRange {
  const char* what;            // the setting as a user knows it ("pen width of the traces")
  const char* unit;            // after a number, with its blank (" pixels"), or ""
  int* int_setting = nullptr;  // the setting (one of the two)
  double* double_setting = nullptr;
  double low = 0, high = 0;  // the range, both ends included
  // A value outside becomes `replacement` when `replaced`, else the nearer
  // end of the range. A value that is no number is outside.
  bool replaced = false;
  double replacement = 0;
  // Where not replaced: what a value above the range, and one below it (or
  // no number), take in place of the nearer end; NaN for the end itself.
  double above = std::numeric_limits<double>::quiet_NaN();
  double below = std::numeric_limits<double>::quiet_NaN();
  // A setting that is one of a list (ascending, its ends those of the
  // range): a value inside the range takes the largest entry not above it.
  std::vector<double> steps = {};
};

// Every row, one per setting.
const std::vector<SettingRange>& SettingRanges();

// The row of a setting of the table (the program never asks for another).
const SettingRange& RangeOf(const int& setting);
const SettingRange& RangeOf(const double& setting);

// Whether `value` lies in the setting's range.
bool InRange(const int& setting, double value);
bool InRange(const double& setting, double value);

// What the setting takes for `value`: the value itself inside the range
// (rounded for an integer setting), else what the row says.
int HeldValue(const int& setting, double value);
double HeldValue(const double& setting, double value);

// The setting given `value`, through its row; with no value, its present
// one put through its row.
void TakeInRange(int& setting, double value);
void TakeInRange(double& setting, double value);
void HoldInRange(int& setting);
void HoldInRange(double& setting);

// A full scale of the graph (a top of a scale, a dB per division) takes
// the size of `value`: its sign means nothing there, as in the Scales
// dialog, which takes the size of what is typed.
void TakeFullScale(double& setting, double value);

// "1 to 20 pixels": the range as a message says it.
std::string RangeText(const SettingRange& r);

}  // namespace vna
