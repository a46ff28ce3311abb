// Finding the two calibration records around a frequency, for the Port A and
// Port B corrections.
#pragma once

namespace vna {

// One hertz, in MHz: how far apart two frequencies of a calibration file
// that name one frequency may lie (its rows carry six or seven decimals),
// and the least of CalRoundingSpan.
constexpr double kCalRoundingSpan = 1e-6;

// How far a frequency may lie outside a calibration table's records and
// still be read on the record at `record` MHz: a client's sum of steps that
// ends on a record rounds a hair to either side of it (0.5 + 70 x 0.1 gives
// 7.4999999999999893), and a single-precision client names the record by
// the float nearest to it, up to half a float's step away ((float)40.88 is
// 1.07 Hz above 40.88; near 1200 MHz a float's step is 122 Hz). One float's
// step at the record, and never less than a hertz: far below any step a
// calibration measures in.
double CalRoundingSpan(double record);

// Where a frequency lies in a calibration table. A calibrated quantity q is
// q[base] + (q[b] - q[a]) x t (CalValue): the value of a record of the
// present multiplier state carried along the slope of the pair (a, b).
// Records measured with other DDS multipliers or another oscillator do not
// join smoothly, so no value is taken from across such a change.
struct CalBracket {
  int ndx = 0;   // first record above the frequency (the last one when none is)
  int a = 0;     // lower record of the pair
  int b = 0;     // upper record of the pair
  int base = 0;  // the record the value starts from: one of the pair, or a lone record
  double t = 0;  // (f - freq[base]) / (freq[b] - freq[a]); outside 0..1 extrapolates
};

// The bracket of f in CalDataA (records 0..MaxCalANdx) or CalDataB (records
// 0..MaxCalBNdx), for the multiplier state `state` (1000 x OSC + mult_code)
// of the point being measured. False when f lies below the first record
// (by more than CalRoundingSpan, which reads on the first pair) or the
// table has fewer than two records; bracket.ndx then holds the failing
// index.
//
// A pair that straddles a multiplier change moves to the side whose state
// matches: down to the two records below when the upper one differs from the
// present state, else up to the two above, and extrapolates from there.
// Where that side has only one record of its state (the first or the last of
// a table, read just across a change), its value is carried along the slope
// of the pair on the other side; with no such pair it is used alone.
bool BracketCalA(double f, int state, CalBracket& bracket);
bool BracketCalB(double f, int state, CalBracket& bracket);

template <typename Record>
double CalValue(const CalBracket& k, const Record* table, double Record::*q) {
  return table[k.base].*q + (table[k.b].*q - table[k.a].*q) * k.t;
}

}  // namespace vna
