// A program that uses the library without a window system, as another
// program loading it does: the messages the library would show go to
// stderr. It shows a box whose text has the program's CR and CR LF line
// breaks, and writes the same text on the debug channel.
#include "platform/debug_out.h"
#include "platform/ui.h"

int main() {
  const std::string text = "first line\rsecond line\r\nthird line\r\rafter an empty line";
  vna::MsgBox(nullptr, text, " A Caption 123", vna::kMbOk);
  vna::DebugOutput(text);
  return 0;
}
