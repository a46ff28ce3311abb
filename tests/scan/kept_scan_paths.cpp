// How the kept-scan paths are run: both ports' scans kept first, then the
// path as a person takes it (the answers to its boxes queued before it).
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "calibration/cal_file.h"
#include "calibration/multichannel.h"
#include "graph/redraw.h"
#include "instrument/link_lost.h"
#include "scan/kept_scan_paths.h"
#include "support/mailbox_request.h"
#include "support/sim_calibration.h"

namespace vna::test {
namespace {

// The points a Port B calibration's passes have shown so far.
size_t CalBPointsShown() {
  // The pattern is static, so it is compiled once. regex_match must match a print's whole text:
  // two spaces, an integer, two numbers that may be signed, then exactly nine spaces.
  static const std::regex point("  [0-9]+ +-?[0-9.]+ +-?[0-9.]+ {9}");
  size_t n = 0;
  // This counts every matching print the log holds, not only the newest. The total therefore means
  // something only as a difference from a count taken earlier, as in kCalBOnlyHalted.
  for (const auto& p : testhook::Prints()) n += std::regex_match(p.text, point) ? 1 : 0;
  return n;
}

}  // namespace

// Both ports are calibrated first, then the cal file is saved and read back, then each port's scan
// is taken with its title. After this, both ports hold kept scans before any path runs.
void KeptScanPaths::KeepScans(const PathCase& c) {
  WatchForLostInstrument();
  Begin();
  Calibrate(1, 32.5, 0.5);
  // Port B's through calibration needs PortB_on set. It is cleared afterwards so that the scan
  // loop below starts in Port A mode.
  PortB_on = 1;
  CalibrateThrough(1, 32.5, 0.5);
  PortB_on = 0;
  // The cal limits are set to the scans' own 1 to 32.5 MHz by 0.5 before saving, so the file that
  // is read back agrees with the kept scans.
  cal_start_freq = 1;
  cal_end_freq = 32.5;
  cal_delta_freq = 0.5;
  Rbridge = 50;
  // In force from its file, as start-up loads it.
  cal_folder = Folder();
  cal_comment = "fixture";
  // SaveCalFile takes its path from this queued answer, so the answer must be queued before the
  // call.
  testhook::QueueFileAnswer(Folder() + "/fixture.vcal");
  ASSERT_TRUE(SaveCalFile());
  // The saved file is the one GetPortACal(0) reads next. The asserts check status 0 and the 32.5
  // MHz end read back.
  file_name = cal_file_path;
  GetPortACal(0);
  ASSERT_EQ(vna_status, 0);
  ASSERT_NEAR(cal_end_freq, 32.5, 1e-9);
  sv_start = 1;
  sv_end = 32.5;
  // Only SWR and |Z| are plotted, so every path draws the same two traces.
  plot_swrA = plot_zmagA = 1;
  plot_Q = plot_rsA = plot_rpA = plot_rt = plot_ZphaseA = 0;
  swrstyle = zmagstyle = 0;
  zmag_scale = 2000;
  // Each port gets its own load. LoadsBack puts exactly these two back after a calibration has
  // replaced them.
  Sim().SetDut("series:r=20,l=1u,c=100p");
  Sim().SetDutB("atten:db=6");
  // Port A's count is taken before Port B may get its own through AverageADC.
  count_a_ = average;
  // Port A is scanned in the mode it starts in. For port 1 the mode is changed with the Port A/B
  // button, as a person changes it, and the change is asserted.
  for (int port : {0, 1}) {
    if (port == 1) {
      DispatchCommand(kBtnPortAB);
      ASSERT_EQ(PortB_on, 1);
      PortBMode();
      // An avg_b of 0 leaves the count both ports start with. A positive value, such as the
      // table's 16, gives Port B its own count.
      if (c.avg_b > 0) AverageADC(c.avg_b);
    }
    ScanButton(1, 32.5, 0.5);
    ASSERT_EQ(vna_status, 0);
    // The answer is queued before the button that opens the dialog. The last argument picks the
    // control that closes it, as with the Cal Limits dialog's 7 to go on and 8 to cancel.
    test::AnswerDialog(" Enter a comment", {{1, port == 0 ? "dipole" : "filter"}}, 2);
    DispatchCommand(kBtnComment);
    // Only the case's own port, and only when from_file, saves its scan and loads it back, so that
    // kept scan carries a file's name.
    if (c.from_file && c.port == port) {
      const std::string file = Folder() + (port == 0 ? "/kept.scn" : "/kept.scnb");
      testhook::QueueFileAnswer(file);
      DispatchCommand(kSaveGraph);
      testhook::QueueFileAnswer(file);
      DispatchCommand(kLoadGraph);
      ASSERT_EQ(vna_status, 0);
    }
  }
  // The loop ends in Port B mode. A case that starts in Port A switches back, and the assert pins
  // the mode to c.port.
  if (c.port == 0) DispatchCommand(kBtnPortAB);
  ASSERT_EQ(PortB_on, c.port);
  // The range stays 1 to 32.5 MHz and only the step changes, for example to 0.25. The shown port's
  // scan must still be valid afterwards.
  if (c.user_step > 0) {
    test::AnswerDialog("", {{2, "1"}, {3, "32.5"}, {4, NumStr(c.user_step)}}, 10);
    DispatchCommand(kBtnLimits);
    ASSERT_EQ(delta_freq, c.user_step);
    ASSERT_EQ(c.port == 0 ? scana_ok : scanb_ok, 1) << "a new step keeps the scan";
  }
  // The stamps are recorded after both scans, so the checks can tell the kept scans' stamps from
  // any stamp a path prints.
  kept_stamps_[0] = scanA_stamp;
  kept_stamps_[1] = scanB_stamp;
  // The picture the path starts from: the kept scan with its readout.
  cursor_x = 0;
  RedrawGraph();
  // The logs are cleared so that only the path's prints and boxes remain to be checked.
  testhook::ClearLogs();
}

// Answers are queued in the order the calibration asks for them. At the stop point the Cancel is
// queued and the method returns, so no later answer is ever queued.
void KeptScanPaths::AnswerCal(Stop stop, bool port_b, bool mux, const std::string& end) {
  if (stop == Stop::kLimits) {
    // Control 8 cancels the limits dialog, so nothing more of the calibration is queued.
    test::AnswerDialog(" Cal Limits", {}, 8);
    return;
  }
  // Fields 2 to 4 are start, end and step. The end is 31 unless the caller passes one, such as 21
  // or 32.5.
  test::AnswerDialog(" Cal Limits", {{2, "1"}, {3, end}, {4, "0.5"}, {5, "100"}, {21, "4"}}, 7);
  // The standards are taken in the order short, open, load. Each prompt connects its standard on
  // Continue, and the one that matches stop is answered with Cancel.
  const std::pair<const char*, Stop> standards[] = {
      {"short", Stop::kShort}, {"open", Stop::kOpen}, {"load", Stop::kLoad}};
  for (const auto& [device, cancel] : standards) {
    // The device text is copied into the lambda as a std::string. The act changes the simulator's
    // load at this prompt of the calibration.
    Prompt(stop != cancel, [this, d = std::string(device)] { Sim().SetDut(d); });
    if (stop == cancel) return;
    // For kHaltOpen, the open prompt is answered with Continue and nothing more is queued, because
    // a Halt stops the calibration during that pass.
    if (stop == Stop::kHaltOpen && cancel == Stop::kOpen) return;
  }
  // For kRstd, the ohms dialog is closed with control 3. Otherwise 50 is entered.
  if (stop == Stop::kRstd) {
    test::AnswerDialog(" Cal Standard (ohms)", {}, 3);
    return;
  }
  test::AnswerDialog(" Cal Standard (ohms)", {{1, "50"}}, 2);
  // The Port B option is answered Yes only when port_b. The through is then connected at its
  // prompt, and the extra OK box is queued only when not mux and not cancelled.
  testhook::QueueMsgBoxAnswer(port_b ? kIdYes : kIdNo, " Cal B Option ");
  if (port_b) {
    Prompt(stop != Stop::kPortB, [this] { Sim().SetDutB("thru"); });
    if (stop != Stop::kPortB && !mux) testhook::QueueMsgBoxAnswer(kIdOk, " Port B Cal");
  }
  // Cancel at this prompt skips the comment and file answers below.
  Prompt(stop != Stop::kSave);
  if (stop != Stop::kSave) {
    test::AnswerDialog(" Enter a comment", {{1, "bench"}}, 2);
    testhook::QueueFileAnswer(Folder() + "/bench.vcal");
  }
  // This box is queued on every path that reaches here, kSave included.
  testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");  // the file read back
}

// The answers come first, then the band-2 calibration consumes them. Afterwards the kept scans'
// loads replace the standards the calibration left connected.
void KeptScanPaths::RunBandCal(Stop stop, bool port_b, const std::string& end) {
  AnswerCal(stop, port_b, false, end);
  DispatchCommand(kCalBand2);
  LoadsBack();
}

void KeptScanPaths::CalibrateForTdr() {
  // 0.1 MHz is followed by 1.25 to 160 MHz in steps of 1.25: 129 frequencies, the first of them
  // off the 1.25 grid.
  std::vector<double> freqs = {0.1};
  for (int k = 1; k <= 128; ++k) freqs.push_back(1.25 * k);
  // Port A's path with its relays on, as a calibration sets it: the
  // scans before left the Port B path and the relays off.
  transmission_mode = 0;
  // The relays are set to 3 only around the calibration and then back to 0, the state the earlier
  // scans left.
  ProgRelay(3);
  test::CalibratePortAOnSim(Sim(), freqs);
  ProgRelay(0);
  // The cal limits come from the list: 0.1 to 160 MHz, by 1.25.
  cal_start_freq = freqs.front();
  cal_end_freq = freqs.back();
  cal_delta_freq = 1.25;
  // The load then becomes the simulator's line, which is what the TDR run that follows measures.
  Sim().SetDut("line:z0=50,vf=0.66,len=10,end=r=100");
}

void KeptScanPaths::RefusedLoad(bool port_b) {
  // The file is named after the port shown, so that port's loader is the one that refuses it.
  const std::string file = Folder() + (port_b ? "/bad.scnb" : "/bad.scn");
  std::ofstream(file) << "not a scan\r\n1e999\r\n";
  testhook::QueueFileAnswer(file);
  DispatchCommand(kLoadGraph);
}

// Each case queues answers or sets faults and halts before dispatching its command. Faults go back
// to none right after that command, so the Scan in the checks runs clean.
void KeptScanPaths::RunPath(const PathCase& c) {
  const bool b = c.port != 0;
  switch (c.path) {
    case Path::kScanEndsWell:
      DispatchCommand(kBtnScan);
      break;
    case Path::kFirstNoReference:
      // The fault covers only this first Scan.
      Sim().Fault("noref");
      DispatchCommand(kBtnScan);
      Sim().Fault("none");
      break;
    case Path::kFirstNoReplyIgnored:
      // Ignore is queued ahead of the reset box that a silent instrument raises.
      testhook::QueueMsgBoxAnswer(kIdIgnore, " Hardware Reset");
      Sim().Fault("silence");
      DispatchCommand(kBtnScan);
      Sim().Fault("none");
      break;
    case Path::kFirstOverload:
      Sim().Fault("overload");
      DispatchCommand(kBtnScan);
      Sim().Fault("none");
      break;
    case Path::kRefused: {
      // This is a reference to the shown port's cal flag. With the flag at 0, Scan is refused, and
      // the flag is set back to 1 afterwards.
      int& cal = b ? PortB_cal : PortA_cal;
      cal = 0;
      DispatchCommand(kBtnScan);
      cal = 1;
      break;
    }
    case Path::kPartWay:
      if (b) {
        // The fault starts at point 20, so the scan is cut short: Port B overloads, while Port A
        // goes silent and its reset box is answered Ignore.
        FaultAt(20, "overload");
      } else {
        testhook::QueueMsgBoxAnswer(kIdIgnore, " Hardware Reset");
        FaultAt(20, "silence");
      }
      DispatchCommand(kBtnScan);
      Sim().Fault("none");
      break;
    case Path::kHalted:
      // scanloop is reset so that the Halt waits for this scan to reach 30.
      scanloop = 0;
      Halt([] { return scan_running != 0 && scanloop >= 30; });
      DispatchCommand(kBtnScan);
      break;
    case Path::kRecycle:
      // The count and depth start from 0 with a delay of 1. Halt comes only once three passes are
      // done and no scan is running.
      recycle_count = Recycle_depth = 0;
      recycle_delay = 1;
      Halt([] { return recycle_scans_done >= 3 && scan_running == 0; });
      DispatchCommand(kBtnRecycle);
      break;
    case Path::kCalA:
      RunBandCal(Stop::kNone, false);
      break;
    case Path::kCalAOtherRange:
      RunBandCal(Stop::kNone, false, "21");
      break;
    case Path::kCalAB:
      RunBandCal(Stop::kNone, true);
      break;
    case Path::kCalABThenPortB:
      RunBandCal(Stop::kNone, true);
      DispatchCommand(kBtnPortAB);
      break;
    case Path::kCalCancelLimits:
      RunBandCal(Stop::kLimits, false);
      break;
    case Path::kCalCancelShort:
      RunBandCal(Stop::kShort, false);
      break;
    case Path::kCalCancelOpen:
      RunBandCal(Stop::kOpen, false);
      break;
    case Path::kCalCancelLoad:
      RunBandCal(Stop::kLoad, false);
      break;
    case Path::kCalCancelRstd:
      RunBandCal(Stop::kRstd, false);
      break;
    case Path::kCalCancelPortB:
      RunBandCal(Stop::kPortB, true);
      break;
    case Path::kCalCancelSave:
      RunBandCal(Stop::kSave, false);
      break;
    case Path::kCalHalted:
      AnswerCal(Stop::kHaltOpen, false);
      // openR is cleared so the hook can tell when the open pass has written entry 5. The hook
      // removes itself before posting Halt, so Halt is posted only once.
      for (int i = 0; i < kCalTableSize; ++i) CalDataA[i].openR = 0;
      testhook::SetPumpHook([] {
        if (CalinProgress == 0 || scan_running == 0 || CalDataA[5].openR == 0) return;
        testhook::SetPumpHook(nullptr);
        PostEvent(main_win, kEvCommand, kBtnHalt);
      });
      DispatchCommand(kCalBand2);
      LoadsBack();
      break;
    case Path::kCalBOnly:
    case Path::kCalBOnlyCancel: {
      // The two cases differ only at the through prompt. Continue goes on to the OK box, the
      // comment and the file; Cancel queues none of these.
      const bool go_on = c.path == Path::kCalBOnly;
      testhook::QueueMsgBoxAnswer(kIdOk, " Cal Port B only ");
      Prompt(go_on, [this] { Sim().SetDutB("thru"); });
      if (go_on) {
        testhook::QueueMsgBoxAnswer(kIdOk, " Port B Cal");
        test::AnswerDialog(" Enter a comment", {{1, "bench"}}, 2);
        testhook::QueueFileAnswer(Folder() + "/bench.vcal");
      }
      DispatchCommand(kCalPortB);
      LoadsBack();
      break;
    }
    case Path::kCalBOnlyHalted: {
      // Halted once its first pass has measured a few points.
      testhook::QueueMsgBoxAnswer(kIdOk, " Cal Port B only ");
      Prompt(true, [this] { Sim().SetDutB("thru"); });
      // The hook halts once four more point lines have printed: with 10 shown before, it fires at
      // 14.
      const size_t shown = CalBPointsShown();
      testhook::SetPumpHook([shown] {
        if (CalinProgress == 0 || CalBPointsShown() < shown + 4) return;
        testhook::SetPumpHook(nullptr);
        PostEvent(main_win, kEvCommand, kBtnHalt);
      });
      DispatchCommand(kCalPortB);
      LoadsBack();
      break;
    }
    case Path::kMultiChannelCancel:
      GetDayNumber();
      Mux_Cal = day_number;
      cal_band = 2;
      AnswerCal(Stop::kLimits, true, true);
      DispatchCommand(kCalMultiChannel);
      break;
    case Path::kMultiChannel:
      // The relays' contacts were cleaned today: one cleaning cycle.
      GetDayNumber();
      // With cal_band 2 and mux true, the multichannel calibration asks no separate Port B OK box.
      Mux_Cal = day_number;
      cal_band = 2;
      // Channel 1 with Port A, channel 2, then no more.
      AnswerCal(Stop::kNone, true, true);
      // Yes takes channel 2 and No stops before channel 3, then the completion box is answered.
      testhook::QueueMsgBoxAnswer(kIdYes, " Chan 2 ");
      testhook::QueueMsgBoxAnswer(kIdNo, " Chan 3 ");
      testhook::QueueMsgBoxAnswer(kIdOk, " Multichan Cal Complete");
      DispatchCommand(kCalMultiChannel);
      LoadsBack();
      break;
    case Path::kReconnect:
      // The same port number is entered again.
      test::AnswerDialog(" Enter Comm Port", {{1, NumStr(commport)}}, 2);
      DispatchCommand(kEnterCommPort);
      break;
    case Path::kPortSwitch:
      DispatchCommand(kBtnPortAB);
      break;
    case Path::kRecallStateOtherPort:
      // A state file saved in the other port's mode.
      DispatchCommand(kBtnPortAB);
      testhook::QueueFileAnswer(Folder() + "/other.stat");
      DispatchCommand(kSaveState);
      DispatchCommand(kBtnPortAB);
      testhook::QueueFileAnswer(Folder() + "/other.stat");
      DispatchCommand(kRecallState);
      break;
    case Path::kLoadCalAOnly: {
      // A file of this calibration's Port A part alone, loaded as a person
      // loads one.
      const std::string file = Folder() + "/a_only.vcal";
      // PortB_cal is cleared only while saving, so the file holds Port A alone. Loading that file
      // must leave PortB_cal at 0.
      const int had_b = PortB_cal;
      PortB_cal = 0;
      testhook::QueueFileAnswer(file);
      ASSERT_TRUE(SaveCalFile());
      PortB_cal = had_b;
      testhook::QueueFileAnswer(file);
      testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");
      DispatchCommand(kLoadCalFile);
      EXPECT_EQ(PortB_cal, 0);
      break;
    }
    case Path::kTdrOn:
      DispatchCommand(kTdrMode);
      break;
    case Path::kTdrOnWithTrace:
      // The trace file must be in the current folder before TDR mode starts.
      KeepTdrTrace();
      DispatchCommand(kTdrMode);
      break;
    case Path::kTdrOff:
      KeepTdrTrace();
      DispatchCommand(kTdrMode);
      // The logs are cleared between the two presses, so only the press that leaves TDR mode is
      // checked.
      testhook::ClearLogs();
      DispatchCommand(kTdrMode);
      break;
    case Path::kScales:
      test::AnswerDialog(" Graph  Scales", {}, 7);
      DispatchCommand(kBtnScales);
      break;
    case Path::kTdrScales:
      KeepTdrTrace();
      DispatchCommand(kTdrMode);
      test::AnswerDialog("", {{1, "200"}}, 8);
      DispatchCommand(kBtnScales);
      break;
    case Path::kResize:
      // The main window is reopened at the new 950 by 680 size, so the graph is laid out again.
      WinWidth = 950;
      WinHeight = 680;
      ReopenMainWindow(0);
      break;
    case Path::kScanLimits:
    case Path::kNewScanLimits:
    case Path::kNewScanStep:
      // One dialog serves three cases: kNewScanLimits ends at 20, kNewScanStep steps by 0.25, and
      // kScanLimits enters the kept limits again.
      test::AnswerDialog("",
                         {{2, "1"},
                          {3, c.path == Path::kNewScanLimits ? "20" : "32.5"},
                          {4, c.path == Path::kNewScanStep ? "0.25" : "0.5"}},
                         10);
      DispatchCommand(kBtnLimits);
      break;
    case Path::kRecallState:
    case Path::kRecallOtherLimits:
      // The state is saved with an end of 20, then end_freq goes back to 32.5, so the recall
      // brings in the other end.
      if (c.path == Path::kRecallOtherLimits) end_freq = 20;
      testhook::QueueFileAnswer(Folder() + "/mine.stat");
      DispatchCommand(kSaveState);
      end_freq = 32.5;
      testhook::QueueFileAnswer(Folder() + "/mine.stat");
      DispatchCommand(kRecallState);
      break;
    case Path::kLoadScan: {
      // The extension follows the port, so the shown port's scan is saved and read back through
      // its own file.
      const std::string file = Folder() + (b ? "/again.scnb" : "/again.scn");
      testhook::QueueFileAnswer(file);
      DispatchCommand(kSaveGraph);
      testhook::QueueFileAnswer(file);
      DispatchCommand(kLoadGraph);
      break;
    }
    case Path::kRefusedLoad:
      RefusedLoad(b);
      break;
    case Path::kPartWayThenRefusedLoad:
      // A Port A-style cut-short scan comes first, so the refused load follows a failed scan.
      testhook::QueueMsgBoxAnswer(kIdIgnore, " Hardware Reset");
      FaultAt(20, "silence");
      DispatchCommand(kBtnScan);
      Sim().Fault("none");
      RefusedLoad(b);
      break;
    case Path::kCalOverScanLimits:
      RunBandCal(Stop::kNone, false, "32.5");
      break;
    case Path::kLoadConfig: {
      const std::string file = Folder() + "/mine.cfg";
      // copy_file fails if mine.cfg already exists in the folder.
      std::filesystem::copy_file(
          std::string(VNA_SOURCE_DIR) + "/src/files/defaults/_VNA_Config_1.cfg", file);
      testhook::QueueFileAnswer(file);
      DispatchCommand(kLoadConfig);
      break;
    }
    case Path::kConfigNotFound:
      // No file exists behind this name.
      testhook::QueueFileAnswer(Folder() + "/none.cfg");
      DispatchCommand(kLoadConfig);
      break;
    case Path::kSwapGraphs:
      DispatchCommand(kSwapGraphs);
      break;
    case Path::kRescanThenPortSwitch:
      // Both rescan dialogs are queued before DSP filter 1 asks for them: centre 16, half-width 2.
      test::AnswerDialog("Enter Center Freq (0=Don't rescan)", {{1, "16"}}, 2);
      test::AnswerDialog("Scan Half-Width", {{1, "2"}}, 2);
      dsp_filter = 1;
      DispatchCommand(kDspFilter1);
      DispatchCommand(kBtnPortAB);
      break;
    case Path::kRescanFails: {
      test::AnswerDialog("Enter Center Freq (0=Don't rescan)", {{1, "16"}}, 2);
      test::AnswerDialog("Scan Half-Width", {{1, "2"}}, 2);
      Sim().Fault("noref");
      dsp_filter = 1;
      DispatchCommand(kDspFilter1);
      Sim().Fault("none");
      break;
    }
    case Path::kTdrRunFailsFirst:
    case Path::kTdrRunFailsPartWay:
    case Path::kTdrRunHalted:
    case Path::kTdrRunFailsWithNoTrace: {
      CalibrateForTdr();
      if (c.path != Path::kTdrRunFailsWithNoTrace) KeepTdrTrace();
      DispatchCommand(kTdrMode);
      // The trace has 256 points when one was kept and 0 without. Its bytes are taken here to
      // compare after the run.
      ASSERT_EQ(tdr_trace_points, c.path == Path::kTdrRunFailsWithNoTrace ? 0 : 256);
      const std::string file = TdrFileBytes();
      testhook::ClearLogs();
      freq = 0;  // not the calibration's last frequency
      if (c.path == Path::kTdrRunHalted) {
        Halt([] { return scan_running != 0 && freq > 50; });
      } else {
        // A reply of zeros, where the link sets no status: at the sweep's
        // first point (0.1 MHz), or its fourth (3.75 MHz).
        Sim().Fault(c.path == Path::kTdrRunFailsPartWay ? "nosignal 1 after 3" : "nosignal 1");
      }
      DispatchCommand(kBtnScan);
      Sim().Fault("none");
      EXPECT_EQ(tdr_trace_points, c.path == Path::kTdrRunFailsWithNoTrace ? 0 : 256);
      EXPECT_EQ(TdrFileBytes(), file) << "the TDR file as it was";
      // A failed run shows one message box; a halted run shows none.
      EXPECT_EQ(testhook::MsgBoxes().size(), c.path == Path::kTdrRunHalted ? 0u : 1u);
      break;
    }
    case Path::kMailboxOtherPortFails: {
      // A request for the other port whose scan measures nothing: the
      // user's port, its title and its screen stay.
      const std::string title = b ? PortB_title : PortA_title;
      Sim().Fault("noref");
      // scanport names the port that is not shown: 0 when in Port B, 1 when in Port A.
      testing::MailboxRequest({{"startfreq", "1"},
                               {"endfreq", "32.5"},
                               {"deltafreq", "0.5"},
                               {"scanport", b ? "0" : "1"}});
      Sim().Fault("none");
      EXPECT_EQ(b ? PortB_title : PortA_title, title) << "the title of the user's port";
      break;
    }
    case Path::kMailbox:
    case Path::kMailboxFails:
    case Path::kMailboxOtherPort:
    case Path::kMailboxFailsOverOtherLimits:
    case Path::kMailboxOverOtherLimits:
    case Path::kMailboxOtherPortOverOtherLimitsThenBack: {
      // Only the two failing cases set noref.
      if (c.path == Path::kMailboxFails || c.path == Path::kMailboxFailsOverOtherLimits) {
        Sim().Fault("noref");
      }
      const bool back = c.path == Path::kMailboxOtherPortOverOtherLimitsThenBack;
      const bool other = c.path == Path::kMailboxFailsOverOtherLimits ||
                         c.path == Path::kMailboxOverOtherLimits || back;
      testing::MailboxRequest(
          {{"startfreq", "1"},
           {"endfreq", other ? "20" : "32.5"},
           {"deltafreq", "0.5"},
           {"scanport", b != (c.path == Path::kMailboxOtherPort || back) ? "1" : "0"}});
      Sim().Fault("none");
      // Only the ThenBack case presses Port A/B afterwards.
      if (back) DispatchCommand(kBtnPortAB);
      break;
    }
  }
  // Pumping last lets posted commands, such as a hook's Halt, run before the checks.
  PumpEvents();
}

}  // namespace vna::test
