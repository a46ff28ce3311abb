// What the library writes to stderr when no window can show it (a program
// that only loads the library) must read on a terminal: each line of a
// message on a line of its own, none written over the one before by a bare
// CR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/file_lines.h"
#include "support/temp_dir.h"

namespace vna {
namespace {

TEST(StderrLinesTest, EveryLineOfAMessageStandsOnItsOwnLine) {
  testing::TempDir dir;
  const std::string err = dir / "stderr.txt";
  const std::string command =
      "QT_LOGGING_RULES=vna.debug.debug=true '" LIBRARY_MESSAGES_CLIENT "' 2> '" + err + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string lines = "first line\nsecond line\nthird line\n\nafter an empty line\n";
  EXPECT_EQ(dir.Read("stderr.txt"), " A Caption 123: " + lines + "vna.debug: " + lines);
}

}  // namespace
}  // namespace vna
