// Every test program starts here: a headless Qt application (the same widgets
// a user gets, drawn off screen) and GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/events.h"
#include "platform/testhook.h"
#include "support/fresh_state.h"
#include "support/temp_dir.h"

namespace {

using vna::testing::TempDir;

// Where the program keeps what it keeps for its user (the registry store,
// the program folder, the drive letters' folders), each named by its
// variable, placed in `folder`. Set whatever the environment held: a test
// run never reaches the user's own.
void PlaceUserFiles(const TempDir& folder) {
  setenv("VNA_REGISTRY_FILE", (folder / "registry.ini").c_str(), 1);
  setenv("VNA_PROGRAM_DIR", (folder / "program").c_str(), 1);
  setenv("VNA_DRIVE_ROOT", (folder / "drives").c_str(), 1);
}

// Before each test, before its fixture's SetUp: the fresh state back, and the
// user's files in a new folder of the test's own, removed after the test, so
// that no test finds another's store or files. A test may still place one
// elsewhere for itself.
class PerTestListener : public ::testing::EmptyTestEventListener {
 public:
  explicit PerTestListener(const TempDir& run_folder) : run_folder_(run_folder) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    vna::test::RestoreFreshState();
    test_folder_ = std::make_unique<TempDir>();
    PlaceUserFiles(*test_folder_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    PlaceUserFiles(run_folder_);
    test_folder_.reset();
  }

 private:
  const TempDir& run_folder_;
  std::unique_ptr<TempDir> test_folder_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Outside the tests (a suite's set-up, the program's start and end) the
  // user's files lie in a folder of this run.
  TempDir run_folder;
  PlaceUserFiles(run_folder);
  // So do the user configuration, data and cache folders, where Qt keeps
  // its own settings (the file dialog's history), the sound server's client
  // its files and openbox, under the window-manager tests, its log; Qt reads
  // their place once, at its first use.
  setenv("XDG_CONFIG_HOME", (run_folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (run_folder / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (run_folder / "cache").c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  vna::PlatformInit(argc, argv);
  vna::testhook::Enable(true);
  vna::test::KeepFreshState();
  ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestListener(run_folder));
  return RUN_ALL_TESTS();
}
