#include "support/fresh_state.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "calibration/state.h"
#include "files/settings.h"
#include "files/settings_table.h"
#include "files/state.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "platform/clock.h"
#include "platform/testhook.h"
#include "scan/state.h"
#include "shell/state.h"
#include "tools/state.h"

namespace vna::test {

namespace {

// One restore step per kept value, holding the value it had when kept.
std::vector<std::function<void()>>& Restores() {
  static std::vector<std::function<void()>> restores;
  return restores;
}

std::vector<KeptValue>& Kept() {
  static std::vector<KeptValue> kept;
  return kept;
}

// The bytes of a value, a text by its contents.
template <class T>
std::string Bytes(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::to_string(v.size()) + ":" + v;
  } else if constexpr (std::is_array_v<T> &&
                       std::is_same_v<std::remove_all_extents_t<T>, std::string>) {
    std::string all;
    for (const std::string& e : v) all += Bytes(e);
    return all;
  } else {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
  }
}

template <class T>
void KeepOne(const std::string& name, T& v) {
  if constexpr (std::is_array_v<T>) {
    // Element by element, a table of several dimensions as one row.
    using Element = std::remove_all_extents_t<T>;
    static_assert(std::rank_v<T> <= 2, "a table of at most two dimensions");
    Element* first = nullptr;
    if constexpr (std::rank_v < T >> 1) {
      first = &v[0][0];
    } else {
      first = &v[0];
    }
    const size_t n = sizeof v / sizeof(Element);
    Restores().push_back([first, saved = std::vector<Element>(first, first + n)] {
      std::copy(saved.begin(), saved.end(), first);
    });
  } else {
    Restores().push_back([&v, saved = v] { v = saved; });
  }
  Kept().push_back({name, &v, sizeof v, [&v] { return Bytes(v); }});
}

// The names as the call spells them, split at the commas.
template <class... T>
void KeepNamed(const char* names, T&... v) {
  std::vector<std::string> each;
  std::string name;
  for (const char* c = names; *c; ++c) {
    if (*c == ',') {
      each.push_back(name);
      name.clear();
    } else if (*c != ' ' && *c != '\n') {
      name += *c;
    }
  }
  each.push_back(name);
  size_t i = 0;
  (KeepOne(each[i++], v), ...);
}
#define Keep(...) KeepNamed(#__VA_ARGS__, __VA_ARGS__)

// Every setting: the init file's lines (the table, so a new line is kept
// too), what their read rules set beside them, and the config file's values.
void KeepSettings() {
  int number = 0;
  for (const InitLine& line : InitFileLines()) {
    ++number;
    std::string name = line.key ? line.key : "";
    name = "line " + std::to_string(number) + " " + name.substr(0, name.find(' '));
    if (line.int_value) KeepOne(name, *line.int_value);
    if (line.double_value) KeepOne(name, *line.double_value);
    if (line.text_value) KeepOne(name, *line.text_value);
  }
  Keep(swr_log, step_text, smoothing_on, freq_single, markers);
  Keep(BCcalStart_def, BCcalEnd_def, BCcalDelta_def, HFcalStart_def, HFcalEnd_def, HFcalDelta_def,
       VHFcalStart_def, VHFcalEnd_def, VHFcalDelta_def, UHFcalStart_def, UHFcalEnd_def,
       UHFcalDelta_def);
  Keep(band_name, band_start, band_end, band_delta, bandskip_start, bandskip_end);
  Keep(RedColor, LightRed, Green, LightGreen, Magenta, LightMagenta, Blue, LightBlue, Yellow,
       LightYellow, Orange, LightOrange, Cyan, title_color, chart_bg_color, grid_line_color,
       grid_color, files_color, band_color, White, Black, Grey, grey_color, light_grey_color,
       graph_bg_color, bright_green_color, bright_yellow_color, btn_hilite, color_blue2,
       color_lilac, default_colors, tdr_colors, cycle_colors);
  Keep(trace_width, max_points, metric, version_delay, cfg_win_width, cfg_win_height, font_size,
       bold_font, font_weight, chart_scale, recycle_delay, highbaud, dspthreshold_factor,
       dspthreshold, regctl_mode, autosave_graph, voice_digits, voice_repeat, lowres_tol,
       relay_freq, autobaud, swr_yoffset, control_csv, voice_folder);
  // The numbers of the config file's last value line.
  Keep(config_numbers);
}

// Scratch values and modes of the shell: a dialog takes its title from
// msg_text, a number box leaves its value behind, and so on.
void KeepShellRunState() {
  Keep(number_decimals, cmd_param, main_loop_on, loop_restore, key_sequence, msg_text);
  Keep(input_value, input_imag, input_scale, api_busy);
  Keep(recycle_on, recycle_count, recycle_scans_done, key_code, key_down);
  Keep(DIAGMODE, dsp_debug, coord_debug, trace_serial, monitor_trace, MyVar1, MyVar2, MyVar3,
       MyVar4);
}

// The outcome of the last exchange, the identified model and the last
// measured point: a reading that fails keeps the values of the last good
// one, which must not be one a test before measured.
void KeepInstrumentRunState() {
  Keep(vna_present, vna_status, port_status, raw_valid, comm_ok, rx_buf, ADCdata, vna_silent);
  Keep(silent_modal_waits);
  Keep(reply_owed, exchange_cmd, resend_heels, settings_sent, silent_queries);
  Keep(taken_replies, taken_reply_hash, taken_reply_cmds, taken_reply_settings, taken_reply_flags);
  Keep(taken_reply_chain, taken_buckets, taken_next);
  Keep(model_uhf, model7306, two_osc, OSC, ddsclk1, ddsclk2, DDS_Clk, dds_clk4);
  Keep(freq_offset1, freq_offset2, FreqOffset, has_temp, sync_allowed);
  Keep(settle_ms, mult_code, new_mults, mult_changed, dds_mult1, dds_mult2);
  Keep(state_untold, last_exchange_ms, told_modal_waits, telling_state, gain_bytes_sent);
  Keep(freqplan_bp, freqplan_code, freqplan_default_bp, freqplan_default_code, freq_mult_table);
  Keep(osc_band_count, osc_band_lo, osc_band_hi);
  Keep(MagLoad, MagRef, point_Rs, point_Xs, swr, s11);
  Keep(fit_mag, fit_phase, load_mag_raw, ref_mag_raw, load_phase, ref_phase, Delta_Phase);
  Keep(Rsm, Xsm, Zmag, Zphase, rho, rho_mag, rho_phase, return_loss, ref_load_ratio);
}

// Whether a scan or calibration runs, and the calibration in memory.
void KeepScanAndCalibration() {
  Keep(scan_running, scanloop, live_data, Numscanpts, rescan_on, pointdata_on, transmission_mode);
  Keep(CalDataA, CalDataB, cal_points, MaxCalANdx, MaxCalBNdx, cal_valid, RngGain);
  Keep(CalinProgress, calB_error, PortA_cal, PortB_cal, calB_only, mux_chan, Mux_Cal);
}

// The stored scans of both ports with their counts and flags, and what a
// scan file or TDR file brings beside them: a file loaded or a scan run by
// one test must not be the stored scan the next one starts with.
void KeepStoredScans() {
  Keep(scanA_freq, scanA_swr, scanA_Rs, scanA_Xs, scanA_zmag, scanA_phase, readA_zmag, readA_phase);
  Keep(scanB_freq, scanB_swr, s21_dB, scanB_phase, scanB_s11rl, scanB_s11phase, delay_B);
  Keep(scan_npoints, scanA_npoints, scanB_npoints, scanA_cut_short, last_point, scana_ok, scanb_ok,
       bandscan_mode, scan_from_file, scan_recalled, min_swr, min_swr_freq, resonance_freqs);
  Keep(scanA_limits, scanB_limits, scanA_record, scanB_record, scan_stored_none);
  Keep(scan_stamp, scanA_stamp, scanB_stamp, scan_comment, scan_extra_value, scn_spare_1,
       scn_spare_2, scn_spare_3, spare_scale_1, spare_scale_2);
  Keep(graph_start, graph_end, freq_per_div, grid_units_per_div, PortA_title, PortB_title,
       average_saved);
  Keep(scan_format_A, scan_format_B, xtal_seq_no, xtal_folder, marker_count, marker_next);
  // The graph's place in the window and what the first text line above it
  // holds: a progress line looks for its place between them.
  Keep(graph_left, graph_right, graph_top, graph_bottom, graph_mid_x, line0_y, line1_y, line2_y,
       line3_y);
  Keep(results_line_end, head_notes_x, head_line_end, head_status_x, head_status_end, head_figure_x,
       head_figure_end);
  // The port the last redraw drew, and where the readout stands.
  Keep(graph_port, cursor_x, cursor_line_x);
  // The window's scale against its default size, which a reopened window
  // sets and the notices beside the graph are placed by.
  Keep(win_xscale, win_yscale);
}

// What a calibration file brings beside its tables, and the stored TDR
// trace with the settings that draw it.
void KeepCalibrationFileAndTrace() {
  Keep(Rstd, indep_chan, cal_temperature, cal_comment, cal_date, cal_prog_version, std_cal,
       cal_start_freq, cal_end_freq, cal_delta_freq, cal_unsaved, Rng, GainAfreq5x, GainAfreq2,
       ext_phase_per_MHz);
  Keep(tdr_response, tdr_trace_points, tdr_stamp, tdr_graph_title, tdr_title, Numpts, Tdr_delf,
       DXscale, tdr_zmax, tdr_range_factor, tdr_zo, tdr_linear_z, tdr_overlay, tdr_feet_per_index,
       tdr_trace_entries, tdr_trace_right_x);
}

}  // namespace

void KeepFreshState() {
  Restores().clear();
  Kept().clear();
  KeepSettings();
  KeepShellRunState();
  KeepInstrumentRunState();
  KeepScanAndCalibration();
  KeepStoredScans();
  KeepCalibrationFileAndTrace();
}

void RestoreFreshState() {
  for (const auto& restore : Restores()) restore();
  SetTickOffset(0);
  SetLocalDate(0, 0, 0);
  testhook::Reset();
  testhook::Enable(true);
}

const std::vector<KeptValue>& KeptValues() {
  return Kept();
}

}  // namespace vna::test
