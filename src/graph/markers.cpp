/*
 * Empties and sorts the 1-based marker table, and saves or loads the whole table as a text file.
 * The file holds four header lines, then eight value lines for every row, in the table's order.
 * Save writes the phase in degrees and can also write a readable list beside the file. Load reads
 * into a local copy and checks the first line and every value line. Only a file that passes
 * replaces the table and the remembered path and folder. Both saving and loading set 8 digits for
 * numbers, and a finished save leaves 3.
 */
#include "graph/markers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "files/line_reader.h"
#include "files/read_errors.h"
#include "files/read_limits.h"
#include "files/settings.h"
#include "files/split_path.h"
#include "files/state.h"
#include "files/write_errors.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "shell/quoted_text.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/state.h"

namespace vna {

void ClearMarkers() {
  for (int i = 1; i <= kMaxMarkers; ++i) {
    Marker& m = markers[i];
    // Frequency 10000 marks an empty row. SortMarkers treats 9000 or more as free, so empty rows
    // sort to the end.
    m.Freq = 10000;
    m.Rs = m.Xs = m.Phase = m.SWR = m.Rt = 0;
  }
  marker_next = 1;
}

void SortMarkers() {
  // A bubble sort: stable, so markers at the same frequency keep their order.
  int passes = 0;
  bool exchanged = true;
  // Each pass sweeps adjacent pairs once. The loop ends after a pass with no exchange, or once
  // passes exceeds 1000.
  while (exchanged && passes <= 1000) {
    exchanged = false;
    ++passes;
    for (int j = 1; j < kMaxMarkers; ++j) {
      if (markers[j].Freq > markers[j + 1].Freq) {
        std::swap(markers[j], markers[j + 1]);
        exchanged = true;
      }
    }
  }
  if (passes > 1000) MsgBox(&main_win, "Error in sorting markers.", "", kMbOk, kIconNone, true);
  marker_next = 1;
  // Example: rows at 1, 5 and 7 MHz, then 10000s, give marker_next 4. With no row at 9000 or more,
  // it stays 1.
  for (int j = 1; j <= kMaxMarkers; ++j) {
    if (markers[j].Freq >= 9000) {
      marker_next = j;
      break;
    }
  }
}

// ---- The marker file ----

namespace {

constexpr char kMarkerFilter[] = "Marker Files(*.mrk)|*.mrk||";
constexpr char kHeader[] = "Marker data for VNA. ::  DataFileFormat = 120716 :: Prog version = ";
constexpr int kHeaderLines = 4;
constexpr int kValuesPerMarker = 8;
// The size cap is the byte limit for 4 header lines plus kMaxMarkers × 8 value lines.
constexpr int64_t kMaxMarkerFileBytes = MaxFileBytes(kHeaderLines + kMaxMarkers * kValuesPerMarker);

std::string MarkerDialog(const std::string& title, bool save) {
  // A stored folder of two characters or fewer counts as unset.
  const std::string folder = marker_folder.size() > 2 ? marker_folder : ProgramFolder();
  return FileDialog(title, &main_win, save, kMarkerFilter, "mrk", folder);
}

void Box(const std::string& text, const std::string& caption) {
  MsgBox(&main_win, text, caption, kMbOk, kIconNone, true);
}

std::string NameOnly(const std::string& path) {
  std::string name, folder;
  SplitPathInto(path, name, folder);
  return name;
}

// The readable list beside the marker file: one row per defined marker.
bool WriteMarkerList(const std::string& path) {
  // An open failure returns true, so only a failed close is reported.
  if (OpenTextFile(file_out, path, "W") != 0) return true;  // not writable: skipped
  WriteText(file_out, "Created: " + DateText() + "  " + TimeText());
  WriteText(file_out, " Marker,  Freq,  SWR, SWR_Ratio,  Rs,  Xs,  Zmag, Phase");
  for (int j = 1; j <= std::min(marker_count, kMaxMarkers); ++j) {
    const Marker& m = markers[j];
    auto text = [](double v, int decimals) {
      SetDigits(decimals);
      return NumStr(v);
    };
    // A ratio below 1 is written as 0.0000.
    const std::string ratio = marker_swr_ratio[j] < 1 ? "0.0000" : text(marker_swr_ratio[j], 4);
    WriteText(file_out, FormatUsing("###", {j}) + ",  " + text(m.Freq, 4) + ",  " + text(m.SWR, 4) +
                            ", " + ratio + ", " + text(m.Rs, 3) + ", " + text(m.Xs, 3) + ", " +
                            text(std::hypot(m.Rs, m.Xs), 3) + ", " + text(m.Phase * 57.296, 3));
  }
  if (int err = CloseTextFile(file_out)) {
    Box(WriteFailedText(path, err), " File not saved");
    return false;
  }
  return true;
}

}  // namespace

void SaveMarkers() {
  // cmd_param is read before the dialog runs.
  const bool with_list = cmd_param == 8;
  const std::string path = MarkerDialog(" Save Markers", true);
  // A path shorter than three characters counts as a cancelled dialog.
  if (path.size() < 3) return;
  marker_file_path = path;
  // With the folder cleared, the next dialog opens in ProgramFolder() until a load sets it again.
  marker_folder.clear();
  if (OpenTextFile(data_file, path, "W") != 0) {
    Box(ReadOnlyFileText(NameOnly(path)), "");
    return;
  }
  WriteText(data_file, kHeader + prog_ver + prog_subver);
  WriteText(data_file, DateText() + "   " + TimeText());
  WriteText(data_file, "Data for Port A: Freq, Rs, Xs, Phase(deg), SWR, Return_Loss");
  WriteText(data_file, "Data for Port B: s21mag, s21phase(deg)");
  SetDigits(8);
  for (int i = 1; i <= kMaxMarkers; ++i) {
    const Marker& m = markers[i];
    // LoadMarkers reads these eight values in this same order, and divides the phase by the same
    // 57.3.
    for (double v : {m.Freq, m.Rs, m.Xs, m.Phase * 57.3, m.SWR, m.Rt, m.s21mag, m.s21phase}) {
      WriteText(data_file, NumStr(v));
    }
  }
  if (int err = CloseTextFile(data_file)) {
    SetDigits(3);
    Box(WriteFailedText(path, err), " File not saved");
    return;
  }
  // The last three characters are replaced, so "a.mrk" becomes "a.mrx".
  if (with_list) WriteMarkerList(path.substr(0, path.size() - 3) + "mrx");
  SetDigits(3);
}

void LoadMarkers() {
  const std::string path = MarkerDialog(" Load Markers", false);
  if (path.size() < 3) return;
  file_name = path;
  const std::string invalid =
      "This is not a valid marker file.\r\n\r\n" + QuotedPath(path) + "\r\n\r\n";
  int64_t size = 0;
  const InputRefusal refusal = OpenInputFile(data_file, path, kMaxMarkerFileBytes, &size);
  if (refusal == InputRefusal::kTooLarge) {
    vna_status = kStatusMarkerFileInvalid;
    Box(invalid + TooLargeText(size, "any marker file"), " Marker File Error 4182");
    return;
  }
  if (refusal != InputRefusal::kNone) {
    vna_status = kStatusMarkerFileNotRead;
    const std::string why = NotReadText(path);
    Box(why.empty() ? "The marker file was not found in the folder with the exe file." : why,
        "Marker File");
    return;
  }
  DecimalsUntilTaken decimals;
  SetDigits(8);
  // Read whole into a copy first: a damaged file leaves the table, and the
  // names of the last marker file, as they were.
  Marker loaded[kMaxMarkers + 1];
  int line_no = 0;
  std::string bad;  // the message of a damaged file
  std::string caption;
  int status = 0;
  line_buf.clear();  // an empty file quotes nothing another reader left here
  auto next = [&]() -> bool {
    ++line_no;
    if (FileEof(data_file)) return false;
    ReadDataLine(line_no);
    return true;
  };
  // An empty file fails next() here and quotes the cleared line_buf.
  if (!next() || line_buf.find("120716") == std::string::npos ||
      line_buf.find("Marker data") == std::string::npos) {
    bad = invalid + QuotedText(line_buf);
    caption = " Marker File Error 4182";
    status = kStatusMarkerFileInvalid;
  }
  for (int l = 2; bad.empty() && l <= kHeaderLines; ++l) {
    if (!next()) break;
  }
  for (int i = 1; bad.empty() && i <= kMaxMarkers; ++i) {
    Marker& m = loaded[i];
    // Any Marker fields besides the eight read here keep the table's values.
    m = markers[i];
    double* fields[kValuesPerMarker] = {&m.Freq, &m.Rs, &m.Xs,     &m.Phase,
                                        &m.SWR,  &m.Rt, &m.s21mag, &m.s21phase};
    for (double* field : fields) {
      // Every value line holds a number; the end of the file or anything
      // else there means the file is cut short or damaged.
      const bool read = bad.empty() && line_no >= kHeaderLines && next();
      if (!read || !HoldsNumber(line_buf)) {
        bad = "error in file\r\n" + QuotedPath(path) + "\r\n on line " + NumStr(line_no);
        if (read && NumberBeyondRange(line_buf)) {
          bad += "\r\nIt holds a number too large for any value.";
        }
        caption = "//87212";
        status = kStatusMarkerFileDamaged;
        break;
      }
      *field = LineValue();
    }
    // Converts degrees back to radians.
    m.Phase /= 57.3;
  }
  CloseTextFile(data_file);
  if (!bad.empty()) {
    vna_status = status;
    Box(bad, caption);
    return;
  }
  decimals.Taken();
  SetDigits(3);
  // Resets marker_next to 1. The copy then replaces every row, unsorted.
  ClearMarkers();
  for (int i = 1; i <= kMaxMarkers; ++i) markers[i] = loaded[i];
  marker_file_path = path;
  std::string name;
  SplitPathInto(path, name, marker_folder);
}

}  // namespace vna
