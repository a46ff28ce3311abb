// The marker file, chosen in Load Markers' file dialog.
#include "files/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "graph/markers.h"
#include "graph/state.h"
#include "platform/testhook.h"
#include "shell/state.h"

namespace {

using namespace vna;

fuzz::Guard& Table() {
  static fuzz::Guard* guard = [] {
    auto* g = new fuzz::Guard;
    g->Add("markers", markers).Add("marker_next", marker_next).Add("marker_count", marker_count);
    g->Add("marker_file_path", marker_file_path).Add("marker_folder", marker_folder);
    // Set by the reader for its work.
    g->Add("number_decimals", number_decimals);
    return g;
  }();
  return *guard;
}

// Four header lines, then eight values for each of the 20 rows: frequency,
// Rs, Xs, phase in degrees, SWR, return loss, S21 dB and S21 phase.
void ExpectTaken(const std::vector<std::string>& lines) {
  using fuzz::Expect;
  using fuzz::NumberOn;
  using fuzz::Same;
  Expect(Same(markers[1].Freq, NumberOn(lines, 5)), "row 1's frequency");
  Expect(Same(markers[1].Phase, NumberOn(lines, 8) / 57.3), "row 1's phase");
  Expect(Same(markers[20].Freq, NumberOn(lines, 4 + 19 * 8 + 1)), "row 20's frequency");
  Expect(Same(markers[20].s21phase, NumberOn(lines, 4 + 20 * 8)), "row 20's S21 phase");
  Expect(marker_file_path == fuzz::Folder() + "/input.mrk", "the remembered marker file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Begin(&Table());
  const std::string path = fuzz::InputFile(data, size, "input.mrk");
  // A refusal sets vna_status (graph/markers.h).
  if (fuzz::WholeOrNothing(Table(), "marker file", [&path] {
        testhook::QueueFileAnswer(path);
        LoadMarkers();
      })) {
    ExpectTaken(fuzz::Lines(data, size));
  }
  return 0;
}
