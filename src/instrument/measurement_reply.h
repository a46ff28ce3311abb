// The 72-byte measurement reply: its layout and checksum, and Get_Raw_Data,
// its only reader.
//
// Layout, big-endian: the 32-bit tuning word the instrument has set, 33 ADC
// words of 16 bits (0..15 load channel, 16..31 reference channel, 32 one
// further sample), and a 16-bit checksum: the sum of the 35 words before it,
// modulo 65536. ADC word k is at byte 4 + 2k.
#pragma once

#include "instrument/state.h"

#include <cstdint>
#include <string>

namespace vna {

constexpr int kReplyBytes = 72;
constexpr int kReplyAdcWords = 33;

// vna_status values of the measuring path.
enum : int {
  kStatusNoData = 10,           // no reply from the port
  kStatusNoReference = 17,      // ADC word 1 below 10 above 10 MHz
  kStatusNoDataCal = 23,        // no reply during a calibration: filler reply used
  kStatusBadChecksums = 72,     // five replies in a row failed their checksum
  kStatusWrongReply = 73,       // the reply's read-back word is not the one programmed
  kStatusWeakReference = 128,   // OR-ed in by the sine fit: reference magnitude below 50
  kStatusOverload = 1274,       // an ADC word above 65500 at the lowest gain step
  kStatusNotProgrammed = 2711,  // no valid multiplier pair or clock: nothing was sent
};

// The reply bytes are held one value 0..255 per int, as rx_buf holds them.
// Sum of the 35 16-bit words before the checksum field (not reduced).
int ReplyWordSum(const int* bytes);
bool ReplyChecksumOk(const int* bytes);
// ADC word k (0..32), unscaled.
int ReplyAdcWord(const int* bytes, int k);
// The read-back tuning word as the signed 32-bit number the instrument sent.
int32_t ReplyTuningWord(const int* bytes);
// Fills in the checksum field of a reply whose first 70 bytes are set.
void SetReplyChecksum(int* bytes);

// How far (MHz) the frequency a reply's read-back word reports may lie from
// the one programmed: within it the report is the point's frequency, and
// the reply one to the command that programmed it.
constexpr double kReadBackSpan = 0.005;
// Whether the reply answers `command`, the measuring command that started
// the exchange ("U"/"T" of the single-DDS model, "E" of the two-multiplier
// model): its read-back word reports a frequency within kReadBackSpan of
// the word the command carried (word 1 of "E"), on the clock of that word.
// A command that carries no word is answered by any reply.
bool ReplyAnswersCommand(const int* bytes, const std::string& command);

// Whether `bytes`, a whole reply with its checksum right, repeats one of
// the last replies taken (kTakenReplies of them, some 29 s of readings)
// byte for byte while `command` measures something else than the command
// that reply answered (another port, frequency or multiplier pair), or
// with other settings: a copy of that reply, which a line can deliver
// behind a later command, however many replies later, not a reading of
// this one. Not a copy: an equal reply taken for this measurement with
// these settings (the same measurement reads the same), or with any
// settings once the instrument gave it under two (asked for again with
// "R", it sent it as its own): a reading that the settings do not change,
// as with no signal at the port.
bool CopiesTakenReply(const int* bytes, const std::string& command);
// Keeps the reply taken for `command` among the last replies taken, the
// oldest giving way (the same reading taken again keeps one slot, the
// newest); nothing is allocated.
void TakeReply(const int* bytes, const std::string& command);

// The ADC words of the reply in rx_buf into ADCdata, scaled by adc_scale and
// each tested for overload at the lowest gain step; then freq from the
// read-back word when it lies within 0.005 MHz of it. For a reply whose
// checksum held.
void UnpackReply();

// Reads the reply to a measuring command ("U", "T", "E" mode 1 or 5) into
// rx_buf, asks for it again with "R" while its checksum fails (five replies
// at most; during a calibration too, where only the filler of a reply that
// never came, kStatusNoDataCal, goes unchecked), unpacks it into ADCdata and
// refines freq from the read-back word.
// Failures set vna_status (values above) and, except for a silent port, stop
// the running scan. resend > 0 asks with "R" before the first read.
// While a reply is owed (reply_owed), the owed one may come first: once a
// whole reply is in, the instrument is asked with "R" for its last reply,
// which is this command's, and the reply is what ends the bytes up to it.
// So is a reply that copies one taken before (CopiesTakenReply). Every
// "R" waits for the line to be quiet first, and the next command waits
// again (AskForReplyAgain).
// A reply that does not answer the command (ReplyAnswersCommand) is no
// reading of it: kStatusWrongReply.
int Get_Raw_Data(int resend);

// A measurement the instrument was not asked for, because it did not answer
// before it (EnsureInstrumentTold found it silent): the reading fails as one
// whose reply never came, with the same words, and nothing on the line is
// taken for its reply.
void ReadingNotAsked();

// The status that names the cause of the last reading's failure to a caller
// that saw none of its boxes: the overload, where the reference check that
// follows it replaced its status (an overloaded reply clipped at the bottom
// of the range reads as one without a reference above 10 MHz, and the sine
// fit may flag the clipped reference as weak); any other status as it is.
int ReadingCause(int status);

// What a failed read says in the main window: "No data" or "Bad data" on
// the first text line, or the missing reference at freq; nothing for
// another status. A scan that measured nothing says it again over the
// graph it redraws.
void SayReadFailure(int status);

// While one lives, the link prints no failure line of its own: for a tool
// that says a failed reading in its own box, whose line would otherwise
// stay on the graph behind it.
class LinkLinesHeld {
 public:
  LinkLinesHeld() : kept_(link_lines_held) { link_lines_held = 1; }
  ~LinkLinesHeld() { link_lines_held = kept_; }
  LinkLinesHeld(const LinkLinesHeld&) = delete;
  LinkLinesHeld& operator=(const LinkLinesHeld&) = delete;

 private:
  int kept_;
};

// The " Hardware Reset" box a read without data offers (at freq): Abort ends
// the program (main_loop_on and vna_present 0), Retry and Ignore go on.
void HardwareResetBox();

}  // namespace vna
