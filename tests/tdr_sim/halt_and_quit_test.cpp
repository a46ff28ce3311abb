// Halt and Quit in the middle of every tool, at three moments of it (after
// its first reading, halfway, and before its last reading): a halted tool
// says it was halted and shows and keeps nothing it did not finish (no
// distance, no crystal, no velocity factor, no calibration, and no word that
// blames the device); after Quit no box waits for an answer and every run
// returns at once. Each row prints what the person saw, for the record.
#include <cmath>
#include <cstdio>

#include "files/scan_file_a.h"
#include "tdr_sim/while_reading.h"

namespace vna::test {
namespace {

using namespace while_reading;

// What a tool must keep when it does not finish, as a text compared whole.
using Kept = std::function<std::string()>;

struct Tool {
  const char* name;
  // The devices in place, and the answers a whole run asks for.
  std::function<void(WhileReading&)> prepare;
  Action start;
  Kept kept;
  // Words a halted run must say ("" for a tool that ends without a word)
  // and the caption of the box that says them (the tool's own), and words
  // nothing may say once it was halted.
  const char* halted_word;
  const char* halted_caption;
  std::vector<const char*> never;
  // A tool that repeats until Halt: the readings after which a whole run
  // counts as done (0: it ends by itself).
  std::function<bool()> done = nullptr;
  // Where in the whole run the middle moment lies (the stub's first search
  // is the fifth of its run).
  double middle = 0.5;
};

std::string Values(std::initializer_list<double> v) {
  std::string out;
  for (double x : v) out += " " + ::testing::PrintToString(x);
  return out;
}

bool Printed(const char* start) {
  for (const auto& p : testhook::Prints())
    if (p.window == main_win.name && p.text.starts_with(start)) return true;
  return false;
}

const Tool kTools[] = {
    {"DistanceToFault",
     [](WhileReading& f) {
       f.Instrument().SetDut(WhileReading::Line(50, 0.66, 10, "open"));
       testhook::QueueMsgBoxAnswer(kIdOk, "Distance to Fault");
       AnswerDialog(" Velocity Factor", {{1, "0.66"}}, 2);
     },
     Menu("Distance to Fault", 40),
     [] {
       return Values({relayA + 0.0, relayB + 0.0});
     },
     "halted",
     " Distance to Fault",
     {"Distance to fault =", "Zo =", "Error = 1", "Lossy"}},
    {"Stub",
     [](WhileReading& f) {
       f.Instrument().SetDut(WhileReading::Line(50, 0.66, 10, "open"));
       metric = 1;
       VF = 0.8;
       AnswerDialog(GetTitle(dlg_tuning_stub), {{1, "7.1"}, {4, "10"}}, 5);
     },
     Menu("1/4Wave Stub", 213),
     // The velocity factor of the first run, or the one it had before.
     [] { return std::string(std::fabs(VF - 0.8) < 1e-12 ? "VF before" : "VF measured"); },
     "halted",
     " 1/4 Wave Tuning Stub",
     {"too short", "incorrect", "Error = 1", "cannot be measured"},
     [] { return Printed("Excess Length ="); },
     0.2},
    {"Crystal",
     [](WhileReading& f) {
       f.Instrument().SetDut("crystal:fs=10M,r=10,c1=10f,c0=5p");
       xtal_Fs = 1;
       xtal_Fp = 2;
       xtal_Rs = 3;
       xtal_Ls = 4;
       xtal_Cs = 5;
       xtal_Cp = 6;
       xtal_Q = 7;
       AnswerDialog(GetTitle(dlg_crystal_meas), {{1, "10"}}, 8, {{4, true}});
       AnswerDialog(GetTitle(dlg_crystal_params), {}, 18);
     },
     Menu("Measure Crystal", 36),
     [] {
       return Values({xtal_Fs, xtal_Fp, xtal_Rs, xtal_Ls, xtal_Cs, xtal_Cp, xtal_Q});
     },
     "halted",
     " Crystal Measurement",
     {"not found", "Error"}},
    {"PortACalibration",
     [](WhileReading& f) {
       Rbridge = 50;  // as the model sets it at start-up: the resistor's check measures with it
       // The calibration in force is the one of a file, as a person's is.
       if (cal_file_path.empty()) {
         testhook::QueueFileAnswer(f.Folder() + "/in_force.vcal");
         SaveCalFile();
       }
       AnswerDialog(" Cal Limits", {{2, "3"}, {3, "30"}, {4, "0.5"}, {5, "100"}, {21, "4"}}, 7);
       AnswerPrompt(f, "short");
       AnswerPrompt(f, "open");
       AnswerPrompt(f, "load");
       AnswerDialog(" Cal Standard (ohms)", {{1, "50"}}, 2);
       testhook::QueueMsgBoxAnswer(kIdNo, " Cal B Option ");
       testhook::Answer cancel;  // the new calibration is not saved
       cancel.press = 2;
       testhook::QueueAnswer(cancel);
     },
     Menu("Band 1 cal", 21335),
     [] {
       return Values({cal_points + 0.0, cal_start_freq, cal_end_freq, CalDataA[1].shortR,
                      CalDataA[1].openR, CalDataA[1].stdR, PortA_cal + 0.0}) +
              cal_file_name;
     },
     "halted",
     "  Cal Halted",
     {"Calibration File ---", "Cal Problem", "No data"}},
    {"PortBCalibration",
     PreparePortBCal,
     Menu("PORT B CAL", 39179),
     [] {
       return Values({PortB_cal + 0.0, CalDataB[1].ratio_low, CalDataB[1].phase_low, RngGain[2],
                      RngGain[3], RngGain[5]});
     },
     "halted",
     "  Cal Halted",
     {"Complete", "error"}},
};

enum class Stop { kHalt, kQuit };

// What one run gave: its readings, the boxes after the stop, and the kept
// state once it returned.
struct Outcome {
  int readings = 0;
  std::vector<std::string> boxes;      // "caption|text" of the boxes after the stop
  std::vector<std::string> all_boxes;  // of the whole run
  std::string kept;
  bool stopped = false;
};

class HaltAndQuit : public WhileReading,
                    public ::testing::WithParamInterface<std::tuple<int, Stop>> {
 protected:
  // The tool from its start; with `at` > 0, `stop` comes once it has taken
  // that many readings.
  Outcome RunTool(const Tool& t, int at, Stop stop) {
    main_loop_on = 1;
    OpenWindow(hidden_win, -5000, 5000, 10, 10, 0, "", HiddenWindowHandler);
    testhook::Reset();
    t.prepare(*this);
    const int first = std::stoi(Sim().Status("readings"));
    size_t boxes_before = SIZE_MAX;
    Outcome o;
    testhook::SetPumpHook([&] {
      const int n = std::stoi(Sim().Status("readings")) - first;
      if (at > 0 && !o.stopped && n >= at) {
        o.stopped = true;
        boxes_before = testhook::MsgBoxes().size();
        // The questions of the run that a stop leaves unasked stay
        // unanswered: whatever comes after it is answered as it comes.
        testhook::Answer unasked;
        while (testhook::TakeAnswer(unasked)) {
        }
        Deliver(stop == Stop::kHalt ? Button("Halt", kBtnHalt) : Button("Quit", kBtnQuit));
      }
      // A tool that repeats until Halt: a whole run ends once it is done.
      if (at == 0 && t.done && !o.stopped && t.done()) {
        o.stopped = true;
        Deliver(Button("Halt", kBtnHalt));
      }
    });
    {
      const Watchdog dog(std::chrono::seconds(100), t.name);
      Deliver(t.start);
    }
    testhook::SetPumpHook(nullptr);
    o.readings = std::stoi(Sim().Status("readings")) - first;
    const auto& boxes = testhook::MsgBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
      o.all_boxes.push_back(boxes[i].caption + "|" + boxes[i].text);
      if (i >= boxes_before) o.boxes.push_back(o.all_boxes.back());
    }
    o.kept = t.kept();
    return o;
  }
};

std::string Joined(const std::vector<std::string>& boxes) {
  std::string out;
  for (const std::string& b : boxes) out += " [" + b + "]";
  return out.empty() ? " (nothing)" : out;
}

TEST_P(HaltAndQuit, ShowsAndKeepsNothingItDidNotFinish) {
  const Tool& t = kTools[std::get<0>(GetParam())];
  const Stop stop = std::get<1>(GetParam());
  const char* action = stop == Stop::kHalt ? "Halt" : "Quit";
  const std::string kept_before = [&] {
    t.prepare(*this);
    testhook::Reset();
    return t.kept();
  }();
  // A whole run, for the count of its readings.
  const Outcome whole = RunTool(t, 0, stop);
  ASSERT_GT(whole.readings, 3) << t.name;
  std::printf("[halt-and-quit] %s whole run: %d readings, saw:%s\n", t.name, whole.readings,
              Joined(whole.all_boxes).c_str());
  for (const int at : {1, static_cast<int>(whole.readings * t.middle), whole.readings - 1}) {
    SCOPED_TRACE(std::string(t.name) + " " + action + " after " + std::to_string(at) + " readings");
    // Each run starts from the state the first one found.
    Sim().SetDut("open");
    const Outcome o = RunTool(t, at, stop);
    std::printf("[halt-and-quit] %s | %s after %d of %d readings | saw:%s | kept: %s\n", t.name,
                action, at, whole.readings, Joined(o.boxes).c_str(),
                o.kept == kept_before ? "as before" : ("CHANGED" + o.kept).c_str());
    ASSERT_TRUE(o.stopped) << "the run ended before the stop";
    if (stop == Stop::kQuit) {
      EXPECT_EQ(main_loop_on, 0);
      EXPECT_TRUE(o.boxes.empty()) << "boxes after Quit:" << Joined(o.boxes);
      // A tool that finished a part keeps it: only the stub's velocity
      // factor may stand measured, once it was whole.
      if (std::string(t.name) != "Stub") {
        EXPECT_EQ(o.kept, kept_before);
      }
    } else {
      if (std::string(t.name) != "Stub") {
        EXPECT_EQ(o.kept, kept_before);
      }
      bool said = *t.halted_word == 0;
      for (const std::string& b : o.boxes) {
        const bool says = *t.halted_word != 0 && b.find(t.halted_word) != std::string::npos;
        said |= says;
        if (says) {
          EXPECT_TRUE(b.starts_with(std::string(t.halted_caption) + "|")) << b;
        }
        for (const char* word : t.never)
          EXPECT_EQ(b.find(word), std::string::npos) << "after Halt: [" << b << "]";
      }
      // The stub halted in its trimming has its velocity factor whole, and
      // ends the trimming without a word.
      if (std::string(t.name) == "Stub" && o.kept == "VF measured") said = true;
      EXPECT_TRUE(said) << "no word that it was halted:" << Joined(o.boxes);
    }
    EXPECT_EQ(relayA + relayB, 0) << "the relays stayed on";
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, HaltAndQuit,
                         ::testing::Combine(::testing::Range(0,
                                                             static_cast<int>(std::size(kTools))),
                                            ::testing::Values(Stop::kHalt, Stop::kQuit)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Stop>>& info) {
                           return std::string(kTools[std::get<0>(info.param)].name) +
                                  (std::get<1>(info.param) == Stop::kHalt ? "Halt" : "Quit");
                         });

// Quit in the middle of the stub's trimming, whose scans read with the
// tool's averaging of 16 where the user had 4: the tool gives the 4 back,
// and the scan the exit saves records it, so the same scan loaded at the
// next start puts back the user's 4 (not 16, which the next exit would
// write into the init file).
TEST_F(WhileReading, QuitInTheStubsTrimmingLeavesTheUsersAveragingInTheSavedScan) {
  AverageADC(4);
  Instrument().SetDut(Line(50, 0.66, 10, "open"));
  metric = 1;
  AnswerDialog(GetTitle(dlg_tuning_stub), {{1, "7.1"}, {4, "10"}}, 5);
  main_loop_on = 1;
  bool quit = false;
  OnPump([] { return Printed("Excess Length ="); },
         [&quit] {
           quit = true;
           Deliver(Button("Quit", kBtnQuit));
         });
  {
    const Watchdog dog(std::chrono::seconds(100), "the stub");
    Deliver(Menu("1/4Wave Stub", 213));
  }
  ASSERT_TRUE(quit) << "the trimming never showed a cut";
  EXPECT_EQ(main_loop_on, 0);
  EXPECT_EQ(average, 4);
  // The exit's save of the last Port A scan, the trim scan Quit ended, in
  // the format the program's start sets.
  ASSERT_EQ(scana_ok, 1);
  scan_format_A = 130;
  save_mode = 1;
  SaveScanA();
  // The next start: its init file's averaging, then that scan loaded.
  main_loop_on = 1;
  AverageADC(8);
  save_mode = 1;
  LoadScanA();
  EXPECT_EQ(vna_status, 0);
  EXPECT_EQ(average, 4);
}

// Quit in the middle of every run a person can start: the run returns at
// once, with no box that waits for an answer, and the program's loop ends.
class QuitDuringEveryRun : public WhileReading, public ::testing::WithParamInterface<int> {};

TEST_P(QuitDuringEveryRun, EndsItWithoutABox) {
  const ReadingRun& run = kRuns[GetParam()];
  main_loop_on = 1;
  OpenWindow(hidden_win, -5000, 5000, 10, 10, 0, "", HiddenWindowHandler);
  run.prepare(*this);
  testhook::ClearLogs();
  const int target = std::stoi(Sim().Status("readings")) + std::max(run.readings, 1);
  bool quit = false;
  size_t boxes_before = 0;
  auto at_pump = [&] {
    if (quit || std::stoi(Sim().Status("readings")) < target) return;
    quit = true;
    boxes_before = testhook::MsgBoxes().size();
    Deliver(Button("Quit", kBtnQuit));
  };
  {
    const Watchdog dog(std::chrono::seconds(100), run.name);
    run.start(at_pump);
  }
  testhook::SetPumpHook(nullptr);
  if (!quit) GTEST_SKIP() << "the run reads nothing before its panel's Exit";
  // The mailbox's client starts the program's loop again once answered.
  if (std::string(run.name) != "MailboxRequest") {
    EXPECT_EQ(main_loop_on, 0);
  }
  std::vector<std::string> after;
  for (size_t i = boxes_before; i < testhook::MsgBoxes().size(); ++i)
    after.push_back(testhook::MsgBoxes()[i].caption + "|" + testhook::MsgBoxes()[i].text);
  EXPECT_TRUE(after.empty()) << "boxes after Quit:" << Joined(after);
  std::printf("[quit] %s: boxes after Quit:%s\n", run.name, Joined(after).c_str());
  testhook::Reset();
}

INSTANTIATE_TEST_SUITE_P(Runs, QuitDuringEveryRun,
                         ::testing::Range(0, static_cast<int>(std::size(kRuns))), RunName);

}  // namespace
}  // namespace vna::test
