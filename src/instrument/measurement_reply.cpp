#include "instrument/measurement_reply.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "calibration/state.h"
#include "files/settings.h"
#include "graph/state.h"
#include "graph/text_panels.h"
#include "instrument/commands.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "instrument/told_state.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {

int ReplyWordSum(const int* bytes) {
  int sum = 0;
  for (int j = 0; j < 35; ++j) sum += 256 * bytes[2 * j] + bytes[2 * j + 1];
  return sum;
}

bool ReplyChecksumOk(const int* bytes) {
  return ReplyWordSum(bytes) % 65536 == 256 * bytes[70] + bytes[71];
}

int ReplyAdcWord(const int* bytes, int k) {
  return 256 * bytes[4 + 2 * k] + bytes[5 + 2 * k];
}

int32_t ReplyTuningWord(const int* bytes) {
  uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w = w * 256 + static_cast<uint32_t>(bytes[i] & 255);
  return static_cast<int32_t>(w);
}

void SetReplyChecksum(int* bytes) {
  int sum = ReplyWordSum(bytes) % 65536;
  bytes[70] = sum / 256;
  bytes[71] = sum % 256;
}

bool ReplyAnswersCommand(const int* bytes, const std::string& command) {
  size_t at = 0;
  double clock = 0;
  if ((command[0] == 'U' || command[0] == 'T') && command.size() == 10) {
    at = 2;
    clock = osc_freq;
  } else if (command[0] == 'E' && command.size() == 20) {
    at = 4;
    clock = DDS_Clk * dds_mult1;
  } else {
    return true;
  }
  uint32_t sent = 0;
  for (size_t i = at; i < at + 8; ++i) {
    const char c = command[i];
    if (c >= '0' && c <= '9') {
      sent = sent * 16 + static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      sent = sent * 16 + static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return true;  // not a word this program writes
    }
  }
  const double apart = std::abs(static_cast<double>(ReplyTuningWord(bytes)) - sent);
  return apart * clock / 4294967296.0 <= kReadBackSpan;
}

namespace {

// Whether two measuring commands measure the same: the port, the
// multipliers and the tuning words, whatever their multiplier-change flag
// and settling time say.
bool SameMeasurement(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty() || a[0] != b[0]) return false;
  if (a[0] == 'E' && a.size() == 20) {
    return ((a[1] ^ b[1]) & ~4) == 0 && a[2] == b[2] && ((a[3] ^ b[3]) & 0x20) == 0 &&
           a.compare(4, 16, b, 4, 16) == 0;
  }
  if ((a[0] == 'U' || a[0] == 'T') && a.size() == 10) return a.compare(2, 8, b, 2, 8) == 0;
  return a == b;
}

// taken_reply_flags
constexpr uint8_t kTakenFilled = 1;
// The instrument gave these bytes for this measurement under other
// settings too: they do not depend on the settings (no signal on the port,
// say), and an equal reply under yet others is its own.
constexpr uint8_t kTakenAnySettings = 2;
// The command or the settings did not fit their room: never the same.
constexpr uint8_t kTakenOdd = 4;

uint64_t ReplyHash(const int* bytes) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (int i = 0; i < kReplyBytes; ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * 1099511628211ull;
  return h;
}

int& BucketOf(uint64_t hash) {
  return taken_buckets[hash % kTakenBuckets];
}

// The settings sent, each kind's bytes after their count, into room; false
// when they do not fit.
bool PackSettings(char (&room)[kTakenSettingsRoom]) {
  size_t at = 0;
  for (const std::string& s : settings_sent) {
    if (at + 1 + s.size() > sizeof room) return false;
    room[at++] = static_cast<char>(s.size());
    s.copy(room + at, s.size());
    at += s.size();
  }
  std::fill(room + at, room + sizeof room, 0);
  return true;
}

std::string_view TakenCommand(int k) {
  return {taken_reply_cmds[k] + 1,
          static_cast<size_t>(static_cast<uint8_t>(taken_reply_cmds[k][0]))};
}

bool SameBytes(const int* bytes, int k) {
  for (int i = 0; i < kReplyBytes; ++i) {
    if (bytes[i] != taken_replies[k][i]) return false;
  }
  return true;
}

// What the taken replies equal to `bytes` say of it as the reply to
// `command` under the settings sent now.
struct Matches {
  bool any = false;        // a reply taken is equal to it
  bool own = false;        // one taken for this measurement reads so under these settings
  bool elsewhere = false;  // one taken for this measurement under other settings
  int same = -1;           // the slot of one taken for this measurement with these settings
};

Matches MatchTaken(const int* bytes, std::string_view command) {
  Matches m;
  char now[kTakenSettingsRoom];
  const bool settings_known = PackSettings(now);
  const uint64_t h = ReplyHash(bytes);
  for (int k = BucketOf(h) - 1; k >= 0; k = taken_reply_chain[k] - 1) {
    if (taken_reply_hash[k] != h || !SameBytes(bytes, k)) continue;
    m.any = true;
    if ((taken_reply_flags[k] & kTakenOdd) != 0 || !SameMeasurement(command, TakenCommand(k))) {
      continue;
    }
    // The same measurement made again with the same settings reads the same.
    const bool same_settings =
        settings_known && std::equal(now, now + sizeof now, taken_reply_settings[k]);
    if (same_settings) m.same = k;
    if (same_settings || (taken_reply_flags[k] & kTakenAnySettings) != 0) {
      m.own = true;
    } else {
      m.elsewhere = true;
    }
  }
  return m;
}

// Takes slot k out of its bucket's chain.
void Unlink(int k) {
  int* link = &BucketOf(taken_reply_hash[k]);
  while (*link != 0 && *link != k + 1) link = &taken_reply_chain[*link - 1];
  if (*link == k + 1) *link = taken_reply_chain[k];
}

}  // namespace

bool CopiesTakenReply(const int* bytes, const std::string& command) {
  const Matches m = MatchTaken(bytes, command);
  return m.any && !m.own;
}

void TakeReply(const int* bytes, const std::string& command) {
  const Matches m = MatchTaken(bytes, command);
  uint8_t flags = kTakenFilled;
  // Taken while an equal reply stands for this measurement under other
  // settings (asked for again, it was the instrument's own): a reading seen
  // under two settings.
  if (m.elsewhere) flags |= kTakenAnySettings;
  // The same reading taken again moves to the newest slot, so that a point
  // read over and over keeps one slot, not the whole ring, and stays as
  // long as the ring's newest.
  if (m.same >= 0) {
    flags |= taken_reply_flags[m.same] & kTakenAnySettings;
    Unlink(m.same);
    taken_reply_flags[m.same] = 0;
  }
  const int k = taken_next;
  if ((taken_reply_flags[k] & kTakenFilled) != 0) Unlink(k);
  for (int i = 0; i < kReplyBytes; ++i) taken_replies[k][i] = static_cast<uint8_t>(bytes[i]);
  taken_reply_hash[k] = ReplyHash(bytes);
  if (command.size() < sizeof taken_reply_cmds[k]) {
    taken_reply_cmds[k][0] = static_cast<char>(command.size());
    command.copy(taken_reply_cmds[k] + 1, command.size());
  } else {
    flags |= kTakenOdd;
  }
  if (!PackSettings(taken_reply_settings[k])) flags |= kTakenOdd;
  taken_reply_flags[k] = flags;
  taken_reply_chain[k] = BucketOf(taken_reply_hash[k]);
  BucketOf(taken_reply_hash[k]) = k + 1;
  taken_next = (k + 1) % kTakenReplies;
}

namespace {

const char kCr[] = "\r";

}  // namespace

int ReadingCause(int status) {
  if (overload_said == 0 || status <= 0 || status >= 1000) return status;
  const int without_weak = status & ~kStatusWeakReference;
  return without_weak == kStatusNoReference || without_weak == 0 ? kStatusOverload : status;
}

void SayReadFailure(int status) {
  // The sine fit adds its weak-reference flag to the read's own status.
  const bool weak = status >= 0 && status < 1000 && (status & kStatusWeakReference) != 0;
  if (weak) status &= ~kStatusWeakReference;
  if (link_lines_held != 0) return;
  Window& w = main_win;
  if (status == kStatusNoData || status == kStatusBadChecksums || status == kStatusWrongReply) {
    SetTextColor(w, RedColor);
    // On the first text line above the graph, where it covers none of the
    // graph's texts (the SWR title under it, the calibration range).
    PrintHeadStatus(20, status == kStatusNoData ? "  === No data from I/O port. ===        "
                        : status == kStatusBadChecksums
                            ? "  === Bad data from I/O port. ===        "
                            : "  === Reply for another frequency from I/O port. ===        ");
  } else if (status == kStatusNoReference) {
    SetFont(w, "arial", font_size, font_weight);
    MoveTo(w, 40, 20);
    PrintItems(w, {"*** No Reference signal at ", freq, " MHz      "});
  }
  if (weak) {
    SetFont(w, "arial", font_size, font_weight);
    MoveTo(w, graph_left, graph_top - 10);
    PrintItems(w, {"*** No Reference signal at ", freq, " MHz      "});
  }
}

void HardwareResetBox() {
  hw_reset_said = 1;
  std::string text =
      " A data error has occured on comm port" + NumStr(commport) + "." + kCr +
      "Freq = " + NumStr(freq) + " Turn the VNA power off and back on to reset." + kCr + kCr +
      " If this problem persists, check the USB driver associated with port" + NumStr(commport) +
      "." + kCr + kCr + "        Click Abort to close the program.";
  // Retry by default, which only closes the box as Ignore does: the advice
  // is to switch the instrument off and on and go on. Abort ends the
  // program, and must never be the answer to a key pressed out of habit.
  if (MsgBox(&main_win, text, " Hardware Reset", kMbAbortRetryIgnore, kIconNone, true, kIdRetry) ==
      kIdAbort) {
    main_loop_on = 0;  // the main loop ends and the application exits
    vna_present = 0;   // until then it runs without the instrument
  }
}

namespace {

// A word at the top of the ADC range at the lowest gain step: the RF input is
// overdriven. Both relays go off to protect it and the scan stops.
void OverloadReaction() {
  raw_valid = 0;  // before ProgRelay: its retune must not analyse a half-unpacked reply
  relayA = 0;
  relayB = 0;
  hw_reset_prompt = 0;
  ProgRelay(0);
  scan_running = 0;
  recycle_on = 0;
  vna_status = kStatusOverload;
  std::string text = std::string("OVERLOAD at the RF Input.") + "\r\n" + "Freq=" + NumStr(freq) +
                     " PortB_on=" + NumStr(PortB_on) + "  PortB_gain=" + NumStr(PortB_Gain) +
                     "  PortA_gain=" + NumStr(PortA_Gain);
  // Set after the relays' command, whose retune may read a point of its own.
  overload_said = 1;
  MsgBox(&main_win, text, "  RF INPUT OVERLOAD ", kMbOk, kIconNone, true);
}

bool AtLowestGain() {
  return PortB_on > 0 ? PortB_Gain < 2 : PortA_Gain < 2;
}

void NoReferenceCheck() {
  if (!(ADCdata[1] < 10 && freq > 10 && CalinProgress == 0)) return;
  vna_status = kStatusNoReference;
  SayReadFailure(vna_status);
  if (DIAGMODE > 0 && scan_running > 0) {
    MoveTo(main_win, 150, 300);
    PrintItems(main_win, {"  ADC data error in Get_Raw_Data  freq=", freq});
    for (int i = 1; i <= 15; ++i) {
      MoveTo(main_win, 150, 300 + 20 * i);
      PrintItems(main_win, {"ADC[" + NumStr(i) + "]=" + NumStr(ADCdata[i]) + "  "});
    }
  }
}

}  // namespace

void UnpackReply() {
  // Every word is tested, but one reply is one overload: the reaction (the
  // relays off, the box) comes once, after the words are unpacked.
  bool overloaded = false;
  for (int k = 0; k < kReplyAdcWords; ++k) {
    ADCdata[k] = adc_scale * ReplyAdcWord(rx_buf, k);
    // The filler of a calibration's missing reply is no reading: its words
    // scaled up would pass for an overload.
    if (ADCdata[k] > 65500 && AtLowestGain() && vna_status != kStatusNoDataCal) overloaded = true;
  }
  if (overloaded) OverloadReaction();
  double w = ReplyTuningWord(rx_buf);
  double reported = model_uhf == 0 ? w * osc_freq / dds_scale : w * DDS_Clk * dds_mult1 / dds_scale;
  if (std::abs(reported - freq) <= kReadBackSpan && freq_comp != 0) freq = reported / freq_comp;
}

namespace {

bool not_asked = false;  // ReadingNotAsked: no command went out, no byte is read

// The reply's bytes; none when the instrument was not asked, as after a
// reply that never came.
int ReplyBytes(int limit) {
  if (!not_asked) return ReadReplyBytes(kReplyBytes, limit);
  port_status = 0;
  bytes_read = 0;
  vna_silent = 1;
  InstrumentStateUntold();
  reply_owed = 1;
  return 0;
}

}  // namespace

void ReadingNotAsked() {
  not_asked = true;
  Get_Raw_Data(0);
  not_asked = false;
}

int Get_Raw_Data(int resend) {
  // A reading not asked fails, also where the instrument went away while it
  // was being told (no longer present): it is no reading of a demonstration.
  if (vna_present != 0 || not_asked) {
    vna_status = 0;
    hw_reset_said = 0;
    overload_said = 0;
    int tries = 0;
    const int limit = average >= 130 ? 1000 : 500;
    bool confirm = reply_owed != 0;  // an owed reply may come ahead of this one
    reply_owed = 0;
    do {
      raw_valid = 1;
      port_status = -1;
      // A reply asked for again is the instrument's last: no copy of an
      // earlier one.
      const bool asked_again = resend > 0;
      if (resend > 0) {
        for (int i = 0; i < kReplyBytes; ++i) rx_buf[i] = -1, ADCdata[i] = -1;
        AskForReplyAgain();
      }
      if (ReplyBytes(limit) < kReplyBytes) {
        if (CalinProgress == 0) {
          SayReadFailure(kStatusNoData);
          // A read that found the instrument gone has said so already, and
          // the program runs on without it: no reset to offer.
          if (hw_reset_prompt != 0 && vna_present != 0) HardwareResetBox();
          vna_status = kStatusNoData;
          return 0;  // the scan goes on; the fit works on the words still held
        }
        for (int i = 0; i < kReplyBytes; ++i) rx_buf[i] = i + 1;
        vna_status = kStatusNoDataCal;
      } else {
        vna_status = 0;
      }

      const int sum = ReplyWordSum(rx_buf);
      if (sum == 0) raw_valid = 0;  // an all-zero reply is never analysed
      // A calibration's records are checked as any reading: a damaged reply
      // kept there would falsify every reading corrected with it. Only the
      // filler of a reply that never came passes unchecked, and its status
      // fails the reading.
      if (vna_status == kStatusNoDataCal || sum % 65536 == 256 * rx_buf[70] + rx_buf[71]) {
        port_status = 1;
      } else {
        raw_valid = 0;
        ++tries;
        resend = 1;
        PrintItems(main_win, {"  retry:", tries});
      }
      if (port_status == 1 && vna_status == 0 && !asked_again &&
          (confirm || CopiesTakenReply(rx_buf, exchange_cmd))) {
        // This command's reply is the instrument's last: asked for again, it
        // ends what comes, the owed reply or the copy ahead of it and all.
        confirm = false;
        reply_owed = 1;
        resend = 1;
        port_status = -1;
        continue;
      }
      if (port_status == 1 && vna_status != kStatusNoDataCal &&
          !ReplyAnswersCommand(rx_buf, exchange_cmd)) {
        vna_status = kStatusWrongReply;
        raw_valid = 0;
        reply_owed = 1;  // this command's own reply may still come
        SayReadFailure(vna_status);
        break;
      }
      // Only a reply whose checksum held reaches ADCdata: a damaged one would
      // pass for the point's data.
      if (port_status == 1) {
        UnpackReply();
        if (vna_status != kStatusNoDataCal) TakeReply(rx_buf, exchange_cmd);
      }
    } while (port_status < 1 && tries < 5);

    if (port_status < 1 && tries >= 5) {
      InstrumentStateUntold();  // five damaged replies: no exchange to rely on
      vna_status = kStatusBadChecksums;
      SayReadFailure(vna_status);
    }
  }

  // After five damaged replies ADCdata holds the blanks of the last resend
  // request, not samples, and a reply to another command was not unpacked:
  // testing them would report a missing reference.
  if (vna_status != kStatusBadChecksums && vna_status != kStatusWrongReply) NoReferenceCheck();

  if (vna_status > 0 || port_status == 0) {
    raw_valid = 0;
    scan_running = 0;
    recycle_on = 0;
  }
  return 0;
}

}  // namespace vna
