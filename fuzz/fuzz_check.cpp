/*
 * Gives the fuzz targets their checks around a file reader, stopping the process on the first
 * failure. A Guard holds named byte ranges of program state, or watches that produce a text, and
 * supports four steps: take a snapshot, compare against it, test whether an address lies inside
 * it, and disturb its values through their move functions. WholeOrNothing snapshots every kept
 * value and runs the reader. An accepted file may change only guarded or scratch values. A refused
 * file must leave its guard unchanged, and must decide the same way and still change nothing when
 * read again over disturbed values. The static guards are built on first call, and several are
 * made by merging others. Lines, Number, NumberOn and Same let a target compare what was taken
 * with the input text.
 */
#include "fuzz/fuzz_check.h"

#include "support/fresh_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "calibration/state.h"
#include "files/settings.h"
#include "files/settings_table.h"
#include "files/state.h"
#include "graph/markers.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "platform/paths.h"
#include "platform/testhook.h"
#include "scan/state.h"
#include "shell/complex.h"
#include "shell/state.h"

namespace vna::fuzz {

namespace {
// The last decision WholeOrNothing recorded; -1 means none has been recorded since start or since
// ClearDecision.
int g_decision = -1;
}  // namespace

// Flushes stderr before abort so the message is out before the process ends; the fuzzer reports
// the abort as a crash.
void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void Decided(int status) {
  g_decision = status;
}
int Decision() {
  return g_decision;
}
void ClearDecision() {
  g_decision = -1;
}

// A watch has no address, size or move. Take and ExpectUnchanged compare only its text, Holds
// never matches it, and Disturb skips it.
Guard& Guard::Watch(const std::string& name, std::function<std::string()> text) {
  items_.push_back({name, nullptr, 0, std::move(text), nullptr});
  return *this;
}

// Copies only the items that have a move function, which are the ones Disturb can change; dropped
// addresses are not carried over.
Guard Guard::Values() const {
  Guard values;
  for (const Item& item : items_) {
    if (item.move) values.items_.push_back(item);
  }
  return values;
}

// Merges another guard's items and dropped addresses as they stand. An address held by both guards
// appears twice, and each copy is compared on its own.
Guard& Guard::Add(const Guard& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  dropped_.insert(dropped_.end(), other.dropped_.begin(), other.dropped_.end());
  return *this;
}

// Removes only items whose address equals `at` exactly, not items that contain it. The address is
// remembered, so Holds still counts it: a taken file may change it, but a refusal no longer
// compares it.
Guard& Guard::Drop(const void* at) {
  std::erase_if(items_, [at](const Item& item) { return item.at == at; });
  dropped_.push_back(at);
  return *this;
}

// An address counts as held if it was dropped or if it lies in some item's half-open range [at, at
// + size). Watch items, whose address is null, never match.
bool Guard::Holds(const void* at) const {
  if (std::find(dropped_.begin(), dropped_.end(), at) != dropped_.end()) return true;
  const char* p = static_cast<const char*>(at);
  for (const Item& item : items_) {
    const char* from = static_cast<const char*>(item.at);
    if (item.at && p >= from && p < from + item.size) return true;
  }
  return false;
}

// Resizes the snapshot to the current item count. Raw items are stored as `size` bytes in a
// string; watches are stored as their text.
void Guard::Take() {
  kept_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.text) {
      kept_[i] = item.text();
    } else {
      kept_[i].assign(static_cast<const char*>(item.at), item.size);
    }
  }
}

// Stops at the shorter of items and snapshot, so items added after Take are not compared. Every
// changed item's name goes into a single failure message.
void Guard::ExpectUnchanged(const std::string& when) const {
  std::string changed;
  for (size_t i = 0; i < items_.size() && i < kept_.size(); ++i) {
    const Item& item = items_[i];
    const bool same =
        item.text ? item.text() == kept_[i] : std::memcmp(item.at, kept_[i].data(), item.size) == 0;
    if (!same) changed += " " + item.name;
  }
  Expect(changed.empty(), when + ": changed" + changed);
}

// Appending a character makes the string differ from whatever it held; each struct overload below
// moves every member it lists, so the whole value differs.
void Move(std::string& s) {
  s.push_back('#');
}
void Move(Complex& v) {
  Move(v.r);
  Move(v.i);
}
void Move(ScanLimits& v) {
  Move(v.start);
  Move(v.end);
  Move(v.step);
}
void Move(ScanRecord& v) {
  Move(v.smooth);
  Move(v.avg);
  Move(v.zref);
  Move(v.z0imag);
  Move(v.extra);
}
void Move(CalPointA& v) {
  for (double* x : {&v.freq, &v.shortR, &v.shortX, &v.openR, &v.openX, &v.stdR, &v.stdX, &v.gainA})
    Move(*x);
  Move(v.multstate);
  Move(v.osc);
}
void Move(CalPointB& v) {
  for (double* x :
       {&v.freq, &v.ratio_low, &v.ratio_high, &v.phase_low, &v.phase_high, &v.gainA, &v.gainB})
    Move(*x);
  Move(v.multstate);
  Move(v.osc);
}
void Move(Marker& v) {
  for (double* x : {&v.Freq, &v.Rs, &v.Xs, &v.Phase, &v.SWR, &v.Rt, &v.spare1, &v.spare2, &v.s21mag,
                    &v.s21phase})
    Move(*x);
}

// Only full containment is skipped; an item that merely overlaps a moved one is moved as well. The
// stable sort keeps items of equal size in the order they were added.
void Guard::Disturb() {
  // The largest first: an item inside one already moved (an element of a
  // guarded array) is moved with it, not moved back.
  std::vector<const Item*> order;
  for (const Item& item : items_) {
    if (item.move) order.push_back(&item);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Item* a, const Item* b) { return a->size > b->size; });
  std::vector<const Item*> done;
  for (const Item* item : order) {
    const auto* begin = static_cast<const char*>(item->at);
    const bool inside = std::any_of(done.begin(), done.end(), [&](const Item* d) {
      const auto* from = static_cast<const char*>(d->at);
      return begin >= from && begin + item->size <= from + d->size;
    });
    if (inside) continue;
    done.push_back(item);
    item->move();
  }
}

// Built once on first call and never freed, so the reference it returns stays valid for the whole
// process.
Guard& StoredScanData() {
  static Guard* guard = [] {
    auto* g = new Guard;
    g->Add("scanA_freq", scanA_freq).Add("scanA_swr", scanA_swr).Add("scanA_Rs", scanA_Rs);
    g->Add("scanA_Xs", scanA_Xs).Add("scanA_zmag", scanA_zmag).Add("scanA_phase", scanA_phase);
    g->Add("readA_zmag", readA_zmag).Add("readA_phase", readA_phase);
    g->Add("scanB_freq", scanB_freq).Add("s21_dB", s21_dB).Add("scanB_phase", scanB_phase);
    g->Add("scanB_swr", scanB_swr);
    g->Add("scanB_s11rl", scanB_s11rl).Add("scanB_s11phase", scanB_s11phase);
    g->Add("delay_B", delay_B);
    g->Add("scan_npoints", scan_npoints).Add("scanA_npoints", scanA_npoints);
    g->Add("scanB_npoints", scanB_npoints).Add("last_point", last_point);
    g->Add("scanA_cut_short", scanA_cut_short);
    g->Add("scana_ok", scana_ok).Add("scanb_ok", scanb_ok).Add("bandscan_mode", bandscan_mode);
    g->Add("scan_stamp", scan_stamp).Add("scan_comment", scan_comment);
    g->Add("scanA_stamp", scanA_stamp).Add("scanB_stamp", scanB_stamp);
    g->Add("scanA_limits", scanA_limits).Add("scanB_limits", scanB_limits);
    g->Add("scanA_record", scanA_record).Add("scanB_record", scanB_record);
    g->Add("scan_extra_value", scan_extra_value).Add("min_swr", min_swr);
    g->Add("resonance_freqs", resonance_freqs).Add("min_swr_freq", min_swr_freq);
    // The point a replay reached, and its values.
    g->Add("scanloop", scanloop).Add("freq", freq).Add("point_Rs", point_Rs);
    g->Add("point_Xs", point_Xs).Add("swr", swr).Add("s11", s11).Add("Zmag", Zmag);
    g->Add("Zphase", Zphase).Add("rho", rho).Add("rho_mag", rho_mag).Add("rho_phase", rho_phase);
    g->Add("return_loss", return_loss);
    return g;
  }();
  return *guard;
}

// Holds everything StoredScanData holds, plus what a scan file carries beside its points.
Guard& StoredScans() {
  static Guard* guard = [] {
    auto* g = new Guard;
    g->Add(StoredScanData());
    g->Add("Numscanpts", Numscanpts);
    // The limits and graph settings a file carries.
    g->Add("start_freq", start_freq).Add("end_freq", end_freq).Add("delta_freq", delta_freq);
    g->Add("plot_at_zero", plot_at_zero).Add("graph_start", graph_start);
    g->Add("graph_end", graph_end).Add("swr_scale", swr_scale).Add("zmag_scale", zmag_scale);
    g->Add("phase_scale", phase_scale).Add("grid_units_per_div", grid_units_per_div);
    g->Add("freq_per_div", freq_per_div).Add("s21gain_scale", s21gain_scale);
    g->Add("s11gain_scale", s11gain_scale).Add("rtloss_scale", rtloss_scale);
    g->Add("delay_scale", delay_scale).Add("Q_scale", Q_scale);
    g->Add("spare_scale_1", spare_scale_1).Add("spare_scale_2", spare_scale_2);
    g->Add("ruler_1", ruler_1).Add("ruler1_on", ruler1_on).Add("ruler_2", ruler_2);
    g->Add("ruler2_on", ruler2_on).Add("s21phase_scale", s21phase_scale);
    g->Add("PortB_Gain", PortB_Gain).Add("PortB_Sens", PortB_Sens);
    g->Add("PortA_title", PortA_title).Add("PortB_title", PortB_title);
    // The trailer.
    g->Add("Zref", Zref).Add("Z0real", Z0real).Add("Z0imag", Z0imag).Add("VF", VF);
    g->Add("cable_length", cable_length).Add("average", average);
    g->Add("average_saved", average_saved).Add("smoothing", smoothing);
    g->Add("smoothing_on", smoothing_on).Add("scn_spare_1", scn_spare_1);
    g->Add("scn_spare_2", scn_spare_2).Add("scn_spare_3", scn_spare_3);
    // What a replay or a scan leaves beside its points: the port it
    // measured, the rescan it ends, the calibration it marks valid, and
    // whether the next scan measures (a replay turns that off while it runs).
    g->Add("transmission_mode", transmission_mode).Add("rescan_on", rescan_on);
    g->Add("cal_valid", cal_valid).Add("live_data", live_data);
    return g;
  }();
  return *guard;
}

// Adds the file's path and folder and the number decimals a reader sets to the stored-scan guard.
Guard& ScanFiles() {
  static Guard* guard = [] {
    auto* g = new Guard;
    g->Add(StoredScans());
    g->Add("scan_file_path", scan_file_path).Add("scan_folder", scan_folder);
    g->Add("number_decimals", number_decimals);
    return g;
  }();
  return *guard;
}

Guard& CalibrationInForce() {
  static Guard* guard = [] {
    auto* g = new Guard;
    g->Add("CalDataA", CalDataA).Add("CalDataB", CalDataB).Add("cal_points", cal_points);
    g->Add("MaxCalANdx", MaxCalANdx).Add("MaxCalBNdx", MaxCalBNdx);
    g->Add("PortA_cal", PortA_cal).Add("PortB_cal", PortB_cal).Add("cal_valid", cal_valid);
    g->Add("cal_unsaved", cal_unsaved).Add("Rstd", Rstd).Add("std_cal", std_cal);
    g->Add("indep_chan", indep_chan).Add("RngGain", RngGain).Add("Rng", Rng);
    g->Add("cal_temperature", cal_temperature).Add("cal_comment", cal_comment);
    g->Add("cal_date", cal_date).Add("cal_prog_version", cal_prog_version);
    g->Add("cal_start_freq", cal_start_freq).Add("cal_end_freq", cal_end_freq);
    g->Add("cal_delta_freq", cal_delta_freq).Add("DDS_Amplitude", DDS_Amplitude);
    g->Add("PortA_Sens", PortA_Sens).Add("PortA_Gain", PortA_Gain);
    g->Add("freqplan_bp", freqplan_bp).Add("freqplan_code", freqplan_code);
    g->Add("freq_mult_table", freq_mult_table);
    g->Add("GainAfreq5x", GainAfreq5x).Add("GainAfreq2", GainAfreq2);
    g->Add("osc_band_count", osc_band_count).Add("osc_band_lo", osc_band_lo);
    g->Add("osc_band_hi", osc_band_hi).Add("start_freq", start_freq);
    g->Add("end_freq", end_freq).Add("delta_freq", delta_freq);
    g->Add("cal_file_name", cal_file_name).Add("cal_folder", cal_folder);
    // The graph's frequency axis, laid out again over a calibration taken,
    // and the port, which the menus built for it may change.
    g->Add("graph_start", graph_start).Add("graph_end", graph_end);
    g->Add("freq_per_div", freq_per_div).Add("PortB_on", PortB_on);
    return g;
  }();
  return *guard;
}

// The two config names are dropped rather than left out, so a taken file may still change them
// without ExpectOnlyGuardedChanged failing.
Guard& ConfigValues() {
  static Guard* guard = [] {
    auto* g = new Guard;
    g->Add(Settings());
    // Named by a refusal on purpose.
    g->Drop(&config_file_name).Drop(&config_file_path);
    g->Add("band_name", band_name).Add("band_start", band_start).Add("band_end", band_end);
    g->Add("band_delta", band_delta).Add("bandskip_start", bandskip_start);
    g->Add("bandskip_end", bandskip_end);
    g->Add("default_colors", default_colors).Add("RedColor", RedColor).Add("Green", Green);
    g->Add("Blue", Blue).Add("Cyan", Cyan);
    g->Add("title_color", title_color).Add("chart_bg_color", chart_bg_color);
    g->Add("grid_line_color", grid_line_color).Add("grid_color", grid_color);
    g->Add("files_color", files_color).Add("band_color", band_color);
    g->Add("trace_width", trace_width).Add("max_points", max_points).Add("metric", metric);
    g->Add("version_delay", version_delay).Add("cfg_win_width", cfg_win_width);
    g->Add("cfg_win_height", cfg_win_height).Add("font_size", font_size);
    g->Add("bold_font", bold_font).Add("chart_scale", chart_scale);
    g->Add("recycle_delay", recycle_delay).Add("highbaud", highbaud);
    g->Add("dspthreshold_factor", dspthreshold_factor).Add("dspthreshold", dspthreshold);
    g->Add("regctl_mode", regctl_mode).Add("autosave_graph", autosave_graph);
    g->Add("voice_digits", voice_digits).Add("voice_repeat", voice_repeat);
    g->Add("lowres_tol", lowres_tol).Add("relay_freq", relay_freq).Add("autobaud", autobaud);
    g->Add("swr_yoffset", swr_yoffset).Add("control_csv", control_csv);
    g->Add("voice_folder", voice_folder);
    // The numbers of the last value line, which a refusal puts back.
    g->Add("config_numbers", config_numbers);
    // The copy of a config file taken whole.
    g->Watch("ZiviRUR.cfg", [] { return FileBytes(ProgramFolder() + "ZiviRUR.cfg"); });
    return g;
  }();
  return *guard;
}

// A file that cannot be opened gives "no file"; the prefix on the read bytes keeps an empty file
// distinct from a missing one.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "no file";
  return "the file: " + std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// One read from the state as it is; its decision.
int ReadOnce(Guard& guarded, const std::function<void()>& read,
             const std::function<int()>& refusal) {
  // The snapshot is taken just before the read, so ExpectUnchanged compares against the state this
  // read began from. A refusal callback, when given, decides; otherwise the status decides, and a
  // reader that never set it counts as 0, accepted.
  constexpr int kUntouched = -424242;  // no status any reader sets
  guarded.Take();
  vna_status = kUntouched;
  read();
  if (refusal) return refusal();
  return vna_status != kUntouched ? vna_status : 0;
}

}  // namespace

// What a read changes whatever it decides: the outcome and scratch values
// of the shell and the link, and where the graph and its readout stand,
// which drawing a taken file lays out again.
bool Scratch(const std::string& name) {
  // Matched by exact name against test::KeptValues names; any other changed value must lie inside
  // the guard.
  static const std::set<std::string> names = {
      "vna_status",    "cmd_param",         "msg_text",      "input_value",
      "input_imag",    "input_scale",       "key_code",      "key_down",
      "main_loop_on",  "loop_restore",      "key_sequence",  "api_busy",
      "graph_left",    "graph_right",       "graph_top",     "graph_bottom",
      "graph_mid_x",   "line0_y",           "line1_y",       "line2_y",
      "line3_y",       "results_line_end",  "head_notes_x",  "head_line_end",
      "head_status_x", "head_status_end",   "head_figure_x", "head_figure_end",
      "graph_port",    "cursor_x",          "cursor_line_x", "win_xscale",
      "win_yscale",    "grid_units_per_div"};
  return names.contains(name);
}

// Every value of the program's state that a taken file changed is one its
// guard holds, or scratch: a value a reader gains is in its guard, or this
// names it, so that a refusal that sets it early cannot pass unseen.
void ExpectOnlyGuardedChanged(const Guard& guarded, const std::vector<std::string>& before,
                              const std::string& file) {
  // A value passes if its contents equal the copy taken before the read, if it is scratch, or if
  // the guard holds its address. All failing names are reported together.
  const auto& values = test::KeptValues();
  std::string changed;
  for (size_t i = 0; i < values.size() && i < before.size(); ++i) {
    const test::KeptValue& v = values[i];
    if (v.contents() == before[i] || Scratch(v.name) || guarded.Holds(v.at)) continue;
    changed += " " + v.name;
  }
  Expect(changed.empty(), "a taken " + file + " changed what its guard does not hold:" + changed);
}

bool WholeOrNothing(Guard& guarded, const std::string& file, const std::function<void()>& read,
                    const std::function<int()>& refusal) {
  // Copies every kept value before anything runs, since the accepted-file check needs the state
  // from before the first read.
  std::vector<std::string> before;
  for (const test::KeptValue& v : test::KeptValues()) before.push_back(v.contents());
  const int status = ReadOnce(guarded, read, refusal);
  // Records the first read's decision for the target; the second read's decision must match it but
  // is not recorded.
  Decided(status);
  if (status == 0) {
    ExpectOnlyGuardedChanged(guarded, before, file);
    return true;
  }
  const std::string refused = "a refused " + file + " (status " + std::to_string(status) + ")";
  guarded.ExpectUnchanged(refused);
  // A value the reader put in force before it refused is unseen above when
  // the file sets the value it held already; over a moved value it shows.
  guarded.Disturb();
  // Clears the logs so that message boxes counted afterwards, for example by a BoxStatus-based
  // refusal, come from the second read alone.
  testhook::ClearLogs();
  const int again = ReadOnce(guarded, read, refusal);
  const std::string moved = refused + " read again over moved values";
  Expect(again == status, moved + ": decided " + std::to_string(again));
  guarded.ExpectUnchanged(moved);
  return false;
}

Guard& Settings() {
  static Guard* guard = [] {
    auto* g = new Guard;
    int number = 0;
    for (const InitLine& line : InitFileLines()) {
      ++number;
      std::string name = line.key ? line.key : "";
      name = "line " + std::to_string(number) + " " + name.substr(0, name.find(' '));
      if (line.int_value) g->Add(name, *line.int_value);
      if (line.double_value) g->Add(name, *line.double_value);
      if (line.text_value) g->Add(name, *line.text_value);
    }
    g->Add("markers", markers).Add("marker_count", marker_count).Add("marker_next", marker_next);
    // What read rules set beside their lines' settings.
    g->Add("step_text", step_text).Add("swr_log", swr_log).Add("smoothing_on", smoothing_on);
    g->Add("recycle_count", recycle_count).Add("ext_phase_per_MHz", ext_phase_per_MHz);
    return g;
  }();
  return *guard;
}

// Boxes are taken in the order they were recorded, and for each box the captions in list order;
// the first match gives its status. With no match, 0 means accepted.
int BoxStatus(const std::vector<std::pair<std::string, int>>& captions) {
  for (const testhook::MsgBoxRecord& box : testhook::MsgBoxes()) {
    for (const auto& [caption, status] : captions) {
      if (box.caption == caption) return status;
    }
  }
  return 0;
}

int SettingsRefusal() {
  return settings_status;
}

void ExpectSettingsTaken(const uint8_t* data, size_t size,
                         const std::vector<const std::string*>& not_kept) {
  std::vector<std::string> lines = Lines(data, size);
  // A last line with no line end is left out of the comparison.
  if (size > 0 && data[size - 1] != '\r' && data[size - 1] != '\n') lines.pop_back();
  const std::vector<InitLine>& table = InitFileLines();
  for (size_t i = 0; i < table.size() && i < lines.size(); ++i) {
    const InitLine& line = table[i];
    // Checking stops at the marker-count line, so no line after it is compared.
    if (line.kind == InitLineKind::kMarkerCount) return;
    if (line.kind != InitLineKind::kSetting || !line.text_value || line.read) continue;
    if (std::find(not_kept.begin(), not_kept.end(), line.text_value) != not_kept.end()) continue;
    std::string text = lines[i];
    if (line.key) {
      // The key word and the blanks before it go; the blank after it stays.
      const size_t word = text.find_first_not_of(' ');
      const size_t after = word == std::string::npos ? word : text.find(' ', word);
      text = after == std::string::npos ? "" : text.substr(after);
    }
    Expect(*line.text_value == text, std::string("the text setting on line ") +
                                         std::to_string(i + 1) + " (" +
                                         (line.key ? line.key : "keyless") + ")");
  }
}

int ExpectScanCount(const std::vector<std::string>& lines, int stored, const std::string& port,
                    const double* freq) {
  const int n = static_cast<int>(std::nearbyint(NumberOn(lines, 3)));
  Expect(stored == n && Numscanpts == n, "a taken " + port + " file's count");
  // Starts at 1, so the first point always counts as drawn, even for a count of 0. Points after it
  // count while their frequency stays within cal_end_freq plus 1e-6. Example: frequencies 1, 2, 3,
  // 4 with cal_end_freq 2.5 give drawn = 2, so last_point must be 1.
  int drawn = 1;
  while (drawn < n && freq[drawn] <= cal_end_freq + 1e-6) ++drawn;
  Expect(last_point == drawn - 1, "the replay of a taken " + port + " file");
  return n;
}

std::vector<std::string> Lines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < size) {
    std::string line;
    for (; p < size && data[p] != '\r' && data[p] != '\n'; ++p) {
      // Characters beyond kLineBufChars are dropped from the line, while the scan still runs on to
      // the line end.
      if (line.size() < kLineBufChars) line += static_cast<char>(data[p]);
    }
    // CR, LF and CRLF each end one line; for example, "a\r\n\nb" gives "a", "", "b". A final line
    // end adds no empty line, and empty input gives no lines.
    if (p < size && data[p] == '\r') {
      ++p;
      if (p < size && data[p] == '\n') ++p;
    } else if (p < size) {
      ++p;
    }
    lines.push_back(line);
  }
  return lines;
}

std::optional<double> Number(const std::string& line) {
  size_t p = line.find_first_not_of(" \t");
  if (p == std::string::npos) return std::nullopt;
  const size_t start = p;
  auto digits = [&] {
    const size_t from = p;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') ++p;
    return p - from;
  };
  // Accepts an optional '-' (never '+'), digits, and an optional point with digits; at least one
  // digit is required overall. For example, "-.5x" gives -0.5, while "." or "-" give nothing.
  if (line[p] == '-') ++p;
  size_t count = digits();
  if (p < line.size() && line[p] == '.') {
    ++p;
    count += digits();
  }
  if (count == 0) return std::nullopt;
  size_t end = p;
  // An exponent is used only if it has digits, so "1.5e" and "1.5e+" read as 1.5. Anything after
  // the number is ignored.
  if (p < line.size() && (line[p] == 'e' || line[p] == 'E')) {
    ++p;
    if (p < line.size() && (line[p] == '+' || line[p] == '-')) ++p;
    if (digits() > 0) end = p;
  }
  const double v = std::strtod(line.substr(start, end - start).c_str(), nullptr);
  // Maps -0 to +0 so that zeros compare the same whatever their sign.
  return v == 0 ? 0.0 : v;
}

// k is 1-based. A line that is out of range or holds no number gives 0.
double NumberOn(const std::vector<std::string>& lines, size_t k) {
  if (k < 1 || k > lines.size()) return 0;
  return Number(lines[k - 1]).value_or(0);
}

bool Same(double a, double b) {
  // A NaN fails every test below, so it is never Same, not even as itself.
  if (a == b) return true;
  if (std::isinf(a) || std::isinf(b)) {
    // A mantissa summed digit by digit may overflow a step before or after
    // the correctly rounded value does.
    return std::signbit(a) == std::signbit(b) && std::fabs(a) > 1e307 && std::fabs(b) > 1e307;
  }
  // The relative tolerance is 1e-12 of the larger magnitude. For example, 1.0 and 1.0000000000001
  // differ by 1e-13 and pass; the 1e-300 term lets two values very close to zero pass.
  return std::fabs(a - b) <= 1e-12 * std::fmax(std::fabs(a), std::fabs(b)) + 1e-300;
}

}  // namespace vna::fuzz
