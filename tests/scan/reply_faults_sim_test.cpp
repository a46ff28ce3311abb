// Every reader of the instrument's replies against each fault a line can
// do to them, on a simulator that paces its bytes at the line's speed and
// lets its synthesizer settle: one stray byte ahead of a reply or inside
// it, a damaged checksum, and a reply sent twice with its copy landing
// 100 to 170 ms later, behind several replies. Each fault is placed at
// readings spread over the reader's run. A run is true (the reader's
// result is the one of a clean line) or failed with a word (a status, a
// box, a line in the main window); never a false result taken as good.
// Scan A, Scan B with the S11 trace stored, the exported Port B read, the
// temperature query and the band scan; both models. Each prints its row:
// runs true, failed with a word, failed without one, false.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "scan/scan_sim.h"
#include "shell/vna_exports.h"

namespace vna {
namespace {

enum class Outcome { kTrue, kFailedSaid, kFailedSilent, kFalse };

struct Row {
  int runs = 0, true_runs = 0, said = 0, silent = 0, false_runs = 0;
  void Add(Outcome o) {
    ++runs;
    true_runs += o == Outcome::kTrue;
    said += o == Outcome::kFailedSaid;
    silent += o == Outcome::kFailedSilent;
    false_runs += o == Outcome::kFalse;
  }
};

// The faults, as the simulator's control channel takes them, before their
// placement. A band-scan level is two bytes: a stray byte "inside" it goes
// between them.
struct Fault {
  const char* name;
  std::string measurement, level;  // "" where the fault has no hold on that reply
};
const Fault kFaults[] = {
    {"stray byte ahead", "stray 1 0", "stray 1 0"},
    {"stray byte inside", "stray 1 37", "stray 1 1"},
    {"damaged checksum", "checksum 1", ""},
    {"copy 100 ms late", "twice 1 100", "twice 1 100"},
    {"copy 170 ms late", "twice 1 170", "twice 1 170"},
};

class ReplyFaults : public ScanSimModels {
 protected:
  void BeginFaults() {
    Begin({"--pace", "--settle", "--bridge", "real"});
    testhook::AnswerAlways(" Hardware Reset", kIdIgnore);
    testhook::AnswerAlways("  RF INPUT OVERLOAD ", kIdOk);
    CalibrateBoth(10);
    Sim().SetDut("series:r=33,l=0.47u");
    Sim().SetDutB("atten:db=80");
  }

  // Measurement replies and band-scan levels, as the faults count them.
  long Readings() { return std::stol(Sim().Status("readings")); }

  // Runs `run` once clean (after a run that settles the link), then once
  // per fault at four readings spread over its readings; `run` returns its
  // outcome against the clean run's result, which it keeps on its first
  // call. Prints and returns the row.
  Row Survey(const char* reader, std::function<Outcome(bool clean)> run, bool levels = false) {
    run(true);
    const long before = Readings();
    EXPECT_EQ(run(true), Outcome::kTrue) << "the clean run again";
    const long n = Readings() - before;
    Row row;
    for (const Fault& f : kFaults) {
      const std::string& fault = levels ? f.level : f.measurement;
      if (fault.empty()) continue;
      Row one;
      for (int k = 0; k < 4; ++k) {
        const long after = k * (n - 1) / 3;
        SCOPED_TRACE(std::string(reader) + ": " + fault + " after " + std::to_string(after));
        testhook::ClearLogs();
        Sim().Fault(fault + " after " + std::to_string(after));
        const Outcome o = run(false);
        EXPECT_NE(o, Outcome::kFalse) << "a false result taken as good";
        EXPECT_NE(o, Outcome::kFailedSilent) << "a failure said nowhere";
        one.Add(o);
        row.Add(o);
        DelayMs(250);  // the copy is in, whatever took it
        Sim().Fault("none");
      }
      std::printf("[ table ] %s | %s | %s: true %d, failed with a word %d, without %d, false %d\n",
                  reader, GetParam(), f.name, one.true_runs, one.said, one.silent, one.false_runs);
    }
    return row;
  }

  // A failed run said so: a box, or a failure line in the main window.
  static bool Said() {
    if (!testhook::MsgBoxes().empty()) return true;
    for (const auto& p : testhook::Prints()) {
      if (p.text.find("I/O port") != std::string::npos ||
          p.text.find("No Reference") != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  static Outcome Judge(bool failed, bool differs) {
    if (differs && !failed) return Outcome::kFalse;
    if (failed) return Said() ? Outcome::kFailedSaid : Outcome::kFailedSilent;
    return Outcome::kTrue;
  }
};

INSTANTIATE_TEST_SUITE_P(BothModels, ReplyFaults, ::testing::Values("uhf", "7306"));

bool Near(double a, double b, double tol) {
  return std::abs(a - b) <= tol;
}

TEST_P(ReplyFaults, ScanA) {
  BeginFaults();
  std::vector<double> rs, xs;
  Survey("Scan A", [&](bool clean) {
    PortB_on = transmission_mode = 0;
    ScanButton(1, 10, 0.5);
    if (clean) {
      rs.assign(scanA_Rs, scanA_Rs + scanloop);
      xs.assign(scanA_Xs, scanA_Xs + scanloop);
    }
    bool differs = scanloop > static_cast<int>(rs.size());
    for (int i = 0; i < scanloop && i < static_cast<int>(rs.size()); ++i) {
      differs |= !Near(scanA_Rs[i], rs[i], 0.05) || !Near(scanA_Xs[i], xs[i], 0.05);
    }
    const bool whole = scanloop == static_cast<int>(rs.size());
    return Judge(vna_status != 0 || !whole, differs);
  });
}

TEST_P(ReplyFaults, ScanBWithS11) {
  BeginFaults();
  std::vector<double> s21, s11;
  Survey("Scan B with S11", [&](bool clean) {
    PortBMode();
    plot_s11 = 1;
    ScanButton(1, 4, 0.5);
    if (clean) {
      s21.assign(s21_dB, s21_dB + scanloop);
      s11.assign(scanB_s11rl, scanB_s11rl + scanloop);
    }
    bool differs = false;
    for (int i = 0; i < scanloop && i < static_cast<int>(s21.size()); ++i) {
      differs |= !Near(s21_dB[i], s21[i], 0.5) || !Near(scanB_s11rl[i], s11[i], 0.1);
    }
    const bool whole = scanloop == static_cast<int>(s21.size());
    return Judge(vna_status != 0 || !whole, differs);
  });
  plot_s11 = 0;
  PortB_on = transmission_mode = 0;
}

// Three reads one after the other, so that a copy landing late lands
// among them.
TEST_P(ReplyFaults, ExportedPortBRead) {
  BeginFaults();
  double ratio = 0, phase = 0;
  Survey("exported Port B read", [&](bool clean) {
    Outcome worst = Outcome::kTrue;
    for (int i = 0; i < 3; ++i) {
      double out1 = 0, out2 = 0;
      const int status = VNA_ReadPointB(1, 5, &out1, &out2);
      if (clean) {
        ratio = out1;
        phase = out2;
      }
      const bool differs = !Near(out1, ratio, 0.02 * ratio) || !Near(out2, phase, 0.02);
      // The status a client gets is the word.
      const Outcome o = differs && status == 0 ? Outcome::kFalse
                        : status != 0          ? Outcome::kFailedSaid
                                               : Outcome::kTrue;
      if (o > worst) worst = o;
    }
    return worst;
  });
}

// Placed on the query itself (a short reply has no checksum: that fault
// has no hold on it).
TEST_P(ReplyFaults, TemperatureQuery) {
  BeginFaults();
  const std::string query = std::string(GetParam()) == "uhf" ? "ZU" : "ZT";
  const double clean = VNA_GetTemperature(0);
  ASSERT_NEAR(clean, 25, 0.3);
  Row row;
  for (const Fault& f : kFaults) {
    if (f.measurement.rfind("checksum", 0) == 0) continue;
    Row one;
    for (int after = 0; after < 2; ++after) {
      SCOPED_TRACE(f.measurement + " on the query after " + std::to_string(after));
      Sim().Fault(f.measurement + " on " + query + " after " + std::to_string(after));
      for (int i = 0; i < 3; ++i) {
        const double t = VNA_GetTemperature(0);
        // A failed query returns its status, far from any temperature.
        const Outcome o = Near(t, clean, 0.3) ? Outcome::kTrue
                          : t > 1000          ? Outcome::kFailedSaid
                                              : Outcome::kFalse;
        EXPECT_NE(o, Outcome::kFalse) << t << " degrees C";
        one.Add(o);
        row.Add(o);
      }
      DelayMs(250);
      Sim().Fault("none");
    }
    std::printf("[ table ] temperature query | %s | %s: true %d, failed with a word %d, false %d\n",
                GetParam(), f.name, one.true_runs, one.said, one.false_runs);
  }
}

TEST_P(ReplyFaults, BandScan) {
  BeginFaults();
  Sim().SetDut("series:r=5,l=2u,c=240p");
  std::vector<double> clean_levels;
  Survey(
      "band scan",
      [&](bool clean) {
        const std::vector<double> levels = BandLevels();
        if (clean) clean_levels = levels;
        bool differs = levels.size() > clean_levels.size();
        for (size_t i = 0; i < levels.size() && i < clean_levels.size(); ++i) {
          differs |= levels[i] != clean_levels[i];
        }
        return Judge(vna_status != 0 || levels.size() != clean_levels.size(), differs);
      },
      true);
  bandscan_mode = 0;
}

}  // namespace
}  // namespace vna
