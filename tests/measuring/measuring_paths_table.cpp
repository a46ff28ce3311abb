// The measuring paths, a row each: what a path needs, how it runs, and
// what of it a failed run may keep.
//
// A new measuring path joins by adding a row to Paths(), and its queries
// to kQueries (measuring_paths_sim_test.cpp).
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "calibration/cal_data_test.h"
#include "calibration/cal_file.h"
#include "calibration/cal_port_a.h"
#include "calibration/cal_port_b.h"
#include "graph/marker_window.h"
#include "graph/state.h"
#include "measuring/measuring_paths.h"
#include "scan/band_scan.h"
#include "shell/dialogs.h"
#include "shell/vna_exports.h"
#include "support/sim_calibration.h"
#include "tools/bandwidth.h"
#include "tools/crystal.h"
#include "tools/distance_to_fault.h"
#include "tools/q_measurement.h"
#include "tools/tdr.h"
#include "vscope/vscope_fixture.h"

namespace vna::test {

// The table, laid out a row a path (clang-format would put each field of a
// row on a line of its own).
// clang-format off
const std::vector<Path>& Paths() {
  using M = MeasuringPaths;
  static const std::vector<Path> paths = {
      {"PortAScan", "uhf", {},
       [](M& m) { m.PortA(4, 6, 0.1); },
       [](M&) {
         ScanButton(4.5, 5.6, 0.05);
         return Outcome{vna_status, M::StoredA(), M::ScanResult(), NAN};
       },
       0.01, true, false, 0},
      {"PortBScan", "uhf", {},
       [](M& m) { m.PortsAB(1, 11, 0.5); },
       [](M& m) {
         ScanButton(1, 10, 0.5);
         return Outcome{vna_status, m.StoredB(), false, NAN};
       },
       0.01, true, false, 0},
      {"Rescan", "uhf", {},
       [](M& m) { m.PortA(4, 6, 0.1); },
       [](M&) {
         start_freq = 4.5;
         end_freq = 5.6;
         delta_freq = 0.05;
         DispatchCommand(kBtnRescan);
         return Outcome{vna_status, M::StoredA(), M::ScanResult(), NAN};
       },
       0.01, true, false, 0},
      {"BandScan", "uhf", {"silence", "hangup"},
       [](M& m) { m.PortA(4, 6, 0.1); },
       [](M&) {
         start_freq = 4.9;
         end_freq = 5.1;
         delta_freq = 0.001;
         bandscan_sens = 1;
         scanloop = 0;
         BandScan();
         Outcome o{vna_status, {}, false, NAN};
         for (int i = 0; i < scanloop; ++i) o.kept.push_back({scanA_freq[i], scanA_swr[i]});
         return o;
       },
       0.5, false, false, 0},
      {"PointDataA", "uhf", {},
       [](M& m) { m.PortA(4, 6, 0.1); },
       [](M& m) { return m.PointShot(); },
       0, false, false, 0},
      // Diagnostic mode reads the temperature with every reading shown.
      {"PointDataDiag", "uhf", {},
       [](M& m) {
         m.PortA(4, 6, 0.1);
         DIAGMODE = 1;
       },
       [](M& m) { return m.PointShot(); },
       0, false, false, 0},
      {"PointDataAB", "uhf", {},
       [](M& m) {
         m.PortsAB(4, 6, 0.1);
         PortB_on = transmission_mode = 1;
       },
       [](M& m) { return m.PointShot(); },
       0, false, false, 0},
      {"TDR", "7306", {},
       [](M& m) {
         // The standard 2 MHz grid from 0.1 MHz, to the model's top.
         std::vector<double> f = {0.1};
         for (int k = 1; k <= 90; ++k) f.push_back(2.0 * k);
         test::CalibratePortAOnSim(m.Sim(), f);
         cal_start_freq = 0.1;
         cal_end_freq = 180;
         cal_delta_freq = 2;
         m.Sim().SetDut("line:z0=50,vf=0.66,len=10,end=r=100");
         tdr_mode = 1;
         DXscale = 100;
         tdr_zmax = 200;
         tdr_range_factor = 1;
         tdr_zo = 50;
         tdr_high_res = tdr_smoothing = 0;
         tdr_dist_factor = 1;
         tdr_linear_z = tdr_lines = tdr_show_params = 1;
         VF = 0.66;
         metric = 0;
       },
       [](M&) {
         RunTDR();
         Outcome o{vna_status, {}, false, NAN};
         for (int i = 0; i < static_cast<int>(std::size(tdr_response)); ++i) o.kept.push_back({double(i), tdr_response[i]});
         return o;
       },
       0, false, false, 0},
      {"DistanceToFault", "7306", {},
       [](M& m) {
         std::vector<double> f = {0.05, 0.1};
         for (int k = 1; k <= 90; ++k) f.push_back(2.0 * k);
         test::CalibratePortAOnSim(m.Sim(), f);
         cal_start_freq = 0.05;
         cal_end_freq = 180;
         cal_delta_freq = 2;
         m.Sim().SetDut("line:z0=50,vf=0.66,len=10,end=open");
         average = 4;
         AverageADC(average);
       },
       [](M&) {
         testhook::QueueMsgBoxAnswer(kIdOk, "Distance to Fault");
         test::AnswerDialog(" Velocity Factor", {{1, "0.66"}}, 2);
         const size_t boxes = testhook::MsgBoxes().size();
         DistanceToFaultCheck();
         Outcome o{vna_status, {}, false, NAN};
         for (size_t i = boxes; i < testhook::MsgBoxes().size(); ++i)
           o.result |= testhook::MsgBoxes()[i].text.starts_with(" Distance to fault =");
         return o;
       },
       0, false, false, 0, 0, true},
      {"Crystal", "uhf", {},
       [](M& m) {
         m.Calibrate(7.5, 10.6, 0.05);
         m.Sim().SetDut("crystal:fs=10M,r=10,c1=10f,c0=5p");
         average = 8;
         AverageADC(average);
         xtal_cp_warned = 0;
       },
       [](M&) {
         xtal_Fs = xtal_Fp = xtal_Rs = xtal_Cp = -1;
         test::AnswerDialog(GetTitle(dlg_crystal_meas), {{1, "10"}}, 8);
         const size_t dialogs = testhook::Dialogs().size();
         MeasureCrystal();
         Outcome o{vna_status, {}, false, NAN};
         for (size_t i = dialogs; i < testhook::Dialogs().size(); ++i)
           o.result |= testhook::Dialogs()[i].title == GetTitle(dlg_crystal_params);
         if (xtal_Fs != -1) o.kept.push_back({1, xtal_Fs});
         return o;
       },
       1e-4, true, true, 0, 0, true},
      {"Q", "uhf", {},
       [](M& m) { m.PortA(4.5, 5.61, 0.01); },
       [](M&) {
         ScanButton(4.5, 5.6, 0.01);
         Outcome o{vna_status, M::StoredA(), false, NAN, testhook::MsgBoxes().size()};
         MeasureQ();
         o.result = M::BoxNumber(" Q Measurement", "Q = ", o.result_value);
         return o;
       },
       0.01, true, false, 0.02},
      {"Bandwidth", "uhf", {},
       [](M& m) {
         m.PortsAB(0.5, 10.5, 0.5);
         m.Sim().SetDutB("series:l=10u,c=100p");
         ruler1_on = 1;
         ruler2_on = 0;
         ruler_1 = -3.0103;
       },
       [](M& m) {
         ScanButton(1, 10, 0.25);
         Outcome o{vna_status, m.StoredB(), false, NAN, testhook::MsgBoxes().size()};
         cursor_index = 0;
         for (int k = 0; k < scan_npoints; ++k)
           if (s21_dB[k] > s21_dB[cursor_index]) cursor_index = k;
         Bandwidth();
         o.result = M::BoxNumber(" Bandwidth Data", ") = ", o.result_value);
         return o;
       },
       0.01, true, false, 0.02},
      {"VectorScope", "uhf", {},
       [](M& m) { m.Channels(); },
       [](M&) { return M::ReadAllElements(); },
       1e-9, false, false, 0},
      {"VectorScopeNoElement1", "uhf", {},
       [](M& m) {
         m.Channels();
         chan_enabled[1] = 0;  // the array SWR is the first reading
       },
       [](M&) { return M::ReadAllElements(); },
       1e-9, false, false, 0},
      {"ChannelScan", "uhf", {},
       [](M& m) { m.Channels(); },
       [](M&) {
         vscope_open = 1;
         ScanAllChannels();
         vscope_open = 0;
         Outcome o{vna_status, M::ChannelReadings(), false, NAN};
         return o;
       },
       1e-3, false, false, 0},
      {"ArrayScan", "uhf", {},
       [](M& m) { m.Channels(); },
       [](M&) {
         test::WhileOpen(win_vector_scope, OpenVectorScope, [] {
           test::WhileOpen(
               win_array_scan, [] { test::Press(win_vector_scope, 23498); },
               [] {
                 test::Press(win_array_scan, 30501);
                 test::Press(win_array_scan, 30505);
               });
           test::Press(win_vector_scope, 21170);
         });
         return Outcome{vna_status, M::ChannelReadings(), false, NAN};
       },
       1e-3, false, false, 0},
      {"ExportReadPointA", "uhf", {},
       [](M& m) {
         double a, b;
         VNA_ReadPointA(0, 5, &a, &b);  // the library's first call sets its defaults
         m.Calibrate(1, 10, 0.5);
         m.Sim().SetDut("r=75");
       },
       [](M& m) { return m.ExportReads(VNA_ReadPointA); },
       1e-3, true, false, 0},
      {"ExportReadPointB", "uhf", {},
       [](M& m) {
         double a, b;
         VNA_ReadPointB(0, 5, &a, &b);
         m.PortsAB(1, 10, 0.5);
       },
       [](M& m) { return m.ExportReads(VNA_ReadPointB); },
       1e-3, true, false, 0},
      // A client holding a test signal at ten frequencies in turn, then
      // asking the instrument's temperature, which is the status of a read
      // that failed. Its first run carries the first multiplier change,
      // read three times.
      {"ExportConstantFreq", "uhf", {},
       [](M&) { VNA_ConstantFreq(0, 5); },  // the library's first call sets its defaults
       [](M&) {
         Outcome o;
         for (int k = 0; k < 10; ++k) {
           const int status = VNA_ConstantFreq(1, 2 + 0.5 * k);
           if (status != 0 && o.status == 0) o.status = status;
         }
         VNA_ConstantFreq(0, 5);
         const double t = VNA_GetTemperature(1);
         if (vna_status == 0) {
           o.kept.push_back({3000, t});
         } else {
           EXPECT_EQ(t, vna_status);
           if (o.status == 0) o.status = vna_status;
         }
         return o;
       },
       0, true, false, 0, 1},
      {"MailboxPortA", "uhf", {},
       [](M& m) {
         m.PortA(1, 10, 0.5);
         PortB_on = 0;
       },
       [](M& m) { return m.Mailbox("0"); },
       1e-3, true, true, 0},
      {"MarkerRows", "uhf", {},
       [](M& m) {
         m.PortA(4, 6, 0.1);
         for (int i = 1; i <= kMaxMarkers; ++i) markers[i].Freq = 10000;
         markers[1].Freq = 4.6;
         markers[2].Freq = 5.0;
         markers[3].Freq = 5.4;
         PortB_on = 0;
         marker_measure = 1;
         recycle_on = 0;
       },
       [](M& m) {
         scan_recalled = 0;
         start_freq = 4.5;
         end_freq = 5.6;
         relayA = relayB = 1;  // switched off once the rows are listed
         m.Watch([] {
           if (markerwin_open == 0 || scan_running != 0 || relayA != 0) return false;
           PostEvent(marker_win, kEvCommand, 3175);  // Exit
           return true;
         });
         MarkerData_A();
         m.StopWatch();
         Outcome o{vna_status, {}, false, NAN};
         for (int i = 1; i <= 3; ++i) {
           o.kept.push_back({markers[i].Freq, markers[i].Rs});
           o.kept.push_back({markers[i].Freq + 1000, markers[i].Xs});
         }
         return o;
       },
       1e-3, false, false, 0},
      // The check of a calibration at the midpoints of its records.
      {"CalDataTest", "uhf", {},
       [](M& m) {
         m.Calibrate(1, 3, 0.1);
         m.Sim().SetDut("load");
       },
       [](M&) {
         const size_t boxes = testhook::MsgBoxes().size();
         TestCalData();
         Outcome o{vna_status, {}, false, NAN};
         // Its result: the standard judged off between the records.
         for (size_t i = boxes; i < testhook::MsgBoxes().size(); ++i)
           o.result |= testhook::MsgBoxes()[i].caption == " Warning: Cal step too large";
         return o;
       },
       0, false, false, 0},
      // A calibration takes every reply without its checksum.
      {"PortACal", "uhf", {"noref", "nosignal", "zero", "silence", "hangup"},
       [](M& m) {
         m.Sim().SetDut("load");
         Rstd = 0.5;  // below 1 ohm: the calibration asks for the standard's value
         Rbridge = 50;
         cal_folder = m.Folder();
       },
       [](M& m) {
         // The person connects each standard at its prompt; after a
         // hang-up there is no instrument to connect it to.
         auto prompt = [&m](const char* device) {
           testhook::Answer a;
           a.press = 1;
           a.act = [&m, device] {
             try {
               if (*device) m.Sim().SetDut(device);
             } catch (...) {
             }
           };
           testhook::QueueAnswer(a);
         };
         test::AnswerDialog(" Cal Limits", {{2, "1"}, {3, "2"}, {4, "0.05"}, {5, "100"}, {21, "4"}},
                            7);
         prompt("short");
         prompt("open");
         prompt("load");
         test::AnswerDialog(" Cal Standard (ohms)", {{1, "50"}}, 2);
         testhook::QueueMsgBoxAnswer(kIdNo, " Cal B Option ");
         prompt("");  // save it
         test::AnswerDialog(" Enter a comment", {{1, "table"}}, 2);
         testhook::QueueFileAnswer(m.Folder() + "/table.vcal");
         testhook::QueueMsgBoxAnswer(kIdOk, " Calibration");
         const size_t files = testhook::FileDialogs().size();
         msg_text = " HF band cal ";
         cal_band = 2;
         cal_start_freq = HFcalStart;
         cal_end_freq = HFcalEnd;
         cal_delta_freq = HFcalDelta;
         CalA();
         Outcome o{vna_status, {}, false, NAN};
         // Its result: a whole calibration saved. A reading that fails in
         // the check after the passes leaves it measured, and savable.
         for (size_t i = files; i < testhook::FileDialogs().size(); ++i)
           o.result |= testhook::FileDialogs()[i].title == " Save Calibration File";
         if (o.result) o.result_value = cal_points;
         // The calibration in force: this one, or the one before it.
         if (PortA_cal == 1) {
           for (int i = 0; i < cal_points; ++i) {
             o.kept.push_back({CalDataA[i].freq, CalDataA[i].shortR});
             o.kept.push_back({CalDataA[i].freq + 1000, CalDataA[i].openR});
             o.kept.push_back({CalDataA[i].freq + 2000, CalDataA[i].stdR});
           }
         }
         return o;
       },
       1e-6, false, false, 1e-9, 1},
      // A calibration takes every reply without its checksum.
      {"PortBCal", "uhf", {"noref", "nosignal", "zero", "silence", "hangup"},
       [](M& m) { m.Calibrate(1, 10, 0.5); },
       [](M& m) {
         calB_only = 0;
         mux_chan = Mux_Cal = 0;
         ExtensionLength = 0;
         delay_offset = 0;
         DDS_Amplitude = 100;
         testhook::Answer through;  // the through cable is connected at the prompt
         through.press = kIdOk;
         through.act = [&m] { m.Sim().SetDutB("thru"); };
         testhook::QueueAnswer(through);
         const std::vector<CalPointB> before(CalDataB, CalDataB + cal_points);
         const int had = PortB_cal;
         CalB();
         // What a caller tests: the calibration's own outcome.
         Outcome o{calB_error, {}, false, NAN};
         // Its result: the Port B calibration it put in force, made of these
         // records (also when the instrument was lost after the last of
         // them). One that failed leaves the one in force before it whole.
         o.result = calB_error == 0 && PortB_cal == 1;
         if (!o.result) {
           EXPECT_EQ(PortB_cal, had);
           for (int i = 0; i < cal_points; ++i) {
             EXPECT_EQ(CalDataB[i].ratio_low, before[i].ratio_low) << i;
             EXPECT_EQ(CalDataB[i].phase_high, before[i].phase_high) << i;
           }
         }
         if (o.result) {
           for (int i = 0; i <= MaxCalBNdx; ++i) {
             o.kept.push_back({CalDataB[i].freq, CalDataB[i].ratio_low});
             o.kept.push_back({CalDataB[i].freq + 1000, CalDataB[i].ratio_high});
           }
         }
         return o;
       },
       1e-6, true, true, 0, 0, true},
      {"MailboxPortB", "uhf", {},
       [](M& m) { m.PortsAB(1, 10, 0.5); },
       [](M& m) { return m.Mailbox("1"); },
       1e-3, true, true, 0},
  };
  // clang-format on
  static const std::vector<Path> both = [] {
    std::vector<Path> out = paths;
    // The single-DDS model programs, ranges and decodes its own way. Its
    // constant frequency is set without a reading.
    for (const Path& p : paths) {
      if (p.name == "PortAScan" || p.name == "PortBScan" || p.name == "PointDataA" ||
          p.name == "PointDataAB" || p.name.rfind("ExportReadPoint", 0) == 0 ||
          p.name.find("Cal") != std::string::npos) {
        Path q = p;
        q.name += "_7306";
        q.model = "7306";
        out.push_back(q);
      }
    }
    return out;
  }();
  return both;
}

}  // namespace vna::test
