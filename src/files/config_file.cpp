// The config loader. Positions are counted, not named: every value line
// (and every file-name line) uses up the next position, so comments may
// stand anywhere. A file that ends before its last position keeps what it
// set so far and says so.
#include "files/config_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "files/letter_case.h"
#include "files/line_reader.h"
#include "files/read_limits.h"
#include "files/setting_ranges.h"
#include "files/settings.h"
#include "files/state.h"
#include "files/write_errors.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "graph/graph_frame.h"
#include "shell/state.h"
#include "shell/text.h"
#include "shell/quoted_text.h"

namespace vna {

namespace {

constexpr int kConfigPositions = 63;
constexpr const char* kDefaultConfigName = "_VNA_Config_1.cfg";
constexpr int kFirstBandPosition = 20;
constexpr int kHeaderLines = 6;  // the title and five version lines

bool Contains(const std::string& s, const char* what) {
  return s.find(what) != std::string::npos;
}

void ConfigMessage(const std::string& text, const std::string& caption) {
  MsgBox(&main_win, text, caption, kMbOk, kIconNone, true);
}

// The text after key up to the next blank (blanks after the key skipped).
std::string WordAfter(const std::string& s, size_t key_end) {
  size_t b = s.find_first_not_of(' ', key_end);
  if (b == std::string::npos) return "";
  size_t e = s.find(' ', b);
  return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

constexpr const char* kFileNameKeys[3] = {"controlfile=", "outputfile=", "voicefilefolder="};

// Which file-name key a lower-cased line holds; -1 for none.
int FileNameKey(const std::string& lower) {
  for (int k = 0; k < 3; ++k) {
    if (lower.find(kFileNameKeys[k]) != std::string::npos) return k;
  }
  return -1;
}

// A file-name line stores its value. The key is found in the lower-cased
// line; the value is taken from the line as read, so a name keeps the
// letters its file system spells it with.
void TakeFileNameLine(int k, const std::string& lower, const std::string& as_read) {
  const size_t p = lower.find(kFileNameKeys[k]);
  std::string value = WordAfter(as_read, p + std::string(kFileNameKeys[k]).size());
  if (k == 1) control_csv = value;
  if (k == 2) {
    if (!value.empty()) value.pop_back();  // the folder less its last character
    voice_folder = value;
  }
}

// The numbers of a value line into config_numbers[n] .. [1], first number
// first. Blanks and commas separate; each value is kept at single precision.
// False when one of them lies beyond what that precision holds ("1e39",
// "1e999"): no value can be it.
bool ParseConfigNumbers(int n) {
  const std::string s = line_buf + "   ";
  size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) i = s.size();
  bool fits = true;
  for (int k = n; k >= 1; --k) {
    size_t e = i;
    while (e < s.size() && s[e] != ' ' && s[e] != ',') ++e;
    const std::string number = s.substr(i, e - i);
    const float v = static_cast<float>(LineValue(number));
    fits = fits && std::isfinite(v) && !NumberBeyondRange(number);
    config_numbers[k] = v;
    i = e < s.size() ? e + 1 : e;
    while (i < s.size() && s[i] == ' ') ++i;
  }
  return fits;
}

// One position as the file holds it, read before any position is taken.
struct Position {
  int line = 0;            // the line of the file that took the position
  int file_key = -1;       // a file-name line's key; its numbers stay as they were
  std::string as_read;     // the line as read
  std::string lower;       // in lower case, as a band's name is read from it
  double numbers[4] = {};  // config_numbers with the line read: [n] first
};

// The lines of a config file after its title and version lines, as the
// line reader gives them, and the next one to read.
struct ConfigLines {
  const std::vector<std::string>& lines;
  size_t next = 0;
};

// Reads lines until one takes the next position (a value line with n = 1 or
// 3 numbers, or a file-name line) into p; false when the file ends first
// (its last line is read and ends it), or at its "END of config" line
// (config_end := 1). line_no counts the lines of the file; too_large := the
// first line with a number no value can hold.
bool ReadPosition(int n, Position& p, ConfigLines& in, int& line_no, int& too_large) {
  for (;;) {
    // Nothing more is read from a file that has ended, whatever it is.
    line_buf = in.next < in.lines.size() ? in.lines[in.next++] : std::string();
    ++config_line_no;
    ++line_no;
    if (in.next >= in.lines.size() || Contains(line_buf, "END of config")) {
      config_end = 1;
      return false;
    }
    p.line = line_no;
    p.as_read = line_buf;
    line_buf = LowerCase(line_buf);
    if (IsCommentLine()) continue;
    if (Contains(line_buf, "file")) p.file_key = FileNameKey(line_buf);
    if (p.file_key >= 0) {
      p.lower = "   ";  // no band name either
    } else {
      if (!ParseConfigNumbers(n) && too_large == 0) too_large = line_no;
      p.lower = line_buf;
    }
    std::copy(config_numbers, config_numbers + 4, p.numbers);
    return true;
  }
}

bool IsBand(int pos) {
  return pos >= kFirstBandPosition && pos < kFirstBandPosition + kBandPresets;
}

// Every position the lines after the title and version lines hold, up to
// the last or the end of the file; too_large as for ReadPosition.
std::vector<Position> ReadPositions(const std::vector<std::string>& lines, int& too_large) {
  ConfigLines in{lines};
  std::vector<Position> read;
  int line_no = kHeaderLines;
  too_large = 0;
  for (int pos = 1; pos <= kConfigPositions; ++pos) {
    const bool three = pos <= 16 || IsBand(pos) || pos == 36;
    Position p;
    if (!ReadPosition(three ? 3 : 1, p, in, line_no, too_large)) break;
    read.push_back(p);
  }
  return read;
}

// The colour of the three numbers: red first. No masking, as the file format
// has always packed it.
int ConfigColor(double less = 0) {
  const uint32_t r = static_cast<uint32_t>(Rnd(config_numbers[3] - less));
  const uint32_t g = static_cast<uint32_t>(Rnd(config_numbers[2] - less));
  const uint32_t b = static_cast<uint32_t>(Rnd(config_numbers[1] - less));
  return static_cast<int>((b << 16) | (g << 8) | r);
}

int Whole() {
  return Rnd(config_numbers[1]);
}
int WholeAbs() {
  return Rnd(std::fabs(config_numbers[1]));
}

// The positions whose settings have a range (files/setting_ranges.h): a
// value outside it is held as the range's row says, as the most points, the
// font size and the chart size always were.
struct RangedPosition {
  int pos;
  int* int_setting;
  double* double_setting;
  bool absolute;  // the number's magnitude is taken
};
constexpr RangedPosition kRangedPositions[] = {
    {18, &trace_width, nullptr, false},   {37, &max_points, nullptr, false},
    {39, &version_delay, nullptr, false}, {40, &cfg_win_width, nullptr, false},
    {41, &cfg_win_height, nullptr, true}, {42, &font_size, nullptr, true},
    {44, nullptr, &chart_scale, true},    {46, &recycle_delay, nullptr, false},
    {57, &voice_digits, nullptr, false},
};

const RangedPosition* Ranged(int pos) {
  for (const RangedPosition& r : kRangedPositions) {
    if (r.pos == pos) return &r;
  }
  return nullptr;
}

// The number of a ranged position's line (config_numbers), as its setting
// takes it before its range: whole for an integer setting.
double RangedNumber(const RangedPosition& r, double number = config_numbers[1]) {
  const double x = r.absolute ? std::fabs(number) : number;
  return r.int_setting ? Rnd(x) : x;
}

// clang-format off
// Indices of default_colors.
enum { kLightMagenta, kMagenta, kLightGreen, kGreen, kLightRed, kRed,
       kLightBlue, kBlue, kLightOrange, kOrange, kLightYellow, kYellow };
// The default_colors entry that colour positions 1..13 set (7 is Cyan).
constexpr int kPositionColor[14] = {-1, kRed, kLightRed, kGreen, kLightGreen, kMagenta,
                                    kLightMagenta, -1, kBlue, kLightBlue, kYellow, kLightYellow,
                                    kOrange, kLightOrange};
// clang-format on

void ApplyBand(int n) {
  const double lower = config_numbers[3], upper = config_numbers[2], third = config_numbers[1];
  const double step = third > 20 ? (upper - lower) / (third + 0.00001) : third;
  band_start[n] = lower;
  band_end[n] = upper;
  band_delta[n] = step;
  // The band-skip list must see each band's lower edge as its lower edge.
  bandskip_start[n] = lower;
  bandskip_end[n] = upper;
}

void ApplyPosition(int pos) {
  const double x = config_numbers[1];
  if (const RangedPosition* r = Ranged(pos)) {
    if (r->int_setting) *r->int_setting = HeldValue(*r->int_setting, RangedNumber(*r));
    if (r->double_setting) *r->double_setting = HeldValue(*r->double_setting, RangedNumber(*r));
    return;
  }
  if (pos <= 13 && kPositionColor[pos] >= 0) default_colors[kPositionColor[pos]] = ConfigColor();
  if (pos == 8 && config_numbers[1] == config_numbers[2] && config_numbers[2] == config_numbers[3])
    title_color = Blue;
  // clang-format off
  switch (pos) {
    case 7: Cyan = ConfigColor(); break;
    case 14: chart_bg_color = ConfigColor(); break;
    case 15:
      grid_line_color = ConfigColor();
      grid_color = ConfigColor(30);
      break;
    case 16: files_color = ConfigColor(); break;
    case 36: band_color = ConfigColor(); break;
    case 38: metric = Whole(); break;
    case 43: bold_font = WholeAbs(); break;
    case 47: highbaud = Whole(); break;
    case 49: dspthreshold_factor = x; break;
    case 50: dspthreshold = x; break;
    case 52: regctl_mode = Whole(); break;
    case 53: autosave_graph = WholeAbs(); break;
    case 58: voice_repeat = Whole(); break;
    case 60: lowres_tol = std::max(WholeAbs(), 1); break;
    case 61: relay_freq = std::fabs(x); break;
    case 62: autobaud = WholeAbs(); break;
    case 63: swr_yoffset = WholeAbs(); break;
    default: break;  // 17, 19, 45, 48, 51, 54..56 and 59 are read and not used
  }
  // clang-format on
}

// Config files of the old program name a path with a drive letter; ours are
// host paths. Either way a full path is not a name.
bool IsFullPath(const std::string& path) {
  return Contains(path, ":") || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (stat(HostPath(a).c_str(), &sa) != 0 || stat(HostPath(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Copies the file just loaded, line by line with CR LF, to the program
// folder's "ZiviRUR.cfg". Only the copy is written, and only as a whole.
void CopyToZiviRUR() {
  const std::string copy = ProgramFolder() + "ZiviRUR.cfg";
  if (SameFile(file_name, copy)) return;  // loading the copy itself: it stays as it is
  if (OpenInputFile(data_file, file_name, kMaxConfigFileBytes) != InputRefusal::kNone) return;
  if (OpenTextFile(file_out, copy, "W") != 0) {
    CloseTextFile(data_file);
    ConfigMessage(ReadOnlyFileText(copy), "Config File");
    return;
  }
  std::string line;
  while (ReadLine(data_file, line) == 0) WriteText(file_out, line);
  CloseTextFile(data_file);
  if (int err = CloseTextFile(file_out)) ConfigMessage(WriteFailedText(copy, err), "Config File");
}

}  // namespace

int IsCommentLine() {
  const std::string& s = line_buf;
  if (s.empty()) return 1;
  size_t first = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::isalnum(static_cast<unsigned char>(s[i]))) {
      first = i;
      break;
    }
  }
  if (first == std::string::npos) return 1;
  size_t slashes = s.find("//");
  return slashes != std::string::npos && slashes < first ? 1 : 0;
}

void ReadStationName() {
  size_t p = line_buf.find("station=");
  size_t key = 8;
  if (p == std::string::npos) {
    p = line_buf.find("band=");
    key = 5;
  }
  if (p == std::string::npos) return;
  const size_t b = p + key;
  const size_t e = line_buf.find(' ', b);
  if (band_name_count < 1 || band_name_count > kBandSlots) return;
  band_name[band_name_count] =
      UpperCase(line_buf.substr(b, e == std::string::npos ? std::string::npos : e - b));
}

bool InstallDefaultConfig() {
  const std::string path = ProgramFolder() + kDefaultConfigName;
  TextFile probe;
  if (OpenTextFile(probe, path, "R") == 0) {
    CloseTextFile(probe);
    return true;
  }
  const std::string shipped = ShippedFile(kDefaultConfigName);
  if (shipped.empty()) return false;
  // Written the way the program writes text files: every line ended by CR LF,
  // in place only once complete.
  TextFile out;
  if (OpenTextFile(out, path, "W") != 0) return false;
  size_t at = 0;
  while (at < shipped.size()) {
    size_t end = shipped.find('\n', at);
    if (end == std::string::npos) end = shipped.size();
    WriteText(out, shipped.substr(at, end - at));
    at = end + 1;
  }
  return CloseTextFile(out) == 0;
}

namespace {

// The positions of a config file that the text becomes, read as LoadConfig
// reads them; too_large as for ReadPositions.
std::vector<Position> PositionsOfText(const std::string& text, int& too_large) {
  // The lines as the line reader would read them from the file the text
  // becomes.
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      if (line.size() < kLineBufChars) line += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  too_large = 0;
  if (lines.size() <= kHeaderLines) return {};
  // The reader works in the shared line buffer and numbers: they are left
  // as they were.
  const std::string kept_line = line_buf;
  double kept_numbers[4];
  std::copy(config_numbers, config_numbers + 4, kept_numbers);
  const int kept_line_no = config_line_no, kept_end = config_end;
  std::vector<Position> read =
      ReadPositions(std::vector<std::string>(lines.begin() + kHeaderLines, lines.end()), too_large);
  line_buf = kept_line;
  std::copy(kept_numbers, kept_numbers + 4, config_numbers);
  config_line_no = kept_line_no;
  config_end = kept_end;
  return read;
}

}  // namespace

int ConfigLineTooLarge(const std::string& text) {
  int too_large = 0;
  PositionsOfText(text, too_large);
  return too_large;
}

std::vector<HeldConfigValue> ConfigValuesHeld(const std::string& text) {
  int too_large = 0;
  const std::vector<Position> read = PositionsOfText(text, too_large);
  std::vector<HeldConfigValue> held;
  for (size_t k = 0; k < read.size(); ++k) {
    const Position& p = read[k];
    const RangedPosition* r = Ranged(static_cast<int>(k) + 1);
    if (r == nullptr || p.file_key >= 0) continue;
    const double v = RangedNumber(*r, p.numbers[1]);
    const SettingRange& range =
        r->int_setting ? RangeOf(*r->int_setting) : RangeOf(*r->double_setting);
    const double kept =
        r->int_setting ? HeldValue(*r->int_setting, v) : HeldValue(*r->double_setting, v);
    // Told against what was typed, its sign included: a position that takes
    // the magnitude reads -5 as 5. Rounding to a whole number is no news.
    const double typed = p.numbers[1];
    if (kept != (r->int_setting ? Rnd(typed) : typed))
      held.push_back({p.line, &range, typed, kept});
  }
  return held;
}

void LoadConfig() {
  config_end = 0;
  config_line_no = 1;
  config_version = 0;
  config_loaded = 0;
  config_status = 0;

  if (OpenTextFile(data_file, file_name, "R") != 0) {
    file_name = ProgramFolder() + kDefaultConfigName;
    config_file_name = config_file_path = file_name;
  } else {
    CloseTextFile(data_file);
  }
  int64_t size = 0;
  const InputRefusal refusal = OpenInputFile(data_file, file_name, kMaxConfigFileBytes, &size);
  if (refusal != InputRefusal::kNone) {
    config_status =
        refusal == InputRefusal::kTooLarge ? kStatusConfigTooLarge : kStatusConfigNotRead;
    ConfigMessage(refusal == InputRefusal::kTooLarge
                      ? "The file named: " + QuotedPath(file_name) + "\r" +
                            TooLargeText(size, "any config file")
                      : "Config file was not found\r" + QuotedPath(file_name),
                  "Config File");
    if (config_interactive == 1) DrawGraph();
    return;
  }
  if (!IsFullPath(file_name)) config_file_name = file_name;

  double numbers_before[4];
  std::copy(config_numbers, config_numbers + 4, numbers_before);
  ReadDataLine(config_line_no);
  const std::string title = line_buf;
  for (int i = 0; i < 5; ++i) {
    ReadDataLine(config_line_no);
    const std::string line = LowerCase(line_buf);
    const size_t p = line.find("config_version=");
    if (p != std::string::npos) config_version = Rnd(LineValue(line.substr(p + 15, 4)));
  }
  if (config_version < config_version_min) {
    config_status = kStatusConfigVersion;
    CloseTextFile(data_file);
    ConfigMessage("This config file is not the latest version. " + NumStr(config_version_min) +
                      "\rIt doesn't have all the new features.\rPlease select a new config file.",
                  " Invalid config file");
    config_file_name = "_VNA_Config_1.cfg";
    config_file_path = "_VNA_Config_1.cfg";
    return;
  }

  // Every position is read before one is taken: a file holding a number no
  // value can hold is refused whole.
  std::vector<std::string> rest;
  while (!FileEof(data_file)) {
    ReadDataLine(config_line_no);
    rest.push_back(line_buf);
  }
  CloseTextFile(data_file);
  int too_large = 0;
  const std::vector<Position> read = ReadPositions(rest, too_large);
  if (too_large != 0) {
    std::copy(numbers_before, numbers_before + 4, config_numbers);
    config_status = kStatusConfigValue;
    ConfigMessage("The file named: " + QuotedPath(file_name) +
                      "\rholds a number too large for any value on line" + NumStr(too_large) +
                      ".\rNone of its values were taken.",
                  "Config File");
    return;
  }
  for (int pos = 1; pos <= kConfigPositions; ++pos) {
    if (pos == kFirstBandPosition) band_name_count = 1;
    if (pos > static_cast<int>(read.size())) {
      ConfigMessage("The config file ended before all its values were read:\r" +
                        QuotedPath(file_name) + "\rThe values from position" + NumStr(pos) +
                        " on keep their present values.",
                    "Config File");
      return;
    }
    const Position& p = read[pos - 1];
    std::copy(p.numbers, p.numbers + 4, config_numbers);
    line_buf = p.lower;
    if (p.file_key >= 0) TakeFileNameLine(p.file_key, LowerCase(p.as_read), p.as_read);
    if (IsBand(pos)) {
      ApplyBand(band_name_count);
      ReadStationName();
      ++band_name_count;
    } else {
      ApplyPosition(pos);
    }
  }
  config_loaded = 1;

  CopyToZiviRUR();
  if (config_interactive == 1) {
    DrawGraph();
    ConfigMessage(QuotedText(title), "Config File");
    DrawGraph();
  }
}

}  // namespace vna
