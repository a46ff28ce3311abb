#include "instrument/commands.h"

#include <cmath>
#include <string>

#include "calibration/state.h"
#include "files/settings.h"
#include "graph/info_panel.h"
#include "graph/state.h"
#include "instrument/frequency_programming.h"
#include "instrument/link_lost.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "instrument/test_panels.h"
#include "instrument/told_state.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/dialogs.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"

namespace vna {

namespace {

// Command letters followed by byte values (zero bytes included).
std::string Bytes(const char* letters, std::initializer_list<int> values) {
  std::string s = letters;
  for (int v : values) s += static_cast<char>(static_cast<unsigned char>(v));
  return s;
}

void Send(const std::string& cmd) {
  SendData(cmd, static_cast<int>(cmd.size()));
  // The open test panel shows the instrument's switches, whoever set them.
  ShowVnaTestSwitches();
}

bool LinkLive() {
  return live_data == 1 && vna_present == 1;
}

// Port B gain bytes of the two-multiplier model for gain steps 1..5.
constexpr int kUhfPortBGain[] = {30, 28, 16, 4, 0};

// Beyond 0..100 the code would leave the DAC's range; a negative one would
// not even be four hexadecimal digits.
double AmplitudePercent(double percent) {
  if (std::isnan(percent) || percent < 0) return 0;
  return percent > 100 ? 100 : percent;
}

std::string AmplitudeCommand(double percent) {
  return "M" + HexDigits(AmplitudeCode(percent), 4);
}

std::string RelayCommand() {
  return Bytes("K", {40 + 2 * relayB + relayA});
}

void SendAmplitude(double percent) {
  Send(AmplitudeCommand(percent));
  SettleMs(20);
}

void SendRelays() {
  Send(RelayCommand());
  SettleMs(5);
}

}  // namespace

void ProgRelay(int code) {
  if (!LinkLive()) return;
  scan_extra_value = 0;
  hw_reset_prompt = 1;
  const int cal_in_progress = CalinProgress;
  if (code == 0) {
    relayA = relayB = 0;
    hw_reset_prompt = 0;
  } else if (code == 3) {
    relayA = relayB = 1;
  } else {
    if (code & 1) relayA = 1;
    if (code & 2) relayB = 1;
  }
  relay_state = code;
  SendRelays();
  int power = hw_reset_prompt == 1 ? 3 : 0;
  if (vna_test_open == 0 && full_current_mode > 0) {
    // In normal current mode the instrument is parked at the relay frequency
    // with both DDS outputs on.
    const double kept = freq;
    if (relay_freq > 99 || relay_freq < 2) relay_freq = 3.075;
    freq = relay_freq;
    CalinProgress = 1;
    Send_Freq(1);
    CalinProgress = 0;
    freq = kept;
    power = 3;
    SettleMs(15);
  }
  DDSPower(power);
  SettleMs(model_uhf == 1 ? 20 : 100);
  CalinProgress = cal_in_progress;
}

void DDSPower(int n) {
  if (!LinkLive()) return;
  dds_power_sent = n;
  Send(Bytes("K", {168 + n}));
  SettleMs(5);
}

int AmplitudeCode(double percent) {
  const int code = Rnd(AmplitudePercent(percent) * 1023 / 100 + 0.5);
  return code > 1023 ? 1023 : code;
}

void DDSAmplitude(double percent) {
  if (!(vna_present > 0)) return;
  percent = AmplitudePercent(percent);
  if (percent == last_dds_amp) return;
  DDS_Amplitude = percent;
  last_dds_amp = percent;
  SendAmplitude(percent);
}

namespace {

// The gain command's two bytes for the gain steps and sensitivities in
// force, as one number (Port A's byte high).
int GainBytes() {
  const int m = PortA_Gain > 1 ? 2 : 1;
  int a_byte = 4 * m, b_byte = 0;
  if (model_uhf == 1) {
    if (PortB_Gain >= 1 && PortB_Gain <= 5) b_byte = kUhfPortBGain[PortB_Gain - 1];
  } else {
    a_byte = 4 * m + PortA_Sens + 64 * sig_select;
    b_byte = PortB_Sens | (4 * PortB_Gain);
  }
  return 256 * a_byte + b_byte;
}

void SendGainBytes(int bytes) {
  Send(Bytes("A", {bytes / 256, bytes % 256}));
  gain_bytes_sent = bytes;
}

// The diagnostic line of a gain command, under the graph.
void PrintGainLine() {
  if (!DIAGMODE) return;
  SetDigits(2);
  MoveTo(main_win, graph_mid_x, graph_bottom + 10);
  PrintItems(main_win, {"Bsens=", PortB_Sens, " Bgain=", PortB_Gain, " PortA Gain=", gain_factor_A,
                        "  //7827   "});
  SetDigits(3);
}

int AveragingCode(int n) {
  return n > 1 ? (n == 256 ? 200 : n) : 1;
}

// The factor the reply words of an instrument averaging n readings are
// scaled by.
int AdcScale(int n) {
  return n < 2 ? 16 : n <= 4 ? 4 : n <= 8 ? 2 : 1;
}

void SendGains(bool unless_held) {
  gain_factor_A = PortA_Gain > 1 ? PortA_HiGain : 1;
  const int bytes = GainBytes();
  const bool held =
      unless_held && bytes == gain_bytes_sent && LinkLive() && InstrumentHoldsWhatItWasSent();
  if (!held) SendGainBytes(bytes);
  PrintGainLine();
  // Steps outside 1..5 have no measured factor: keep the unity step's.
  const int step = PortB_Gain >= 1 && PortB_Gain <= 5 ? PortB_Gain : 1;
  gain_factor_B = RngGain[step];
  if (model_uhf != 1 && PortB_Sens == 2) gain_factor_B = 4 * gain_factor_B;
  freq_changed = 1;
  if (!held) SettleMs(5);  // the gain stage settles only after a change
}

}  // namespace

void ProgGain() {
  SendGains(false);
}

void ProgGainUnlessHeld() {
  SendGains(true);
}

void AverageADC(int n, bool quiet) {
  if (n > 256 || n < 1) n = 1;
  average = n;
  if (LinkLive()) Send(Bytes("J", {AveragingCode(n)}));
  if (!quiet) InfoPanel(1);
  adc_scale = AdcScale(n);
  vna_status = 0;
}

void RestoreAveraging(int n, bool quiet) {
  const int status = vna_status;
  AverageADC(n, quiet);
  vna_status = status;
}

void SwapPortAveraging() {
  const int previous = average;
  RestoreAveraging(average_other);
  average_other = previous;
}

void SelectOsc(int n) {
  if (two_osc == 0) return;
  int byte = 1;
  if (n == 1) {
    DDS_Clk = ddsclk1;
    FreqOffset = freq_offset1;
    freq_comp = freq_comp1;
  } else {
    DDS_Clk = ddsclk2;
    FreqOffset = freq_offset2;
    freq_comp = freq_comp2;
    byte = 2;
  }
  OSC = n;
  Send(Bytes("O", {byte}));
  SettleMs(10);
  dds_clk4 = DDS_Clk / 4;
  if (DIAGMODE) SetDigits(3);
}

namespace {

// The instrument answers "L" at once: a measurement reply's patience.
constexpr int kMuxReplyEmptyReads = 500;

// The multiplexer command last sent, sent again by a telling; its reply
// (the external port's value) read and dropped. False when none came.
bool SendMuxAgain() {
  const std::string cmd = settings_sent[kMuxSetting];
  int kept[2] = {rx_buf[0], rx_buf[1]};
  StartExchange(cmd, static_cast<int>(cmd.size()));
  const bool answered = ReadReplyBytes(2, kMuxReplyEmptyReads) == 2;
  rx_buf[0] = kept[0];
  rx_buf[1] = kept[1];
  return answered;
}

// Whether the instrument answers now. Switched off and on, it came back at
// 57600: a link the program raised to 115000 reaches it only once it is
// raised again.
bool InstrumentAnswersNow() {
  if (AnswersAtLinkSpeed()) return true;
  if (baudrate != kBaudHigh) return false;
  RaiseLinkSpeed();
  return AnswersAtLinkSpeed();
}

}  // namespace

bool TellInstrumentState(bool ask_first) {
  if (!LinkLive() || telling_state != 0) return false;
  telling_state = 1;
  InstrumentTellingBegins();
  // A command sent while it is off is lost, and one that reaches it only
  // after it came back on finds it at its power-up state: it is told once
  // it answers, so that none of the telling goes astray.
  if (ask_first && !InstrumentAnswersNow()) {
    telling_state = 0;
    InstrumentStateUntold();
    return false;
  }
  // The commands' bytes: what a run computes with (its gain factors, its
  // clock and correction, a step's factor it set for a reading of its own,
  // the precision it prints with) stays as the run set it. They go out one
  // behind the other, and the instrument is given the longest settling any
  // of them asks once at the end: each sets a part of its own.
  int settle = 5;
  if (two_osc > 0) {
    Send(Bytes("O", {OSC == 2 ? 2 : 1}));
    settle = 10;
  }
  // A forgotten multiplier pair goes out with the next frequency command.
  new_mults = 1;
  // The words' scale follows the averaging the instrument now runs.
  Send(Bytes("J", {AveragingCode(average)}));
  adc_scale = AdcScale(average);
  // One that was never sent the amplitude runs at its power-up amplitude,
  // which need not be the one the program holds.
  if (last_dds_amp < 0) last_dds_amp = AmplitudePercent(DDS_Amplitude);
  Send(AmplitudeCommand(last_dds_amp));
  settle = 20;
  SendGainBytes(GainBytes());
  PrintGainLine();
  Send(RelayCommand());
  Send(Bytes("K", {168 + dds_power_sent}));
  WriteDirect(autopoweroff != 0 ? "D1" : "D0");
  // The multiplexer comes up on channel 0: the channel last switched to
  // goes out again, its reply (the external port's value) dropped.
  if (!settings_sent[kMuxSetting].empty() && !SendMuxAgain()) {
    telling_state = 0;
    return false;
  }
  SettleMs(settle);
  telling_state = 0;
  InstrumentStateTold();
  return true;
}

void SetAutoPowerDown(int on) {
  if (vna_present == 0) return;
  if (vna_status > 0) vna_status = 0;
  WriteDirect(on != 0 ? "D1" : "D0");
}

void PowerOff() {
  if (MsgBox(&main_win, "Do you want to turn off the DC power?", " Power Off", kMbYesNo) !=
      kIdYes) {
    return;
  }
  Send(Bytes("Q", {97, 229}));
  MsgBox(&main_win, "***** THE POWER HAS BEEN TURNED OFF *****", " Power Off ", kMbOk);
}

void LogicTest() {
  if (MsgBox(&main_win,
             "This will start an infinite scope loop to test the logic lines.\r\n\r\n"
             "Do you want to continue?",
             " Logic Test", kMbYesNo) != kIdYes) {
    return;
  }
  WriteDirect("ZD");
  MsgBox(&main_win, "Unplug the power to stop the loop", " Power down reset", kMbOk);
}

void ExternalPort() {
  if (vna_present == 0) return;
  port_status = -1;
  raw_valid = 0;
  sync_count = 0;  // a pending sync of the exports is dropped
  extport_b2 = mux_select & 7;
  if (extport_analog != 0) extport_b2 |= 128;
  // Each data value travels plus 1; the third is always 0.
  StartExchange(Bytes("L", {extport_b1 + 1, extport_b2 + 1, 1}), 4);
  if (ReadReplyBytes(2, 5000) < 2) {
    msg_text = " Check VNA power and comm cable.";
    if (!InstrumentGone()) {
      MsgBox(&main_win, " No data from VNA. \r" + msg_text, " Comm Port Problem 3742", kMbOk);
    }
    vna_status = 10;
    return;
  }
  extport_value = rx_buf[0] * 256 + rx_buf[1];
  if (extport_b2 & 128) {
    extport_volts = extport_value * 3.3 / 4096;
    extport_text = NumStr(extport_volts) + " V";
  } else {
    extport_text = "0x" + HexText(extport_value);
  }
}

void ResetInstrument() {
  if (vna_present == 0) return;
  freq = 1;
  DDSAmplitude(100);
  relayA = relayB = 0;
  ProgRelay(0);
  PortA_Gain = 1;
  PortB_Gain = 1;
  PortA_Sens = 2;
  PortB_Sens = 1;
  ProgGain();
  InfoPanel(0);
  Send_Freq(1);
}

void ShowMuxDialog() {
  ShowModeless(dlg_mux, &main_win);
}

void ResetLoopCounter() {
  Send(Bytes("Y", {37, 100, 41, 99, 26, 127}));
  SettleMs(5);
}

}  // namespace vna
