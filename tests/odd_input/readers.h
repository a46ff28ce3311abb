// Every reader of a data file, as a test drives it: the fuzz harnesses'
// seed of a file it takes, how the program loads a file through it, what it
// sets, and the box that refuses a file for a number beyond a double.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vna::test {

struct Reader {
  const char* name;
  const char* seed;  // below fuzz/seeds/: a file the reader takes
  const char* ext;
  std::function<void(const std::string& path)> load;
  // What the reader sets, where a taken file differs from the state before.
  std::function<std::vector<double>()> state;
  // The refusal's box, "caption|text", for the damaged line.
  std::function<std::string(const std::string& path, int line)> box;
};

const std::vector<Reader>& Readers();
const Reader& Named(const std::string& name);
// The seeds of the reader's own harness that it refuses (named "no...").
std::vector<std::string> RefusedSeeds(const Reader& r);

}  // namespace vna::test
