// Every path that clears the graph, redraws it or changes the port or
// mode, in both ports and on both models: afterwards the screen is what a
// full redraw of the kept scan draws (plus, after a scan that failed, what
// says why), and Save writes the scan that is drawn.
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

#include "graph/redraw.h"
#include "scan/kept_scan_paths.h"
#include "support/glyphs.h"

namespace vna::test {
namespace {

TEST_P(KeptScanPaths, TheScreenIsTheRedrawOfTheScanSaveWrites) {
  const PathCase& c = GetParam();
  KeepScans(c);
  if (HasFatalFailure()) return;
  cursor_x = 0;  // the readout at the graph's middle draws, as after a move of the mouse
  RunPath(c);
  testhook::SetPumpHook(nullptr);
  const QImage shown = Picture();
  test::SaveMainWindowPng(std::string("kept_path_") + c.name);

  // What says why a scan measured nothing stays, whole, in its place.
  std::vector<QRect> notes;
  for (const auto& [head, step] : c.notes) {
    testhook::PrintRecord note{"", 0, 0, "", 0};
    for (const auto& p : testhook::Prints())
      if (p.window == main_win.name && p.text.rfind(head, 0) == 0) note = p;
    ASSERT_FALSE(note.text.empty()) << "no note " << head;
    const test::TextFont f{"arial", font_size + step, font_weight};
    const std::string letters = note.text.substr(0, note.text.find_last_not_of(' ') + 1);
    EXPECT_EQ(test::MissingInk(shown, f, letters, note.x, note.y, note.color), 0) << letters;
    notes.emplace_back(note.x, note.y, test::Advance(f, note.text), test::LineHeight(f) + 2);
  }

  // A halted scan draws the rest of its list with the last reading,
  // dotted: not measured, not kept, not redrawn.
  if (c.path == Path::kHalted) {
    const int n = PortB_on != 0 ? scanB_npoints : scanA_npoints;
    const double f = (PortB_on != 0 ? scanB_freq : scanA_freq)[n - 1];
    const int x = Rnd(graph_left + (f - graph_start) * px_per_MHz);
    notes.emplace_back(x, graph_top - 4, graph_right - x + 3, graph_bottom - graph_top + 6);
  }

  // Recycle's passes draw over each other: the readout's line, drawn after
  // the first, lies under the traces of the later ones where they cross it.
  if (c.path == Path::kRecycle) {
    notes.emplace_back(graph_mid_x + 1, graph_top, 1, graph_bottom - graph_top + 1);
  }

  // A finished Port A calibration shows the graph over its own range until
  // the next redraw, which the scan limits then give again.
  const double limits[3] = {start_freq, end_freq, delta_freq};
  if (c.path == Path::kCalAOtherRange || c.path == Path::kCalOverScanLimits) {
    start_freq = cal_start_freq;
    end_freq = cal_end_freq;
    delta_freq = cal_delta_freq;
  }
  cursor_x = 0;
  RedrawGraph();
  test::SaveMainWindowPng(std::string("kept_path_") + c.name + "_redrawn");
  EXPECT_EQ(Compare(shown, Picture(), notes), "same") << "the screen against a full redraw";
  ExpectNothingAmiss(shown, c, "the screen");
  ExpectNothingAmiss(Picture(), c, "a redraw");
  ExpectSaveDrawn(shown);
  start_freq = limits[0];
  end_freq = limits[1];
  delta_freq = limits[2];
  ExpectNextScan(c);
}

// clang-format off
const PathCase kPaths[] = {
    {"a_ends_well", "uhf", 0, false, Path::kScanEndsWell, {}},
    {"b_ends_well", "uhf", 1, false, Path::kScanEndsWell, {}},
    {"a_first_noref_file", "uhf", 0, true, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}},
    {"a_first_noref_file_7306", "7306", 0, true, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}},
    {"a_first_noreply", "uhf", 0, false, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}},
    {"a_first_noreply_7306", "7306", 0, true, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}},
    {"a_first_overload", "uhf", 0, false, Path::kFirstOverload, {}},
    {"a_refused", "uhf", 0, false, Path::kRefused, {}},
    {"b_first_noref_file", "uhf", 1, true, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}},
    {"b_first_noreply", "7306", 1, false, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}},
    {"b_first_overload", "uhf", 1, false, Path::kFirstOverload, {}},
    {"b_refused", "uhf", 1, false, Path::kRefused, {}},
    {"a_part_way", "uhf", 0, false, Path::kPartWay, {{"  === No data", 0}}},
    {"b_part_way", "uhf", 1, false, Path::kPartWay, {}},
    {"a_halted", "uhf", 0, false, Path::kHalted, {}},
    {"b_halted", "uhf", 1, false, Path::kHalted, {}},
    {"a_recycle", "uhf", 0, false, Path::kRecycle, {{" Recycle=", -1}}},
    {"b_recycle", "uhf", 1, false, Path::kRecycle, {{" Recycle=", -1}}},
    {"cal_a", "uhf", 0, false, Path::kCalA, {}},
    {"cal_a_other_range", "7306", 1, false, Path::kCalAOtherRange, {}, 0, {1, 22.5, 0.5}, 0},
    {"cal_ab", "uhf", 1, false, Path::kCalAB, {}, 0, {}, 0},
    {"cal_ab_then_port_b", "uhf", 1, true, Path::kCalABThenPortB, {}},
    {"cal_ab_7306", "7306", 0, false, Path::kCalAB, {}},
    {"cal_cancel_limits", "uhf", 0, false, Path::kCalCancelLimits, {}},
    {"cal_cancel_short", "uhf", 0, false, Path::kCalCancelShort, {}},
    {"cal_cancel_open", "uhf", 1, false, Path::kCalCancelOpen, {}},
    {"cal_cancel_load", "uhf", 0, false, Path::kCalCancelLoad, {}},
    {"cal_cancel_rstd", "uhf", 0, false, Path::kCalCancelRstd, {}},
    {"cal_cancel_port_b", "uhf", 1, false, Path::kCalCancelPortB, {}, 0, {}, 0},
    {"cal_cancel_save", "uhf", 0, false, Path::kCalCancelSave, {}},
    {"cal_halted", "uhf", 0, false, Path::kCalHalted, {}},
    {"cal_b_only_from_a", "uhf", 0, false, Path::kCalBOnly, {}, 0, {}, 1},
    {"cal_b_only", "7306", 1, false, Path::kCalBOnly, {}},
    {"cal_b_only_cancel", "uhf", 0, false, Path::kCalBOnlyCancel, {}},
    {"cal_b_only_halted", "uhf", 1, false, Path::kCalBOnlyHalted, {}},
    {"multichannel_cal", "uhf", 0, false, Path::kMultiChannel, {}, 0, {}, 1},
    {"multichannel_cal_cancel", "uhf", 1, false, Path::kMultiChannelCancel, {}},
    {"reconnect_a", "uhf", 0, true, Path::kReconnect, {}},
    {"reconnect_b", "7306", 1, false, Path::kReconnect, {}},
    {"port_switch_to_b", "uhf", 0, false, Path::kPortSwitch, {}, 0, {}, 1},
    {"port_switch_to_a", "7306", 1, true, Path::kPortSwitch, {}, 0, {}, 0},
    {"tdr_on", "uhf", 0, false, Path::kTdrOn, {}},
    {"tdr_on_with_trace", "7306", 1, false, Path::kTdrOnWithTrace, {}, 0, {}, 0},
    {"tdr_off", "uhf", 0, true, Path::kTdrOff, {}},
    {"scales_a", "uhf", 0, true, Path::kScales, {}},
    {"scales_b", "uhf", 1, false, Path::kScales, {}},
    {"tdr_scales", "uhf", 0, false, Path::kTdrScales, {}},
    {"resize_a", "uhf", 0, true, Path::kResize, {}},
    {"resize_b", "uhf", 1, false, Path::kResize, {}},
    {"scan_limits_a", "uhf", 0, true, Path::kScanLimits, {}},
    {"scan_limits_new_b", "uhf", 1, false, Path::kNewScanLimits, {}, 0, {1, 21, 0.5}},
    {"scan_limits_new_step_file", "uhf", 0, true, Path::kNewScanStep, {}, 0, {1, 32.5, 0.25}},
    {"scan_limits_new_step_file_b", "uhf", 1, true, Path::kNewScanStep, {}, 0, {1, 32.5, 0.25}},
    {"recall_state", "uhf", 0, true, Path::kRecallState, {}},
    {"recall_state_other_limits", "uhf", 1, false, Path::kRecallOtherLimits, {}, 0, {1, 21, 0.5}},
    {"load_scan_a", "uhf", 0, false, Path::kLoadScan, {}},
    {"load_scan_b", "uhf", 1, false, Path::kLoadScan, {}},
    {"refused_load_a", "uhf", 0, true, Path::kRefusedLoad, {}},
    {"refused_load_b", "uhf", 1, false, Path::kRefusedLoad, {}},
    {"load_config", "uhf", 0, true, Path::kLoadConfig, {}},
    {"config_not_found", "uhf", 1, false, Path::kConfigNotFound, {}},
    {"swap_graphs", "uhf", 0, false, Path::kSwapGraphs, {}},
    {"mailbox_a", "uhf", 0, false, Path::kMailbox, {}},
    {"mailbox_b_from_a", "uhf", 0, false, Path::kMailboxOtherPort, {}, 0, {}, 1},
    {"mailbox_fails", "uhf", 0, true, Path::kMailboxFails, {{"    ****   There is no reference", 0}}},
    {"dsp_rescan_fails", "uhf", 0, true, Path::kRescanFails, {{"*** No Reference signal at", 0}}},
    {"mailbox_fails_over_other_limits", "7306", 1, false, Path::kMailboxFailsOverOtherLimits, {{"    ****   There is no reference", 0}}},
    // A step of the user's own, then a path that could put another in force.
    {"new_step_a_first_noref", "uhf", 0, false, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_a_first_noreply", "7306", 0, true, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}, 0.25},
    {"new_step_a_first_overload", "uhf", 0, false, Path::kFirstOverload, {}, 0.25},
    {"new_step_a_refused", "uhf", 0, true, Path::kRefused, {}, 0.25},
    {"new_step_b_first_noref", "uhf", 1, false, Path::kFirstNoReference, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_b_first_noreply", "7306", 1, false, Path::kFirstNoReplyIgnored, {{"  === No data", 0}}, 0.25},
    {"new_step_b_first_overload", "uhf", 1, true, Path::kFirstOverload, {}, 0.25},
    {"new_step_b_refused", "uhf", 1, false, Path::kRefused, {}, 0.25},
    {"new_step_a_part_way", "uhf", 0, false, Path::kPartWay, {{"  === No data", 0}}, 0.25},
    {"new_step_b_halted", "uhf", 1, false, Path::kHalted, {}, 0.25},
    {"new_step_mailbox_fails", "uhf", 0, true, Path::kMailboxFails, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_mailbox_fails_over_other_limits", "7306", 1, false, Path::kMailboxFailsOverOtherLimits, {{"    ****   There is no reference", 0}}, 0.25},
    {"new_step_dsp_rescan_fails", "uhf", 0, true, Path::kRescanFails, {{"*** No Reference signal at", 0}}, 0.25},
    {"new_step_cal_a", "uhf", 0, false, Path::kCalA, {}, 0.25},
    {"new_step_cal_b_only", "uhf", 1, false, Path::kCalBOnly, {}, 0.25},
    {"new_step_cal_cancel_open", "uhf", 1, false, Path::kCalCancelOpen, {}, 0.25},
    {"new_step_multichannel_cal", "uhf", 0, false, Path::kMultiChannel, {}, 0.25, {}, 1},
    {"new_step_tdr_off", "uhf", 0, false, Path::kTdrOff, {}, 0.25},
    {"new_step_recall_state", "uhf", 1, true, Path::kRecallState, {}, 0.25},
    {"new_step_load_config", "uhf", 0, false, Path::kLoadConfig, {}, 0.25},
    {"new_step_reconnect", "7306", 1, false, Path::kReconnect, {}, 0.25},
    {"new_step_port_switch", "uhf", 0, false, Path::kPortSwitch, {}, 0.25, {}, 1},
    // A request's limits stay in force when its scan measures.
    {"mailbox_over_other_limits", "uhf", 0, false, Path::kMailboxOverOtherLimits, {}, 0, {1, 21, 0.5}},
    {"mailbox_b_over_other_limits_then_a", "uhf", 0, false, Path::kMailboxOtherPortOverOtherLimitsThenBack, {}, 0, {1, 21, 0.5}},
    // A rescan's limits and step stay in force for the next scan; the other
    // port's kept scan is drawn over its own.
    {"dsp_rescan_then_port_b", "uhf", 0, false, Path::kRescanThenPortSwitch, {}, 0, {15.84, 16.16, 0.001}, 1},
    // A calibration over the scan's own limits ends three steps past them:
    // the limits it leaves in force differ, and the kept scans are dropped.
    {"cal_over_scan_limits", "uhf", 0, false, Path::kCalOverScanLimits, {}, 0, {1, 33, 0.5}},
    {"cal_over_scan_limits_b", "7306", 1, true, Path::kCalOverScanLimits, {}, 0, {1, 33, 0.5}, 0},
    // A scan cut short prints no results, nor after a load that was refused.
    {"a_part_way_then_refused_load", "uhf", 0, false, Path::kPartWayThenRefusedLoad, {{"  === No data", 0}}},
    // A request for the other port that measures nothing gives the user's
    // port back with its limits.
    {"mailbox_b_fails_from_a", "uhf", 0, false, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}},
    {"mailbox_a_fails_from_b", "7306", 1, true, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}},
    {"new_step_mailbox_b_fails_from_a", "uhf", 0, true, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}, 0.25},
    // A TDR run that makes no trace: the kept trace, its title and stamp,
    // as a redraw draws them (the empty TDR screen without one). Its
    // calibration reaches past the scan limits, so the next scan ends a
    // step past them.
    {"tdr_run_fails_first", "7306", 0, false, Path::kTdrRunFailsFirst, {}, 0, {1, 33, 0.5}, 0},
    {"tdr_run_fails_part_way", "7306", 1, false, Path::kTdrRunFailsPartWay, {}, 0, {1, 33, 0.5}, 0},
    {"tdr_run_halted", "7306", 0, true, Path::kTdrRunHalted, {}, 0, {1, 33, 0.5}, 0},
    {"tdr_run_fails_with_no_trace", "7306", 0, false, Path::kTdrRunFailsWithNoTrace, {}, 0.25, {1, 33, 0.25}, 0},
    // Every path that changes the port does what Port A/B does: each port's
    // own averaging count, the captions and menus, and the redraw of the
    // port now in force.
    {"load_cal_a_only_in_b", "uhf", 1, false, Path::kLoadCalAOnly, {}, 0, {}, 0, 16},
    {"load_cal_a_only_in_b_file", "7306", 1, true, Path::kLoadCalAOnly, {}, 0.25, {}, 0, 16},
    {"recall_state_of_a_in_b", "uhf", 1, false, Path::kRecallStateOtherPort, {}, 0, {}, 0, 16},
    {"recall_state_of_b_in_a", "7306", 0, true, Path::kRecallStateOtherPort, {}, 0, {}, 1, 16},
    {"port_switch_to_a_counts", "uhf", 1, false, Path::kPortSwitch, {}, 0, {}, 0, 16},
    {"port_switch_to_b_counts", "uhf", 0, false, Path::kPortSwitch, {}, 0, {}, 1, 16},
    {"tdr_on_from_b_counts", "uhf", 1, false, Path::kTdrOnWithTrace, {}, 0, {}, 0, 16},
    {"tdr_off_from_b_counts", "7306", 1, true, Path::kTdrOff, {}, 0, {}, 0, 16},
    {"mailbox_b_from_a_counts", "uhf", 0, false, Path::kMailboxOtherPort, {}, 0, {}, 1, 16},
    {"mailbox_a_fails_from_b_counts", "uhf", 1, false, Path::kMailboxOtherPortFails, {{"    ****   There is no reference", 0}}, 0, {}, -1, 16},
    {"cal_b_only_halted_counts", "uhf", 1, false, Path::kCalBOnlyHalted, {}, 0, {}, -1, 16},
    {"cal_b_only_halted_from_a_counts", "uhf", 0, false, Path::kCalBOnlyHalted, {}, 0, {}, 0, 16},
    {"cal_b_only_from_a_counts", "uhf", 0, false, Path::kCalBOnly, {}, 0, {}, 1, 16},
    {"cal_a_from_b_counts", "7306", 1, false, Path::kCalA, {}, 0, {}, 0, 16},
    {"cal_ab_from_b_counts", "uhf", 1, true, Path::kCalAB, {}, 0, {}, 0, 16},
    {"multichannel_cal_from_a_counts", "uhf", 0, false, Path::kMultiChannel, {}, 0, {}, 1, 16},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Paths, KeptScanPaths, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vna::test
