// Every path that measures, against the instrument simulator, with each
// failure the instrument can show injected at its first, a middle and its
// last reading (the simulator's "fault ... after N"), a single reply of
// zeros at its first, middle and last reading below 10 MHz (where the link
// sets no status for it; "fault nosignal 1 under 10 after N"), and the link
// hanging up at its first, a middle and its last supply or temperature
// query ("fault hangup on B after N"): the failure is said (a status, or one
// message box), and nothing that was not measured is kept, shown, saved,
// answered or used in a result. Each path is first run clean, which counts
// its readings and queries and gives what a measurement keeps; the faulted
// run may keep less of it, never anything else.
//
// A new measuring path joins by adding a row to Paths()
// (measuring_paths_table.cpp), and its queries to kQueries below.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "instrument/link_lost.h"
#include "instrument/told_state.h"
#include "measuring/measuring_paths.h"
#include "support/glyphs.h"
#include "vscope/vscope_fixture.h"

namespace vna::test {
namespace {

enum class Query { kNone, kSupply, kTemperature, kExtPort };

struct Fault {
  const char* name;
  const char* words;  // what the simulator is told
  // Counted at the housekeeping query instead of at the readings.
  Query query = Query::kNone;
  // Counted only at the readings below this frequency (MHz), where the path
  // reads there: the link tests a reply's reference only above it.
  double under = 0;
};
// clang-format off
const Fault kFaults[] = {
    {"noref", "noref 1000"},
    {"nosignal", "nosignal 1000"},
    {"zero", "nosignal 1", Query::kNone, 10},  // one reply of zeros, the next ones good
    {"silence", "silence 1"},
    {"checksum", "checksum 5"},  // beyond the link's resends
    {"overload", "overload 1"},
    {"hangup", "hangup"},
    {"hangupAtSupply", "hangup", Query::kSupply},
    {"hangupAtTemperature", "hangup", Query::kTemperature},
    {"hangupAtExtPort", "hangup", Query::kExtPort},  // the multiplexer's switch
};
// clang-format on

// Whether command i of those sent is a multiplexer switch of the run's own:
// a telling sends the channel in force again, last, right behind the auto
// power-down.
bool OwnSwitch(const std::vector<std::vector<uint8_t>>& sent, size_t i) {
  return sent[i][0] == 'L' && !(i > 0 && sent[i - 1][0] == 'D');
}

// The supply, temperature and external port queries of each path's clean
// run (none for a path not named). Every case checks them, so a path that
// starts or stops querying is seen here.
struct Queries {
  int supply = 0, temperature = 0, extport = 0;
};
// clang-format off
const std::map<std::string, Queries> kQueries = {
    {"PortAScan", {1, 0}}, {"PortAScan_7306", {1, 0}},  // the supply after the scan
    {"PortBScan", {1, 0}}, {"PortBScan_7306", {1, 0}},
    {"Rescan", {1, 0}}, {"Q", {1, 0}}, {"Bandwidth", {1, 0}},
    {"MailboxPortA", {1, 0}}, {"MailboxPortB", {1, 0}},
    // A scan a channel, its multiplexer switched first.
    {"VectorScope", {3, 0, 3}}, {"VectorScopeNoElement1", {3, 0, 3}},
    {"ChannelScan", {3, 0, 3}}, {"ArrayScan", {3, 0, 3}},
    {"ExportConstantFreq", {0, 1}}, {"PointDataDiag", {0, 1}},
    // The supply at the start; the temperature with the short and at the end.
    {"PortACal", {1, 2}}, {"PortACal_7306", {1, 2}},
    // The supply at the start, the temperature at the end.
    {"PortBCal", {1, 1}}, {"PortBCal_7306", {1, 1}},
};
// clang-format on

Queries QueriesOf(const std::string& path) {
  const auto it = kQueries.find(path);
  return it == kQueries.end() ? Queries{} : it->second;
}

int QueryCount(const Queries& q, Query which) {
  switch (which) {
    case Query::kSupply:
      return q.supply;
    case Query::kTemperature:
      return q.temperature;
    case Query::kExtPort:
      return q.extport;
    default:
      return 0;
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const char* at[] = {"First", "Middle", "Last"};
  return Paths()[info.param.path].name + "_" + kFaults[info.param.fault].name + "_" +
         at[static_cast<int>(info.param.at)];
}

// The simulator's words for a fault counted below its frequency.
std::string Under(const Fault& fault) {
  return std::string(fault.words) + " under " + std::to_string(static_cast<int>(fault.under));
}

std::string DialogLog() {
  std::string out;
  for (const auto& d : testhook::Dialogs()) out += "dialog " + d.title + "\n";
  return out;
}

// The main window as build/measuring/<name>.png, for a person to look at.
void SavePng(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VNA_BINARY_DIR) / "measuring";
  std::filesystem::create_directories(dir);
  int w = 0, h = 0;
  ClientSize(main_win, w, h);
  main_win.impl->image.copy(0, 0, w, h)
      .save(QString::fromStdString((dir / (name + ".png")).string()));
}

std::string Describe(const std::vector<Kept>& k) {
  std::ostringstream s;
  for (const Kept& p : k) s << p.key << ":" << p.value << " ";
  return s.str();
}

TEST_P(MeasuringPaths, AFailedReadingIsSaidAndNothingUnmeasuredIsKept) {
  const Case c = GetParam();
  const Path& path = Paths()[c.path];
  const Fault& fault = kFaults[c.fault];
  model_ = path.model;
  WatchForLostInstrument();  // as start-up does: a hang-up loses the instrument
  Begin();
  path.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  // A person who answers the question of a silent instrument with Ignore:
  // the program goes on, and must not go on with what it did not read.
  testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
  testhook::ClearLogs();

  for (int k = 0; k < path.warm_up; ++k) {
    ASSERT_EQ(path.run(*this).status, 0) << test::MessageLog() << DialogLog();
    testhook::ClearLogs();
  }
  // The readings below fault.under are counted by a fault held back for
  // more of them than any run takes.
  constexpr long kNever = 1000000000;
  if (fault.under > 0) Sim().Fault(Under(fault) + " after " + std::to_string(kNever));
  const long before = Readings();
  const long supplies = std::stol(Sim().Status("supplies"));
  const long temperatures = std::stol(Sim().Status("temperatures"));
  Sim().Mark("clean run");
  const Outcome clean = path.run(*this);
  const long readings = Readings() - before;
  long below = 0;  // of the readings, those below fault.under
  if (fault.under > 0) {
    const std::string waiting = Sim().Status("faults");
    const size_t at = waiting.find('@');
    ASSERT_NE(at, std::string::npos) << waiting;
    below = kNever - std::stol(waiting.substr(at + 1));
    Sim().Fault("none");
  }
  ASSERT_EQ(clean.status, 0) << test::MessageLog() << DialogLog();
  ASSERT_GT(readings, 0) << test::MessageLog();
  const Queries queries = QueriesOf(path.name);
  ASSERT_EQ(std::stol(Sim().Status("supplies")) - supplies, queries.supply)
      << "the supply queries of " << path.name << " are not those kQueries lists";
  ASSERT_EQ(std::stol(Sim().Status("temperatures")) - temperatures, queries.temperature)
      << "the temperature queries of " << path.name << " are not those kQueries lists";
  long extports = 0;
  const auto sent = Sim().CommandsSince("clean run");
  for (size_t i = 0; i < sent.size(); ++i) extports += OwnSwitch(sent, i);
  ASSERT_EQ(extports, queries.extport)
      << "the external port queries of " << path.name << " are not those kQueries lists";
  // A path that reads nowhere below fault.under takes the fault at any reading.
  const bool under = below > 0;
  const long taken = fault.query != Query::kNone ? QueryCount(queries, fault.query)
                     : under                     ? below
                                                 : readings;
  const std::vector<std::string> clean_captions = [] {
    std::vector<std::string> out;
    for (const auto& b : testhook::MsgBoxes()) out.push_back(b.caption);
    return out;
  }();
  if (path.result_tolerance > 0 || path.has_result) {
    ASSERT_TRUE(clean.result) << test::MessageLog();
  }

  const long at = c.at == At::kFirst ? 0 : c.at == At::kMiddle ? taken / 2 : taken - 1;
  std::string on;  // the command whose reply the fault takes
  if (fault.query == Query::kSupply) on = " on B";
  if (fault.query == Query::kTemperature) on = model_ == "uhf" ? " on ZU" : " on ZT";
  if (fault.query == Query::kExtPort) on = " on L";
  const std::string words = under ? Under(fault) : std::string(fault.words) + on;
  SCOPED_TRACE(words + " at " + std::to_string(at + 1) + " of " + std::to_string(taken));
  testhook::ClearLogs();
  Sim().Fault(words + " after " + std::to_string(at));
  const Outcome failed = path.run(*this);
  const bool hung_up = std::string(fault.words) == "hangup";
  if (hung_up) {
    EXPECT_TRUE(SimEnded()) << "the link never hung up";
  } else {
    EXPECT_EQ(Sim().Status("faults").find('@'), std::string::npos) << "the fault was never reached";
    Sim().Fault("none");
  }

  // Said: a status, or one box beyond those the clean run showed.
  std::vector<std::string> boxes;
  const auto& shown = testhook::MsgBoxes();
  for (const auto& b : std::vector<testhook::MsgBoxRecord>(
           shown.begin(), shown.begin() + std::min(shown.size(), failed.measured_boxes))) {
    const auto seen = std::find(clean_captions.begin(), clean_captions.end(), b.caption);
    if (seen == clean_captions.end()) boxes.push_back(b.caption + "|" + b.text);
  }
  // A reading the path discards by design (the settling reading before the
  // first point, the readings around a multiplier change, a gain step it
  // ranges past) may take a reply of zeros without a word, the link having
  // set no status below 10 MHz: the measurement is then whole, every value
  // as the clean run's (checked below).
  const bool absorbed = fault.under > 0 && failed.status == 0 && boxes.empty() &&
                        failed.kept.size() == clean.kept.size() && failed.result == clean.result;
  EXPECT_TRUE(failed.status != 0 || boxes.size() == 1 || absorbed)
      << "the failure was not reported: status 0 and " << boxes.size() << " boxes";
  EXPECT_LE(boxes.size(), 1u) << "said more than once:\n" << test::MessageLog();

  // Kept: only what the clean run also measured, with its values.
  for (const Kept& k : failed.kept) {
    const auto same = std::find_if(clean.kept.begin(), clean.kept.end(),
                                   [&](const Kept& m) { return std::fabs(m.key - k.key) < 1e-9; });
    if (same == clean.kept.end()) {
      ADD_FAILURE() << "kept at " << k.key << ", which the clean run did not keep";
      continue;
    }
    EXPECT_NEAR(k.value, same->value, path.tolerance + 1e-6 * std::fabs(same->value))
        << "kept at " << k.key << " a value that was not measured";
  }
  // A query that fails after every point was read leaves the measurement
  // whole: nothing for a caller to refuse, and its result stands.
  const bool whole =
      absorbed || (fault.query != Query::kNone && failed.kept.size() == clean.kept.size());
  if (path.status_required && !whole) {
    EXPECT_NE(failed.status, 0) << "the failure left no status for a caller to test";
  }
  if (path.all_or_nothing && failed.status != 0) {
    EXPECT_TRUE(failed.kept.empty()) << "a failed run kept " << Describe(failed.kept);
  }
  // A result only from what was measured.
  if (path.result_tolerance == 0 && !whole) {
    EXPECT_FALSE(failed.result) << "a result was shown from a failed measurement";
  } else if (failed.result && !std::isnan(clean.result_value)) {
    EXPECT_NEAR(failed.result_value, clean.result_value,
                path.result_tolerance * std::fabs(clean.result_value))
        << "a result from points that were not measured";
  }
  // The scope's tools say a failure in a box over the scope: no line of it
  // is left on the main graph behind the scope, where no redraw clears it.
  const bool scope = path.name.starts_with("VectorScope") || path.name == "ArrayScan";
  for (const auto& p : testhook::Prints()) {
    if (!scope || p.window != "main_win") continue;
    EXPECT_EQ(p.text.find("no reference signal"), std::string::npos) << p.text;
    EXPECT_EQ(p.text.find("No Reference signal"), std::string::npos) << p.text;
    EXPECT_EQ(p.text.find("from I/O port"), std::string::npos) << p.text;
  }
  SavePng(CaseName({GetParam(), 0}));

  // Whatever was left unanswered is no concern of the next test.
  testhook::Reset();
  if (hung_up) sim_.reset();
}

std::vector<Case> AllCases() {
  std::vector<Case> out;
  for (int p = 0; p < static_cast<int>(Paths().size()); ++p) {
    for (int f = 0; f < static_cast<int>(std::size(kFaults)); ++f) {
      if (kFaults[f].query != Query::kNone) {
        // Only the queries the path makes, each position once.
        const int n = QueryCount(QueriesOf(Paths()[p].name), kFaults[f].query);
        if (n > 0) out.push_back({p, f, At::kFirst});
        if (n > 2) out.push_back({p, f, At::kMiddle});
        if (n > 1) out.push_back({p, f, At::kLast});
        continue;
      }
      const auto& allowed = Paths()[p].faults;
      if (!allowed.empty() && std::find_if(allowed.begin(), allowed.end(), [&](const char* n) {
                                return std::string(n) == kFaults[f].name;
                              }) == allowed.end())
        continue;
      for (At at : {At::kFirst, At::kMiddle, At::kLast}) out.push_back({p, f, at});
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, MeasuringPaths, ::testing::ValuesIn(AllCases()), CaseName);

// Told its whole state before every reading, as if each one followed a
// power cycle, a path keeps, shows and answers what it does when told only
// after its waits, to the last bit: a telling sends the instrument what the
// program holds, and changes nothing the run computes with.
class ToldBeforeEveryReading : public MeasuringPaths {};

TEST_P(ToldBeforeEveryReading, ThePathReadsTheSameToTheLastBit) {
  const Path& path = Paths()[GetParam().path];
  model_ = path.model;
  Begin();
  path.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  testhook::ClearLogs();
  for (int k = 0; k < path.warm_up; ++k) {
    ASSERT_EQ(path.run(*this).status, 0) << test::MessageLog() << DialogLog();
    testhook::ClearLogs();
  }
  // What the run kept, and what its boxes said (a tool's result among them).
  std::vector<std::string> normal_said, told_said;
  auto run = [&](bool told, std::vector<std::string>& said) {
    TellBeforeEveryReading(told);
    const long tellings = std::stol(Sim().Status("versions"));
    const Outcome o = path.run(*this);
    TellBeforeEveryReading(false);
    // Each telling begins with the query that finds the instrument answering.
    if (told) {
      EXPECT_GT(std::stol(Sim().Status("versions")), tellings) << "nothing was told";
    }
    for (const auto& b : testhook::MsgBoxes()) said.push_back(b.caption + "|" + b.text);
    testhook::ClearLogs();
    return o;
  };
  const Outcome normal = run(false, normal_said);
  const Outcome told = run(true, told_said);
  EXPECT_EQ(told_said, normal_said);
  ASSERT_EQ(normal.status, 0);
  EXPECT_EQ(told.status, normal.status);
  EXPECT_EQ(told.result, normal.result);
  if (!std::isnan(normal.result_value)) {
    EXPECT_EQ(told.result_value, normal.result_value);
  }
  ASSERT_EQ(told.kept.size(), normal.kept.size());
  for (size_t i = 0; i < normal.kept.size(); ++i) {
    EXPECT_EQ(told.kept[i].key, normal.kept[i].key) << i;
    EXPECT_EQ(told.kept[i].value, normal.kept[i].value) << "at " << normal.kept[i].key;
  }
  EXPECT_EQ(Sim().Status("untold"), "0");
  testhook::Reset();
}

std::vector<Case> EachPath() {
  std::vector<Case> out;
  for (int p = 0; p < static_cast<int>(Paths().size()); ++p) out.push_back({p, 0, At::kFirst});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ToldBeforeEveryReading, ::testing::ValuesIn(EachPath()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return Paths()[info.param.path].name;
                         });

// The Vector Scope's readings with the instrument reset in an instant right
// behind each of their own switches (the channel forgotten, as every other
// setting), where the line settles before it is read: each keeps what its
// clean run keeps, and the simulator took no reading on a channel it was not
// told. The channel scans read right behind their switch, and a reset right
// behind a telling's own "L" is one no reply shows: like any reset between
// two readings that follow each other, the age of the telling bounds those
// (the unseen resets' tests).
class ResetBehindEachSwitch : public MeasuringPaths {};

TEST_P(ResetBehindEachSwitch, KeepsWhatTheCleanRunKeeps) {
  const Path& path = Paths()[GetParam().path];
  model_ = path.model;
  Begin();
  path.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  testhook::ClearLogs();
  Sim().Mark("clean");
  const Outcome clean = path.run(*this);
  ASSERT_EQ(clean.status, 0);
  // The fault counts every "L", a telling's too.
  std::vector<int> own;
  int sent_l = 0;
  const auto sent = Sim().CommandsSince("clean");
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i][0] != 'L') continue;
    if (OwnSwitch(sent, i)) own.push_back(sent_l);
    ++sent_l;
  }
  ASSERT_FALSE(own.empty());
  for (size_t n = 0; n < own.size(); ++n) {
    SCOPED_TRACE("reset behind switch " + std::to_string(n + 1) + " of " +
                 std::to_string(own.size()));
    testhook::ClearLogs();
    Sim().Fault("reset on L after " + std::to_string(own[n]));
    const Outcome reset = path.run(*this);
    Sim().Fault("none");
    EXPECT_EQ(reset.status, 0) << test::MessageLog();
    ASSERT_EQ(reset.kept.size(), clean.kept.size());
    for (size_t i = 0; i < clean.kept.size(); ++i) {
      EXPECT_NEAR(reset.kept[i].value, clean.kept[i].value,
                  path.tolerance + 1e-6 * std::fabs(clean.kept[i].value))
          << "at " << clean.kept[i].key;
    }
  }
  EXPECT_EQ(Sim().Status("untold"), "0") << "readings not told since the reset";
  testhook::Reset();
}

std::vector<Case> SettledSwitchPaths() {
  std::vector<Case> out;
  for (int p = 0; p < static_cast<int>(Paths().size()); ++p) {
    const std::string& name = Paths()[p].name;
    if (name.starts_with("VectorScope")) {
      out.push_back({p, 0, At::kFirst});
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(SettledSwitches, ResetBehindEachSwitch,
                         ::testing::ValuesIn(SettledSwitchPaths()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return Paths()[info.param.path].name;
                         });

// A Port B scan through a path weak enough that its first point is ranged
// up the gain steps: a reply of zeros on the first re-read of the ranging
// (below 10 MHz, where the link sets no status for it) is no level to range
// on and no phase to follow. The scan ends there and says so, or keeps
// only what it measured.
TEST_F(MeasuringPaths, AZeroReplyOnARangingReReadIsNoReading) {
  model_ = "uhf";
  Begin();
  PortsAB(1, 11, 0.5);
  Sim().SetDutB("atten:db=60");
  // S21 and its phase, the phase under its frequency + 2000.
  auto kept = [this] {
    std::vector<Kept> k = StoredB();
    for (int i = 0; i < scan_npoints; ++i) k.push_back({scanB_freq[i] + 2000, scanB_phase[i]});
    return k;
  };
  testhook::ClearLogs();
  const long before = Readings();
  ScanButton(1, 10, 0.5);
  const std::vector<Kept> clean = kept();
  ASSERT_EQ(vna_status, 0) << test::MessageLog();
  ASSERT_EQ(scan_npoints, 19);
  // The settling reading, the first point's reading, then its re-reads.
  ASSERT_GT(Readings() - before, 2 + 19) << "the first point was not ranged";

  testhook::ClearLogs();
  Sim().Fault("nosignal 1 under 10 after 2");
  ScanButton(1, 10, 0.5);
  EXPECT_EQ(Sim().Status("faults"), "none") << "the zero reply was not taken";
  Sim().Fault("none");
  EXPECT_NE(vna_status, 0) << "the zero reply passed for a reading";
  EXPECT_LE(testhook::MsgBoxes().size(), 1u) << test::MessageLog();
  for (const Kept& k : kept()) {
    const auto same = std::find_if(clean.begin(), clean.end(),
                                   [&](const Kept& m) { return std::fabs(m.key - k.key) < 1e-9; });
    ASSERT_NE(same, clean.end()) << "kept at " << k.key << ", which the clean run did not keep";
    EXPECT_NEAR(k.value, same->value, 0.01 + 1e-6 * std::fabs(same->value)) << "at " << k.key;
  }
}

// Failures one after another in one process: what the link said of one
// reading (an overload's box) is no word on the next. A tool whose reading
// then lacks its reference, below 10 MHz where the link says nothing of it,
// says so in its own box, whichever tool ran before.
TEST_F(MeasuringPaths, EachFailureInTurnIsSaidOnce) {
  auto path = [](const std::string& name) -> const Path& {
    for (const Path& p : Paths())
      if (p.name == name) return p;
    throw std::runtime_error("no path " + name);
  };
  model_ = "uhf";
  Begin();
  const struct {
    const char* path;
    const char* fault;
    const char* caption;  // of the one box that says it
  } steps[] = {
      {"Crystal", "overload 1", "  RF INPUT OVERLOAD "},
      {"Crystal", "nosignal 1 under 10", " Crystal Measurement"},
      {"MarkerRows", "nosignal 1 under 10", " Marker Data"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.path) + " with " + step.fault);
    ProgRelay(3);  // the overload switched them off
    path(step.path).prepare(*this);
    testhook::ClearLogs();
    Sim().Fault(step.fault);
    const Outcome failed = path(step.path).run(*this);
    Sim().Fault("none");
    EXPECT_NE(failed.status, 0);
    ASSERT_EQ(testhook::MsgBoxes().size(), 1u) << test::MessageLog();
    EXPECT_EQ(testhook::MsgBoxes()[0].caption, step.caption);
  }
}

}  // namespace
}  // namespace vna::test
