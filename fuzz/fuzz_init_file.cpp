// The init file, as start-up reads it.
#include "files/init_file.h"
#include "files/state.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "shell/state.h"

namespace {

// Every setting, and the decimals of number texts, which the reader sets
// for its work.
vna::fuzz::Guard& Guarded() {
  static vna::fuzz::Guard* guard = [] {
    auto* g = new vna::fuzz::Guard;
    g->Add(vna::fuzz::Settings()).Add("number_decimals", vna::number_decimals);
    return g;
  }();
  return *guard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vna;
  fuzz::Begin(&Guarded());
  const std::string path = fuzz::InputFile(data, size, "input.ini");
  const auto read = [&path] {
    file_name = path;
    LoadInitData();
  };
  if (fuzz::WholeOrNothing(Guarded(), "init file", read, fuzz::SettingsRefusal)) {
    fuzz::ExpectSettingsTaken(data, size);
  }
  return 0;
}
