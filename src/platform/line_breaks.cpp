/*
 * Turns CR LF and bare CR line breaks into LF, and strips trailing breaks from text meant for
 * stderr.
 */
#include "platform/line_breaks.h"

namespace vna {

std::string LfLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the LF of a CR LF pair, so "a\r\nb" becomes "a\nb", not two breaks.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string MessageLines(const std::string& text) {
  std::string out = LfLineBreaks(text);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace vna
