// A request whose scan loses the reference signal, against the simulator on
// both models and both ports: the client is answered with the one code of
// a missing reference, whichever check of the reading saw it first (below
// 10 MHz the scan's own, above it the reply's reference word or the sine
// fit's weak reference), and gets no CSV.
#include <filesystem>
#include <ostream>
#include <string>

#include "instrument/measurement_reply.h"
#include "scan/scan_a.h"
#include "scan/scan_sim.h"
#include "shell/mailbox.h"
#include "support/mailbox_request.h"

namespace vna {
namespace {

struct Case {
  const char* model;
  int port;
  double start, end;  // the request's limits, MHz
  long after;         // readings before the reference is lost
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.model << " port " << c.port << " " << c.start << "-" << c.end << " MHz, lost after "
       << c.after;
}

class MailboxNoReference : public ScanSim, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    model_ = GetParam().model;
    Begin();
    if (GetParam().port != 0) {
      CalibrateThrough(1, 61, 1);
      PortB_on = transmission_mode = 0;
    }
    Calibrate(1, 61, 1);
    if (GetParam().port != 0) PortBMode();
    control_csv = csv_;
    Sim().SetDut("r=75");
    Sim().SetDutB("atten:db=20");
  }

  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", Folder() + "/registry.ini"};
  const std::string csv_ = Folder() + "/result.csv";
};

TEST_P(MailboxNoReference, IsAnsweredWithTheNoReferenceCode) {
  const Case c = GetParam();
  Sim().Fault("noref 1000 after " + std::to_string(c.after));
  const std::string answer = testing::MailboxRequest({{"startfreq", NumStr(c.start)},
                                                      {"endfreq", NumStr(c.end)},
                                                      {"deltafreq", "1"},
                                                      {"scanport", NumStr(c.port)}});
  Sim().Fault("none");
  EXPECT_EQ(answer, "error" + NumStr(kStatusScanNoReference));
  EXPECT_FALSE(std::filesystem::exists(csv_));
  testhook::Reset();  // the failure's note is no concern of the next case
}

std::string Name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(c.model) + (c.port != 0 ? "_PortB" : "_PortA") +
         (c.start > 10 ? "_Above10MHz" : "_Below10MHz") + (c.after == 0 ? "_First" : "_PartWay");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(BothModelsBothPorts, MailboxNoReference, ::testing::Values(
    Case{"uhf", 0, 11, 60, 0}, Case{"uhf", 0, 11, 60, 20}, Case{"uhf", 0, 2, 8, 0},
    Case{"7306", 0, 11, 60, 0}, Case{"7306", 0, 11, 60, 20}, Case{"7306", 0, 2, 8, 3},
    Case{"uhf", 1, 11, 60, 0}, Case{"uhf", 1, 11, 60, 20}, Case{"uhf", 1, 2, 8, 0},
    Case{"7306", 1, 11, 60, 0}, Case{"7306", 1, 11, 60, 20}, Case{"7306", 1, 2, 8, 3}),
    Name);
// clang-format on

// An overload above 10 MHz also fails the reply's reference check, whose
// status replaces the overload's: the client still hears of the overload,
// the one the user was told of, at every reading it strikes.
class MailboxOverload : public ScanSim, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    model_ = "7306";
    Begin();
    Calibrate(1, 61, 1);
    control_csv = csv_;
    Sim().SetDut("open");  // whose overloaded words reach the bottom of the range too
  }

  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", Folder() + "/registry.ini"};
  const std::string csv_ = Folder() + "/result.csv";
};

TEST_P(MailboxOverload, IsAnsweredWithTheOverloadCode) {
  Sim().Fault("overload 1 after " + std::to_string(GetParam()));
  const std::string answer = testing::MailboxRequest(
      {{"startfreq", "20"}, {"endfreq", "40"}, {"deltafreq", "0.5"}, {"scanport", "0"}});
  Sim().Fault("none");
  EXPECT_EQ(answer, "error" + NumStr(kStatusOverload));
  EXPECT_FALSE(std::filesystem::exists(csv_));
  ASSERT_EQ(testhook::MsgBoxes().size(), 1u);
  EXPECT_EQ(testhook::MsgBoxes()[0].caption, "  RF INPUT OVERLOAD ");
  testhook::Reset();
}

INSTANTIATE_TEST_SUITE_P(AtEachOfTheFirstReadings, MailboxOverload, ::testing::Range(1, 9));

}  // namespace
}  // namespace vna
