// The program's own config file with some of its values changed, as a user
// edits it: each value line of the shipped file names its position in the
// comment after it ("2    // 18 pen width ..."), and a changed position
// keeps that comment.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace vna::test {

// The shipped config file's text (CR LF line ends) with the value of each
// position in `values` (position -> the text of its numbers) replaced.
inline std::string ShippedConfigWith(const std::map<int, std::string>& values) {
  std::ifstream in(std::string(VNA_SOURCE_DIR) + "/src/files/defaults/_VNA_Config_1.cfg",
                   std::ios::binary);
  std::string text, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t comment = line.find("// ");
    if (comment != std::string::npos && comment > 0) {
      const int pos = std::atoi(line.c_str() + comment + 3);
      if (const auto v = values.find(pos); v != values.end()) {
        line = v->second + "  " + line.substr(comment);
      }
    }
    text += line + "\r\n";
  }
  return text;
}

}  // namespace vna::test
