// A state file, chosen in Recall State's file dialog: the settings, then the
// calibration and config files it names.
#include "files/file_commands.h"
#include "files/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/testhook.h"
#include "shell/state.h"

namespace {

// A state file taken brings its settings, then the calibration and the
// config file it names, and drops the stored scans when it moved the scan
// limits: a refused one changes none of them, nor the decimals of number
// texts, which the reader sets for its work.
vna::fuzz::Guard& Guarded() {
  using namespace vna;
  static fuzz::Guard* guard = [] {
    auto* g = new fuzz::Guard;
    g->Add(fuzz::Settings()).Add(fuzz::CalibrationInForce()).Add(fuzz::ConfigValues());
    g->Add(fuzz::StoredScans()).Add("number_decimals", number_decimals);
    return g;
  }();
  return *guard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vna;
  fuzz::Begin(&Guarded());
  const std::string path = fuzz::InputFile(data, size, "input.stat");
  const auto read = [&path] {
    testhook::QueueFileAnswer(path);
    LoadStateFile();
  };
  if (fuzz::WholeOrNothing(Guarded(), "state file", read, fuzz::SettingsRefusal)) {
    // The calibration and config files it names are read next: one that
    // cannot be read leaves the names in force before it.
    fuzz::ExpectSettingsTaken(data, size,
                              {&cal_file_path, &cal_file_name, &cal_folder, &config_file_path,
                               &config_file_name, &config_folder});
  }
  return 0;
}
