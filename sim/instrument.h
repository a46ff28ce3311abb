// The instrument's side of the serial protocol: frames the command bytes by
// their lengths (argument bytes may look like letters), keeps the state the
// commands set, and answers with exactly the bytes the protocol gives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config.h"
#include "device.h"
#include "event_log.h"
#include "front_end.h"

namespace vna::sim {

// Injected faults; each counts the replies it still affects (-1: until cleared).
struct Faults {
  int silence = 0;         // replies withheld
  int checksum = 0;        // measurement replies (also resends) with a damaged checksum
  int overload = 0;        // measurements with the load signal far beyond both ends of the range
  int clip = 0;            // measurements with the load signal beyond the top of the range only
  int noref = 0;           // measurements without a reference signal
  int nosignal = 0;        // measurements whose words are all zero
  int gainstuck = 0;       // measurements with the Port A gain step stuck at 1x
  int bgainstuck = 0;      // measurements with the Port B gain stuck below a step
  int bgainstuck_top = 2;  // the highest Port B gain step that still works
  int short_reply = 0;
  int short_bytes = 40;  // length of a short measurement reply
  int hangup = 0;        // the link closes instead of the reply (a cable pulled mid-exchange)
  int late = 0;          // replies held back past the reader's patience, then sent
  int late_ms = 1200;    // how long a late reply is held back
  int twice = 0;         // replies sent twice, as a line that repeats what it carried
  // When the copy leaves: -1 right behind the reply; otherwise this many ms
  // after the next command the instrument answers came in (0: just ahead
  // of that command's reply).
  int twice_ms = -1;
  int stray = 0;     // replies with one stray byte, as a noisy line adds one
  int stray_at = 0;  // where in the reply the stray byte lands (0: ahead of it)
  int reset = 0;     // commands after which the instrument resets in an instant

  // Faults waiting for their turn: each starts when `count` more readings
  // (measurement replies, band-scan levels) have been taken, so a cable can
  // come loose at the Nth point of a measurement; or, with a `command`, at
  // the command that begins with those bytes once `count` earlier ones
  // came, so it can come loose at a supply or temperature query. With
  // `under_mhz`, only readings below that frequency count, and the fault
  // starts at such a reading: the program tests some replies only above a
  // frequency.
  struct Waiting {
    long count;
    std::vector<std::string> words;
    std::string command;   // empty: counts readings
    double under_mhz = 0;  // 0: readings at any frequency
  };
  std::vector<Waiting> waiting;

  // words: kind [count [bytes]] [on CMD | under MHZ] [after N]; kind "none"
  // clears everything.
  bool Set(const std::vector<std::string>& words, std::string& error);
  // A reading at `mhz` begins: the waiting faults whose turn it is start now.
  void ReadingBegins(double mhz);
  // A command arrives: the faults waiting for it whose turn it is start now.
  void CommandArrives(const std::vector<uint8_t>& cmd);
  std::string Describe() const;

 private:
  // Counts one for each waiting fault `counts` picks; starts those due.
  template <typename Pred>
  void Count(Pred counts);
};

// What the outside world sets: devices, housekeeping values, faults.
struct Environment {
  DevicePtr port_a, port_b;
  std::array<DevicePtr, 7> chans{};  // multiplexer channels 1..6; null = the Port B device
  double temp_c = 25;
  double supply_v = 13.8;
  double extport_volts = 1.65;
  int extport_digital = 0;
  // MHz by which the DDS runs away from the frequency commanded; the
  // read-back word of the reply tells the word it really set.
  double tune_error = 0;
  Faults faults;
};

class Instrument {
 public:
  Instrument(const SimConfig& config, Environment env, EventLog& log);

  // Bytes from the line at time now (seconds); reply bytes are appended to out.
  void Receive(const uint8_t* data, size_t n, double now, std::string& out);
  // Time-outs: a lone "Q", a command that never completes, the auto power-down,
  // a reply's copy whose time has come.
  void Tick(double now, std::string& out);
  double NextDeadline() const;

  // The line speed the instrument runs at; bytes sent at another speed are garbled.
  int Baud() const { return baud_; }

  void PowerOn();
  void PowerOff(const std::string& why);
  bool PoweredOn() const { return power_ == Power::kOn; }
  // A hangup fault withheld a reply: the link must close now.
  bool HungUp() const { return hung_up_; }
  // Until then nothing leaves: a measurement still settling (--settle), or a
  // reply held back by the late fault; the replies after it wait behind it.
  double HoldUntil() const { return hold_until_; }
  // The copies of replies the line repeats (the twice fault) whose time has
  // come: they leave whether or not the instrument holds its reply back.
  std::string TakeCopies();

  Environment& Env() { return env_; }
  FrontEnd& Front() { return front_; }
  EventLog& Log() { return log_; }
  std::string Status() const;

 private:
  enum class Power { kOn, kOff, kLogicTest };

  struct BandScan {
    bool active = false;
    double next = 0, end = 0, step = 0;  // MHz, nominal
    long sent = 0;
  };

  int FrameLength(double now) const;
  void Process(double now, std::string& out);
  void Execute(const std::vector<uint8_t>& cmd, double now, std::string& out);
  void Obey(const std::vector<uint8_t>& cmd, std::string& out);
  void StreamByte(uint8_t b, std::string& out);
  void SendLevel(std::string& out);

  void Send(const std::string& bytes, std::string& out);
  void SendMeasurement(const Reply& reply, std::string& out);
  // One measurement at the frequency the DDS really runs at; its word on
  // `clock` goes back as the read-back word.
  void Measure(double mhz, double clock, std::string& out);

  void Gains(uint8_t a, uint8_t b);
  void Averaging(uint8_t code);
  void ExternalPort(const std::vector<uint8_t>& cmd, std::string& out);
  void Temperature(uint8_t which, std::string& out);
  void TwoMultiplier(const std::vector<uint8_t>& cmd, std::string& out);
  void SingleDds(const std::vector<uint8_t>& cmd, std::string& out);
  void StartBandScan(const std::vector<uint8_t>& cmd, std::string& out);

  // The parts of the state a reading is taken with; each counts as told once
  // a command set it since the instrument was switched on.
  enum Told : unsigned {
    kToldAveraging = 1u << 0,
    kToldAmplitude = 1u << 1,
    kToldGains = 1u << 2,  // gain steps, sensitivities and signal path
    kToldRelays = 1u << 3,
    kToldDds = 1u << 4,  // the DDS outputs switched on
    kToldOscillator = 1u << 5,
    kToldPowerDown = 1u << 6,
    kToldMultipliers = 1u << 7,
    // The multiplexer channel last switched to (it comes up on channel 0).
    kToldMux = 1u << 8,
  };
  // An untold reading taken later than this after power-on (s) counts as
  // late: the program tells its state at least once a second.
  static constexpr double kUntoldLateS = 1.0;
  // A reading begins: one taken while a part was not told since power-on
  // runs on the power-up value, whatever the program holds. Counted, and
  // noted in the log whenever the parts missing change.
  void CountUntold();

  double Clock() const;  // nominal DDS clock of the oscillator in use, MHz
  double TrueMhz(double nominal) const { return nominal * (1 + clock_ppm_ * 1e-6); }
  const Device& PortBDevice() const;
  std::string VersionText() const;

  Model model_;
  bool has_temp_;
  int max_baud_;
  double clock_ppm_;
  uint32_t dfr1_, dfr2_;  // second-DDS offsets of oscillators 1 and 2, 1e-8 MHz
  double autopoweroff_s_;
  Environment env_;
  EventLog& log_;
  FrontEnd front_;

  // Line framing.
  double now_ = 0;  // when the bytes being processed arrived
  std::vector<uint8_t> inbuf_;
  double pending_since_ = 0;
  double last_activity_ = 0;

  // State the commands set.
  Power power_ = Power::kOn;
  int baud_ = 57600;
  PathState path_;
  int sig_select_ = 2;
  int osc_ = 1;
  int mult1_ = 14, mult2_ = 13;
  int settle_ = 0;
  bool honour_settle_ = false;
  double hold_until_ = 0;
  // Copies of replies (the twice fault) waiting for the next command the
  // instrument answers: their delay after it, and the bytes; then those
  // on their way: when they leave, and the bytes.
  std::vector<std::pair<int, std::string>> held_copies_;
  std::vector<std::pair<double, std::string>> copies_;
  std::string due_copies_;
  bool auto_power_down_ = false;
  bool hung_up_ = false;
  int mux_ = 0;
  double freq_mhz_ = 0;  // nominal programmed frequency
  Reply last_reply_{};
  BandScan scan_;
  unsigned told_ = 0;          // Told bits since power-on
  unsigned told_ever_ = 0;     // Told bits since the simulator started
  unsigned untold_noted_ = 0;  // the missing parts the log last noted
  // The channel the last "L" switched the multiplexer to, whatever came
  // between: a reading on another was taken on a channel it was not told.
  // -1 before any.
  int mux_told_ = -1;
  double powered_on_at_ = 0;  // when it was last switched on (s, the line's clock)

  // Counters for the status line.
  long measurements_ = 0, loop_resets_ = 0, syncs_ = 0;
  long levels_ = 0;    // band-scan levels sent
  long versions_ = 0;  // version replies sent: a test sees the program's link check answered
  long supplies_ = 0, temperatures_ = 0;  // supply ("B") and temperature ("ZT"/"ZU") queries
  long extports_ = 0;                     // external port ("L") exchanges
  long untold_ = 0;  // readings taken while a part of the state was not told since power-on
  // Those of them taken more than kUntoldLateS after the instrument came on:
  // a program that tells its state at least once a second takes none.
  long untold_late_ = 0;
};

}  // namespace vna::sim
