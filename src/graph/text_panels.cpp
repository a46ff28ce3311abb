#include "graph/text_panels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "calibration/state.h"
#include "files/settings.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "platform/draw.h"
#include "platform/ui.h"
#include "scan/state.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/state.h"

namespace vna {

namespace {

std::string PadTo30(std::string s) {
  if (s.size() < 30) s.append(30 - s.size(), ' ');
  return s;
}

// One note of the first line: at its own x unless the text before it
// reaches there, then right after that text's last letter.
void HeadNote(int x, int y, const std::string& text, int& after) {
  const int at = std::max(x, after);
  if (head_notes_x < 0) head_notes_x = at;
  after = PrintOnHeadLine(at, y, text);
}

// The notes' texts, and the last row any of them inks: they are printed
// without a background, which would reach into the letters of the second
// line, so a wipe goes down to there and no further.
struct HeadNoteTexts {
  std::string range, diag;
  int bottom = 0;
};
HeadNoteTexts NoteTexts() {
  HeadNoteTexts t;
  SetDigits(6);
  t.range = " Cal Range =" + NumStr(cal_start_freq) + ", " + NumStr(cal_end_freq) + " MHz       ";
  SetDigits(3);
  t.diag = " DIAGMODE Baud=" + NumStr(baudrate / 1000) + "K  port=" + NumStr(commport) +
           "  MultSet= " + NumStr(format);
  t.bottom = std::max({line0_y + TextInk("arial", font_size, font_weight, t.range).bottom,
                       TextInk("Arial", font_size + 1, 600, "Ref to Antenna").bottom,
                       1 + TextInk("arial", font_size, font_weight, t.diag + "  Debug").bottom});
  return t;
}

}  // namespace

int HeadLineRight() {
  // Before the window is laid out there is no graph to keep clear of.
  if (graph_right <= graph_left) return std::numeric_limits<int>::max() / 2;
  // The titles of the traces at the right end of the line, and those of the
  // second line there, which stand a few pixels up in its rows.
  if (PortB_on == 0 && (plot_rsA != 0 || plot_rpA != 0 || plot_zmagA != 0)) {
    return graph_right - 45;
  }
  if (PortB_on == 0 && plot_ZphaseA != 0) return graph_right + 10;
  if (PortB_on > 0 && plot_insloss > 0) return graph_right - 55;
  if (PortB_on > 0 && plot_delay > 0) return graph_right - 45;
  if (PortB_on > 0 && (plot_phaseS21 != 0 || plot_phaseS11 != 0)) return graph_right + 10;
  int w = 0, h = 0;
  ClientSize(main_win, w, h);
  return w;
}

int PrintOnHeadLine(int x, int y, const std::string& text, int right) {
  Window& w = main_win;
  const int room = (right >= 0 ? right : HeadLineRight()) - x;
  std::string t = text;
  int tw = 0, th = 0;
  TextExtent(w, t, tw, th);
  // Blanks at its end only wipe an older text of its own: past the room
  // they would wipe the titles there.
  while (tw > room && !t.empty() && t.back() == ' ') {
    t.pop_back();
    TextExtent(w, t, tw, th);
  }
  if (tw > room) t = FitText(w, t, room, false);
  MoveTo(w, x, y);
  PrintText(w, t);
  const std::string letters = t.substr(0, t.find_last_not_of(' ') + 1);
  TextExtent(w, letters, tw, th);
  return x + tw;
}

namespace {

// A text of the first line beside the results and the notes, in the files
// panel's font: at x when the line is free there, else in the first place
// to the right of x that holds it between the line's texts. It takes the
// place of the text of its own kind shown before (own_x to own_end), whose
// letters it wipes first, and keeps clear of the other kind's.
void PrintBeside(int x, const std::string& text, int& own_x, int& own_end, int other_x,
                 int other_end) {
  Window& w = main_win;
  const DrawState kept = w.draw;
  SetFont(w, "arial", font_size, font_weight);
  if (own_end > 0) FillRect(w, own_x, line0_y, own_end - own_x, InkLineHeight(w), bg_color);
  own_x = own_end = 0;
  // The texts of the line, in order.
  std::vector<std::pair<int, int>> taken;
  if (results_line_end > 0) taken.emplace_back(graph_left + 25, results_line_end);
  if (head_line_end > 0) taken.emplace_back(head_notes_x, head_line_end);
  if (other_end > 0) taken.emplace_back(other_x, other_end);
  // Titles of the second line that stand in its rows too: the Port B ones 5
  // pixels higher, and the TDR plot's scale titles 30 above its box.
  const auto title = [&](bool shown, int at, const char* text) {
    if (!shown) return;
    int tw = 0, h = 0;
    FontTextExtent("Arial", font_size + 1, font_weight, text, tw, h);
    taken.emplace_back(at, at + tw);
  };
  const bool tdr = tdr_mode != 0;
  title(!tdr && PortB_on != 0 && plots21 != 0, graph_left - 40, "|S21|");
  title(!tdr && PortB_on != 0 && plot_s11 != 0, graph_left + 5, "|S11|");
  title(tdr && tdr_linear_z != 0, graph_left - 30, "Z");
  title(tdr && tdr_linear_z != 0 && tdr_show_rho != 0, graph_left + 10, "Rho");
  title(tdr && tdr_linear_z == 0, graph_left - 45, "Rho");
  title(tdr && tdr_linear_z == 0, graph_left + 12, "Z");
  const int right = HeadLineRight();
  // The room the letters need, with two digits to spare so that a number
  // that grows keeps the place found for it.
  int need = 0, th = 0, blank = 0;
  TextExtent(w, text.substr(0, text.find_last_not_of(' ') + 1) + "00", need, th);
  // Moved beside another text, it keeps a blank's width from its letters.
  TextExtent(w, " ", blank, th);
  int at = x, end = right;
  for (bool moved = true; moved;) {
    moved = false;
    end = right;
    for (const auto& [from, to] : taken) {
      if (to <= at) continue;
      if (from < at + need) {
        at = to + blank;
        moved = true;
      } else {
        end = std::min(end, from);
      }
    }
  }
  own_end = PrintOnHeadLine(at, line0_y, text, end);
  own_x = at;
  SetFont(w, kept.font_face, kept.font_points, kept.font_weight, kept.font_italic);
}

}  // namespace

void PrintHeadProgress(int x, const std::string& text) {
  PrintBeside(x, text, head_figure_x, head_figure_end, head_status_x, head_status_end);
}

void PrintHeadStatus(int x, const std::string& text) {
  PrintBeside(x, text, head_status_x, head_status_end, head_figure_x, head_figure_end);
}

void WipeHeadStatus() {
  if (head_status_end <= 0) return;
  Window& w = main_win;
  const DrawState kept = w.draw;
  SetFont(w, "arial", font_size, font_weight);
  FillRect(w, head_status_x, line0_y, head_status_end - head_status_x, InkLineHeight(w), bg_color);
  head_status_x = head_status_end = 0;
  SetFont(w, kept.font_face, kept.font_points, kept.font_weight, kept.font_italic);
}

void DrawHeadNotes() {
  Window& w = main_win;
  int after = results_line_end;
  const HeadNoteTexts texts = NoteTexts();
  const std::string& range = texts.range;
  const std::string& diag = texts.diag;
  const std::string debug = "  Debug";
  const int bottom = texts.bottom;
  // An earlier drawing of the notes may stand elsewhere (results pushed
  // them right, a narrower room cut the last): the line is wiped from where
  // they may start to the titles at its right end. Titles of the second
  // line that stand higher, in these rows, end the line (HeadLineRight).
  int start = std::max(graph_mid_x - 200, results_line_end);
  const int right = HeadLineRight();
  // A status line or running figure there goes with the wipe, whole.
  const auto wiped = [&start, right](int& x, int& end) {
    if (end <= 0) return;
    if (x < start && end > start) start = end;
    if (x >= start && x < right) x = end = 0;
  };
  wiped(head_status_x, head_status_end);
  wiped(head_figure_x, head_figure_end);
  FillRect(w, start, line0_y, right - start, bottom + 1 - line0_y, bg_color);
  const bool opaque = w.draw.text_opaque;
  SetTextBackground(w, false, w.draw.text_bg);
  SetFont(w, "arial", font_size, font_weight);
  SetTextColor(w, Green);
  head_notes_x = -1;
  HeadNote(graph_mid_x - 200, line0_y, range, after);
  if (ref_to_antenna != 0) {
    SetFont(w, "Arial", font_size + 1, 600);
    SetTextColor(w, RedColor);
    HeadNote(graph_mid_x - 50, 0, "Ref to Antenna      ", after);
    SetFont(w, "arial", font_size, font_weight);
  }
  if (DIAGMODE != 0) {
    SetTextColor(w, Green);
    HeadNote(graph_mid_x, 1, diag + (monitor_trace != 0 ? debug : std::string(13, ' ')), after);
  }
  head_line_end = after;
  SetTextBackground(w, opaque, w.draw.text_bg);
  SetTextColor(w, Black);
}

void WipeHeadNotes() {
  if (head_line_end <= 0) return;
  const int bottom = NoteTexts().bottom;
  FillRect(main_win, head_notes_x, line0_y, head_line_end - head_notes_x, bottom + 1 - line0_y,
           bg_color);
  head_notes_x = head_line_end = 0;
}

void DrawTitle() {
  Window& w = main_win;
  std::string text = PortB_on != 0 ? PortB_title : PortA_title;
  if (tdr_mode != 0) text = tdr_graph_title;
  const size_t last = text.find_last_not_of(" \t");
  text.erase(last == std::string::npos ? 0 : last + 1);
  text.erase(0, text.find_first_not_of(" \t"));
  if (text.size() > 120) text.resize(120);
  SetTextColor(w, title_color);
  SetFont(w, "arial", font_size + 1, font_weight);
  int tw = 0, th = 0;
  TextExtent(w, text, tw, th);
  int x = graph_mid_x - tw / 2;
  if (x < title_min_x) x = title_min_x;
  const std::string blanks(200, ' ');
  GraphPrint(title_min_x, title_y, {blanks});
  GraphPrint(title_min_x, title_y + 2, {blanks});
  GraphPrint(x, title_y, {text});
  SetTextColor(w, Black);
}

void DrawDateStamp() {
  Window& w = main_win;
  SetTextColor(w, Black);
  const std::string stamp = DateText("MMM d',' yyyy") + "  " + TimeText();
  int tw = 0, th = 0;
  TextExtent(w, stamp, tw, th);
  MoveTo(w, 10, graph_bottom + 7);
  title_min_x = tw + 40;
  if (live_data != 0) scan_stamp = stamp;
  PrintText(w, scan_stamp);
  graph_stamp = scan_stamp;
}

void DrawScanStamp(std::string& stored, bool stored_points) {
  if (live_data == 0) scan_stamp = stored;
  DrawDateStamp();
  if (live_data != 0 && stored_points) stored = scan_stamp;
}

void DrawFilesPanel() {
  Window& w = main_win;
  int tw = 0, h = 0;
  SetFont(w, "arial", font_size + 1, font_weight);
  TextExtent(w, "FileName", tw, h);
  int x = info_x;
  int y = graph_bottom - 3 * h;
  files_panel_y = y;
  SetFont(w, "arial", font_size, font_weight);
  SetTextColor(w, files_color);
  GraphPrint(x, y, {"FILES: (" + prog_ver + prog_subver + ")"});
  // Each name wipes the name shown before it, and a long one is cut to the
  // window keeping its end, where the file's own name is.
  int right = 0, bottom = 0;
  ClientSize(w, right, bottom);
  y += h;
  x += 5;
  MoveTo(w, x, y);
  PrintInLine(w, right, {PadTo30(cal_file_name)}, true);
  y += h;
  SetTextColor(w, files_color);
  MoveTo(w, x, y);
  PrintInLine(w, right, {PadTo30(config_file_name)}, true);
  DrawHeadNotes();
  DrawBattery(dc_voltage_read != 0 ? dc_voltage : std::nan(""));
}

void DrawBattery(double volts) {
  const bool monitored =
      full_current_mode != 0 || ((DIAGMODE > 0 || autopoweroff > 0) && min_dc_voltage < 100);
  if (!monitored) return;
  Window& w = main_win;
  MoveTo(w, info_x + 35, 20);
  SetDigits(1);
  const bool low = min_dc_voltage < 10;
  SetFont(w, "arial", font_size, font_weight);
  SetTextColor(w, Black);
  // No number stands for a supply that was not read.
  if (autopoweroff != 0) PrintText(w, "BattV=" + (std::isnan(volts) ? "  ---" : NumStr(volts)));
  SetTextColor(w, low ? RedColor : Black);
  PrintText(w, low ? " LOW BATT    " : std::string(11, ' '));
  SetTextColor(w, Black);
  SetDigits(3);
}

}  // namespace vna
