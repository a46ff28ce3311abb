// The fuzz harnesses' seeds as files a test changes: the files each reader
// takes, with one number replaced.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace vna::test {

// The bytes of the seed at `path` below fuzz/seeds/.
inline std::string SeedText(const std::string& path) {
  std::ifstream in(std::string(VNA_SOURCE_DIR) + "/fuzz/seeds/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text with the number at `token` (counted from 0 among the blank- or
// comma-separated words) of line `line` (from 1) replaced.
inline std::string Replaced(const std::string& text, int line, int token, const std::string& by) {
  size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; };
  size_t p = at;
  for (int t = 0;; ++t) {
    while (separator(text[p])) ++p;
    size_t e = p;
    while (e < text.size() && !separator(text[e]) && text[e] != '\n') ++e;
    if (t == token) return text.substr(0, p) + by + text.substr(e);
    p = e;
  }
}

}  // namespace vna::test
