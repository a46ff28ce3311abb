/*
 * Saves one crystal measurement as a comma-separated line in an .xdat file the user picks.
 * SaveXtalData first confirms saving after a measurement error, then asks for a sequence number
 * and the file, and keeps the file's folder for the next dialog. SaveLine then appends the line to
 * the file, or writes a new file with a creation stamp and the column header before the line.
 */
#include "files/xtal_file.h"

#include <string>

#include "files/split_path.h"
#include "files/state.h"
#include "files/write_errors.h"
#include "instrument/state.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "shell/number_entry.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/windows.h"
#include "tools/state.h"
#include "shell/quoted_text.h"

namespace vna {
namespace {

constexpr const char* kColumnLine =
    "  Number,  FSeries,      FParallel        Rs       Ls(mH)      Cs(pf)         Cp(pf)    Qs";

void ReportNotSaved(const std::string& text) {
  MsgBox(&main_win, text, " Crystal Data File", kMbOk, kIconExclamation, true);
}

// The fields follow the order of kColumnLine; Ls is multiplied by 0.001 for its column and Q is
// rounded to a whole number.
std::string XtalDataLine() {
  const std::string sep = ",  ";
  return FormatUsing("######", {xtal_seq_no}) + sep + FormatUsing("####.######", {xtal_Fs}) + sep +
         FormatUsing("####.######", {xtal_Fp}) + sep + FormatUsing("####.###", {xtal_Rs}) + sep +
         FormatUsing("####.###", {xtal_Ls * 0.001}) + sep + FormatUsing("####.#######", {xtal_Cs}) +
         sep + FormatUsing("####.###", {xtal_Cp}) + sep + FormatUsing("#######", {Rnd(xtal_Q)});
}

// The line goes at the end of an existing file, which is never read (it may
// be of any size); a new file gets its header first.
void SaveLine(const std::string& name) {
  // A positive result is reported as a failed write and ends the save, and zero ends it silently.
  // Only a negative result goes on to create the file.
  const int appended = AppendToFile(name, XtalDataLine() + "\r\n");
  if (appended > 0) ReportNotSaved(WriteFailedText(name, appended));
  if (appended >= 0) return;
  if (OpenTextFile(file_out, name, "W") != 0) {
    ReportNotSaved("The file named: " + QuotedPath(name) +
                   "  \rcannot be created or changed.\rThe crystal data was not saved.");
    return;
  }
  WriteText(file_out, "Created: " + DateText() + "  " + TimeText());
  WriteText(file_out, kColumnLine);
  WriteText(file_out, XtalDataLine());
  if (int err = CloseTextFile(file_out)) ReportNotSaved(WriteFailedText(name, err));
}

}  // namespace

void SaveXtalData() {
  if (vna_status != 0) {
    const int answer =
        MsgBox(&main_win,
               "There was a measurement error.\r\nDo you want to save this data "
               "anyway?",
               " Measurement error " + NumStr(vna_status), kMbYesNo, kIconNone, true);
    if (answer != kIdYes) {
      MsgBox(&main_win, " Data was not saved.", " No xtal data.  Error = " + NumStr(vna_status),
             kMbOk, kIconNone, true);
      return;
    }
  }
  msg_text = "Xtal sequence number:";
  // Counted as a double: the largest number taken has a next one too.
  input_value = static_cast<double>(xtal_seq_no) + 1;
  InputNumber();
  // A cancelled entry, or a number not above 0.001 such as 0, saves nothing and leaves xtal_seq_no
  // as it was.
  if (dlg_result != 1 || !(input_value > 0.001)) return;
  xtal_seq_no = Rnd(input_value);

  // A kept folder of two characters or fewer counts as none, so the dialog opens in the program
  // folder.
  const std::string start = xtal_folder.size() > 2 ? xtal_folder : ProgramFolder();
  file_name = FileDialog(" Crystal Data File", &main_win, false, "Xtal Files(*.xdat)|*.xdat||",
                         "xdat", start);
  // A cancelled file dialog saves nothing, and changes nothing.
  if (file_name.size() <= 2) return;
  std::string name;
  // Only the folder is kept, in xtal_folder; the bare name is not used.
  SplitPathInto(file_name, name, xtal_folder);
  SaveLine(file_name);
  SetDigits(3);
}

}  // namespace vna
