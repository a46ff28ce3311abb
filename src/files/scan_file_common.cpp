/*
 * Helpers shared by the Port A and Port B scan files: choosing a file name by dialog or by
 * automatic name, checking a stored scan and its limits before a save, writing one value per line,
 * confirming the written file, and reading a load line by line. A load opens data_file through
 * OpenForLoad, then pulls every value through one Reader. The Reader records the line count, the
 * end of file, any binary content and the first line lacking a number, so the caller can judge the
 * whole file afterwards. Most helpers work through shared state such as file_name, msg_text,
 * scan_file_path and scan_folder.
 */
#include "files/scan_file_common.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "files/line_reader.h"
#include "files/read_limits.h"
#include "files/scan_file_a.h"
#include "files/settings.h"
#include "files/settings_table.h"
#include "files/split_path.h"
#include "files/state.h"
#include "files/write_errors.h"
#include "instrument/state.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "shell/quoted_text.h"

namespace vna {

bool StoredScanSavable(bool port_b, bool tell) {
  const int ok = port_b ? scanb_ok : scana_ok;
  const int points = port_b ? scanB_npoints : scanA_npoints;
  // A scan flagged ok still needs at least one point. A band scan or a scan halted before its
  // first point fails here.
  if (ok == 1 && points >= 1) return true;
  if (tell) {
    const std::string port = port_b ? "B" : "A";
    scanfile::Box("There is no measured Port " + port + " scan to save.",
                  " Save Port " + port + " Graph");
  }
  return false;
}

namespace scanfile {

bool IsChoice(const std::string& path) {
  return path.size() > 2;
}

void AskForName(const std::string& title, bool save, const std::string& filter,
                const std::string& ext) {
  // A remembered folder of two characters or fewer counts as none, so the dialog opens in the
  // program folder.
  dialog_folder = scan_folder.size() > 2 ? scan_folder : ProgramFolder();
  file_name = FileDialog(title, &main_win, save, filter, ext, dialog_folder);
  if (!IsChoice(file_name)) return;
  msg_text = file_name;
  scan_file_path = file_name;
  SplitPath();
  scan_folder = aux_text;
}

RememberedScanFile::RememberedScanFile() : path_(scan_file_path), folder_(scan_folder) {}

void RememberedScanFile::Restore() const {
  scan_file_path = path_;
  scan_folder = folder_;
}

std::string AutomaticName(const std::string& base, int mode, const std::string& ext) {
  // For example, base "scan", mode 10, msg_text "_2" and ext ".scnb" give the program folder +
  // "scan_2.scnb". Mode 1 ignores msg_text.
  const std::string suffix = mode == 1 ? "" : msg_text;
  return ProgramFolder() + base + suffix + ext;
}

std::string CommentForChoice() {
  std::string name = msg_text;
  // A name of 20 characters or more is kept whole, not cut.
  if (name.size() < 20) name.append(20 - name.size(), ' ');
  return "File: " + name;
}

void Box(const std::string& text, const std::string& caption) {
  MsgBox(&main_win, text, caption, kMbOk, kIconNone, true);
}

int LimitsCode(const ScanLimits& l) {
  // The checks run in order and a later failure overwrites an earlier code. A start below min_freq
  // together with a zero step gives 3.
  int code = 0;
  if (l.start < min_freq) code = 1;
  if (std::fabs(l.end) > maximumfreq) code = 2;
  if (std::fabs(l.step) < 0.0000001) code = 3;
  return code;
}

bool LimitsSavable(const ScanLimits& l) {
  const int code = LimitsCode(l);
  if (code == 0) return true;
  if (main_loop_on > 0) Box("Invalid scan limits", " Invalid Limits " + NumStr(code));
  return false;
}

int OpenForLoad(const std::string& port, int lines_per_point) {
  // The most points a config allows, one more for the Port B file's last
  // point, and a hundred lines of header and trailer.
  constexpr int kMostPoints = 30000 + 1;
  // With 3 lines per point the limit is 3 × 30001 + 100 = 90103 lines, turned into bytes by
  // MaxFileBytes.
  const int64_t most = MaxFileBytes(int64_t{lines_per_point} * kMostPoints + 100);
  int64_t size = 0;
  switch (OpenInputFile(data_file, file_name, most, &size)) {
    case InputRefusal::kNone:
      return 0;
    case InputRefusal::kCannotOpen:
      return -1;
    case InputRefusal::kTooLarge:
      break;
  }
  Box("The file named: " + QuotedPath(file_name) + "\r" +
          TooLargeText(size, "any " + port + " scan file") + "\rThe scan on the graph was kept.",
      port + " - Invalid Scan File");
  return kStatusScanFileFormat;
}

void Line(TextFile& f, double x) {
  // A non-finite value is written as 0, so every line still reads back as a number.
  WriteText(f, NumStr(std::isfinite(x) ? x : 0));
}

void FullScaleLine(TextFile& f, double x) {
  WriteText(f, FullScaleNumber(x));
}

bool CheckWritten(const std::string& name, int close_error) {
  if (close_error != 0) {
    Box(WriteFailedText(name, close_error), " File not saved");
    return false;
  }
  // Reopening by name shows the file exists where the save put it.
  if (OpenTextFile(data_file, name, "R") != 0) {
    Box(std::string("The file was not saved.") + "\r" +
            "Be sure the file is not set for Read-Only." + "\r" +
            "Also, be sure the disk is not full.",
        "File Error");
    return false;
  }
  CloseTextFile(data_file);
  return true;
}

std::string StampOf(const std::string& line) {
  const size_t at = line.find("prog");
  if (at == std::string::npos) return line;
  std::string stamp = line.substr(0, at);
  // Only exactly four trailing blanks are dropped: "x    prog_ver=" gives "x", while "x  prog"
  // keeps "x  ".
  if (stamp.size() >= 4 && stamp.compare(stamp.size() - 4, 4, "    ") == 0) {
    stamp.resize(stamp.size() - 4);
  }
  return stamp;
}

Reader::Reader() = default;

const std::string& Reader::Next() {
  ++line_no_;
  // Once the file has ended nothing more is read from it, whatever it is.
  if (ended_ || FileEof(data_file)) {
    ended_ = true;
    line_buf.clear();
    return line_buf;
  }
  ReadDataLine(line_no_);
  // By table and without a branch per byte: a stored scan is some two
  // million of them.
  static constexpr auto kControl = [] {
    std::array<unsigned char, 256> t{};
    // Tab is the only byte below 0x20 that passes; DEL is flagged too.
    for (int c = 0; c < 0x20; ++c) t[c] = c != '\t';
    t[0x7F] = 1;
    return t;
  }();
  unsigned char control = 0;
  // OR-ing the table entries leaves control nonzero if any byte of the line is flagged. binary_
  // then stays set for the rest of the load.
  for (unsigned char c : line_buf) control |= kControl[c];
  binary_ = binary_ || control != 0;
  return line_buf;
}

double Reader::Value() {
  // The line is read for its number once: its value, and whether it holds
  // one (as HoldsNumber and LineValue tell).
  const NumberText n = ReadNumberText(Next());
  // Only the first bad line is kept, and a line read past the end is not counted, since Ended
  // reports that case.
  if (!ended_ && no_number_line_ == 0 && (!n.digits || n.beyond)) {
    no_number_line_ = line_no_;
    no_number_too_large_ = n.beyond;
  }
  return n.value;
}

int Reader::Int() {
  return Rnd(Value());
}

std::string NoNumberText(int line, bool too_large) {
  if (too_large) return "holds a number too large for any value on line" + NumStr(line) + ".";
  return "holds no number on line" + NumStr(line) + ", where one belongs.";
}

bool UsableFreq(double f) {
  // The upper bound is the larger of the two models' maxima plus 2, so a file from either model
  // passes.
  return f >= 0 && f <= std::max(maximumfreq, MaxFreqUHF) + 2;
}

bool UsableOhms(double z) {
  // sqrt of the largest double is about 1.34e154.
  return std::fabs(z) <= 1e155;
}

}  // namespace scanfile
}  // namespace vna
