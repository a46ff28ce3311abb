// vna-sim: a virtual instrument on a pseudo-terminal, for the tests and for
// trying the program without hardware. See --help.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config.h"
#include "control.h"
#include "device.h"
#include "event_log.h"
#include "instrument.h"
#include "line_pacer.h"
#include "pty_link.h"
#include "value_parse.h"

namespace vna::sim {

namespace {

// Set only by the signal handler and read once per pass of the main loop, so a stop request takes
// effect at the loop's next check.
volatile sig_atomic_t g_stop = 0;

void OnSignal(int) {
  g_stop = 1;
}

// Seconds on the monotonic clock, the same clock the instrument's deadlines, hold times and the
// pacer are given, so they can be compared directly.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Stops at the first failure and puts the offending option's name in front of the parser's
// message, so the user sees which flag was wrong.
bool BuildEnvironment(const SimConfig& config, Environment& env, std::string& error) {
  env.port_a = ParseDevice(config.dut_a, error);
  if (!env.port_a) return error = "--dut: " + error, false;
  if (!env.port_a->HasReflection()) return error = "--dut: not a Port A device", false;
  env.port_b = ParseDevice(config.dut_b, error);
  if (!env.port_b) return error = "--dut-b: " + error, false;
  if (!env.port_b->HasTransmission()) return error = "--dut-b: not a Port B device", false;
  // Each configured channel number indexes env.chans; channels left unset stay null and fall back
  // to the Port B device.
  for (const auto& [n, device] : config.chans) {
    env.chans[n] = ParseDevice(device, error);
    if (!env.chans[n]) return error = "--chan: " + error, false;
    if (!env.chans[n]->HasTransmission()) return error = "--chan: not a Port B device", false;
  }
  // A fault spec such as kind:count:bytes is split at its colons into the words Faults::Set reads.
  for (const std::string& f : config.faults) {
    if (!env.faults.Set(Split(f, ':'), error)) return error = "--fault: " + error, false;
  }
  env.temp_c = config.temp_c;
  env.supply_v = config.supply_v;
  env.extport_volts = config.extport_volts;
  env.extport_digital = config.extport_digital;
  env.tune_error = config.tune_error;
  return true;
}

// Writes what the line will take now; the rest waits for the next poll.
void Flush(int fd, std::string& out) {
  while (!out.empty()) {
    const ssize_t n = write(fd, out.data(), out.size());
    // A write that takes nothing or fails leaves the rest of out untouched for the next pass of
    // the loop.
    if (n <= 0) return;
    out.erase(0, static_cast<size_t>(n));
  }
}

// Returns 2 when setup fails, 1 when poll fails, and 0 when a signal, a control "quit" or a hangup
// fault ends the loop.
int Run(const SimConfig& config) {
  std::string error;
  Environment env;
  if (!BuildEnvironment(config, env, error)) {
    std::fprintf(stderr, "vna-sim: %s\n", error.c_str());
    return 2;
  }
  EventLog log;
  if (!config.log.empty() && !log.Open(config.log, error)) {
    std::fprintf(stderr, "vna-sim: %s\n", error.c_str());
    return 2;
  }
  Instrument instrument(config, std::move(env), log);
  ControlServer control;
  if (!config.control.empty() && !control.Open(config.control, error)) {
    std::fprintf(stderr, "vna-sim: %s\n", error.c_str());
    return 2;
  }
  // The link comes last: whoever waits for it finds everything else ready.
  PtyLink pty;
  if (!pty.Open(config.link, error)) {
    std::fprintf(stderr, "vna-sim: %s\n", error.c_str());
    return 2;
  }
  if (!config.quiet) {
    std::fprintf(stderr, "vna-sim: %s model on %s%s%s\n",
                 config.model == Model::kUhf ? "two-multiplier (uhf)" : "single-DDS (7306)",
                 pty.DeviceName().c_str(), config.link.empty() ? "" : " linked as ",
                 config.link.c_str());
  }

  // sa_flags stays zero, so a signal interrupts ppoll with EINTR, which the loop ignores; ignoring
  // SIGPIPE lets a write to a closed peer fail instead of killing the process.
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::string out;
  std::string ahead;  // what the line repeats: it leaves ahead of a reply still held back
  bool quit = false;
  auto run_control = [&](const std::string& line) { return RunControl(instrument, line, quit); };
  LinePacer pacer;
  std::vector<uint8_t> buf(4096);
  std::vector<pollfd> fds;
  while (!g_stop && !quit && !instrument.HungUp()) {
    const bool settling = Now() < instrument.HoldUntil();
    // POLLOUT is only asked for when something may leave: out once the hold has passed, or any
    // ahead bytes. When pacing, the pacer writes on its own schedule, so POLLOUT is never
    // requested.
    const bool writable = ((!out.empty() && !settling) || !ahead.empty()) && !config.pace;
    fds.clear();
    fds.push_back({pty.Master(), static_cast<short>(POLLIN | (writable ? POLLOUT : 0)), 0});
    control.AddPollFds(fds);
    // Woken at least every 20 ms to clear the line's exclusive flag (see
    // PtyLink), and in time for the next byte of a paced line.
    double next = instrument.NextDeadline();
    if (config.pace) next = std::min(next, pacer.NextEvent());
    if (settling) next = std::min(next, instrument.HoldUntil());
    // An infinite deadline waits the full 20 ms; otherwise the wait is clamped, e.g. a deadline 5
    // ms away waits 5 ms and one already past waits 0.
    const double wait = std::isinf(next) ? 0.02 : std::clamp(next - Now(), 0.0, 0.02);
    timespec timeout{0, static_cast<long>(wait * 1e9)};
    const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
    if (ready < 0 && errno != EINTR) {
      std::fprintf(stderr, "vna-sim: poll: %s\n", std::strerror(errno));
      return 1;
    }
    if (ready > 0 && (fds[0].revents & POLLIN)) {
      ssize_t n;
      while ((n = read(pty.Master(), buf.data(), buf.size())) > 0) {
        const int line = pty.LineBaud();
        // At a mismatched speed the whole chunk is dropped and logged, and reading continues with
        // the next chunk.
        if (config.baud_check && line != instrument.Baud()) {
          log.Note(Format("%zd bytes garbled: the line runs at %d baud, the instrument at %d", n,
                          line, instrument.Baud()));
          continue;
        }
        if (config.pace) {
          pacer.Incoming(buf.data(), static_cast<size_t>(n), Now(), instrument.Baud());
        } else {
          instrument.Receive(buf.data(), static_cast<size_t>(n), Now(), out);
        }
      }
    }
    if (config.pace) {
      // Runs on every pass, even without new input, because paced bytes become due as time passes.
      const std::vector<uint8_t> arrived = pacer.Arrived(Now());
      instrument.Receive(arrived.data(), arrived.size(), Now(), out);
    }
    pty.ReleaseExclusive();
    // Index 1 tells the control server that its descriptors start right after the link's at index
    // 0.
    if (ready > 0) control.Service(fds, 1, run_control);
    instrument.Tick(Now(), out);
    // Switched off, the instrument never sends what it was still holding back.
    if (!instrument.PoweredOn() && Now() < instrument.HoldUntil()) out.clear();
    const bool holding = Now() < instrument.HoldUntil();
    // A repeated reply follows what is on its way, or goes ahead of a reply
    // that is still being measured.
    (holding ? ahead : out) += instrument.TakeCopies();
    auto send = [&](std::string& bytes) {
      if (config.pace) {
        pacer.Send(pty.Master(), bytes, Now(), instrument.Baud());
      } else {
        Flush(pty.Master(), bytes);
      }
    };
    // Repeated copies go first, and out waits until they have fully left and the hold is over, so
    // a copy never lands inside a reply.
    if (!ahead.empty()) send(ahead);
    if (ahead.empty() && !holding) send(out);
  }
  return 0;
}

}  // namespace

}  // namespace vna::sim

// With --send, acts as a one-shot client of a running simulator's control socket and exits 0 only
// when the answer starts with "ok"; otherwise it runs the simulator.
int main(int argc, char** argv) {
  using namespace vna::sim;
  SimConfig config;
  std::string error;
  if (!ParseArgs(argc, argv, config, error)) {
    std::fprintf(stderr, "vna-sim: %s\n", error.c_str());
    return 2;
  }
  if (config.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (!config.send.empty()) {
    std::string answer;
    if (config.control.empty()) {
      std::fprintf(stderr, "vna-sim: --send needs --control PATH\n");
      return 2;
    }
    if (!SendControl(config.control, config.send, answer, error)) {
      std::fprintf(stderr, "vna-sim: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", answer.c_str());
    return answer.rfind("ok", 0) == 0 ? 0 : 1;
  }
  return Run(config);
}
