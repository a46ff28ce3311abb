#include "instrument/supply.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "files/settings.h"
#include "files/state.h"
#include "graph/state.h"
#include "instrument/commands.h"
#include "instrument/freq_plan.h"
#include "instrument/link_lost.h"
#include "instrument/point_reads.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/run_reading.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "shell/menus.h"
#include "tools/failed_reading.h"
#include "tools/tdr.h"

namespace vna {

namespace {

constexpr double kNoTemperature = 76.543;
constexpr int kStatusNoSensor = 34515;
constexpr double kNoSupply = 12.345;
constexpr int kStatusNoSupplyReply = 171;
constexpr int kTempEmptyLimit = 10000;  // gives up at the 10001st empty read
constexpr int kBattEmptyLimit = 5000;
constexpr int kDriftLogMs = 5000;

// The stand-in value of a query without a valid reading is never judged.
bool OutOfRange(int low, int high) {
  return dc_voltage_read != 0 && (dc_voltage <= low || dc_voltage > high);
}

void PrintAt(int x, int y, const TextItems& items) {
  MoveTo(main_win, x, y);
  PrintItems(main_win, items);
}

}  // namespace

double TemperatureFromRaw(int raw, bool two_multiplier_model) {
  const double v = raw * 3.2 / 4096;
  const double c = two_multiplier_model ? (v / 1.181 - 0.349) * 100 : (v - 0.986) / 0.00355;
  return (c + 40) * (9.0 / 5) - 40;
}

bool PossibleTemperature(double c, bool two_multiplier_model) {
  constexpr double kPartsLeast = -55, kPartsMost = 125;
  constexpr double kUhfSensorZero = -34.9, kZeroMargin = 5;
  const double least = two_multiplier_model ? kUhfSensorZero + kZeroMargin : kPartsLeast;
  return c >= least && c <= kPartsMost;
}

double SupplyFromRaw(int raw) {
  return std::fabs(raw / 215.0) + batt_offset;
}

void ReadTemperature() {
  if (vna_present != 1 || has_temp != 1) {
    temperature_F = kNoTemperature;
    vna_status = kStatusNoSensor;
    return;
  }
  port_status = -1;
  raw_valid = 0;
  vna_status = 0;
  const std::string cmd = model_uhf == 1 ? "ZU" : "ZT";
  for (int asked = 0; asked < 2; ++asked) {
    StartExchange(cmd, 2);
    if (ReadReplyBytes(2, kTempEmptyLimit) < 2) {
      msg_text = " Check VNA power and comm cable.";
      if (!api_busy && !InstrumentGone()) {
        MsgBox(&main_win, " No data from VNA.\r" + msg_text, " Comm Port Problem 2951", kMbOk);
      }
      vna_status = kStatusNoTemperatureReply;
      return;
    }
    const double f = TemperatureFromRaw(rx_buf[0] * 256 + rx_buf[1], model_uhf == 1);
    if (PossibleTemperature((f + 40) * 5 / 9 - 40, model_uhf == 1)) {
      temperature_F = f;
      if (DIAGMODE) PrintAt(graph_right - 100, 5, {" Temp= ", temperature_F, " degF  "});
      return;
    }
    // A reply out of step: the rest of it, still coming, would shift the
    // next one too.
    DropUntilQuiet();
  }
  vna_status = kStatusImpossibleTemperature;
}

void GetBattV() {
  if (vna_present == 0) {
    dc_voltage = kNoSupply;
    dc_voltage_read = 0;
    return;
  }
  port_status = -1;
  raw_valid = 0;
  StartExchange("B", 1);
  if (ReadReplyBytes(2, kBattEmptyLimit) < 2) {
    msg_text = " Check Tarvo power and comm cable.";
    if (!InstrumentGone()) {
      MsgBox(&main_win, " No data from Tarvo.\r" + msg_text, " Batt Voltage Data Error", kMbOk);
    }
    vna_status = kStatusNoSupplyReply;
    dc_voltage = kNoSupply;
    dc_voltage_read = 0;
    return;
  }
  dc_voltage = SupplyFromRaw(rx_buf[0] * 256 + rx_buf[1]);
  dc_voltage_read = dc_voltage >= 3 && dc_voltage <= 22 ? 1 : 0;
  if (dc_voltage_read == 0) {
    dc_voltage = kNoSupply;
    return;  // no reading: the lowest one stays what was read
  }
  if (dc_voltage < min_dc_voltage) min_dc_voltage = dc_voltage;
}

void CheckDCVoltage(int low, int high, int mode) {
  // A query found the instrument silent: the check asks no more, with no
  // wait and no second box. Only a run that measures asks again once a box
  // was answered since (the one that said so, say), as the person may have
  // switched the instrument on meanwhile; a replay of a stored scan does not.
  const bool asked_again = ModalWaits() != silent_modal_waits && live_data == 1;
  if (vna_present == 0 || (vna_silent != 0 && !asked_again)) {
    dc_voltage = kNoSupply;
    dc_voltage_read = 0;
    return;
  }
  int result = 0;
  // A reading out of range is read again, twice at most; only the last
  // counts. A query that got no reply (its box said so) has no reading to
  // judge, and is not made again.
  const long silent = silent_queries;
  GetBattV();
  if (silent_queries == silent && OutOfRange(low, high)) GetBattV();
  if (silent_queries == silent && OutOfRange(low, high)) GetBattV();
  if (silent_queries != silent || dc_voltage_read == 0) {
    vna_status = result;
    return;
  }
  if (dc_voltage > high) {
    if (mode == 1) {
      WriteDirect("Q");
      MsgBox(&main_win,
             "WARNING: The DC supply voltage is too high.\rMeasured Internal voltage > " +
                 NumStr(dc_voltage) + "\rUpper Limit = " + NumStr(high) +
                 " V\r\r***** THE POWER HAS BEEN TURNED OFF *****",
             " WARNING: HIGH DC VOLTAGE ", kMbOk);
    }
    result = 19;
  } else if (dc_voltage <= low) {
    MsgBox(&main_win,
           "WARNING: DC supply voltage is low. \r\nReading = " + NumStr(dc_voltage) +
               "\r\nMin Limit = " + NumStr(low),
           " Low voltage", kMbOk);
    result = 13;
  }
  vna_status = result;
}

void TemperatureDrift() {
  const RunReading reading;
  if (tdr_mode != 0) {
    LeaveTdrMode();
    ShowModeOnButtons();
  }
  PrintAt(100, 100, {1, "   Temp Drift Test    "});
  DDS_Amplitude = 100;
  smoothing = 0;
  InitFreqPlan();
  SelectOsc(1);
  AverageADC(256);

  const uint64_t start = TickMs64();
  SetDigits(4);
  DDSAmplitude(DDS_Amplitude);
  PortB_Gain = 1;
  PortB_Sens = 1;
  PortA_Sens = 1;
  ProgGain();
  relayA = relayB = 1;
  hw_reset_prompt = 1;
  ProgRelay(3);

  freq = 101;
  // A reading that fails ends the test. Without an instrument from the start
  // nothing is read, and the test runs on what the readings left.
  const bool live = vna_present != 0;
  ReadPoint_A(0);
  FailedReading failure;
  if (live) failure = ReadingFailed();
  const double load0 = MagLoad, ref0 = MagRef;

  scan_running = failure ? 0 : 1;
  // Without the log file the test still runs and shows its lines on screen.
  const bool logging =
      !failure && OpenTextFile(data_file, "_Zelmar_TemperatureDrift.txt", "W") == 0;
  bool first = true;
  uint64_t last_log = 0;
  while (scan_running == 1) {
    ReadPoint_A(0);
    if (live && (failure = ReadingFailed())) break;
    const uint64_t now = TickMs64();
    if (first || now - last_log > kDriftLogMs) {
      first = false;
      ReadTemperature();
      // A sensor that stopped answering (its own box, or the instrument
      // lost) ends the test; its line is not logged.
      if (vna_status == kStatusNoTemperatureReply) break;
      last_log = now;
      SetDigits(1);
      std::string line = NumStr((now - start) / 1000.0) + " " + NumStr(temperature_F) + " " +
                         NumStr(MagLoad) + " " + NumStr(MagRef);
      SetDigits(4);
      line += " " + NumStr(MagLoad / load0 - 1) + " " + NumStr(MagRef / ref0 - 1) + " " +
              NumStr(MagLoad / MagRef - 1) + "   Zload=" + NumStr(point_Rs) + "+j" +
              NumStr(point_Xs);
      if (logging) WriteText(data_file, line);
      PrintAt(100, 500, {"   " + line + "       //72332       "});
    }
    PumpEvents();
  }
  scan_running = 0;
  ProgRelay(0);
  if (logging) CloseTextFile(data_file);
  if (failure) SayReadingFailed(failure, " Temperature Drift", "The drift test has ended.");
  PrintAt(100, 140, {1, "   End of Test     "});
}

}  // namespace vna
