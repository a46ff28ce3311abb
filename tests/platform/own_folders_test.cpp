// What the program keeps for its user (the registry store, the program
// folder, the drive letters' folders) lies, for each test, in a folder made
// for that test and gone after it: no test sees another's store or files,
// whether the tests run one to a process or a whole program at once, and no
// test reaches the user's own. The same test runs twice in a row to see the
// second start clean after the first.
#include <gtest/gtest.h>

#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/store.h"
#include "support/temp_dir.h"

namespace vna {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "hkey_current_user\\software\\TARVOVNA\\";

// Whether the path lies in the folder or below it.
bool Below(const fs::path& path, const fs::path& folder) {
  const fs::path rel = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
  return !rel.empty() && *rel.begin() != "..";
}

bool EmptyOrMissing(const fs::path& folder) {
  return !fs::exists(folder) || fs::is_empty(folder);
}

// The places the previous run of the test used, when it ran in this process.
struct Places {
  std::string store, program, drives;
};
Places& Previous() {
  static Places places;
  return places;
}

class OwnFolders : public ::testing::TestWithParam<int> {};

TEST_P(OwnFolders, EachTestStartsWithAStoreAndFoldersOfItsOwn) {
  const char* program_env = std::getenv("VNA_PROGRAM_DIR");
  ASSERT_NE(program_env, nullptr);
  const Places now{StoreFile(), program_env, DriveRoot()};

  // Not the user's: neither the store nor the drive letters' folder the
  // program would use for them, nor anything in their configuration, data
  // or cache folders, where Qt and the programs the tests start keep their
  // own files. Checked before anything is written, which would reach the
  // user's otherwise.
  {
    testing::ScopedEnv no_store("VNA_REGISTRY_FILE", nullptr);
    testing::ScopedEnv no_config("XDG_CONFIG_HOME", nullptr);
    testing::ScopedEnv no_drives("VNA_DRIVE_ROOT", nullptr);
    ASSERT_NE(now.store, StoreFile());
    ASSERT_NE(now.drives, DriveRoot());
  }
  std::vector<std::string> places = {
      now.store, now.program, now.drives,
      QSettings(QSettings::UserScope, "QtProject").fileName().toStdString()};
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const char* folder = std::getenv(var);
    ASSERT_TRUE(folder && *folder) << var << " unset: the user's own folder in its place";
    places.push_back(folder);
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    for (const char* users : {"/.config", "/.local/share", "/.cache"}) {
      for (const std::string& place : places)
        ASSERT_FALSE(Below(place, home + std::string(users)))
            << place << " lies in the user's " << home << users;
    }
  }

  // Fresh: nothing a test before this one left.
  EXPECT_FALSE(fs::exists(now.store)) << now.store;
  EXPECT_EQ(StoreRead(kKey, "dataready", "none"), "none");
  EXPECT_TRUE(EmptyOrMissing(now.program)) << now.program;
  EXPECT_TRUE(EmptyOrMissing(now.drives)) << now.drives;

  const Places& before = Previous();
  if (!before.store.empty()) {
    EXPECT_NE(now.store, before.store);
    EXPECT_NE(now.program, before.program);
    EXPECT_NE(now.drives, before.drives);
    EXPECT_FALSE(fs::exists(before.store)) << "the previous test's store is left";
    EXPECT_FALSE(fs::exists(before.program)) << "the previous test's program folder is left";
    EXPECT_FALSE(fs::exists(before.drives)) << "the previous test's drive letters are left";
  }

  // What a test leaves for the next one to find, if it could.
  ASSERT_TRUE(StoreWrite(kKey, "dataready", "1"));
  std::ofstream(ProgramFolder() + "left.txt") << "left";
  std::ofstream(HostPath("c:\\left.txt")) << "left";
  ASSERT_TRUE(fs::exists(now.store));
  ASSERT_TRUE(fs::exists(now.program + "/left.txt"));
  ASSERT_TRUE(fs::exists(now.drives + "/c/left.txt"));
  Previous() = now;
}

INSTANTIATE_TEST_SUITE_P(TwiceInARow, OwnFolders, ::testing::Values(1, 2));

}  // namespace
}  // namespace vna
