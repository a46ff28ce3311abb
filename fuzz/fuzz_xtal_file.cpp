// The crystal data file, as the crystal tool's SAVE writes it. The program
// never reads it back: a save appends its line to whatever file the user
// picks, which may hold anything, and reads of it only its last byte
// (whether a line end must go first). Before that the user answers up to
// three questions, and any of them may end the save.
//
// The input's first line (up to its first LF; a CR before it is dropped)
// holds those answers, fields parted by "|":
//   1. the status the measurement left (a number; none is 0);
//   2. "yes" to save after a measurement error, anything else No;
//   3. "cancel" for the number box's Cancel, else the text typed into it
//      before OK (printable characters only; none keeps the number offered);
//   4. "cancel" for the file dialog's Cancel, "new" for a file not there
//      yet, anything else for the file holding the rest of the input.
// A save made keeps every byte the file held and adds exactly one line,
// written as the crystal's fields give it (a new file its two header lines
// first). A save not made changes no byte of the file and no value: the
// number offered next, the folder the dialog opens in and the decimals of
// number texts stay, except that the number box's number stays taken when
// only the file dialog was cancelled.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "files/state.h"
#include "files/xtal_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "platform/testhook.h"
#include "shell/state.h"
#include "shell/text.h"
#include "support/shell_fixture.h"
#include "tools/state.h"

namespace {

using namespace vna;

struct Answers {
  int status = 0;
  bool save_anyway = false;
  bool number_cancel = false;
  std::string typed;
  bool file_cancel = false;
  bool new_file = false;
  std::string held;  // the file's bytes before the save
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '|') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  out.resize(std::max<size_t>(out.size(), 4));
  return out;
}

Answers Read(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  std::string first = input.substr(0, lf);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  const std::vector<std::string> f = Fields(first);
  Answers a;
  const double status = fuzz::Number(f[0]).value_or(0);
  a.status = std::fabs(status) < 1e9 ? static_cast<int>(std::nearbyint(status)) : 1;
  a.save_anyway = f[1] == "yes";
  a.number_cancel = f[2] == "cancel";
  // A person types printable characters; the field takes at most a line.
  for (char c : f[2]) {
    if (c >= 0x20 && c < 0x7F && a.typed.size() < 60) a.typed += c;
  }
  a.file_cancel = f[3] == "cancel";
  a.new_file = f[3] == "new";
  if (lf != std::string::npos) a.held = input.substr(lf + 1);
  return a;
}

// Whether the text holds a number beyond the range of a double anywhere
// (digits with an optional fraction and exponent), as the number box
// refuses it.
bool NumberBeyondADouble(const std::string& t) {
  auto digit = [&t](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  for (size_t p = 0; p < t.size();) {
    if (!digit(p) && !(t[p] == '.' && digit(p + 1))) {
      ++p;
      continue;
    }
    size_t e = p;
    while (digit(e)) ++e;
    if (e < t.size() && t[e] == '.') {
      ++e;
      while (digit(e)) ++e;
    }
    if (e < t.size() && (t[e] == 'e' || t[e] == 'E')) {
      size_t x = e + 1;
      if (x < t.size() && (t[x] == '+' || t[x] == '-')) ++x;
      if (digit(x)) {
        while (digit(x)) ++x;
        e = x;
      }
    }
    if (std::isinf(std::strtod(t.substr(p, e - p).c_str(), nullptr))) return true;
    p = std::max(e, p + 1);
  }
  return false;
}

// The number field: the whole number right-aligned to six places.
std::string NumberField(int n) {
  std::string digits = std::to_string(n);
  return digits.size() < 6 ? std::string(6 - digits.size(), ' ') + digits : digits;
}

// The fields after the number ("####.######" twice, "####.###" twice,
// "####.#######", "####.###", "#######") of the crystal below.
constexpr const char* kFields =
    ",     9.999876,    10.019912,    10.012,    12.666,     0.0200123,     5.051,    79456";

std::string Path() {
  return fuzz::Folder() + "/input.xdat";
}

std::string FileNow() {
  return fuzz::FileBytes(Path());
}

// What the answers lead to, the number offered being `offered`.
struct Plan {
  bool asked = false;         // the measurement-error question comes
  bool go_on = false;         // the number box comes
  bool number_taken = false;  // its number is taken
  bool saved = false;
  double typed_value = 0;  // the number the box hands back
};
Plan Planned(const Answers& a, double offered) {
  Plan p;
  p.asked = a.status != 0;
  p.go_on = !p.asked || a.save_anyway;
  p.typed_value = a.typed.empty() ? offered : fuzz::Number(a.typed).value_or(0);
  p.number_taken =
      p.go_on && !a.number_cancel && !NumberBeyondADouble(a.typed) && p.typed_value > 0.001;
  p.saved = p.number_taken && !a.file_cancel;
  return p;
}

// The number box's number stays taken when only the file dialog was
// cancelled (a save made takes it too, and is not judged by the guard).
fuzz::Guard& Guarded(bool number_taken) {
  static fuzz::Guard* kept = [] {
    auto* g = new fuzz::Guard;
    g->Add("xtal_seq_no", xtal_seq_no).Add("xtal_folder", xtal_folder);
    g->Add("number_decimals", number_decimals);
    g->Watch("the crystal data file", FileNow);
    return g;
  }();
  static fuzz::Guard* all_but_number = [] {
    auto* g = new fuzz::Guard(*kept);
    g->Drop(&xtal_seq_no);
    return g;
  }();
  return number_taken ? *all_but_number : *kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Begin(&Guarded(false));
  const Answers a = Read(data, size);
  if (a.new_file) {
    std::remove(Path().c_str());
  } else {
    fuzz::InputFile(reinterpret_cast<const uint8_t*>(a.held.data()), a.held.size(), "input.xdat");
  }
  xtal_Fs = 9.999876;
  xtal_Fp = 10.019912;
  xtal_Rs = 10.012;
  xtal_Ls = 12666;  // microhenries; written in millihenries
  xtal_Cs = 0.0200123;
  xtal_Cp = 5.051;
  xtal_Q = 79456;

  // What the answers give, by the harness's own reading of them.
  Plan plan = Planned(a, static_cast<double>(xtal_seq_no) + 1);
  std::string before;
  const auto save = [&] {
    before = FileNow();
    plan = Planned(a, static_cast<double>(xtal_seq_no) + 1);
    vna_status = a.status;
    if (plan.asked) testhook::QueueMsgBoxAnswer(a.save_anyway ? kIdYes : kIdNo);
    if (plan.go_on) {
      if (a.number_cancel) {
        test::AnswerDialog("Xtal sequence number:", {}, 3);
      } else {
        test::AnswerDialog("Xtal sequence number:", {{1, a.typed}}, 2);
      }
    }
    if (plan.number_taken) testhook::QueueFileAnswer(a.file_cancel ? "" : Path());
    SaveXtalData();
  };
  // A save made is the file changed.
  const auto refusal = [&before] { return FileNow() == before ? 1 : 0; };
  const bool made = fuzz::WholeOrNothing(Guarded(plan.number_taken), "crystal save", save, refusal);
  fuzz::Expect(made == plan.saved, std::string("a crystal save ") + (made ? "made" : "not made") +
                                       " when its answers say otherwise");
  const bool number_taken = plan.number_taken;
  const double typed_value = plan.typed_value;
  const bool asked = plan.asked;
  if (number_taken) {
    // The number taken is the one typed, rounded to a whole number (one
    // beyond an int as the largest).
    const double whole = std::nearbyint(typed_value);
    const bool beyond = whole >= static_cast<double>(std::numeric_limits<int>::max());
    fuzz::Expect(beyond ? xtal_seq_no == std::numeric_limits<int>::max()
                        : std::fabs(xtal_seq_no - typed_value) <= 0.5 + 1e-9 * typed_value,
                 "the sequence number taken: " + std::to_string(xtal_seq_no));
  }
  if (!made) {
    // A save refused after a measurement error says so.
    bool told = false;
    for (const testhook::MsgBoxRecord& box : testhook::MsgBoxes()) {
      told = told || box.caption == " No xtal data.  Error = " + NumStr(a.status);
    }
    fuzz::Expect(told == (asked && !a.save_anyway), "the box of a crystal save not made");
    return 0;
  }
  const std::string line = NumberField(xtal_seq_no) + kFields + "\r\n";
  const std::string now = FileNow();
  std::string expected;
  if (a.new_file) {
    // The creation line's date and time are the clock's: only their layout
    // is the harness's to check.
    const std::string head = "the file: Created: ";
    const std::string columns =
        "  Number,  FSeries,      FParallel        Rs       Ls(mH)      Cs(pf)         Cp(pf)    "
        "Qs";
    const size_t stamp = std::string("01-02-2000  00:00:00").size();
    fuzz::Expect(now.compare(0, head.size(), head) == 0 && now.size() > head.size() + stamp + 2,
                 "the creation line of a new crystal data file");
    expected = now.substr(0, head.size() + stamp) + "\r\n" + columns + "\r\n" + line;
  } else {
    const bool ends_line = a.held.empty() || a.held.back() == '\n' || a.held.back() == '\r';
    expected = "the file: " + a.held + (ends_line ? "" : "\r\n") + line;
  }
  size_t same = 0;
  while (same < now.size() && same < expected.size() && now[same] == expected[same]) ++same;
  fuzz::Expect(now == expected,
               "the crystal data file after a save: " + std::to_string(now.size()) +
                   " bytes, expected " + std::to_string(expected.size()) +
                   ", the first difference at byte " + std::to_string(same));
  fuzz::Expect(xtal_folder == fuzz::Folder() + "/", "the folder of the crystal data file");
  fuzz::Expect(number_decimals == 3, "the decimals after a crystal save");
  return 0;
}
