// What the harnesses check beyond "did not crash": a reader refuses a file
// whole or takes it whole. A refused file leaves the state the reader guards
// exactly as it was, byte for byte, and does so twice: read from the state
// the harness set, then again from that state with every guarded value
// moved off the one it held, so a value put in force before the refusal
// shows whatever the file sets it to. An accepted one leaves what the file
// says, read back from its text here by rules of the harness's own (the
// line cut and the number grammar of the data files), not by the reader's.
// And it changes nothing of the program's state (every value the tests'
// fresh-state reset keeps) that the reader's guard does not hold or drop,
// but scratch: a value a reader comes to set is in its guard, so a refusal
// that sets it early cannot pass unseen.
// A failed check prints what differs and aborts: libFuzzer keeps the input
// as a crash, the replay driver fails its test.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vna {
struct ScanLimits;
struct ScanRecord;
struct CalPointA;
struct CalPointB;
struct Marker;
struct Complex;
}  // namespace vna

namespace vna::fuzz {

[[noreturn]] void Fail(const std::string& what);
inline void Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// ---- What the reader decided ----
// Each harness says whether the reader took its input (status 0) or refused
// it (the reader's status); the replay driver compares that with what the
// seed's name announces.
void Decided(int status);
// The last decision; -1 when the harness made none for this input.
int Decision();
void ClearDecision();

// ---- Moving a value off the one it holds ----
// To another value of its type, always the same one: a whole number by its
// lowest bit, a floating one by the lowest bit of its mantissa (another
// finite value beside it), a flag to its other value, a text by one more
// character; records field by field and arrays element by element.
template <class T>
requires std::is_arithmetic_v<T>
void Move(T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    v = !v;
  } else if constexpr (std::is_integral_v<T>) {
    v ^= 1;
  } else {
    static_assert(sizeof(T) == 8 || sizeof(T) == 4, "a double or a float");
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    v = std::bit_cast<T>(static_cast<Bits>(std::bit_cast<Bits>(v) ^ 1));
  }
}
void Move(std::string& s);
void Move(ScanLimits& v);
void Move(ScanRecord& v);
void Move(CalPointA& v);
void Move(CalPointB& v);
void Move(Marker& v);
void Move(Complex& v);
template <class T, size_t N>
void Move(T (&a)[N]) {
  for (T& x : a) Move(x);
}
template <class T, size_t N>
void Move(std::array<T, N>& a) {
  for (T& x : a) Move(x);
}

// ---- The state a reader guards ----
// Named values, arrays and texts, copied by Take and compared by Unchanged.
class Guard {
 public:
  template <class T>
  Guard& Add(const std::string& name, T& v) {
    static_assert(std::is_trivially_copyable_v<std::remove_all_extents_t<T>>,
                  "compared byte for byte");
    T* p = &v;
    items_.push_back({name, p, sizeof(T), nullptr, [p] { Move(*p); }});
    return *this;
  }
  Guard& Add(const std::string& name, std::string& s) {
    std::string* p = &s;
    items_.push_back({name, p, sizeof s, [p] { return *p; }, [p] { Move(*p); }});
    return *this;
  }
  // Texts by their contents, not by the bytes of the objects that hold them.
  template <size_t N>
  Guard& Add(const std::string& name, std::string (&a)[N]) {
    std::string* p = a;
    std::string(*whole)[N] = &a;
    items_.push_back({name, p, sizeof a,
                      [p] {
                        std::string all;
                        for (size_t i = 0; i < N; ++i)
                          all += std::to_string(p[i].size()) + ":" + p[i];
                        return all;
                      },
                      [whole] { Move(*whole); }});
    return *this;
  }
  // What a reader may change only by taking its input that no global holds:
  // a file it writes, by its bytes (`text` of the file now). Compared as
  // text, never moved; and not part of the state an input starts from
  // (Begin), since taken inputs write such files on purpose.
  Guard& Watch(const std::string& name, std::function<std::string()> text);
  // Every item of another guard.
  Guard& Add(const Guard& other);
  // Leaves out the item at this address (what the reader may change on
  // purpose, whatever it decides); the guard still names it as written.
  Guard& Drop(const void* at);
  void Take();
  // Fails naming every item that differs from what Take copied.
  void ExpectUnchanged(const std::string& when) const;
  // Moves every value the items hold (each place once, also one that two
  // items hold, as an array and one of its elements): afterwards no guarded
  // value is the one it was.
  void Disturb();
  // The same guard without its watched files: the values alone.
  Guard Values() const;
  // Whether an item holds the byte at this address, or it was dropped.
  bool Holds(const void* at) const;

 private:
  struct Item {
    std::string name;
    const void* at;  // none for a watched file
    size_t size;     // the bytes from `at` that the item covers
    // Its contents as text; none for a value kept as its bytes.
    std::function<std::string()> text;
    std::function<void()> move;  // none for a watched file
  };
  std::vector<Item> items_;
  std::vector<const void*> dropped_;
  // Each copy is made into the buffer of the last one: the arrays are
  // large, and a guard is taken several times for every input.
  std::vector<std::string> kept_;
};

// What the scan files, the TDR file and a replay may change: both ports'
// stored scans with their counts and flags (StoredScanData), and the limits,
// graph settings and trailer values a scan file carries, with the modes a
// replay or a scan leaves (the port measured, rescan, calibration valid,
// live data).
Guard& StoredScanData();
Guard& StoredScans();
// What a scan file's reader guards: the stored scans, and the remembered
// scan file and folder and the decimals of number texts, which the reader
// sets for its work.
Guard& ScanFiles();
// The calibration in force and everything a calibration file brings beside
// it, with what is laid out again over a calibration taken.
Guard& CalibrationInForce();
// What a config file sets: the colours, bands and options of its
// positions, the settings, and the copy of a file taken whole.
Guard& ConfigValues();
// A file's bytes as a watch reads them; a file that is not there reads
// apart from every file that is.
std::string FileBytes(const std::string& path);

// Runs a reader: its decision is what `refusal` says after it (0 taken,
// else the refusal's status), by default the status it set in vna_status
// (unset before it). A refusal must leave `guarded` as it was; it is then
// read again with every guarded value moved (Disturb), and must be refused
// alike and leave those values as they were too: whatever a value put in
// force before the refusal is set to, one of the two reads finds it changed.
// So `read` does every step of its own (a dialog's answer, the input's
// file), ready to run twice. True when the file was taken.
bool WholeOrNothing(Guard& guarded, const std::string& file, const std::function<void()>& read,
                    const std::function<int()>& refusal = nullptr);

// For readers whose refusal is a message box: the status paired with the
// caption of the first box shown with one of these captions; 0 when none was.
int BoxStatus(const std::vector<std::pair<std::string, int>>& captions);

// Every setting of the init and state files (the lines of their table) and
// the marker table they carry.
Guard& Settings();
// The status of the init and state reader's refusal (settings_status), 0
// when it took what the file holds (a short file keeps the present values
// of what it lacks).
int SettingsRefusal();
// After a settings file was taken: every text setting, up to the marker
// count, holds the text of its line (after its key word). A last line
// without a line end is one the file was cut in: the reader leaves it out.
// Texts in `not_kept` are passed over (what a later step may set again).
void ExpectSettingsTaken(const uint8_t* data, size_t size,
                         const std::vector<const std::string*>& not_kept = {});

// After a scan file was taken: its count (line 3) is the stored scan's
// (`stored`) and the list's, and the replay drew every point up to the
// calibration's end: the first, and each after it while it and those before
// it lie within the calibration (`freq` holds the stored frequencies). The
// count.
int ExpectScanCount(const std::vector<std::string>& lines, int stored, const std::string& port,
                    const double* freq);

// ---- The input as text ----
// Its lines as the data files' line reader cuts them: CR LF, LF and CR end a
// line, at most the line buffer's 254 characters (kLineBufChars) of a line
// are kept.
std::vector<std::string> Lines(const uint8_t* data, size_t size);
// The number a line starts with after blanks and tabs: an optional "-",
// digits with an optional "." and digits (one digit at least), an optional
// exponent; none otherwise.
std::optional<double> Number(const std::string& line);
// Line k (from 1) as a number, 0 when it holds none or the file has no
// such line.
double NumberOn(const std::vector<std::string>& lines, size_t k);
// Equal to the rounding of a decimal text.
bool Same(double a, double b);

}  // namespace vna::fuzz
