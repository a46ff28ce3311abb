/*
 * Turns the simulator's command line into a SimConfig and supplies its usage text. ParseArgs walks
 * argv once, left to right: each argument is either a flag with no value, or one of a fixed list
 * of options that take a value, given as --name=value or as the next argument. Values pass through
 * small checkers that fill `error` when they refuse. The first refused argument ends parsing with
 * false, and fields set by earlier arguments stay in `c`. A repeated scalar option keeps its last
 * value, while --chan and --fault append. HelpText joins fixed text with DeviceHelp's.
 */
#include "config.h"

#include <cmath>

#include "device.h"
#include "value_parse.h"

namespace vna::sim {

namespace {

// Returns true only when ParseSi accepts the whole text. On refusal the message names the option
// and quotes the text as given, so the user sees the exact value that failed.
bool Number(const std::string& name, const std::string& text, double& out, std::string& error) {
  if (!ParseSi(text, out)) {
    error = name + ": not a number: \"" + text + "\"";
    return false;
  }
  return true;
}

// Same as Number but through ParseInt into a long. Range limits are left to each caller, which
// checks `n` after this returns true.
bool Integer(const std::string& name, const std::string& text, long& out, std::string& error) {
  if (!ParseInt(text, out)) {
    error = name + ": not a whole number: \"" + text + "\"";
    return false;
  }
  return true;
}

// Six hexadecimal digits, as the version text carries an offset.
bool Hex6(const std::string& name, const std::string& text, uint32_t& out, std::string& error) {
  // The value is built over every character, even after a bad one: a non-hex character adds 0 and
  // clears `ok`, so the loop never breaks early. For example, "0001A0" gives 1*256 + 10*16 = 416.
  // Six digits stay below 2^24, so a valid value cannot overflow the uint32_t.
  uint32_t v = 0;
  bool ok = text.size() == 6;
  for (char c : text) {
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    ok = ok && d >= 0;
    v = v * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
  }
  // Text of the wrong length or with a non-hex character is refused here, and `out` is written
  // only past this point. A refused value therefore leaves the default in the config.
  if (!ok) {
    error = name + ": six hexadecimal digits, as \"03e153\"";
    return false;
  }
  out = v;
  return true;
}

}  // namespace

// argv[0] is skipped. The help flag does not stop the loop, so later arguments are still checked
// and can still make parsing fail.
bool ParseArgs(int argc, char** argv, SimConfig& c, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::string value;
    bool has_value = false;
    // The split happens only for arguments that start with "--" and hold '='. "--temp=30" becomes
    // name "--temp" and value "30", while "-h=1" stays whole and is reported as unknown.
    const size_t eq = name.find('=');
    if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    // Options without a value.
    if (name == "--help" || name == "-h") {
      c.help = true;
      continue;
    }
    if (name == "--no-temp") {
      c.has_temp = false;
      continue;
    }
    if (name == "--ignore-baud") {
      c.baud_check = false;
      continue;
    }
    if (name == "--quiet") {
      c.quiet = true;
      continue;
    }
    if (name == "--pace") {
      c.pace = true;
      continue;
    }
    if (name == "--settle") {
      c.settle = true;
      continue;
    }
    // Every option handled by the branches below must also be listed here; one missing from the
    // list is refused as unknown before its branch is reached.
    static const char* const kWithValue[] = {
        "--model",    "--link",      "--dut",          "--dut-b",         "--chan",
        "--bridge",   "--noise",     "--seed",         "--fault",         "--control",
        "--log",      "--temp",      "--supply",       "--extport-volts", "--extport-digital",
        "--max-baud", "--clock-ppm", "--autopoweroff", "--send",          "--dfr1",
        "--dfr2",     "--tune-error"};
    bool known = false;
    for (const char* k : kWithValue) known = known || name == k;
    if (!known) {
      error = "unknown option " + name + " (see --help)";
      return false;
    }
    // Without '=' the next argument is taken as the value whatever it looks like. "--log --quiet"
    // logs to a file named "--quiet" rather than setting the flag.
    if (!has_value) {
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    // Shared scratch value for the branches that read a whole number; each branch checks its own
    // range on it.
    long n;
    if (name == "--model") {
      // The model names are compared exactly, so "UHF" is refused.
      if (value == "uhf")
        c.model = Model::kUhf;
      else if (value == "7306")
        c.model = Model::k7306;
      else
        return error = "--model: uhf or 7306", false;
    } else if (name == "--link") {
      c.link = value;
    } else if (name == "--dut") {
      c.dut_a = value;
    } else if (name == "--dut-b") {
      c.dut_b = value;
    } else if (name == "--chan") {
      // The text is split at its first '='. With "--chan=3=open" the outer split has already
      // produced the value "3=open", which yields channel 3 and device "open". The device text is
      // not checked here.
      const size_t at = value.find('=');
      if (at == std::string::npos || !ParseInt(value.substr(0, at), n) || n < 1 || n > 6) {
        error = "--chan: expected N=DEVICE with N from 1 to 6";
        return false;
      }
      // Each --chan adds an entry, so naming the same channel twice leaves two entries for it.
      c.chans.emplace_back(static_cast<int>(n), value.substr(at + 1));
    } else if (name == "--bridge") {
      // ParseBridge alone decides which words are accepted and fills c.bridge.
      if (!ParseBridge(value, c.bridge)) return error = "--bridge: ideal, real or varying", false;
    } else if (name == "--noise") {
      if (!Number(name, value, c.noise, error)) return false;
      // The value is stored before it is checked, but a negative one still ends parsing with
      // false.
      if (c.noise < 0) return error = "--noise: not below 0", false;
    } else if (name == "--seed") {
      if (!Integer(name, value, n, error)) return false;
      // A negative seed wraps to a large unsigned value by the conversion; -1 gives 2^64 - 1.
      c.seed = static_cast<uint64_t>(n);
    } else if (name == "--fault") {
      c.faults.push_back(value);
    } else if (name == "--control") {
      c.control = value;
    } else if (name == "--log") {
      c.log = value;
    } else if (name == "--temp") {
      if (!Number(name, value, c.temp_c, error)) return false;
    } else if (name == "--supply") {
      if (!Number(name, value, c.supply_v, error)) return false;
    } else if (name == "--extport-volts") {
      if (!Number(name, value, c.extport_volts, error)) return false;
    } else if (name == "--extport-digital") {
      if (!Integer(name, value, n, error)) return false;
      // The range is that of a 16-bit word, 0 to 65535.
      if (n < 0 || n > 65535) return error = "--extport-digital: 0 to 65535", false;
      c.extport_digital = static_cast<int>(n);
    } else if (name == "--max-baud") {
      if (!Integer(name, value, n, error)) return false;
      // Only these two exact speeds are accepted; 115200 is refused.
      if (n != 57600 && n != 115000) return error = "--max-baud: 57600 or 115000", false;
      c.max_baud = static_cast<int>(n);
    } else if (name == "--clock-ppm") {
      if (!Number(name, value, c.clock_ppm, error)) return false;
    } else if (name == "--dfr1") {
      if (!Hex6(name, value, c.dfr1, error)) return false;
    } else if (name == "--dfr2") {
      if (!Hex6(name, value, c.dfr2, error)) return false;
    } else if (name == "--tune-error") {
      if (!Number(name, value, c.tune_error, error)) return false;
    } else if (name == "--autopoweroff") {
      if (!Number(name, value, c.autopoweroff_s, error)) return false;
      // Zero is refused along with negative values, so a power-down delay can never be immediate
      // or disabled this way.
      if (c.autopoweroff_s <= 0) return error = "--autopoweroff: above 0 seconds", false;
    } else if (name == "--send") {
      c.send = value;
    }
  }
  // With no arguments this returns true and `c` keeps the defaults it came with.
  return true;
}

std::string HelpText() {
  // The raw string keeps its line breaks and indentation as printed, so column alignment must be
  // kept by hand when options are added.
  std::string text = R"(Usage: vna-sim [options]

A simulated vector network analyzer on a pseudo-terminal. It speaks the
instrument's side of the serial protocol: version text, relays, DDS power and
amplitude, gains and sensitivities, averaging, oscillator, multiplexer port,
housekeeping, the 72-byte measurement reply with its checksum and resend, the
frequency-only commands and the band-scan stream. Its samples come from the
device under test at the programmed frequency, seen through the bridge.

Link and model:
  --link PATH            make PATH a symlink to the pseudo-terminal (start the
                         program with VNA_COM<n>=PATH); without it the device
                         name is printed
  --model uhf|7306       two-multiplier model (1200 MHz, default) or the
                         single-DDS model 7306 (180 MHz)
  --no-temp              the version text claims no temperature sensor, and
                         "ZT"/"ZU" get no reply
  --max-baud 57600|115000  highest line speed "C" 5 may select (default 115000)
  --ignore-baud          take bytes whatever line speed the program set; by
                         default bytes that find the line at a speed other
                         than the instrument's (when the simulator reads
                         them) are garbled and dropped
  --clock-ppm PPM        error of the DDS clock (default 0)
  --dfr1 HEX, --dfr2 HEX offsets of the second DDS of oscillators 1 and 2, six
                         hexadecimal digits in 1e-8 MHz, as the version text
                         gives them (default 03e153, 03f28f); the "E" words
                         must differ by the offset of oscillator 1 to the
                         words' resolution, else a protocol error, and the
                         sampled sines run off their period
  --tune-error MHZ       the DDS runs MHZ away from the commanded frequency;
                         the reply's read-back word tells the word really set
                         (default 0)
  --pace                 bytes cross the line at its speed, 10 bit times each
                         way; without it replies leave in one burst
  --settle               a measurement reply leaves only after the settling
                         time its command asks for (ms), as the instrument lets
                         its synthesizer settle before it samples; without it
                         the reply leaves at once

Devices under test:
  --dut DEVICE           Port A device (default load)
  --dut-b DEVICE         Port B path (default thru)
  --chan N=DEVICE        Port B path while the multiplexer selects channel N
                         (1..6); channels without one use --dut-b

Signal path:
  --bridge ideal|real|varying
                         real (default): fixed directivity, source match and
                         tracking errors between device and reading (a bilinear
                         map that a short/open/load calibration removes), and a
                         through-path tracking error on Port B; varying: the
                         same errors drifting smoothly with frequency, a lossy
                         through path of about 3 ns, Port B gain steps 4 and 5
                         off their nominal gains and phases, and the single-DDS
                         model's +12 dB sensitivity turning with frequency;
                         ideal: the raw reading is the device itself
  --noise SIGMA          Gaussian noise on every ADC reading, in counts of the
                         12-bit converter (default 0)
  --seed N               seed of the noise (default 1)

Housekeeping values:
  --temp C               sensor temperature, degrees Celsius (default 25)
  --supply V             supply voltage the "B" reply reports (default 13.8)
  --extport-volts V      analog input read by "L" (default 1.65)
  --extport-digital N    digital value read by "L" without the analog bit (default 0)
  --autopoweroff S       idle seconds before the auto power-down ("D1") switches
                         the instrument off (default 600)

Faults (also from the control channel):
  --fault KIND[:COUNT[:BYTES|MS|AT]]
      silence    withhold every reply (COUNT replies; default until cleared)
      checksum   damage the checksum of the next COUNT measurement replies,
                 resends included (default 1)
      overload   load samples beyond both ends of the range (default until cleared)
      clip       load samples beyond the top of the range only, the trough of
                 the sine well inside it (default until cleared)
      noref      reference channel dead: no signal, no bias (default until cleared)
      nosignal   every ADC word 0 (default until cleared)
      gainstuck  the Port A gain step stays at 1x whatever the gain command
                 asks (default until cleared)
      bgainstuck every Port B gain step above the third value (1 to 4,
                 default 2) works as that step, as behind a gain stage that
                 failed (default until cleared)
      short      cut the next COUNT measurement replies to BYTES (default 1, 40)
      hangup     close the link instead of the next reply, and end (default 1)
      late       hold the next COUNT replies back MS ms, as an instrument
                 that stalls past the program's wait and then answers;
                 what it answers meanwhile follows them, in order; switched
                 off meanwhile, it sends none of them (default 1, 1200)
      twice      send the next COUNT replies twice, as a line that repeats
                 what it carried: the copy right behind the reply, or with
                 MS, MS ms after the next command the instrument answers
                 came in (0: just ahead of that command's reply); switched
                 off meanwhile, no copy leaves (default 1, right behind)
      stray      one stray zero byte in each of the next COUNT replies, at
                 byte AT of the reply (0: ahead of it; past its end: behind
                 it), as a disturbed line adds one; a band-scan level is a
                 reply of its own (default 1, 0)
      reset      switch off and on again in an instant right behind each of
                 the next COUNT commands (its reply, if any, sent first), as
                 a brown-out or the reset line does: everything it was told
                 is forgotten, and nothing is said of it (default 1)
  From the control channel, "after N" behind a fault holds it back until N
  more readings (measurement replies, band-scan levels) were taken: it
  starts at the reading after them. "on CMD" holds it back for the next
  command that begins with the bytes CMD ("on B" the supply query, "on ZU"
  the temperature query): it starts there, for that command's reply; with
  "after N" behind it, at the command after N such commands. "under MHZ"
  (in place of "on") counts only the readings below MHZ, and starts the
  fault at such a reading: "nosignal 1 under 10 after 3" empties the fourth
  reply below 10 MHz.

Control and logging:
  --control PATH         control channel: a Unix socket created at PATH (one
                         command per line, answered "ok ..." or "error: ..."),
                         or, when PATH is an existing FIFO, lines read from it
  --log FILE             byte log: every byte received, one framed command per
                         line in hexadecimal ("4B 2B"); notes start with "# "
  --send LINE            do not simulate: send LINE to the running simulator
                         at --control and print its answer
  --quiet                no start-up line on stderr
  --help                 this text

Control commands:
  dut DEVICE | dut-b DEVICE | chan N DEVICE | chan N none
  fault KIND [COUNT [BYTES|MS|AT]] [on CMD | under MHZ] [after N] | fault none
  temp C | supply V | extport VOLTS | bridge ideal|real|varying | noise SIGMA [SEED]
  tune-error MHZ
  power on|off | mark TEXT (a note in the log) | status | quit

The status line's "untold" counts the readings (measurements, band-scan
levels) taken while a part of the state they are taken with had not been
told since the instrument was switched on: averaging, amplitude, gains,
relays, DDS outputs, auto power-down and, on the two-multiplier model, the
oscillator and the multipliers (an "E" with the change flag); or on
another multiplexer channel than the last "L" switched to (it comes up on
channel 0). Such a reading runs on the power-up value; the log notes which
parts were missing. "untold_late" counts those of them taken more than a
second after the instrument was last switched on.

)";
  // DeviceHelp's text goes between the general usage and the summary of replies, so device
  // descriptions follow the control commands.
  text += DeviceHelp();
  // The closing text lists which commands get which replies; any command not named here is
  // answered with silence.
  text += R"(
Replies: "V" the version text ending in "@"; "L", "B", "ZT"/"ZU" two bytes,
high first; "U"/"T" and "E" modes 1 and 5 the 72-byte reply; "E" modes 2 and 6
the byte 06; "R" the last 72-byte reply again; "N" a level of two bytes per
frequency step, the next one after each byte 1, then 30117 (byte 2 stops it).
Everything else is answered with silence, as the instrument does.
)";
  return text;
}

}  // namespace vna::sim
