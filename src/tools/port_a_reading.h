// The tools that measure a device on Port A read it through Port A's own
// correction in either port mode, and leave the mode as they found it.
#pragma once

namespace vna {

class PortAReading {
 public:
  PortAReading() = default;
  PortAReading(const PortAReading&) = delete;
  PortAReading& operator=(const PortAReading&) = delete;
  // Gives the mode back.
  ~PortAReading();

  // Makes the readings that follow Port A's, with Port A's averaging count.
  // False, said once in a box and nothing changed, when Port B mode is in
  // force and Port A has no calibration to correct the readings with.
  bool Take();

  // Port B mode back, with its averaging count and its graph, when Take
  // left it; a reading's status stays. Done once. True when it gave the
  // mode back: the graph was drawn anew, without what the tool printed.
  bool GiveBack();

 private:
  bool taken_ = false;
  int kept_transmission_ = 0;
};

}  // namespace vna
