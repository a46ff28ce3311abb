/* A program of another developer driving the instrument through libvna: it
 * loads the library with dlopen, finds the eleven functions by name and
 * checks what each does against the instrument simulator, which it asks for
 * its state over the simulator's control channel.
 *
 * exports_client LIBVNA VNA_SIM CONTROL MAXFREQ CALFILE PART
 * The simulator starts with an ideal bridge, r=75 on Port A and a through
 * connection on Port B; the COM port 1 of the environment leads to it.
 * PART is one of the checks below: tour, port-b, refused, no-instrument,
 * failed-reads, told, relays, overload, load-before-open, late, reopen (COM
 * port 2 then leads to an instrument of the other model), port-b-cal (the
 * environment's VNA_TEST_PORT_A_ONLY_CAL names a file of CALFILE's Port A
 * data alone, VNA_TEST_ZERO_RATIO_CAL CALFILE with the Port B ratio of its
 * 11 MHz row 0), single-precision (VNA_TEST_CAL_ENDS holds the frequencies
 * of CALFILE's first and last records). Exit status 0 when every check
 * held; each failed check prints a line "FAIL ...". */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "shell/vna_exports.h"

typedef int (*IntFn)(int);
typedef int (*CommPortFn)(int, int, int);
typedef int (*ConstantFreqFn)(int, double);
typedef double (*TemperatureFn)(int);
typedef char* (*VersionFn)(int);
typedef int (*LoadCalFn)(const char*);
typedef int (*ReadPointFn)(int, double, double*, double*);

static const char* sim_bin;
static const char* control;
static int failures = 0;

/* The eleven functions, found in the library by name. */
static IntFn avg, init, relay, sync;
static CommPortFn comm;
static ConstantFreqFn constant;
static TemperatureFn temperature;
static VersionFn version;
static LoadCalFn load_cal;
static ReadPointFn read_a, read_b;

/* The calibration file of the part that runs. */
static const char* reads_cal;

static void Check(int ok, const char* what, double got) {
  if (!ok) {
    printf("FAIL %s (got %.6f)\n", what, got);
    ++failures;
  }
}

/* Sends one control line; the answer (after "ok") into out. */
static void Control(const char* line, char* out, size_t size) {
  char cmd[1024];
  snprintf(cmd, sizeof cmd, "'%s' --control '%s' --send '%s'", sim_bin, control, line);
  FILE* p = popen(cmd, "r");
  size_t n = 0;
  out[0] = 0;
  if (p != NULL) {
    n = fread(out, 1, size - 1, p);
    out[n] = 0;
    pclose(p);
  }
  if (strncmp(out, "ok", 2) != 0) {
    printf("FAIL control '%s': %s\n", line, out);
    ++failures;
  }
}

static void Send(const char* line) {
  char answer[2048];
  Control(line, answer, sizeof answer);
}

/* The instrument switched off and on as a person does it: off for a second
 * and a half, which is longer than the library takes an idle link for a
 * live one, then on at its power-up state. */
static void PowerCycle(void) {
  const struct timespec off = {1, 500000000};
  Send("power off");
  nanosleep(&off, NULL);
  Send("power on");
}

/* One number of the simulator's status line. */
static double Status(const char* key) {
  char answer[2048], pattern[64];
  Control("status", answer, sizeof answer);
  snprintf(pattern, sizeof pattern, " %s=", key);
  const char* at = strstr(answer, pattern);
  return at != NULL ? atof(at + strlen(pattern)) : -1e9;
}

/* Without libm: the program links libdl and the C library only. */
static double Abs(double v) {
  return v < 0 ? -v : v;
}

static void* Resolve(void* lib, const char* name) {
  void* f = dlsym(lib, name);
  if (f == NULL) {
    printf("FAIL no symbol %s\n", name);
    ++failures;
  }
  return f;
}

/* Reads at 1, 10 and 100 MHz in `mode` and compares with r + jx, within
 * `tolerance` of |Z|. */
static void ReadsAgree(ReadPointFn read, int mode, double r, double x, double tolerance,
                       const char* what) {
  static const double freqs[] = {1, 10, 100};
  for (int i = 0; i < 3; ++i) {
    double rs = -999, xs = -999;
    char text[200];
    const int status = read(mode, freqs[i], &rs, &xs);
    const double limit2 = tolerance * tolerance * (r * r + x * x);
    snprintf(text, sizeof text, "%s at %g MHz: status", what, freqs[i]);
    Check(status == 0, text, status);
    snprintf(text, sizeof text, "%s at %g MHz: R %.3f", what, freqs[i], r);
    Check((rs - r) * (rs - r) <= limit2, text, rs);
    snprintf(text, sizeof text, "%s at %g MHz: X %.3f", what, freqs[i], x);
    Check((xs - x) * (xs - x) <= limit2, text, xs);
  }
}

/* Port B reads in `mode` of known devices, each within `tol` of its ratio
 * and 0.5 degrees of phase 0. Weak and strong signals alternate: whatever
 * gain step a read (or the application's last scan) left, the next one
 * ranges its own. */
static void PortBReads(int mode) {
  static const struct {
    const char* dut;
    double mhz, ratio, tol;
  } cases[] = {
      {"dut-b atten:db=40", 10, 0.01, 0.025},
      {"dut-b atten:db=70", 50, 0.000316227766, 0.06},
      {"dut-b atten:db=20", 90, 0.1, 0.025},
      {"dut-b thru", 3, 1, 0.025},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    double ratio = -999, phase = -999;
    char text[200];
    Send(cases[i].dut);
    const int status = read_b(mode, cases[i].mhz, &ratio, &phase);
    snprintf(text, sizeof text, "Port B mode %d, %s at %g MHz: status", mode, cases[i].dut,
             cases[i].mhz);
    Check(status == 0, text, status);
    snprintf(text, sizeof text, "Port B mode %d, %s at %g MHz: ratio %g", mode, cases[i].dut,
             cases[i].mhz, cases[i].ratio);
    Check(Abs(ratio / cases[i].ratio - 1) <= cases[i].tol, text, ratio);
    snprintf(text, sizeof text, "Port B mode %d, %s at %g MHz: phase 0", mode, cases[i].dut,
             cases[i].mhz);
    Check(Abs(phase) <= 0.5 / 57.29578, text, phase * 57.29578);
  }
}

/* Without an instrument, every function that addresses it fails with the
 * status of the reply that never came and changes nothing: the point reads
 * in every mode that passes the calibration test write nothing. */
static void WithoutInstrument(const char* when) {
  const struct {
    const char* what;
    int status;
  } commands[] = {
      {"ProgRelay 1", relay(1)},
      {"AvgReadings 4", avg(4)},
      {"ConstantFreq on", constant(1, 10)},
      {"ConstantFreq off", constant(0, 0)},
  };
  char text[200];
  for (size_t i = 0; i < sizeof commands / sizeof commands[0]; ++i) {
    snprintf(text, sizeof text, "%s: %s fails with no reply", when, commands[i].what);
    Check(commands[i].status == VNA_NO_REPLY, text, commands[i].status);
  }
  static const struct { int port_b, mode; } cases[] = {{0, -1}, {0, 0}, {1, -1}, {1, 0}};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    double out1 = -999, out2 = -999;
    const int status = (cases[i].port_b ? read_b : read_a)(cases[i].mode, 10, &out1, &out2);
    snprintf(text, sizeof text, "%s: Port %c mode %d fails with no reply", when,
             cases[i].port_b ? 'B' : 'A', cases[i].mode);
    Check(status == VNA_NO_REPLY, text, status);
    snprintf(text, sizeof text, "%s: Port %c mode %d writes nothing", when,
             cases[i].port_b ? 'B' : 'A', cases[i].mode);
    Check(out1 == -999 && out2 == -999, text, out1);
  }
}

/* Calls refused before anything is measured: an output the mode writes
 * given as NULL, or a frequency the model cannot measure. Each returns its
 * status, writes nothing, and the instrument takes no measurement. */
static void RefusedReads(double maxfreq) {
  const double nan = strtod("nan", NULL), inf = strtod("inf", NULL);
  double a = -999, b = -999;
  const struct {
    int port_b, mode;
    double mhz;
    double *out1, *out2;
    int status;
  } cases[] = {
      {1, 0, 10, NULL, NULL, VNA_NULL_OUTPUT},
      {1, 1, 10, &a, NULL, VNA_NULL_OUTPUT},
      {1, -1, 10, NULL, &b, VNA_NULL_OUTPUT},
      {0, 1, 10, NULL, NULL, VNA_NULL_OUTPUT},
      {0, 2, 10, &a, NULL, VNA_NULL_OUTPUT},
      {0, 1, 10, NULL, &b, VNA_NULL_OUTPUT},
      {0, 1, nan, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {1, 0, nan, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {0, 2, inf, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {1, 1, inf, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {0, 0, -inf, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {1, 0, -50, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {0, 1, -50, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {1, 1, 0.001, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {0, -1, 0.001, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {0, 2, maxfreq + 1, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {1, 0, 5000, &a, &b, VNA_FREQ_OUT_OF_RANGE},
      {0, 1, 5000, &a, &b, VNA_FREQ_OUT_OF_RANGE},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    char text[200];
    a = b = -999;
    const double measurements = Status("measurements");
    const int status = (cases[i].port_b ? read_b : read_a)(cases[i].mode, cases[i].mhz,
                                                           cases[i].out1, cases[i].out2);
    snprintf(text, sizeof text, "Port %c mode %d at %g MHz, out1 %s, out2 %s: status %d",
             cases[i].port_b ? 'B' : 'A', cases[i].mode, cases[i].mhz,
             cases[i].out1 ? "given" : "NULL", cases[i].out2 ? "given" : "NULL", cases[i].status);
    Check(status == cases[i].status, text, status);
    Check(a == -999 && b == -999, "... and writes nothing", a != -999 ? a : b);
    Check(Status("measurements") == measurements, "... and measures nothing",
          Status("measurements") - measurements);
  }
  /* Port A mode 0 and below write nothing: they need no outputs. */
  Check(read_a(0, 10, NULL, NULL) == 0, "Port A mode 0 with NULL outputs measures", 0);
  Check(read_a(-1, maxfreq, NULL, NULL) == 0, "Port A mode -1 at the maximum measures", 0);
}

/* A read that fails hands out its status and nothing else: the outputs
 * keep what the caller put there, not a value of the failed read nor of
 * the read before it. */
static void FailedReadsWriteNothing(void) {
  static const struct {
    const char* fault;
    int port_b, mode, status; /* status -1: any failure */
  } cases[] = {
      {"fault silence 1", 0, 1, VNA_NO_REPLY},
      {"fault silence 1", 0, 2, VNA_NO_REPLY},
      {"fault silence", 1, 1, VNA_NO_REPLY},
      {"fault silence", 1, 0, VNA_NO_REPLY},
      {"fault noref", 0, 1, -1},
      {"fault noref", 1, 1, -1},
      {"fault nosignal", 0, 2, -1},
      {"fault nosignal", 1, 0, -1},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    double out1 = -999, out2 = -999;
    char text[200];
    ReadPointFn read = cases[i].port_b ? read_b : read_a;
    Check(read(cases[i].mode, 20, &out1, &out2) == 0, "a good read first", out1);
    out1 = out2 = -999;
    Send(cases[i].fault);
    const int status = read(cases[i].mode, 20, &out1, &out2);
    Send("fault none");
    snprintf(text, sizeof text, "%s: Port %c mode %d fails", cases[i].fault,
             cases[i].port_b ? 'B' : 'A', cases[i].mode);
    Check(cases[i].status < 0 ? status != 0 : status == cases[i].status, text, status);
    snprintf(text, sizeof text, "%s: Port %c mode %d writes nothing", cases[i].fault,
             cases[i].port_b ? 'B' : 'A', cases[i].mode);
    Check(out1 == -999 && out2 == -999, text, out1 != -999 ? out1 : out2);
    /* What comes next reports its own outcome, not the failure's. */
    Check(relay(1) == 0, "ProgRelay after a failed read", 0);
  }
}

/* Opens COM port 1, as every part but the one without an instrument does. */
static void Open(void) {
  const int status = comm(1, 1, 0);
  Check(status == 0, "CommPort open", status);
}

/* Every function in the order a program first meets them. */
static void Tour(const char* cal, double maxfreq) {
  int status = 0;
  Check(init(0) == 0, "InitVars returns 0", 0);
  /* Sync is allowed only once an instrument has been identified. */
  status = sync(1);
  Check(status == VNA_NO_SYNC, "Sync before identification is refused", status);

  /* Port 0 means port 1, and the baud argument gives way to 57600. */
  Send("mark open");
  status = comm(1, 0, 9600);
  Check(status == 0, "CommPort open", status);
  Check(Status("baud") == 57600, "line at 57600 baud", Status("baud"));
  Send("mark opened");

  char* text = version(0);
  Check(text != NULL && strncmp(text, "vna", 3) == 0, "version text starts with vna", 0);
  free(text);

  status = relay(1);
  Check(status == 0 && Status("relays") == 3, "ProgRelay 1: both relays on", Status("relays"));
  status = avg(4);
  Check(status == 0 && Status("avg") == 4, "AvgReadings 4", Status("avg"));
  avg(1);

  /* Mode 1 (corrected) and mode 2 (raw) both need the port's calibration. */
  double out1 = -999, out2 = -999;
  for (int mode = 1; mode <= 2; ++mode) {
    status = read_a(mode, 10, &out1, &out2);
    Check(status == VNA_NOT_CALIBRATED, "read without calibration", status);
    Check(out1 == -999 && out2 == -999, "outputs untouched without calibration", out1);
  }
  status = read_b(1, 10, &out1, &out2);
  Check(status == VNA_NOT_CALIBRATED, "corrected Port B read without calibration", status);
  status = read_b(0, 10, &out1, &out2);
  Check(status == 0 && out1 != -999 && out2 != -999, "Port B mode 0 writes both outputs", out1);
  Check(Status("syncs") == 0, "the refused Sync armed nothing", Status("syncs"));

  status = load_cal("");
  Check(status == 34508, "LoadCalFile without a name fails", status);
  status = load_cal(cal);
  Check(status == 0, "LoadCalFile", status);
  /* The ideal bridge hands the device itself to the raw readings. */
  ReadsAgree(read_a, 2, 75, 0, 0.005, "raw r=75");
  Send("dut z=20,-80");
  ReadsAgree(read_a, 2, 20, -80, 0.005, "raw z=20,-80");

  /* The calibration, made on the real bridge, takes its errors out again. */
  Send("bridge real");
  Send("dut r=75");
  ReadsAgree(read_a, 1, 75, 0, 0.01, "corrected r=75");
  Send("dut z=20,-80");
  ReadsAgree(read_a, 1, 20, -80, 0.01, "corrected z=20,-80");

  /* Sync 1 arms one sync; 2 sends one before every read. */
  double before = Status("syncs");
  Check(sync(1) == 0, "Sync 1", 0);
  for (int i = 0; i < 3; ++i) read_a(2, 10, &out1, &out2);
  Check(Status("syncs") - before == 1, "Sync 1: one sync for three reads",
        Status("syncs") - before);
  before = Status("syncs");
  sync(2);
  for (int i = 0; i < 3; ++i) read_a(2, 10, &out1, &out2);
  Check(Status("syncs") - before == 3, "Sync 2: three syncs for three reads",
        Status("syncs") - before);
  sync(0);

  /* The constant signal stays within the instrument's range. */
  status = constant(1, 0.001);
  Check(status == 0 && Abs(Status("freq") - 0.005) < 1e-4, "ConstantFreq 0.001 gives 0.005",
        Status("freq"));
  status = constant(1, 5000);
  Check(status == 0 && Abs(Status("freq") - maxfreq) < 1e-3, "ConstantFreq 5000 gives the maximum",
        Status("freq"));
  status = constant(0, 0);
  Check(status == 0 && Status("relays") == 0, "ConstantFreq 0: relays off", Status("relays"));

  Send("temp 100");
  const double c = temperature(0), f = temperature(1);
  Check(Abs(c - 100) <= 0.3, "100 Celsius", c);
  Check(Abs(f - 212) <= 0.3, "212 Fahrenheit", f);

  Send("mark close");
  status = comm(0, 0, 0);
  Check(status == 0, "close returns 0", status);
  status = comm(0, 0, 0);
  Check(status == VNA_PORT_NOT_OPEN, "second close: no port open", status);
  text = version(0);
  Check(text != NULL && strcmp(text, "34506") == 0, "version without a port is 34506", 0);
  free(text);
}

/* Port B read as the Port B scan reads it, on the real bridge the
 * calibration was made on. */
static void PortB(const char* cal) {
  Open();
  Check(load_cal(cal) == 0, "LoadCalFile", 0);
  Send("bridge real");
  /* The first read finds the gain step the application's last scan left on
     the instrument. */
  PortBReads(1);
  PortBReads(0);

  /* InitVars puts every setting back to its default while the instrument
     keeps what it runs: the 10 MHz band's oscillator (the second one on the
     two-multiplier model) and 16 readings averaged. Reads after it program
     the instrument as the settings now say. */
  double out1 = -999, out2 = -999;
  Send("dut-b atten:db=40");
  avg(16);
  int status = read_b(0, 10, &out1, &out2);
  Check(status == 0, "Port B read with 16 readings averaged", status);
  Check(init(0) == 0, "InitVars with the port open", 0);
  status = load_cal(cal);
  Check(status == 0, "LoadCalFile after InitVars", status);
  out1 = out2 = -999;
  status = read_b(1, 10, &out1, &out2);
  Check(status == 0, "Port B read after InitVars: status", status);
  Check(Abs(out1 / 0.01 - 1) <= 0.025, "Port B read after InitVars: ratio 0.01", out1);
  Check(Status("protocolerrors") == 0, "Port B read after InitVars: no protocol error",
        Status("protocolerrors"));
}

static void NoInstrument(void) {
  WithoutInstrument("before any CommPort");
  /* COM port 99 names a device that does not exist. */
  const int status = comm(1, 99, 0);
  Check(status != 0, "CommPort open of a port without a device fails", status);
  WithoutInstrument("after a failed open");
  Open();
  comm(0, 0, 0);
  WithoutInstrument("after the close");
}
/* Port A at `mhz` without outputs: whether the open instrument's model can
 * measure there (status 0) or refuses it, as its identification says. */
static void RangeIs(double mhz, double maxfreq, const char* what) {
  char text[200];
  const int want = mhz <= maxfreq ? 0 : VNA_FREQ_OUT_OF_RANGE;
  const int status = read_a(0, mhz, NULL, NULL);
  snprintf(text, sizeof text, "%s: %g MHz on the %g MHz model gives status %d", what, mhz, maxfreq,
           want);
  Check(status == want, text, status);
}

/* A program that opens the port again is served by the instrument it finds
 * there: the same one keeps its calibration; another one (here the other
 * model, on COM port 2) is identified anew, with its own range, and the
 * calibration made on the first is no longer in force. */
static void Reopen(const char* cal, double maxfreq) {
  const double other = maxfreq > 500 ? 180 : 1200;
  double out1 = -999, out2 = -999;
  Open();
  Check(load_cal(cal) == 0, "LoadCalFile", 0);
  RangeIs(500, maxfreq, "first open");
  comm(0, 0, 0);
  Open();
  Check(read_a(1, 10, &out1, &out2) == 0, "the same instrument again keeps its calibration", 0);
  RangeIs(500, maxfreq, "the same instrument again");
  comm(0, 0, 0);
  const int status = comm(1, 2, 0);
  Check(status == 0, "CommPort open of the other instrument", status);
  RangeIs(500, other, "another instrument");
  out1 = out2 = -999;
  Check(read_a(1, 10, &out1, &out2) == VNA_NOT_CALIBRATED,
        "another instrument: the first one's calibration is not in force", out1);
  Check(out1 == -999 && out2 == -999, "... and nothing is written", out1);
  comm(0, 0, 0);
  Open();
  RangeIs(500, maxfreq, "the first instrument once more");
  comm(0, 0, 0);
}

/* The instrument runs what the library computes with, whatever it last
 * heard: from the first open on (the averaging the settings say, so an
 * overloaded reply is seen as one), and after it was switched off and on
 * between two reads (a read 1.5 s after the last) or stopped answering and
 * came back; no read is taken before it was told all of it. */
static void Told(const char* cal) {
  double out1 = -999, out2 = -999;
  /* Freshly switched on, as a program that starts first finds it. */
  Send("power off");
  Send("power on");
  Open();
  Check(Status("avg") == 4, "the first open tells the instrument the averaging", Status("avg"));
  Check(load_cal(cal) == 0, "LoadCalFile", 0);
  Send("bridge real");
  Send("fault overload 1");
  int status = read_a(1, 5, &out1, &out2);
  Send("fault none");
  Check(status == 1274, "an overloaded reply after the first open", status);
  Check(relay(1) == 0, "ProgRelay after the overload", 0);

  PowerCycle();
  ReadsAgree(read_a, 1, 75, 0, 0.01, "Port A after a power cycle");
  PowerCycle();
  Send("dut-b atten:db=20");
  out1 = out2 = -999;
  status = read_b(1, 10, &out1, &out2);
  Check(status == 0, "Port B after a power cycle: status", status);
  Check(Abs(out1 / 0.1 - 1) <= 0.025, "Port B after a power cycle: ratio 0.1", out1);

  /* Off while reading: no reply; on again, the next read is true. */
  Send("power off");
  status = read_a(1, 10, &out1, &out2);
  Check(status == VNA_NO_REPLY, "a read while the instrument is off", status);
  Send("power on");
  ReadsAgree(read_a, 1, 75, 0, 0.01, "Port A once the instrument answers again");
  Check(Status("avg") == 4, "the averaging told again", Status("avg"));
  Check(Status("untold") == 0, "no reading taken untold", Status("untold"));
}

/* The relays and the path a read needs are the read's own to set, whatever
 * an earlier call left: after each row's calls a Port B read of a 20 dB pad
 * and, after the same calls again, a Port A read of r=75 each read true
 * with both relays on. The first row's calls follow the library's first
 * open, with the relays as it leaves them. */
static void RelayOff(void) {
  relay(0);
}
static void ConstantAfterRelayOff(void) {
  relay(0);
  constant(1, 14);
}
static void ConstantOn(void) {
  constant(1, 14);
}
static void ConstantOff(void) {
  constant(0, 0);
}
static void Overloaded(void) {
  double out1, out2;
  Send("fault overload 1");
  read_a(1, 5, &out1, &out2);
  Send("fault none");
}
static void InitVarsAgain(void) {
  init(0);
  load_cal(reads_cal);
}
static void ConstantThenReopen(void) {
  ConstantAfterRelayOff();
  comm(0, 0, 0);
  Open();
}
static void ConstantThenPowerCycle(void) {
  ConstantAfterRelayOff();
  PowerCycle();
}
static void PortARead(void) {
  double out1, out2;
  read_a(1, 20, &out1, &out2);
}
static void PortBRead(void) {
  double out1, out2;
  read_b(1, 20, &out1, &out2);
}

static void ReadsSetTheirRelays(const char* cal) {
  static const struct {
    const char* what;
    void (*calls)(void);
  } rows[] = {
      {"ConstantFreq on after the first open", ConstantOn},
      {"ProgRelay 0", RelayOff},
      {"ProgRelay 0, ConstantFreq on", ConstantAfterRelayOff},
      {"ConstantFreq off", ConstantOff},
      {"a read that overloaded", Overloaded},
      {"InitVars", InitVarsAgain},
      {"ProgRelay 0, ConstantFreq on, the port closed and opened", ConstantThenReopen},
      {"ProgRelay 0, ConstantFreq on, a power cycle", ConstantThenPowerCycle},
      {"a Port A read", PortARead},
      {"a Port B read", PortBRead},
  };
  reads_cal = cal;
  Open();
  Check(load_cal(cal) == 0, "LoadCalFile", 0);
  Send("bridge real");
  Send("dut-b atten:db=20");
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    char text[300];
    double out1 = -999, out2 = -999;
    rows[i].calls();
    int status = read_b(1, 10, &out1, &out2);
    snprintf(text, sizeof text, "after %s: Port B status", rows[i].what);
    Check(status == 0, text, status);
    snprintf(text, sizeof text, "after %s: Port B ratio 0.1 through 20 dB", rows[i].what);
    Check(Abs(out1 / 0.1 - 1) <= 0.025, text, out1);
    snprintf(text, sizeof text, "after %s: both relays on for Port B", rows[i].what);
    Check(Status("relays") == 3, text, Status("relays"));

    rows[i].calls();
    out1 = out2 = -999;
    status = read_a(1, 10, &out1, &out2);
    snprintf(text, sizeof text, "after %s: Port A status", rows[i].what);
    Check(status == 0, text, status);
    snprintf(text, sizeof text, "after %s: Port A reads r=75", rows[i].what);
    Check(Abs(out1 - 75) <= 0.75 && Abs(out2) <= 0.75, text, out1);
    snprintf(text, sizeof text, "after %s: both relays on for Port A", rows[i].what);
    Check(Status("relays") == 3, text, Status("relays"));
  }
}

/* A read whose reply overloads returns the overload's status, also where
 * the clipped reply looks like one without a reference (above 10 MHz),
 * and writes nothing; the next read is true again. */
static void OverloadsSayOverload(double maxfreq) {
  static const struct {
    int port_b;
    const char* dut;
    double mhz;
  } cases[] = {
      {0, "dut r=75", 5},      {0, "dut r=75", 20},   {0, "dut z=30,-20", 20},
      {0, "dut z=30,-20", 90}, {1, "dut-b thru", 20}, {1, "dut-b atten:db=20", 90},
  };
  Open();
  Check(load_cal(reads_cal) == 0, "LoadCalFile", 0);
  Send("bridge real");
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    ReadPointFn read = cases[i].port_b ? read_b : read_a;
    double out1 = -999, out2 = -999;
    char text[200];
    Send(cases[i].dut);
    Send("fault overload 1");
    int status = read(1, cases[i].mhz, &out1, &out2);
    Send("fault none");
    snprintf(text, sizeof text, "Port %c, %s at %g MHz overloaded: status 1274",
             cases[i].port_b ? 'B' : 'A', cases[i].dut + 4, cases[i].mhz);
    Check(status == 1274, text, status);
    snprintf(text, sizeof text, "Port %c, %s at %g MHz overloaded: writes nothing",
             cases[i].port_b ? 'B' : 'A', cases[i].dut + 4, cases[i].mhz);
    Check(out1 == -999 && out2 == -999, text, out1 != -999 ? out1 : out2);
    status = read(1, cases[i].mhz, &out1, &out2);
    snprintf(text, sizeof text, "Port %c, %s at %g MHz: the next read", cases[i].port_b ? 'B' : 'A',
             cases[i].dut + 4, cases[i].mhz);
    Check(status == 0, text, status);
  }
  /* The two-multiplier model measures the point its constant signal sets. */
  if (maxfreq > 500) {
    Send("dut z=30,-20");
    Send("fault overload 1");
    const int status = constant(1, 20);
    Send("fault none");
    Check(status == 1274, "ConstantFreq at 20 MHz overloaded: status 1274", status);
  }
}

/* What the library says on stderr, led into a file of the part's own. */
static char said_path[1024];
static long said_from = 0;

static void LeadStderrToFile(void) {
  const char* dir = getenv("VNA_PROGRAM_DIR");
  snprintf(said_path, sizeof said_path, "%s/client_stderr.txt", dir != NULL ? dir : ".");
  if (freopen(said_path, "w", stderr) == NULL) {
    printf("FAIL stderr into %s\n", said_path);
    ++failures;
  }
}

/* The text said on stderr since the last call, into out. */
static void SaidSince(char* out, size_t size) {
  size_t n = 0;
  fflush(stderr);
  FILE* f = fopen(said_path, "r");
  if (f != NULL) {
    fseek(f, said_from, SEEK_SET);
    n = fread(out, 1, size - 1, f);
    fclose(f);
  }
  out[n] = 0;
  said_from += (long)n;
}

/* A good calibration file loaded before an instrument is open is refused
 * with the status of no instrument and a message that says so, not one that
 * blames the file; once an open found the instrument it loads. */
static void LoadBeforeOpen(const char* cal) {
  char said[4096];
  LeadStderrToFile();
  int status = load_cal(cal);
  SaidSince(said, sizeof said);
  Check(status == VNA_NO_REPLY, "LoadCalFile before any open: no instrument", status);
  Check(strstr(said, "No instrument is open") != NULL,
        "LoadCalFile before any open says no instrument is open", 0);
  Check(strstr(said, "error in file") == NULL, "... and blames no file", 0);
  if (failures != 0) printf("stderr said: %s\n", said);
  /* Nor after an open that found none. */
  comm(1, 99, 0);
  status = load_cal(cal);
  Check(status == VNA_NO_REPLY, "LoadCalFile after a failed open: no instrument", status);
  Open();
  status = load_cal(cal);
  Check(status == 0, "LoadCalFile once the instrument is open", status);
  double out1 = -999, out2 = -999;
  Send("bridge real");
  Check(read_a(1, 10, &out1, &out2) == 0 && Abs(out1 - 75) <= 0.75, "... and corrects its reads",
        out1);
  /* The instrument identified, a file loads after the close too. */
  comm(0, 0, 0);
  status = load_cal(cal);
  Check(status == 0, "LoadCalFile after the close of an identified instrument", status);
  SaidSince(said, sizeof said);
  if (failures != 0) printf("stderr said: %s\n", said);
}

/* One point of the late-reply checks: Port A raw (mode 2) or Port B raw
 * (mode 0); its magnitude, |Z| or the ratio B/A, in *value. */
typedef struct {
  int port_b;
  double mhz;
} Point;

static int ReadAt(Point p, double* value) {
  double out1 = -999, out2 = -999;
  const int status = p.port_b ? read_b(0, p.mhz, &out1, &out2) : read_a(2, p.mhz, &out1, &out2);
  *value = p.port_b ? out1 : out1 * out1 + out2 * out2;
  return status;
}

/* The instrument holds a reply back past the read's wait and sends it then:
 * the read fails, and every read after it gives the device's value or fails
 * with a status, never the late reply's value with status 0, whether the
 * late reply lands before the next read or behind its command, at another
 * frequency or at the same one on the other port; the last read of each
 * case is in step again. */
static void Late(const char* cal) {
  static const Point points[] = {{0, 50}, {0, 100}, {1, 100}};
  static const struct {
    const char* what;
    int late, wait_ms, count;
    int next[3];
  } cases[] = {
      {"landing before the next read", 0, 600, 3, {1, 2, 0}},
      {"landing behind the next read", 0, 0, 2, {1, 1}},
      {"behind a Port B read at its frequency", 1, 0, 2, {2, 2}},
      {"of Port B, behind a Port A read", 2, 0, 2, {1, 1}},
  };
  double clean[3];
  char text[200];
  Open();
  Check(load_cal(cal) == 0, "LoadCalFile", 0);
  Send("dut series:r=33,l=0.47u");
  Send("dut-b atten:db=20");
  for (int i = 0; i < 3; ++i) Check(ReadAt(points[i], &clean[i]) == 0, "a clean read", i);
  for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
    double value = 0;
    Send("fault late 1 800");
    int status = ReadAt(points[cases[c].late], &value);
    snprintf(text, sizeof text, "late reply %s: the read it was for fails", cases[c].what);
    Check(status == VNA_NO_REPLY, text, status);
    if (cases[c].wait_ms > 0) {
      const struct timespec wait = {0, cases[c].wait_ms * 1000000L};
      nanosleep(&wait, NULL);
    }
    for (int k = 0; k < cases[c].count; ++k) {
      const int i = cases[c].next[k];
      status = ReadAt(points[i], &value);
      snprintf(text, sizeof text, "late reply %s: Port %c at %g MHz with status 0 reads true",
               cases[c].what, points[i].port_b ? 'B' : 'A', points[i].mhz);
      if (status == 0) Check(Abs(value / clean[i] - 1) <= 0.002, text, value / clean[i]);
    }
    snprintf(text, sizeof text, "late reply %s: the last read is in step", cases[c].what);
    Check(status == 0, text, status);
  }
}

/* Port B read in mode 0 through a 20 dB pad at `mhz`: its status, the
 * ratio and phase in *ratio and *phase. */
static int PadRead(int mode, double mhz, double* ratio, double* phase, const char* what) {
  char text[200];
  *ratio = *phase = -999;
  const int status = read_b(mode, mhz, ratio, phase);
  snprintf(text, sizeof text, "%s: Port B mode %d at %g MHz: status", what, mode, mhz);
  Check(status == 0, text, status);
  return status;
}

/* Mode 0 hands out the uncorrected ratio and the load's phase while no
 * Port B calibration is in force, the corrected ones while one is: a file
 * of Port A data alone, loaded after a two-port one, leaves the reads as
 * they were before any Port B calibration, inside the two-port file's
 * records and past them. A file whose Port B ratio is 0 is refused, and
 * the calibration in force corrects on. */
static void PortBCalInForce(const char* cal) {
  const char* port_a_only = getenv("VNA_TEST_PORT_A_ONLY_CAL");
  const char* zero_ratio = getenv("VNA_TEST_ZERO_RATIO_CAL");
  static const double at[2] = {50, 150}; /* inside the two-port file's records, past them */
  double raw[2], raw_phase[2], ratio, phase;
  char text[200];
  Open();
  Send("bridge real");
  Send("dut-b atten:db=20");
  Check(load_cal(port_a_only) == 0, "LoadCalFile of Port A data alone", 0);
  for (int i = 0; i < 2; ++i) PadRead(0, at[i], &raw[i], &raw_phase[i], "before any Port B cal");
  /* The bridge's tracking is what the calibration takes out. */
  Check(Abs(raw[0] / 0.1 - 1) > 0.1, "the uncorrected ratio differs from the pad's", raw[0]);

  Check(load_cal(cal) == 0, "LoadCalFile of both ports", 0);
  PadRead(0, at[0], &ratio, &phase, "both ports calibrated");
  Check(Abs(ratio / 0.1 - 1) <= 0.025, "both ports calibrated: ratio 0.1", ratio);
  ratio = -999;
  Check(read_b(0, at[1], &ratio, &phase) == VNA_OUTSIDE_CALIBRATION,
        "both ports calibrated: refused past the last record", ratio);

  Check(load_cal(port_a_only) == 0, "LoadCalFile of Port A data alone again", 0);
  for (int i = 0; i < 2; ++i) {
    PadRead(0, at[i], &ratio, &phase, "Port A data alone again");
    snprintf(text, sizeof text, "Port A data alone again, %g MHz: the uncorrected ratio %.6f",
             at[i], raw[i]);
    Check(Abs(ratio / raw[i] - 1) <= 0.002, text, ratio);
    snprintf(text, sizeof text, "Port A data alone again, %g MHz: the load's phase %.6f", at[i],
             raw_phase[i]);
    Check(Abs(phase - raw_phase[i]) <= 0.01, text, phase);
  }
  ratio = -999;
  Check(read_b(1, at[0], &ratio, &phase) == VNA_NOT_CALIBRATED,
        "Port A data alone again: mode 1 needs a Port B calibration", ratio);

  Check(load_cal(cal) == 0, "LoadCalFile of both ports again", 0);
  const int status = load_cal(zero_ratio);
  Check(status == 87212, "LoadCalFile of a Port B ratio of 0 is refused", status);
  for (int i = 0; i < 3; ++i) {
    const double mhz = 10.5 + 0.5 * i; /* around the 11 MHz row */
    PadRead(1, mhz, &ratio, &phase, "after the refused file");
    snprintf(text, sizeof text, "after the refused file, %g MHz: ratio 0.1", mhz);
    Check(Abs(ratio / 0.1 - 1) <= 0.025, text, ratio);
  }
}

/* A client that keeps its frequencies in single precision: the float of
 * the calibration's first and last records reads there, on both ports and
 * corrected; a tenth of a kilohertz outside them is refused. */
static void SinglePrecision(const char* cal) {
  const char* ends = getenv("VNA_TEST_CAL_ENDS");
  char* after = NULL;
  const double first = strtod(ends != NULL ? ends : "", &after);
  const double last = strtod(after, NULL);
  const float edges[2] = {(float)first, (float)last};
  const double outside[2] = {first - 1e-4, last + 1e-4};
  char text[200];
  Open();
  Check(load_cal(cal) == 0, "LoadCalFile", 0);
  Send("bridge real");
  Send("dut-b atten:db=20");
  for (int i = 0; i < 2; ++i) {
    double r = -999, x = -999;
    int status = read_a(1, edges[i], &r, &x);
    snprintf(text, sizeof text, "Port A at the float %.9g of the record at %.9g: status",
             (double)edges[i], i == 0 ? first : last);
    Check(status == 0, text, status);
    snprintf(text, sizeof text, "Port A at %.9g reads r=75", (double)edges[i]);
    Check(Abs(r - 75) <= 0.75 && Abs(x) <= 0.75, text, r);
    status = read_b(1, edges[i], &r, &x);
    snprintf(text, sizeof text, "Port B at the float %.9g of the record at %.9g: status",
             (double)edges[i], i == 0 ? first : last);
    Check(status == 0, text, status);
    snprintf(text, sizeof text, "Port B at %.9g: ratio 0.1 through 20 dB", (double)edges[i]);
    Check(Abs(r / 0.1 - 1) <= 0.025, text, r);

    r = x = -999;
    status = read_a(1, outside[i], &r, &x);
    snprintf(text, sizeof text, "Port A at %.9g, outside the calibration: refused", outside[i]);
    Check(status == VNA_OUTSIDE_CALIBRATION && r == -999, text, status);
    status = read_b(1, outside[i], &r, &x);
    snprintf(text, sizeof text, "Port B at %.9g, outside the calibration: refused", outside[i]);
    Check(status == VNA_OUTSIDE_CALIBRATION && r == -999, text, status);
  }
}

int main(int argc, char** argv) {
  if (argc != 7) {
    fprintf(stderr, "usage: exports_client LIBVNA VNA_SIM CONTROL MAXFREQ CALFILE PART\n");
    return 2;
  }
  /* Line by line: a crash keeps the FAIL lines before it. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  sim_bin = argv[2];
  control = argv[3];
  const double maxfreq = atof(argv[4]);
  const char* cal = argv[5];
  const char* part = argv[6];
  /* Kept mapped after dlclose: what the system libraries it brings allocate
     when they load stays reachable, so a leak check at exit (the sanitizer
     build) reports only real leaks. */
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (lib == NULL) {
    printf("FAIL dlopen: %s\n", dlerror());
    return 1;
  }
  avg = (IntFn)Resolve(lib, "VNA_AvgReadings");
  comm = (CommPortFn)Resolve(lib, "VNA_CommPort");
  constant = (ConstantFreqFn)Resolve(lib, "VNA_ConstantFreq");
  temperature = (TemperatureFn)Resolve(lib, "VNA_GetTemperature");
  version = (VersionFn)Resolve(lib, "VNA_GetVersion");
  init = (IntFn)Resolve(lib, "VNA_InitVars");
  load_cal = (LoadCalFn)Resolve(lib, "VNA_LoadCalFile");
  relay = (IntFn)Resolve(lib, "VNA_ProgRelay");
  read_a = (ReadPointFn)Resolve(lib, "VNA_ReadPointA");
  read_b = (ReadPointFn)Resolve(lib, "VNA_ReadPointB");
  sync = (IntFn)Resolve(lib, "VNA_Sync");
  if (failures != 0) return 1;

  if (strcmp(part, "tour") == 0) {
    Tour(cal, maxfreq);
  } else if (strcmp(part, "port-b") == 0) {
    PortB(cal);
  } else if (strcmp(part, "refused") == 0) {
    Open();
    Check(load_cal(cal) == 0, "LoadCalFile", 0);
    RefusedReads(maxfreq);
  } else if (strcmp(part, "no-instrument") == 0) {
    NoInstrument();
  } else if (strcmp(part, "reopen") == 0) {
    Reopen(cal, maxfreq);
  } else if (strcmp(part, "told") == 0) {
    Told(cal);
  } else if (strcmp(part, "relays") == 0) {
    ReadsSetTheirRelays(cal);
  } else if (strcmp(part, "overload") == 0) {
    reads_cal = cal;
    OverloadsSayOverload(maxfreq);
  } else if (strcmp(part, "load-before-open") == 0) {
    LoadBeforeOpen(cal);
  } else if (strcmp(part, "late") == 0) {
    Late(cal);
  } else if (strcmp(part, "port-b-cal") == 0) {
    PortBCalInForce(cal);
  } else if (strcmp(part, "single-precision") == 0) {
    SinglePrecision(cal);
  } else if (strcmp(part, "failed-reads") == 0) {
    Open();
    Check(load_cal(cal) == 0, "LoadCalFile", 0);
    FailedReadsWriteNothing();
  } else {
    printf("FAIL no part %s\n", part);
    ++failures;
  }

  dlclose(lib);
  return failures == 0 ? 0 : 1;
}
