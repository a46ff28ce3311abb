// The config file, as start-up reads it. A file it refuses (config_status:
// an older version, one larger than any config file) changes no value (the
// program's own config file may be named in its place); a file that ends
// early keeps the values of the positions it lacks.
#include "files/config_file.h"
#include "files/settings.h"
#include "files/state.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "graph/state.h"
#include "platform/testhook.h"
#include "shell/state.h"

namespace {

using namespace vna;

// What a config file sets, and the decimals of number texts.
fuzz::Guard& Config() {
  static fuzz::Guard* guard = [] {
    auto* g = new fuzz::Guard;
    g->Add(fuzz::ConfigValues()).Add("number_decimals", number_decimals);
    return g;
  }();
  return *guard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Begin(&Config());
  const std::string path = fuzz::InputFile(data, size, "input.cfg");
  const auto read = [&path] {
    file_name = path;
    LoadConfig();
  };
  if (fuzz::WholeOrNothing(Config(), "config file", read, [] { return config_status; })) {
    // Loaded whole exactly when no box said it ended early.
    bool ended = false;
    for (const testhook::MsgBoxRecord& box : testhook::MsgBoxes()) {
      ended = ended || box.text.find("ended before all its values") != std::string::npos;
    }
    fuzz::Expect(config_loaded == (ended ? 0 : 1),
                 "a taken config file loaded whole or said why not");
  }
  return 0;
}
