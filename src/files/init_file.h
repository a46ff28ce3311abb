// The init file ("VNA_Init_Data_ 4177.ini" in the program folder) and the
// state files, which share its format: every setting, one line each, in the
// order of settings_table.cpp.
#pragma once

#include <string>

namespace vna {

// The init file's name, "VNA_Init_Data_" + number text of (format + 4152) +
// ".ini": "VNA_Init_Data_ 4177.ini", with its blank.
std::string InitFileName();

// msg_text := the init file's name, file_name := program folder + that name,
// then LoadInitData. Start-up calls it once after InitVars.
void ReadInitFile();
// The same name building, then SaveInitData. Called at exit and after a
// Port A calibration. An init file that LoadInitData refused in this run
// (no number where one belongs, too large, a wrong marker count) is first
// moved aside and kept (refused_file.h); when it cannot be, it is not
// replaced, and a box says so.
void WriteInitFile();

// Why LoadInitData refused a file (settings_status); no setting changes.
enum : int {
  kStatusInitFormat = 2181,       // line 1 holds another format number (another kind of file)
  kStatusInitNoNumber = 2182,     // a line without a number where the table has one
  kStatusInitMarkerCount = 2183,  // a marker count outside 0..20
  kStatusInitTooLarge = 2184,     // larger than any settings file can be
  kStatusInitNotRead = 7321,      // missing or unreadable (the settings are clamped)
};

// Reads the init or state file named by file_name into the settings. A file
// that ends early sets the lines it holds and keeps the values of the rest,
// and a box says so. A file with a wrong format number, a line that holds no
// number where the table has one (a keyed setting, the marker count or a
// marker value), a marker count outside 0..20, or more bytes than any
// settings file is refused whole with a message: no setting and no marker
// changes. One that cannot be opened is said so, and the settings are only
// clamped. The init file itself, refused whole for its contents, is noted to
// be kept before the next write over it, and the message says where.
// settings_status says the outcome.
void LoadInitData();
// Writes every setting to file_name; msg_text names the file in the failure
// messages. The old file is replaced only by a complete new one. Returns
// true when the file was written.
bool SaveInitData();

// Cuts the key word off line_buf: leading blanks, then the key word, are
// dropped; the value text keeps the blank that ended the key word.
void GetInitValue();

}  // namespace vna
