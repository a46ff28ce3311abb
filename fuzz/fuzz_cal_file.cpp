// The calibration file, as start-up and Load Calibration File read it: the
// whole file is checked before anything of it is taken.
#include <cmath>

#include "calibration/cal_file.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "files/state.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "instrument/state.h"
#include "shell/state.h"

namespace {

using namespace vna;

// The calibration in force, everything a load takes beside it, the
// decimals of number texts, which the reader sets for its work, and the
// gains a taken file's load sends the instrument (and the commands sent).
fuzz::Guard& Calibration() {
  static fuzz::Guard* guard = [] {
    auto* g = new fuzz::Guard;
    g->Add(fuzz::CalibrationInForce()).Add("number_decimals", number_decimals);
    g->Add("gain_bytes_sent", gain_bytes_sent).Add("settings_sent", settings_sent);
    return g;
  }();
  return *guard;
}

// Fields of a table row, cut at blanks and tabs.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t p = 0;
  while ((p = line.find_first_not_of(" \t", p)) != std::string::npos) {
    const size_t end = line.find_first_of(" \t", p);
    out.push_back(line.substr(p, end == std::string::npos ? end : end - p));
    p = end;
  }
  return out;
}

double FieldOn(const std::vector<std::string>& lines, size_t k, size_t field) {
  if (k < 1 || k > lines.size()) return 0;
  const auto f = Fields(lines[k - 1]);
  return field < f.size() ? fuzz::Number(f[field]).value_or(0) : 0;
}

// Line 7 the resistor, 17 the row count, 18 the header's parameter lines;
// then the model block (heading, plan entries, three values, oscillator
// bands), the amplitude, and the short circuit's heading and rows: index,
// frequency, R, X, ...
void ExpectTaken(const std::vector<std::string>& lines) {
  using fuzz::Expect;
  using fuzz::NumberOn;
  using fuzz::Same;
  const int n = static_cast<int>(std::nearbyint(NumberOn(lines, 17)));
  Expect(cal_points == n && MaxCalANdx == n - 1, "a taken calibration's row count");
  Expect(PortA_cal == 1 && cal_valid == 1, "a taken calibration in force");
  Expect(Same(Rstd, NumberOn(lines, 7)), "a taken calibration's resistor");
  const size_t model = 18 + static_cast<size_t>(std::nearbyint(NumberOn(lines, 18)));
  const auto plan = static_cast<size_t>(std::nearbyint(NumberOn(lines, model + 1)));
  const auto bands = static_cast<size_t>(std::nearbyint(NumberOn(lines, model + plan + 5)));
  const size_t rows = model + plan + bands + 8;
  for (const int i : {0, n - 1}) {
    const size_t k = rows + static_cast<size_t>(i);
    Expect(Same(CalDataA[i].freq, FieldOn(lines, k, 1)), "frequency of row " + std::to_string(i));
    Expect(Same(CalDataA[i].shortR, FieldOn(lines, k, 2)), "short R of row " + std::to_string(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Begin(&Calibration());
  const std::string path = fuzz::InputFile(data, size, "input.vcal");
  if (fuzz::WholeOrNothing(Calibration(), "calibration file", [&path] {
        file_name = path;
        GetPortACal(0);
      })) {
    ExpectTaken(fuzz::Lines(data, size));
  }
  return 0;
}
