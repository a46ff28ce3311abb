// The config file: colours, bands, sizes, units and options a user tunes in
// a text editor. A title line, five version lines, then 63 positions of one
// or three numbers each, with comment lines and file-name lines
// ("controlfile=", "outputfile=", "voicefilefolder=") among them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/setting_ranges.h"

namespace vna {

// Comment lines make a config file of any length, but one far longer than
// the 32 000 characters the Config File Editor holds is none the program or
// a person wrote.
constexpr int64_t kMaxConfigFileBytes = int64_t{1} << 20;

// Why LoadConfig refused a file (config_status). No value it holds is
// taken; only the file names may change (the program's own file named in
// place of a missing one or one of an older version).
enum : int {
  kStatusConfigNotRead = 2521,   // neither the file nor the program's own could be read
  kStatusConfigTooLarge = 2522,  // larger than any config file
  kStatusConfigVersion = 2523,   // no version, or one older than config_version_min
  kStatusConfigValue = 2524,     // a number no value can hold (beyond single precision)
};

// Reads the config file named by file_name (when it cannot be opened, the
// program folder's "_VNA_Config_1.cfg") into the settings. Every position
// is read before any is taken. config_loaded := 1 only when all 63
// positions were read; a complete load is copied to the program folder's
// "ZiviRUR.cfg". The loaded file itself is never written.
// config_status says whether the file was read or why it was refused.
// With config_interactive 1 the graph is redrawn and the title shown.
void LoadConfig();

// Gives the program folder the program's own "_VNA_Config_1.cfg" when it has
// none, so a new folder starts with a complete config file. A file that is
// there is never touched. False when it was missing and could not be written.
bool InstallDefaultConfig();

// The first line of a config file holding the text that the reader would
// refuse for a number no value can hold (LoadConfig's kStatusConfigValue);
// 0 when there is none.
int ConfigLineTooLarge(const std::string& text);

// A value of a config file outside its setting's range, which the reader
// holds or takes otherwise (files/setting_ranges.h; a position that takes
// the number's magnitude): the line it stands on, the setting's row, the
// number as it was typed and what the setting takes instead.
struct HeldConfigValue {
  int line;
  const SettingRange* range;
  double typed, held;
};
// Every such value of a config file holding the text, in the file's order.
std::vector<HeldConfigValue> ConfigValuesHeld(const std::string& text);

// 1 when line_buf is a comment line: empty, without a letter or digit, or
// with "//" before its first letter or digit.
int IsCommentLine();

// The name of a band line ("station=" or "band=") into band_name entry
// band_name_count, in upper case.
void ReadStationName();

}  // namespace vna
