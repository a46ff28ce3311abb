/*
 * Simulates the instrument's serial side: Receive buffers bytes, Process cuts them into commands
 * by each letter's argument count, and Execute applies the power state and fault triggers before
 * Obey acts on each one. Every reply goes through Send, which applies the withheld, late, doubled
 * and stray-byte faults before it appends to the caller's output. Tick does the timed work (lone
 * "Q", dropping an incomplete command, auto power-down, timed copies), and NextDeadline tells the
 * caller when Tick next has work. Faults holds the active faults and a queue of delayed ones,
 * which ReadingBegins and CommandArrives count down.
 */
#include "instrument.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "protocol_constants.h"
#include "value_parse.h"

namespace vna::sim {

namespace {

// A lone "Q" waits this long for a second byte; if that byte is 97 the command is three bytes
// long, otherwise it is one.
constexpr double kLoneQWait = 0.05;      // s: "Q" alone, or the start of "Q" 97 229
// Measured from pending_since_, which moves each time a command or stray byte is taken from the
// buffer.
constexpr double kCommandTimeout = 1.0;  // s: a command that never completes is dropped

// The clock of the line's times (s).
double SteadyNow() {
  using namespace std::chrono;
  // Only differences between these values are meaningful, since the clock's epoch is unspecified.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Upper-case hex pairs separated by single spaces, e.g. bytes 0x51 0x61 give "51 61".
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) s += Format(s.empty() ? "%02X" : " %02X", b);
  return s;
}

// Argument bytes after the command letter; "Q" is decided by what follows.
int ArgumentBytes(uint8_t c) {
  // The command's length is this count plus one; -1 marks a byte that is no command, which
  // FrameLength reports as 0 so that Process drops it alone.
  switch (c) {
    case 'V':
    case 'R':
    case 'B':
      return 0;
    case 'C':
    case 'K':
    case 'J':
    case 'O':
    case 'D':
    case 'Z':
      return 1;
    case 'A':
      return 2;
    case 'L':
      return 3;
    case 'M':
      return 4;
    case 'Y':
      return 6;
    case 'G':
      return 8;
    case 'U':
    case 'T':
      return 9;
    case 'E':
      return 19;
    case 'N':
      return 24;
    default:
      return -1;
  }
}

}  // namespace

// Three forms: "none" or "clear" empties everything, including the queue; a fault with "on",
// "under" or "after" is checked now and queued; otherwise words[0] names the fault, words[1] its
// count and words[2] its value. The search ranges enforce the order on, under, after, and "after"
// must take the last word.
bool Faults::Set(const std::vector<std::string>& words, std::string& error) {
  if (words.empty()) {
    error =
        "fault: name a fault (silence, checksum, overload, clip, noref, nosignal, gainstuck, "
        "bgainstuck, short, hangup, late, twice, stray, reset, none)";
    return false;
  }
  const std::string& kind = words[0];
  if (kind == "none" || kind == "clear") {
    *this = Faults{};
    return true;
  }
  const auto after = std::find(words.begin(), words.end(), "after");
  const auto under = std::find(words.begin(), after, "under");
  const auto on = std::find(words.begin(), under, "on");
  if (after != words.end() || under != after || on != under) {
    long n = 0;
    // With no "after", n stays 0, so the fault starts at the first matching event.
    if (after != words.end() && (after + 2 != words.end() || !ParseInt(*(after + 1), n) || n < 0)) {
      error = "fault: after needs a count (of readings, or of the commands of on), last";
      return false;
    }
    if (on != under && under != after) {
      error = "fault: on counts commands and under readings: not both";
      return false;
    }
    std::string command;
    if (on != under) {
      if (on + 2 != under) {
        error = "fault: on needs the bytes a command begins with, before after";
        return false;
      }
      command = *(on + 1);
    }
    double below = 0;
    if (under != after && (under + 2 != after || !ParseSi(*(under + 1), below) || !(below > 0))) {
      error = "fault: under needs a frequency in MHz above 0, before after";
      return false;
    }
    // The fault words are everything before "on" (or before "under" or "after" when absent), so
    // they never contain the trigger words themselves.
    Faults check;  // the fault itself is checked now, not when it starts
    const std::vector<std::string> fault(words.begin(), on);
    if (!check.Set(fault, error)) return false;
    // Waiting holds the count, the fault words, the command prefix and the frequency limit.
    waiting.push_back({n, fault, command, below});
    return true;
  }
  int* slot = nullptr;
  // Counted faults act on one reply by default; the others default to -1, the lowest count
  // accepted.
  bool once = false;  // counted faults default to one reply
  if (kind == "silence")
    slot = &silence;
  else if (kind == "checksum")
    slot = &checksum, once = true;
  else if (kind == "overload")
    slot = &overload;
  else if (kind == "clip")
    slot = &clip;
  else if (kind == "noref")
    slot = &noref;
  else if (kind == "nosignal")
    slot = &nosignal;
  else if (kind == "gainstuck")
    slot = &gainstuck;
  else if (kind == "bgainstuck")
    slot = &bgainstuck;
  else if (kind == "short")
    slot = &short_reply, once = true;
  else if (kind == "hangup")
    slot = &hangup, once = true;
  else if (kind == "late")
    slot = &late, once = true;
  else if (kind == "twice")
    slot = &twice, once = true;
  else if (kind == "stray")
    slot = &stray, once = true;
  else if (kind == "reset")
    slot = &reset, once = true;
  if (!slot) {
    error = "fault: unknown fault \"" + kind + "\"";
    return false;
  }
  long count = once ? 1 : -1;
  // A count of 0 is accepted and leaves the fault switched off.
  if (words.size() > 1 && (!ParseInt(words[1], count) || count < -1)) {
    error = "fault: bad count \"" + words[1] + "\"";
    return false;
  }
  // Without its value a fault takes its default, not the last one set.
  if (kind == "twice") twice_ms = -1;
  if (kind == "stray") stray_at = 0;
  // "short" is the last branch: any other kind, or a short length outside 0 to 71, falls into the
  // error.
  if (words.size() > 2) {
    long value;
    const bool parsed = ParseInt(words[2], value);
    if (kind == "late") {
      if (!parsed || value < 1 || value > 600000) {
        error = "fault: late holds a reply back 1 to 600000 ms";
        return false;
      }
      late_ms = static_cast<int>(value);
    } else if (kind == "twice") {
      if (!parsed || value < 0 || value > 600000) {
        error = "fault: twice sends the copy 0 to 600000 ms after the next command answered";
        return false;
      }
      twice_ms = static_cast<int>(value);
    } else if (kind == "stray") {
      if (!parsed || value < 0 || value > 72) {
        error = "fault: stray puts its byte at 0 to 72 (72: behind the reply)";
        return false;
      }
      stray_at = static_cast<int>(value);
    } else if (kind == "bgainstuck") {
      if (!parsed || value < 1 || value > 4) {
        error = "fault: bgainstuck keeps the Port B gain at a step of 1 to 4";
        return false;
      }
      bgainstuck_top = static_cast<int>(value);
    } else if (kind != "short" || !parsed || value < 0 || value > 71) {
      error =
          "fault: only short takes a length, 0 to 71 bytes (late and twice a time, stray a place, "
          "bgainstuck a gain step)";
      return false;
    } else {
      short_bytes = static_cast<int>(value);
    }
  }
  // At most four words: kind, count, value.
  if (words.size() > 3) {
    error = "fault: too many values";
    return false;
  }
  *slot = static_cast<int>(count);
  return true;
}

// Due entries are gathered first and erased in the loop, so Set never runs while waiting is being
// traversed. A count fires on the (n+1)th matching event: with count 2 the tests 2==0 and 1==0
// fail and 0==0 fires. Errors are ignored because each fault was already checked when it was
// queued.
template <typename Pred>
void Faults::Count(Pred counts) {
  std::vector<std::vector<std::string>> due;
  for (auto it = waiting.begin(); it != waiting.end();) {
    if (counts(*it) && it->count-- == 0) {
      due.push_back(it->words);
      it = waiting.erase(it);
    } else {
      ++it;
    }
  }
  std::string unused;
  for (const auto& words : due) Set(words, unused);
}

// Counts only entries with no command prefix. For example, "overload under 10 after 2" fires at
// the third reading below 10 MHz; readings at 10 MHz or above are not counted.
void Faults::ReadingBegins(double mhz) {
  Count([mhz](const Waiting& w) {
    return w.command.empty() && (w.under_mhz <= 0 || mhz < w.under_mhz);
  });
}

// A prefix match on the raw command bytes: an entry queued with "K" counts every K command,
// whatever its argument.
void Faults::CommandArrives(const std::vector<uint8_t>& cmd) {
  Count([&cmd](const Waiting& w) {
    return !w.command.empty() && w.command.size() <= cmd.size() &&
           std::equal(w.command.begin(), w.command.end(), cmd.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
  });
}

// Gives a compact listing, e.g. "checksum=1,overload@2<10" for an active checksum fault and a
// queued overload two readings away below 10 MHz; it gives "none" when nothing is set.
std::string Faults::Describe() const {
  std::string s;
  auto add = [&](const char* name, int n) {
    if (n != 0) s += Format("%s%s=%d", s.empty() ? "" : ",", name, n);
  };
  add("silence", silence);
  add("checksum", checksum);
  add("overload", overload);
  add("clip", clip);
  add("noref", noref);
  add("nosignal", nosignal);
  add("gainstuck", gainstuck);
  add("bgainstuck", bgainstuck);
  add("short", short_reply);
  add("hangup", hangup);
  add("late", late);
  add("twice", twice);
  add("stray", stray);
  add("reset", reset);
  for (const Waiting& w : waiting) {
    s += Format("%s%s@%ld", s.empty() ? "" : ",", w.words[0].c_str(), w.count);
    if (!w.command.empty()) s += ":" + w.command;
    if (w.under_mhz > 0) s += Format("<%g", w.under_mhz);
  }
  return s.empty() ? "none" : s;
}

// The configuration is copied first; PowerOn then sets the state the commands can change.
Instrument::Instrument(const SimConfig& config, Environment env, EventLog& log)
    : model_(config.model),
      has_temp_(config.has_temp),
      max_baud_(config.max_baud),
      clock_ppm_(config.clock_ppm),
      dfr1_(config.dfr1),
      dfr2_(config.dfr2),
      autopoweroff_s_(config.autopoweroff_s),
      env_(std::move(env)),
      log_(log),
      front_(config.bridge, config.noise, config.seed) {
  honour_settle_ = config.settle;
  PowerOn();
}

// Restores the command-set state to its power-up defaults. The usage counters and the faults are
// left alone, and told_ is folded into told_ever_ before it is cleared, so told_ever_ keeps every
// setting ever sent.
void Instrument::PowerOn() {
  power_ = Power::kOn;
  baud_ = 57600;
  path_ = PathState{};
  path_.model = model_;
  sig_select_ = 2;
  osc_ = 1;
  mult1_ = 14;
  mult2_ = 13;
  settle_ = 0;
  auto_power_down_ = false;
  mux_ = 0;
  freq_mhz_ = 0;
  last_reply_ = Reply{};
  scan_ = BandScan{};
  told_ever_ |= told_;
  told_ = 0;
  untold_noted_ = 0;
  powered_on_at_ = SteadyNow();
}

// Pending reply copies are dropped; buffered input and the faults are kept.
void Instrument::PowerOff(const std::string& why) {
  power_ = Power::kOff;
  scan_.active = false;
  held_copies_.clear();
  copies_.clear();
  due_copies_.clear();
  log_.Note("power off: " + why);
}

// The UHF text carries both DDS clocks and the dfr words; the optional " temp" and " maxbaud115"
// flags follow the configuration.
std::string Instrument::VersionText() const {
  std::string text = model_ == Model::kUhf
                         ? Format(
                               "VNA UHF ver 2.41 ddsclk1=%08.5f ddsclk2=%08.5f dfr1=%06x "
                               "dfr2=%06x",
                               kUhfClock1, kUhfClock2, dfr1_, dfr2_)
                         : std::string("VNA7306 ver 3.10 ddsclk=100.0000");
  if (has_temp_) text += " temp";
  if (max_baud_ >= 115000) text += " maxbaud115";
  return text + " cpuclk=16MHz@";
}

double Instrument::Clock() const {
  if (model_ == Model::k7306) return kVhfClock;
  // osc_ is set by the O command and is 1 at power-up.
  return osc_ == 2 ? kUhfClock2 : kUhfClock1;
}

const Device& Instrument::PortBDevice() const {
  // mux_ comes from the L command's low three bits, so 0 and 7, or a channel with no device, fall
  // back to env_.port_b.
  if (mux_ >= 1 && mux_ <= 6 && env_.chans[mux_]) return *env_.chans[mux_];
  return *env_.port_b;
}

// pending_since_ is stamped only when the buffer was empty, so the timeout runs from the first
// byte of a pending command. now_ keeps the time for Send's late fault.
void Instrument::Receive(const uint8_t* data, size_t n, double now, std::string& out) {
  if (n == 0) return;
  now_ = now;
  if (inbuf_.empty()) pending_since_ = now;
  inbuf_.insert(inbuf_.end(), data, data + n);
  Process(now, out);
}

// Returns the command length, 0 for a byte that is no command, or -1 while a lone "Q" is still
// undecided. The buffer must not be empty.
int Instrument::FrameLength(double now) const {
  const uint8_t c = inbuf_[0];
  if (c == 'Q') {
    // "Q" alone switches off at once; "Q" 97 229 is the confirmed power-off.
    if (inbuf_.size() >= 2) return inbuf_[1] == 97 ? 3 : 1;
    return now - pending_since_ >= kLoneQWait ? 1 : -1;
  }
  const int args = ArgumentBytes(c);
  return args < 0 ? 0 : args + 1;
}

// During a band scan, bytes 1 and 2 go to the scan stream; any other byte ends the scan and is
// parsed as a command. Bytes that are no command are dropped one at a time.
void Instrument::Process(double now, std::string& out) {
  while (!inbuf_.empty()) {
    if (scan_.active) {
      const uint8_t b = inbuf_[0];
      if (b == 1 || b == 2) {
        inbuf_.erase(inbuf_.begin());
        log_.Bytes(&b, 1);
        StreamByte(b, out);
        pending_since_ = now;
        continue;
      }
      scan_.active = false;
      log_.Note("band scan ended by a command");
    }
    const int length = FrameLength(now);
    if (length == 0) {
      const uint8_t b = inbuf_[0];
      inbuf_.erase(inbuf_.begin());
      log_.Bytes(&b, 1);
      // The band scan's trailing stop bytes arrive after its stream has ended.
      if (b != 1 && b != 2) log_.ProtocolError(Format("byte %02X is no command", b));
      pending_since_ = now;
      continue;
    }
    // An incomplete command stays buffered until more bytes arrive or Tick times it out.
    if (length < 0 || inbuf_.size() < static_cast<size_t>(length)) return;
    std::vector<uint8_t> cmd(inbuf_.begin(), inbuf_.begin() + length);
    inbuf_.erase(inbuf_.begin(), inbuf_.begin() + length);
    pending_since_ = now;
    log_.Bytes(cmd.data(), cmd.size());
    Execute(cmd, now, out);
  }
}

// A lone "Q" is settled as the one-byte power-off once kLoneQWait has passed; any other incomplete
// command is dropped after kCommandTimeout.
void Instrument::Tick(double now, std::string& out) {
  now_ = now;
  if (!inbuf_.empty()) {
    if (inbuf_[0] == 'Q' && inbuf_.size() == 1 && now - pending_since_ >= kLoneQWait) {
      Process(now, out);
    } else if (now - pending_since_ >= kCommandTimeout) {
      log_.Bytes(inbuf_.data(), inbuf_.size());
      log_.ProtocolError("incomplete command dropped: " + Hex(inbuf_));
      inbuf_.clear();
    }
  }
  // last_activity_ is set by every executed command, even one ignored while the power is off.
  if (power_ == Power::kOn && auto_power_down_ && now - last_activity_ >= autopoweroff_s_) {
    PowerOff("auto power-down");
  }
  // copies_ is kept sorted by time, so due copies are always at its front.
  while (!copies_.empty() && copies_.front().first <= now) {
    due_copies_ += copies_.front().second;
    copies_.erase(copies_.begin());
  }
}

// The swap leaves due_copies_ empty for the next round.
std::string Instrument::TakeCopies() {
  std::string due;
  due.swap(due_copies_);
  return due;
}

// The earliest time at which Tick has work, using the same three conditions; infinity if none.
double Instrument::NextDeadline() const {
  double t = std::numeric_limits<double>::infinity();
  if (!inbuf_.empty()) {
    t = pending_since_ + (inbuf_[0] == 'Q' && inbuf_.size() == 1 ? kLoneQWait : kCommandTimeout);
  }
  if (power_ == Power::kOn && auto_power_down_) t = std::min(t, last_activity_ + autopoweroff_s_);
  if (!copies_.empty()) t = std::min(t, copies_.front().first);
  return t;
}

void Instrument::Send(const std::string& bytes, std::string& out) {
  // silence and hangup drop the reply at once, so the later faults are not consumed by it.
  if (Take(env_.faults.silence)) {
    log_.Note("fault: reply withheld (silence)");
    return;
  }
  if (Take(env_.faults.hangup)) {
    log_.Note("fault: link hung up instead of the reply");
    hung_up_ = true;
    return;
  }
  if (Take(env_.faults.late)) {
    // A stalled instrument: the reply leaves once the stall is over, and
    // whatever it answers meanwhile follows it, in order.
    hold_until_ = std::max(hold_until_, now_ + env_.faults.late_ms * 1e-3);
    log_.Note(Format("fault: reply held back %d ms", env_.faults.late_ms));
  }
  // A copy held for this reply leaves at its time after the command, or
  // just ahead of the reply.
  for (const auto& [ms, copy] : held_copies_) {
    // A copy with zero delay is released now, before this reply's bytes reach out.
    if (ms == 0) {
      due_copies_ += copy;
      continue;
    }
    const double when = now_ + ms * 1e-3;
    // Inserting before the first later time keeps copies_ sorted and keeps copies due at the same
    // time in their order.
    auto later = std::find_if(copies_.begin(), copies_.end(),
                              [when](const auto& c) { return c.first > when; });
    copies_.emplace(later, when, copy);
  }
  held_copies_.clear();
  std::string sent = bytes;
  if (Take(env_.faults.stray)) {
    // A zero byte, as a line disturbed by a spike or a break delivers one.
    const size_t at = std::min(static_cast<size_t>(env_.faults.stray_at), sent.size());
    sent.insert(at, 1, '\0');
    log_.Note(Format("fault: stray byte at %zu", at));
  }
  out += sent;
  if (Take(env_.faults.twice)) {
    if (env_.faults.twice_ms < 0) {
      log_.Note("fault: reply sent twice, the copy right behind it");
      out += sent;
    } else {
      log_.Note(Format("fault: reply sent twice, the copy %d ms after the next command answered",
                       env_.faults.twice_ms));
      // It is held until the next Send, so its delay counts from the next command answered.
      held_copies_.emplace_back(env_.faults.twice_ms, sent);
    }
  }
}

// The command trigger runs before Obey, so a fault queued "on K after 0" already affects that K
// command's reply.
void Instrument::Execute(const std::vector<uint8_t>& cmd, double now, std::string& out) {
  last_activity_ = now;
  if (power_ != Power::kOn) {
    log_.Note(power_ == Power::kOff ? "ignored: the instrument is off"
                                    : "ignored: the logic test is running");
    return;
  }
  env_.faults.CommandArrives(cmd);
  Obey(cmd, out);
  told_ever_ |= told_;
  // Reset right behind the command (its reply, if any, already on its way):
  // off and on again in an instant, at its power-up state, saying nothing.
  if (Take(env_.faults.reset)) {
    PowerOff("reset fault");
    PowerOn();
    log_.Note("power on: reset fault");
  }
}

void Instrument::Obey(const std::vector<uint8_t>& cmd, std::string& out) {
  const uint8_t c = cmd[0];
  switch (c) {
    case 'C':
      // Only code 5 is known; it switches to 115000 if the configuration supports that speed.
      if (cmd[1] != 5) {
        log_.ProtocolError(Format("unknown speed code %d", cmd[1]));
      } else if (max_baud_ >= 115000) {
        baud_ = 115000;
        log_.Note("line speed 115000");
        // Whatever came behind it was sent at the old speed.
        if (!inbuf_.empty()) {
          log_.Bytes(inbuf_.data(), inbuf_.size());
          log_.Note(Format("%zu bytes garbled: sent at 57600 baud", inbuf_.size()));
          inbuf_.clear();
        }
      } else {
        log_.Note("115000 baud not supported: staying at 57600");
      }
      break;
    case 'V':
      Send(VersionText(), out);
      ++versions_;
      break;
    case 'K':
      // Bytes 40 to 43 set the relays from the low two bits (41 Port A, 42 Port B, 43 both); bytes
      // 168 to 171 set the DDS output mask 0 to 3.
      if (cmd[1] >= 40 && cmd[1] <= 43) {
        path_.relay_a = cmd[1] & 1;
        path_.relay_b = cmd[1] & 2;
        told_ |= kToldRelays;
      } else if (cmd[1] >= 168 && cmd[1] <= 171) {
        path_.dds_power = cmd[1] - 168;
        told_ |= kToldDds;
      } else {
        log_.ProtocolError(Format("K with byte %d", cmd[1]));
      }
      break;
    case 'M': {
      // Four ASCII upper-case hex digits, e.g. "03FF" gives 1023; lower case is rejected, and
      // larger codes are logged and clamped to 1023.
      uint32_t code = 0;
      bool ok = true;
      for (int i = 1; i <= 4; ++i) {
        const char d = static_cast<char>(cmd[i]);
        if (d >= '0' && d <= '9')
          code = code * 16 + static_cast<uint32_t>(d - '0');
        else if (d >= 'A' && d <= 'F')
          code = code * 16 + static_cast<uint32_t>(d - 'A' + 10);
        else
          ok = false;
      }
      if (!ok) {
        log_.ProtocolError("M needs 4 upper-case hexadecimal digits");
      } else {
        if (code > 1023) log_.ProtocolError(Format("amplitude code %u above 1023", code));
        path_.amplitude = static_cast<int>(std::min<uint32_t>(code, 1023));
        told_ |= kToldAmplitude;
      }
      break;
    }
    case 'A':
      Gains(cmd[1], cmd[2]);
      break;
    case 'J':
      Averaging(cmd[1]);
      break;
    case 'O':
      if (model_ != Model::kUhf) {
        log_.ProtocolError("this model has one oscillator");
      } else if (cmd[1] == 1 || cmd[1] == 2) {
        osc_ = cmd[1];
        told_ |= kToldOscillator;
      } else {
        log_.ProtocolError(Format("oscillator %d", cmd[1]));
      }
      break;
    case 'L':
      ExternalPort(cmd, out);
      break;
    case 'D':
      // ASCII '1' switches auto power-down on and '0' switches it off.
      if (cmd[1] == '1' || cmd[1] == '0') {
        auto_power_down_ = cmd[1] == '1';
        told_ |= kToldPowerDown;
      } else {
        log_.ProtocolError(Format("D with byte %02X", cmd[1]));
      }
      break;
    case 'Q':
      // Either form switches off; only the three-byte one is the confirmed power-off.
      if (cmd.size() == 3 && cmd[2] != 229) log_.ProtocolError("Q 97 without 229");
      PowerOff(cmd.size() == 3 ? "power-off command" : "supply protection");
      break;
    case 'Z':
      if (cmd[1] == 'D') {
        // Execute ignores every later command until PowerOn runs again.
        power_ = Power::kLogicTest;
        log_.Note("logic test: looping until the power is removed");
      } else if (cmd[1] == 'T' || cmd[1] == 'U') {
        ++temperatures_;
        Temperature(cmd[1], out);
      } else if (cmd[1] == '2') {
        ++syncs_;
      } else {
        log_.ProtocolError(Format("Z with byte %02X", cmd[1]));
      }
      break;
    case 'U':
    case 'T':
    case 'G':
      SingleDds(cmd, out);
      break;
    case 'E':
      TwoMultiplier(cmd, out);
      break;
    case 'R':
      SendMeasurement(last_reply_, out);
      break;
    case 'B':
      ++supplies_;
      // The supply voltage as a count: 5.0 V gives (5.0 - 0.45) * 215 = 978.25, so 978.
      Send(TwoBytes(std::lround((env_.supply_v - 0.45) * 215)), out);
      break;
    case 'Y': {
      static const uint8_t kReset[6] = {37, 100, 41, 99, 26, 127};
      // These exact bytes are only checked and counted; no state changes.
      if (!std::equal(cmd.begin() + 1, cmd.end(), kReset)) {
        log_.ProtocolError("Y with other bytes than 37 100 41 99 26 127");
      } else {
        ++loop_resets_;
      }
      break;
    }
    case 'N':
      StartBandScan(cmd, out);
      break;
    default:
      break;
  }
}

// UHF: the A byte is 4 (1x) or 8 (high); any other value is logged and treated as 1x. The B byte's
// place in {30, 28, 16, 4, 0} gives steps 1 to 5, e.g. 16 gives step 3.
void Instrument::Gains(uint8_t a, uint8_t b) {
  if (model_ == Model::kUhf) {
    if (a != 4 && a != 8) log_.ProtocolError(Format("Port A gain byte %d", a));
    path_.a_gain_high = a == 8;
    static const uint8_t kSteps[5] = {30, 28, 16, 4, 0};
    const uint8_t* step = std::find(kSteps, kSteps + 5, b);
    if (step == kSteps + 5) {
      log_.ProtocolError(Format("Port B gain byte %d", b));
    } else {
      path_.b_gain = static_cast<int>(step - kSteps) + 1;
      if (a == 4 || a == 8) told_ |= kToldGains;
    }
    return;
  }
  // Single-DDS model: 64 x signal path + 4 x gain (1 or 2) + sensitivity; B: 4 x gain |
  // sensitivity.
  const int select = a >> 6, gain = (a >> 2) & 15, a_sens = a & 3;
  const int b_gain = b >> 2, b_sens = b & 3;
  const bool a_ok = select >= 1 && (gain == 1 || gain == 2) && a_sens >= 1 && a_sens <= 2;
  if (!a_ok) {
    log_.ProtocolError(Format("Port A gain byte %d", a));
  } else {
    sig_select_ = select;
    path_.a_gain_high = gain == 2;
    path_.a_sens = a_sens;
  }
  if (b_gain < 1 || b_gain > 5 || b_sens < 1 || b_sens > 2) {
    log_.ProtocolError(Format("Port B gain byte %d", b));
  } else {
    path_.b_gain = b_gain;
    path_.b_sens = b_sens;
    if (a_ok) told_ |= kToldGains;
  }
}

void Instrument::Averaging(uint8_t code) {
  // 200 stands for 256 readings, which do not fit the byte.
  if (code == 0) log_.ProtocolError("averaging code 0");
  // Code 0 is logged and treated as one reading.
  path_.readings = code == 200 ? 256 : std::max<int>(code, 1);
  if (code != 0) told_ |= kToldAveraging;
}

void Instrument::ExternalPort(const std::vector<uint8_t>& cmd, std::string& out) {
  // Each data value travels plus 1, so none of them is a zero byte.
  if (cmd[1] == 0 || cmd[2] == 0 || cmd[3] != 1) {
    log_.ProtocolError("L data values must travel plus 1, the third being 0");
  }
  ++extports_;
  // After the minus 1, the low three bits select the mux channel and the top bit asks for an
  // analog reading. The mux is set even when the check above failed.
  const int channel_byte = cmd[2] - 1;
  mux_ = channel_byte & 7;
  mux_told_ = mux_;
  const bool analog = channel_byte & 0x80;
  // Analog readings scale 0 to 3.3 V onto 12 bits, e.g. 1.65 V gives 2048, clamped to 0 to 4095;
  // the digital value is sent unclamped.
  const long value = analog ? std::lround(env_.extport_volts / 3.3 * 4096) : env_.extport_digital;
  Send(TwoBytes(analog ? std::clamp(value, 0L, 4095L) : value), out);
}

// ZU is the UHF model's sensor and ZT the 7306's; the wrong one is refused, and without a sensor
// nothing is sent.
void Instrument::Temperature(uint8_t which, std::string& out) {
  const bool uhf_sensor = which == 'U';
  if (uhf_sensor != (model_ == Model::kUhf)) {
    log_.ProtocolError(Format("Z%c is the other model's temperature command", which));
    return;
  }
  if (!has_temp_) {
    log_.Note("no temperature sensor: no reply");
    return;
  }
  const double c = env_.temp_c;
  // At 25 °C the UHF sensor gives (0.25 + 0.349) * 1.181 = 0.7074 V, sent as 905; the other gives
  // 1.0748 V, sent as 1376.
  const double volts = uhf_sensor ? (c / 100 + 0.349) * 1.181 : c * 0.00355 + 0.986;
  Send(TwoBytes(std::lround(volts * 4096 / 3.2)), out);
}

// One line of key=value pairs. readings counts measurements plus band levels, and gainA shows the
// nominal 5 or 1.
std::string Instrument::Status() const {
  const char* power = power_ == Power::kOn ? "on" : power_ == Power::kOff ? "off" : "logictest";
  return Format(
      "model=%s power=%s baud=%d freq=%.6f port=%c relays=%d dds=%d ampl=%d avg=%d gainA=%d "
      "sensA=%d sigsel=%d gainB=%d sensB=%d osc=%d mults=%d,%d settle=%d mux=%d autopd=%d "
      "measurements=%ld readings=%ld untold=%ld untold_late=%ld versions=%ld supplies=%ld "
      "temperatures=%ld "
      "extports=%ld loopresets=%ld syncs=%ld protocolerrors=%ld faults=%s bridge=%s",
      model_ == Model::kUhf ? "uhf" : "7306", power, baud_, freq_mhz_, path_.port_b ? 'B' : 'A',
      (path_.relay_a ? 1 : 0) + (path_.relay_b ? 2 : 0), path_.dds_power, path_.amplitude,
      path_.readings, path_.a_gain_high ? 5 : 1, path_.a_sens, sig_select_, path_.b_gain,
      path_.b_sens, osc_, mult1_, mult2_, settle_, mux_, auto_power_down_ ? 1 : 0, measurements_,
      measurements_ + levels_, untold_, untold_late_, versions_, supplies_, temperatures_,
      extports_, loop_resets_, syncs_, log_.ProtocolErrors(), env_.faults.Describe().c_str(),
      BridgeName(front_.GetBridge()));
}

}  // namespace vna::sim
