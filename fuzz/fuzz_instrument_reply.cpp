// What the instrument sends over the serial line: the version text up to its
// "@", read by the detecting version query, then the bytes of a measured
// point's 72-byte replies on whichever model the text named, one for the
// measuring command and one for each "R" that asks again. The bytes come
// through a pseudo-terminal, as the instrument's come through its port, each
// part once the command it answers has gone out: the program takes no byte
// that came before its command as the reply to it.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "instrument/commands.h"
#include "instrument/frequency_programming.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "instrument/version.h"
#include "platform/paths.h"
#include "platform/serial.h"
#include "scan/state.h"
#include "shell/state.h"

namespace {

int g_master = -1, g_slave = -1;

void OpenLine() {
  g_master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(g_master);
  unlockpt(g_master);
  const char* device = ptsname(g_master);
  // Held open so the line never hangs up between the program's opens.
  g_slave = open(device, O_RDWR | O_NOCTTY);
  termios t{};
  tcgetattr(g_slave, &t);
  cfmakeraw(&t);
  tcsetattr(g_slave, TCSANOW, &t);
  fcntl(g_master, F_SETFL, O_NONBLOCK);
  setenv("VNA_COM1", device, 1);
}

// The parts of the input: the version text answers every "V" (the
// identifying query, and the one that finds the instrument answering before
// it is told its state); the rest, still to be sent, 72 bytes at a time the
// measuring command ("E", or "U" and "T") and each "R" that asks for the
// reply again.
std::string g_version, g_to_measure;

void Send(const std::string& part) {
  vna::fuzz::Expect(write(g_master, part.data(), part.size()) == static_cast<ssize_t>(part.size()),
                    "the input sent over the line");
}

void Answer(const char* data, int n) {
  if (n == 1 && data[0] == 'V') {
    Send(g_version);
  } else if ((n == 20 && data[0] == 'E') || (n == 10 && (data[0] == 'U' || data[0] == 'T')) ||
             (n == 1 && data[0] == 'R')) {
    if (g_to_measure.empty()) return;
    const std::string sent = g_to_measure.substr(0, 72);
    Send(sent);
    g_to_measure.erase(0, sent.size());
  }
}

void Drain() {
  char buf[4096];
  while (read(g_master, buf, sizeof buf) > 0) {
  }
  tcflush(g_slave, TCIOFLUSH);
}

// What a version reply the program cannot use leaves as it was: the
// clocks, offsets and oscillators of the instrument identified before.
vna::fuzz::Guard& Identity() {
  using namespace vna;
  static fuzz::Guard* guard = [] {
    auto* g = new fuzz::Guard;
    g->Add("ddsclk1", ddsclk1).Add("ddsclk2", ddsclk2).Add("DDS_Clk", DDS_Clk);
    g->Add("dds_clk4", dds_clk4).Add("two_osc", two_osc).Add("OSC", OSC);
    g->Add("has_temp", has_temp).Add("freq_offset1", freq_offset1);
    g->Add("freq_offset2", freq_offset2).Add("FreqOffset", FreqOffset);
    g->Add("sync_allowed", sync_allowed);
    g->Add("scan_stamp", scan_stamp);
    // The outcome of the exchange and the model it found, also none, whatever
    // the reply.
    g->Drop(&port_status).Drop(&comm_ok).Drop(&vna_present).Drop(&model_uhf).Drop(&model7306);
    g->Drop(&exchange_cmd).Drop(&reply_owed).Drop(&last_exchange_ms).Drop(&told_modal_waits);
    g->Drop(&resend_heels);
    // Set for the identification of a usable reply, and the file that
    // records it.
    g->Add("number_decimals", number_decimals);
    g->Watch("version.txt", [] { return fuzz::FileBytes(ProgramFolder() + "version.txt"); });
    return g;
  }();
  return *guard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vna;
  if (size > 2048) return 0;  // within what the line buffers
  fuzz::Begin(&Identity());
  // Opened once: opening waits for the line to settle.
  static int port = kInvalidPort;
  if (port == kInvalidPort) {
    OpenLine();
    commport = 1;
    vna_present = 1;
    baudrate = kBaudHigh;
    OpenCommPort();
    port = hcom;
    if (port == kInvalidPort) std::abort();
    SetSerialWriteHook(Answer);
  }
  // An "@" ends the version text if the input has none, and zeros follow
  // the input, so no read waits for bytes that never come: five replies' worth.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.find('@') == std::string::npos) bytes += '@';
  bytes.append(5 * 72, '\0');
  const size_t text_end = bytes.find('@') + 1;
  const auto read = [&bytes, text_end] {
    hcom = port;
    baudrate = kBaudHigh;
    live_data = 1;
    vna_present = 1;
    // Nothing of the last input is left on the line or in the port's buffer.
    Drain();
    for (uint8_t b; SerialReadByte(hcom, b) == 1;) {
    }
    reply_owed = 0;
    g_version = bytes.substr(0, text_end);
    g_to_measure = bytes.substr(text_end);
    GetVersion(1);
  };
  // No usable version text: demonstration mode.
  if (!fuzz::WholeOrNothing(Identity(), "version reply", read,
                            [] { return vna_present <= 0 ? 1 : 0; })) {
    return 0;
  }
  // Send_Freq goes on with the analysis whatever the reply was (its callers
  // look at vna_status), so it guards nothing: what it must do is hand freq
  // back unchanged and say a failure only with the link's own statuses.
  freq = 14.2;
  vna_status = 0;
  Send_Freq(0);
  fuzz::Decided(vna_status);
  fuzz::Expect(freq == 14.2, "the frequency handed back by a point read");
  // 128 is added to any of them for a weak reference.
  auto link_status = [](int s) {
    return s == 0 || s == 10 || s == 17 || s == 72 || s == 73 || s == 1274;
  };
  fuzz::Expect(link_status(vna_status) || link_status(vna_status - 128),
               "a point read's status " + std::to_string(vna_status));
  return 0;
}
