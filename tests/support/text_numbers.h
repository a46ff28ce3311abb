// The numbers a text a user sees holds, as a test reads them back.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace vna::test {

// The numbers of a text, in order (a sign, digits, a point and decimals).
inline std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it)
    out.push_back(std::stod(it->str()));
  return out;
}

}  // namespace vna::test
