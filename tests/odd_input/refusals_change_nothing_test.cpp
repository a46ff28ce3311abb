// A file its reader refuses changes nothing, not even what the program
// writes afterwards: every refused seed of every reader's harness leaves the
// decimals of number texts as they were, and a file refused from the menus
// leaves the names of the files in force and the line extension as they
// were.
#include <string>
#include <vector>

#include "calibration/state.h"
#include "files/file_commands.h"
#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "files/settings.h"
#include "files/state.h"
#include "files/xtal_file.h"
#include "odd_input/odd_input_fixture.h"
#include "odd_input/readers.h"
#include "odd_input/seed_files.h"
#include "shell/state.h"
#include "shell/text.h"
#include "tools/state.h"

namespace vna::test {
namespace {

class RefusalsTest : public OddInputTest {
 protected:
  void SetUp() override {
    OddInputTest::SetUp();
    scan_format_A = 130;
    scan_format_B = 4080;
  }
  // The seed, as a file of the folder.
  std::string Copy(const std::string& seed) const {
    return dir.Write(seed.substr(seed.find('/') + 1), SeedText(seed));
  }
};

TEST_F(RefusalsTest, ARefusedFileLeavesTheDecimalsOfNumberTexts) {
  int refused = 0;
  for (const Reader& r : Readers()) {
    for (const std::string& seed : RefusedSeeds(r)) {
      SCOPED_TRACE(seed);
      const std::string path = Copy(seed);
      SetDigits(5);
      testhook::ClearLogs();
      r.load(path);
      EXPECT_FALSE(testhook::MsgBoxes().empty()) << "refused without a word";
      EXPECT_EQ(number_decimals, 5);
      EXPECT_EQ(NumStr(1.5), " 1.50000");
      ++refused;
    }
  }
  EXPECT_GT(refused, 40);
  // A crystal's line not saved (its file dialog cancelled) is no save.
  SetDigits(5);
  vna_status = 0;
  AnswerDialog("Xtal sequence number:", {}, 2);
  testhook::QueueFileAnswer("");
  SaveXtalData();
  EXPECT_EQ(number_decimals, 5);
}

// From the File menu: the names of the calibration, config and scan files
// in force stay theirs (their folders too, where the next dialog opens),
// and a line extension the user agreed to clear for
// the calibration asked for stays set when that calibration is refused.
TEST_F(RefusalsTest, ARefusedFileFromTheMenusLeavesTheNamesAndTheLineExtension) {
  const struct {
    const char* folder;
    std::function<void(const std::string& path)> load;
  } menus[] = {
      {"cal_file",
       [](const std::string& p) {
         testhook::QueueMsgBoxAnswer(kIdYes, "Line Extension");
         testhook::QueueFileAnswer(p);
         LoadCalibrationFile();
       }},
      {"config_file",
       [](const std::string& p) {
         testhook::QueueFileAnswer(p);
         LoadConfigFile();
       }},
      {"scan_a",
       [](const std::string& p) {
         save_mode = 0;
         PortB_on = 0;
         testhook::QueueFileAnswer(p);
         LoadScanA();
       }},
      {"scan_b",
       [](const std::string& p) {
         save_mode = 0;
         PortB_on = 1;
         testhook::QueueFileAnswer(p);
         LoadScanB();
         PortB_on = 0;
       }},
  };
  auto names = [] {
    return std::vector<std::string>{cal_file_path,    cal_file_name,    cal_folder,
                                    config_file_path, config_file_name, config_folder,
                                    scan_file_path,   scan_folder};
  };
  for (const auto& m : menus) {
    const Reader* reader = nullptr;
    for (const Reader& r : Readers())
      if (std::string(r.seed).starts_with(std::string(m.folder) + "/")) reader = &r;
    ASSERT_NE(reader, nullptr) << m.folder;
    for (const std::string& seed : RefusedSeeds(*reader)) {
      SCOPED_TRACE(seed);
      const std::string path = Copy(seed);
      cal_file_path = dir / "in_force.vcal";
      cal_file_name = "in_force.vcal";
      cal_folder = dir.path() + "/";
      config_file_path = dir / "in_force.cfg";
      config_file_name = "in_force.cfg";
      config_folder = dir.path() + "/";
      scan_file_path = dir / "scans/in_force.scn";
      scan_folder = dir.path() + "/scans/";
      ExtensionLength = 0.25;
      ExtensionFlag = 1;
      const std::vector<std::string> before = names();
      testhook::ClearLogs();
      m.load(path);
      EXPECT_EQ(names(), before);
      EXPECT_EQ(ExtensionLength, 0.25);
      EXPECT_EQ(ExtensionFlag, 1);
    }
  }
}

}  // namespace
}  // namespace vna::test
