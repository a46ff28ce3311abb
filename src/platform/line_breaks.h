// The program's texts break their lines with CR LF or a bare CR, as its
// message boxes and files do; a terminal, a log or a Qt widget breaks them
// with LF, and a bare CR on a terminal moves back over the line just written.
#pragma once

#include <string>

namespace vna {

// The text with every CR LF and every bare CR made one LF.
std::string LfLineBreaks(const std::string& text);

// A message for stderr: LF line breaks and none at its end, where the
// writer ends it with one.
std::string MessageLines(const std::string& text);

}  // namespace vna
