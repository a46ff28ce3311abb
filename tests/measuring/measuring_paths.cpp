// What the measuring paths need before they run and what they keep.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calibration/cal_file.h"
#include "measuring/measuring_paths.h"
#include "scan/point_data.h"
#include "scan/point_display.h"
#include "support/file_lines.h"
#include "support/mailbox_request.h"
#include "vscope/vscope_fixture.h"

namespace vna::test {

bool MeasuringPaths::SimEnded() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Sim().Running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Builds both calibrations over 1 to 10 MHz in 0.5 MHz steps, clears the window and scope flags,
// and leaves only channels 1 to 3 enabled before saving one calibration file per multiplexer
// channel.
void MeasuringPaths::Channels() {
  PortsAB(1, 10, 0.5);
  PortB_on = transmission_mode = 0;
  mux_busy = vscope_open = arrayscan_open = arrayscan_shown = 0;
  vscope_recycle = 0;
  for (int n = 1; n <= 6; ++n) chan_enabled[n] = 0;
  chan_enabled[1] = chan_enabled[2] = chan_enabled[3] = 1;
  font_weight = 200;
  cal_save_name = Folder() + "/array.vcal";
  for (int c = 1; c <= 3; ++c) {
    mux_chan = c;
    // Only the first save has a file dialog answer queued; the saves for channels 2 and 3 get no
    // queued answer.
    if (c == 1) testhook::QueueFileAnswer(Folder() + "/array.vcal");
    ASSERT_TRUE(SaveCalFile()) << c;
  }
  mux_chan = 0;
  Sim().SetChannel(1, "delay:ns=10,db=3");
  Sim().SetChannel(2, "atten:db=6");
  Sim().SetChannel(3, "atten:db=6");
  // The scan range 2 to 8 MHz in 0.5 MHz steps gives (8 - 2) / 0.5 + 1 = 13 points, which matches
  // Numscanpts.
  start_freq = 2;
  end_freq = 8;
  delta_freq = 0.5;
  Numscanpts = 13;
}

// Takes the newest file by last write time among those whose names start with ZiviRURGraphB and
// end in _B.csv, and returns an empty vector when there is none.
std::vector<Kept> MeasuringPaths::AutoSavedB() {
  namespace fs = std::filesystem;
  fs::path newest;
  for (const auto& e : fs::directory_iterator(Folder())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("ZiviRURGraphB", 0) != 0 || !name.ends_with("_B.csv")) continue;
    if (newest.empty() || fs::last_write_time(e.path()) > fs::last_write_time(newest))
      newest = e.path();
  }
  std::vector<Kept> k;
  if (newest.empty()) return k;
  std::ifstream in(newest, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  bool rows = false;
  // Lines before the one starting with Freq(MHz) are header and are skipped; only the lines after
  // it are read as points.
  for (const std::string& line : testing::SplitCrLf(text.str())) {
    if (line.rfind("Freq(MHz)", 0) == 0) {
      rows = true;
      continue;
    }
    if (!rows || line.empty()) continue;
    std::vector<double> v;
    std::stringstream fields(line);
    for (std::string f; std::getline(fields, f, ',');) v.push_back(ParseNumber(f));
    // A line needs at least two fields. The offset keeps these keys apart from the stored scan's
    // keys in StoredB: a point at 5 MHz is kept under 4005.
    if (v.size() > 1) k.push_back({v[0] + 4000, v[1]});
  }
  // The file ends in the record after the last point, as its format has it
  // (zeros at the next frequency of the list): no point.
  if (!k.empty()) k.pop_back();
  return k;
}

bool MeasuringPaths::BoxNumber(const std::string& caption, const std::string& label,
                               double& value) {
  // Only the newest box with this caption is consulted. If its text lacks the label, the result is
  // false without looking at older boxes, and value is left unchanged.
  for (auto it = testhook::MsgBoxes().rbegin(); it != testhook::MsgBoxes().rend(); ++it) {
    if (it->caption != caption) continue;
    const size_t at = it->text.find(label);
    if (at == std::string::npos) return false;
    value = ParseNumber(it->text.substr(at + label.size()));
    return true;
  }
  return false;
}

Outcome MeasuringPaths::PointShot() {
  PointWinWidth = 1024;
  PointWinHeight = 700;
  pointwin_run = pointdata_on = 0;
  point_smith = point_smith_new = 0;
  tone_on = voice = 0;
  test::AnswerDialog(" Enter Frequency (MHz)", {{1, "5"}}, 7);
  bool closed = false;
  // After both flags are set, the close is posted once. The closed flag keeps later calls from
  // posting it again.
  Watch([&] {
    if (closed) return true;
    if (pointwin_run == 0 || pointdata_on == 0) return false;
    PostEvent(point_win, kEvClose);
    closed = true;
    return true;
  });
  PointDataMode();
  StopWatch();
  Outcome o;
  o.status = vna_status;
  // A reading shown as measured shows its values.
  o.result = Printed("point_win", "SWR");
  if (o.result) {
    o.kept = {{1, point_Rs}, {2, point_Xs}};
    if (PortB_on != 0) o.kept.insert(o.kept.end(), {{3, point_s21_db}, {4, point_s21_deg}});
  }
  return o;
}

// Reads channel 1 at 2, 2.5, ... 6.5 MHz. The first output is kept under its frequency and the
// second under the frequency plus 1000, so 3.5 MHz gives keys 3.5 and 1003.5.
Outcome MeasuringPaths::ExportReads(int (*read)(int, double, double*, double*)) {
  Outcome o;
  for (int k = 0; k < 10; ++k) {
    const double f = 2 + 0.5 * k;
    // Both outputs start at a sentinel so a failed read that writes either of them is seen.
    double out1 = -12345, out2 = -12345;
    const int status = read(1, f, &out1, &out2);
    if (status != 0) {
      // Only the first failing status is reported.
      if (o.status == 0) o.status = status;
      EXPECT_EQ(out1, -12345) << "a failed read wrote out1 at " << f;
      EXPECT_EQ(out2, -12345) << "a failed read wrote out2 at " << f;
    } else {
      o.kept.push_back({f, out1});
      o.kept.push_back({f + 1000, out2});
    }
  }
  return o;
}

Outcome MeasuringPaths::Mailbox(const std::string& port) {
  const std::string csv = Folder() + "/result.csv";
  control_csv = csv;
  // Removing the file first means a file left by an earlier request can't be read as this one's
  // answer.
  std::filesystem::remove(csv);
  const std::string answer = testing::MailboxRequest(
      {{"startfreq", "2"}, {"endfreq", "8"}, {"deltafreq", "0.5"}, {"scanport", port}});
  Outcome o;
  // An answer equal to the CSV path is success. An answer starting with "error" carries its code
  // after those five letters, so "error3" gives 3; any other answer gives -1.
  if (answer != csv) o.status = answer.rfind("error", 0) == 0 ? std::stoi(answer.substr(5)) : -1;
  const std::vector<std::string> rows = testing::FileCrLfLines(csv);
  // The first five lines of the CSV are skipped; only the lines from index 5 on are read as
  // points.
  for (size_t i = 5; i < rows.size(); ++i) {
    if (rows[i].empty()) continue;
    std::stringstream row(rows[i]);
    std::string f, v;
    std::getline(row, f, ',');
    std::getline(row, v, ',');
    o.kept.push_back({ParseNumber(f), ParseNumber(v)});
  }
  return o;
}

Outcome MeasuringPaths::ReadAllElements() {
  std::string before, swr;
  test::WhileOpen(win_vector_scope, OpenVectorScope, [&] {
    before = GetCtlText(win_vector_scope, kVsSwrText);
    test::Press(win_vector_scope, 30400);  // READ ALL
    swr = GetCtlText(win_vector_scope, kVsSwrText);
    test::Press(win_vector_scope, 21170);
  });
  // The array SWR is kept under key 0 only when READ ALL changed the text and it holds an '='.
  // Element 2's phase goes under key 12.
  Outcome o{vna_status, {}, false, NAN};
  const size_t at = swr.find('=');
  if (swr != before && at != std::string::npos)
    o.kept.push_back({0, ParseNumber(swr.substr(at + 1))});
  for (int n = 1; n <= 3; ++n) {
    o.kept.push_back({double(n), vscope_elements[n].mag});
    o.kept.push_back({n + 10.0, vscope_elements[n].phase});
  }
  return o;
}

}  // namespace vna::test
