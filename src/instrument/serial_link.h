// The serial link to the instrument: opening the port with its fixed line
// settings, bringing the link up at the right speed, writing commands, and the
// one-byte read loops every reader uses.
#pragma once

#include <string>

namespace vna {

constexpr int kBaudLow = 57600;
constexpr int kBaudHigh = 115000;  // exactly, not 115200: the instrument's own rate

// (Re)opens COM port `commport` at `baudrate`. Does nothing in demonstration mode.
void OpenCommPort();
// Opens the link at 57600 and queries the instrument; with `highbaud` set it
// also asks the instrument to go to 115000 and tries there, falling back to
// 57600 when only that speed answered. The outcome is in comm_ok, vna_status
// and vna_present.
void CheckComm();
// How long a version query waits for the first byte while a reply is owed:
// longer than the readers wait for theirs (a measurement about half a
// second, the band scan's stream a second), so an instrument that stalled
// past a reader's patience is found answering once it is done.
constexpr int kOwedReplyWaitMs = 1500;
// Whether the instrument answers the version query at the link's present
// speed (its reply is read and dropped; one it owed may come first). Once a
// query that waited for an owed reply got no byte at all, later ones wait
// for none (200 ms for the first byte) until a byte comes or the link is
// opened anew.
bool AnswersAtLinkSpeed();
// Asks the instrument at 57600 to move to 115000, as CheckComm asks it,
// and moves the open port there after it.
void RaiseLinkSpeed();
// The device name shown in the port messages, "\\.\COM" + n.
std::string CommPortName(int port);

// Writes the first n bytes of text (zero bytes included) to the port; in
// diagnostic mode with serial tracing on it also echoes them on the main graph.
// It does not test vna_present: each sender decides.
void SendData(const std::string& text, int n);
// Writes bytes straight to the port, without the diagnostic echo.
void WriteDirect(const std::string& bytes);
// Writes a command the instrument answers, as SendData does, after dropping
// every byte the port received before it: none of it is this command's reply
// (a reply that came after its reader gave up, the rest of a damaged one).
// The command is kept in exchange_cmd for the checks of its reply. What
// belongs to an exchange under way (the resend "R", the band scan's stream
// bytes) goes with WriteDirect or SendData instead.
void StartExchange(const std::string& text, int n);

// Reads and drops whatever comes until the line has been quiet for as long
// as a measurement reply takes on it (and a USB adapter's latency): the
// rest of a damaged reply, a stray byte, a copy of a reply. Leaves
// port_status as it was, and clears resend_heels.
void DropUntilQuiet();
// Asks the instrument for its last measurement reply again ("R", without
// the trace echo), once the line is quiet; the next command waits for the
// line to fall quiet again (resend_heels), since the reply may come twice.
void AskForReplyAgain();

// One read of one byte into rx_byte: 1 with a byte, 0 for an empty read (about
// 1 ms). An empty read sets port_status to 0, as every reader expects; a byte
// says the instrument is not silent (vna_silent).
// `expected`: the bytes the reader still waits for, this one included; the
// port then takes a reply in a few wake-ups instead of one per byte.
// `patience`: the empty reads the reader would still make, this one included,
// which the port may spend in one wait; 1 for the reader's last read, which
// looks at the port whatever earlier waits still owe; 0 when the reader does
// not say (see SerialReadByte).
int ReadOneByte(int expected = 1, int patience = 0);
// The read loop of the short replies: stores up to `expected` bytes in rx_buf
// from index 0 and gives up when the empty reads exceed `empty_limit` (5000
// gives up at the 5001st), waking about once per burst of bytes rather than
// once per empty read. Returns the number of bytes stored; none at all marks
// the instrument silent (vna_silent). The caller sets port_status to -1
// before its command, as the convention asks.
// A reply that does not come whole leaves reply_owed set. While it is set,
// the reply that does come may have the owed one ahead of it: the bytes
// that follow on its heels are read too, until the line has been quiet for
// a while, and the reply is the last `expected` of them.
int ReadReplyBytes(int expected, int empty_limit);

// Upper-case hexadecimal text of v padded on the left with "0" to `width`
// digits, as every command carries its numbers.
std::string HexDigits(long long v, int width);

}  // namespace vna
