#include "instrument/serial_link.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "files/settings.h"
#include "graph/state.h"
#include "graph/text_panels.h"
#include "instrument/state.h"
#include "instrument/told_state.h"
#include "instrument/version.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shell/run_reading.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {

namespace {

constexpr int kEchoGreen = Rgb(0, 225, 0);

// The diagnostic echo of one command on the main graph: the line before it in
// red, this one in green.
void EchoCommand(const std::string& text, int n) {
  std::string echo = text.empty() ? "=" : std::string(1, text[0]) + "=";
  for (int k = 0; k < n; ++k) {
    const unsigned char b = k < static_cast<int>(text.size()) ? text[k] : 0;
    echo += HexDigits(b, 2) + ", ";
  }
  const std::string line = "Trace Data: " + echo;
  FillRect(main_win, graph_left + 5, graph_bottom - 50, (graph_right - 5) - (graph_left + 5), 48,
           White);
  SetTextColor(main_win, RedColor);
  MoveTo(main_win, graph_left + 15, graph_bottom - 25);
  PrintItems(main_win, {"previous: " + prev_trace});
  SetTextColor(main_win, kEchoGreen);
  MoveTo(main_win, graph_left + 15, graph_bottom - 45);
  PrintItems(main_win, {"next data: " + line + "  -----------------------"});
  prev_trace = line;
  SetTextColor(main_win, Black);
}

// The quiet that ends what follows a reply on its heels: the instrument
// answers a command it already holds at once, and a USB adapter passes
// bytes on at least every 16 ms.
constexpr int kHeelsQuietReads = 50;
// More than a late reply and the reply behind it together (the longest is
// the version text): a device that sends more never falls quiet.
constexpr int kHeelsMostBytes = 1024;

// The bytes that follow the reply in rx_buf[0 .. expected) on its heels,
// until the line is quiet: the reply is the last `expected` of them.
void KeepLastOfWhatFollows(int expected) {
  for (int quiet = 0, taken = 0; quiet <= kHeelsQuietReads && taken < kHeelsMostBytes;) {
    if (ReadOneByte(1, kHeelsQuietReads + 1 - quiet) == 1) {
      std::copy(rx_buf + 1, rx_buf + expected, rx_buf);
      rx_buf[expected - 1] = rx_byte[0];
      quiet = 0;
      ++taken;
    } else {
      ++quiet;
    }
  }
  resend_heels = 0;  // the line was quiet longer than a reply takes
}

// A USB serial adapter passes what it received on at least this often.
constexpr int kAdapterLatencyMs = 16;

// The time a measurement reply takes on the line at its speed, and an
// adapter's latency on top: quiet that long, the line carries nothing more.
int ReplyQuietReads() {
  const int baud = baudrate > 0 ? baudrate : kBaudLow;
  return (kRxBufSize * 10 * 1000 + baud - 1) / baud + kAdapterLatencyMs;
}

// The kind of setting a command sets (its slot in settings_sent), -1 for
// a command that sets none of what the instrument measures with.
int SettingKind(const std::string& bytes, int n) {
  if (n < 1 || bytes.empty()) return -1;
  switch (bytes[0]) {
    case 'A':  // gains and sensitivities
      return 0;
    case 'K':  // relays, or the DDS outputs
      return n > 1 && static_cast<unsigned char>(bytes[1]) >= 168 ? 2 : 1;
    case 'M':  // amplitude
      return 3;
    case 'J':  // averaging
      return 4;
    case 'O':  // oscillator
      return 5;
    case 'L':  // multiplexer channel
      return 6;
    default:
      return -1;
  }
}

void NoteSetting(const std::string& bytes, int n) {
  const int kind = SettingKind(bytes, n);
  if (kind >= 0) settings_sent[kind].assign(bytes, 0, static_cast<size_t>(n));
}

// A version query waited for the reply the instrument may owe and got no
// byte at all: it is silent, not stalled past a reader's patience. Until a
// byte comes or the link is opened anew, a query waits for no owed reply
// again.
bool owed_wait_found_silent = false;

// One open at baudrate and one version query, as each step of CheckComm does.
void QueryAt(int baud) {
  baudrate = baud;
  OpenCommPort();
  DelayMs(30);
  GetVersion(0);
}

}  // namespace

std::string HexDigits(long long v, int width) {
  std::string s = HexText(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

std::string CommPortName(int port) {
  // NumStr gives a whole number with one leading blank; the name has none.
  return "\\\\.\\COM" + NumStr(port).substr(1);
}

void OpenCommPort() {
  if (vna_present == 0) return;
  // Whatever answers on the port opened now has been told nothing over it.
  InstrumentStateUntold();
  SerialClose(hcom);
  const std::string name = CommPortName(commport);
  hcom = SerialOpenPort(commport);
  comm_port_busy = hcom == kInvalidPort && SerialLastOpenBusy() ? 1 : 0;
  if (hcom == kInvalidPort) {
    SetTextColor(main_win, RedColor);
    // At the top left, on the first text line where it covers none of the
    // graph's texts.
    PrintHeadStatus(
        20, ItemsText({"Could not open " + name + "    hcom= ", hcom, std::string(24, ' ')}));
    DelayMs(500);
    port_status = 0;
  } else {
    // The platform reads the present settings, applies ours twice and reports
    // the second application, as the instrument's drivers need.
    const SerialSetup setup = SerialSetLine(hcom, baudrate);
    if (setup != SerialSetup::kUnreadable) {
      SetTextColor(main_win, Black);
      PrintHeadStatus(20, name + " port open");
      if (setup == SerialSetup::kSecondApplyFailed) {
        SetTextColor(main_win, RedColor);
        MoveTo(main_win, 20, 30);
        PrintItems(main_win, {std::string(28, ' ')});
        DelayMs(200);
      }
      SerialRaiseRts(hcom);  // a pseudo-terminal has no RTS line: that is fine
    }
    port_status = 1;
  }
  vna_silent = 0;  // a new link: whatever is at its end has not been asked yet
  owed_wait_found_silent = false;
  DelayMs(100);
}

void CheckComm() {
  // The port is opened and the instrument asked with the events let through.
  const RunReading reading;
  QueryAt(kBaudLow);
  const int first_ok = comm_ok;
  if (highbaud == 0) return;
  msg_text = std::string("C") + '\x05';
  SendData(msg_text, 2);  // the instrument moves to 115000 baud
  DelayMs(30);
  QueryAt(kBaudHigh);
  // Only when 57600 answered properly and 115000 did not is the low speed
  // worth going back to; without any instrument the link stays at 115000.
  if (comm_ok < 1 && first_ok > 0) QueryAt(kBaudLow);
}

bool AnswersAtLinkSpeed() {
  // Bytes left from before (a late reply) are dropped; one that lands after
  // the command may hold an "@" of its own: the reply ends at an "@" after
  // the instrument's mark.
  // An instrument that stalled past a reader's patience answers late, the
  // reply it owes first: its answer is waited for longer than a reader
  // waits for a reply.
  const bool owed = reply_owed != 0 && !owed_wait_found_silent;
  StartExchange("V", 1);
  // As the version query waits: 200 ms for the first byte, 100 ms after
  // each further one; the reply itself is not kept.
  int limit = owed ? kOwedReplyWaitMs : 200, empty = 0;
  std::string text;
  int received = 0;
  while (received < 1024) {
    if (ReadOneByte(1, limit + 1 - empty) == 1) {
      text += static_cast<char>(std::tolower(rx_byte[0]));
      if (rx_byte[0] == '@' && text.find("vna") != std::string::npos) {
        reply_owed = 0;  // what it owed came ahead of this
        return true;
      }
      ++received;
      limit = 100;
      empty = 0;
    } else if (++empty > limit) {
      break;
    }
  }
  if (owed && received == 0) owed_wait_found_silent = true;
  reply_owed = 1;  // it may still come, ahead of the next command's reply
  return false;
}

void RaiseLinkSpeed() {
  SerialSetLine(hcom, kBaudLow);
  SendData(std::string("C") + '\x05', 2);
  SettleMs(30);
  SerialSetLine(hcom, kBaudHigh);
}

void SendData(const std::string& text, int n) {
  if (main_loop_on > 0 && DIAGMODE > 0 && (trace_serial > 0 || monitor_trace > 0)) {
    EchoCommand(text, n);
  }
  InstrumentAddressed();
  NoteSetting(text, n);
  bytes_written = SerialWrite(hcom, text, n);
}

void WriteDirect(const std::string& bytes) {
  InstrumentAddressed();
  NoteSetting(bytes, static_cast<int>(bytes.size()));
  bytes_written = SerialWrite(hcom, bytes, static_cast<int>(bytes.size()));
}

void StartExchange(const std::string& text, int n) {
  // A reply asked for again may come twice: its copy must land before this
  // command, where it is dropped, not behind it, where it would pass for
  // this command's reply.
  if (resend_heels != 0) DropUntilQuiet();
  SerialDiscardInput(hcom);
  exchange_cmd.assign(text, 0, static_cast<size_t>(std::max(n, 0)));
  SendData(text, n);
}

void DropUntilQuiet() {
  // The waits of this drop are none of the exchange's empty reads.
  const int status = port_status;
  const int quiet_reads = ReplyQuietReads();
  for (int quiet = 0, taken = 0; quiet < quiet_reads && taken < kHeelsMostBytes;) {
    if (ReadOneByte(1, quiet_reads - quiet) == 1) {
      quiet = 0;
      ++taken;
    } else {
      ++quiet;
    }
  }
  port_status = status;
  resend_heels = 0;
}

void AskForReplyAgain() {
  // Whatever is still coming (the rest of a damaged reply, a stray byte, a
  // copy) would come ahead of the reply asked for and shift it.
  DropUntilQuiet();
  WriteDirect("R");  // without the trace echo
  resend_heels = 1;
}

int ReadOneByte(int expected, int patience) {
  uint8_t b = 0;
  const int r = SerialReadByte(hcom, b, expected, patience);
  if (r == 1) {
    vna_silent = 0;
    owed_wait_found_silent = false;
    rx_byte[0] = b;
    rx_byte[1] = 0;
    bytes_read = 1;
    InstrumentAnswered();
    return 1;
  }
  bytes_read = 0;
  port_status = 0;
  return 0;
}

int ReadReplyBytes(int expected, int empty_limit) {
  if (expected > kRxBufSize) expected = kRxBufSize;
  int count = 0, empty = 0;
  while (count < expected && empty <= empty_limit) {
    // Nothing is let through while a reply is read, so the port may spend
    // all the empty reads left in one wait.
    if (ReadOneByte(expected - count, empty_limit + 1 - empty) == 1) {
      rx_buf[count++] = rx_byte[0];
      // The rest the port already holds, at once rather than a call a byte;
      // the last of them stays in rx_byte as if read on its own.
      uint8_t held[kRxBufSize];
      const int more = SerialTakeHeld(hcom, held, expected - count);
      for (int i = 0; i < more; ++i) rx_buf[count++] = held[i];
      if (more > 0) rx_byte[0] = held[more - 1];
    } else {
      ++empty;
    }
  }
  if (count == 0) {
    vna_silent = 1;
    silent_modal_waits = ModalWaits();
    ++silent_queries;
  }
  if (count < expected) {
    InstrumentStateUntold();  // a reply that failed or never came
    reply_owed = 1;           // it may still come, ahead of the next command's reply
  } else if (reply_owed != 0 && expected > 0) {
    KeepLastOfWhatFollows(expected);
    reply_owed = 0;
  }
  return count;
}

}  // namespace vna
