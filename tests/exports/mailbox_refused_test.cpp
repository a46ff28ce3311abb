// Requests the mailbox refuses, against the simulator: a refused request
// takes nothing, so the user's own next scan runs over the user's own
// limits on the user's own port. And the port a taken request asks for,
// and the one a failed request gives back.
#include <filesystem>
#include <map>
#include <string>

#include "platform/store.h"
#include "scan/scan_a.h"
#include "scan/scan_sim.h"
#include "shell/mailbox.h"
#include "shell/state.h"
#include "shell/text.h"
#include "support/file_lines.h"
#include "support/mailbox_request.h"

namespace vna {
namespace {

const std::string& kKey = testing::kMailboxKey;

class MailboxRequests : public ScanSim {
 protected:
  void SetUp() override {
    Begin();
    CalibrateThrough(1, 61, 1);
    PortB_on = transmission_mode = 0;
    Calibrate(1, 61, 1);
    control_csv = csv_;
    Sim().SetDut("r=75");
    Sim().SetDutB("atten:db=20");
  }
  void TearDown() override {
    testhook::SetPumpHook(nullptr);
    ScanSim::TearDown();
  }

  // A client's request with these values (a value not named is missing
  // from the store); the program's polling loop runs until it answered.
  std::string Request(const std::map<std::string, std::string>& values) {
    std::filesystem::remove(csv_);
    std::filesystem::remove(store_);
    return testing::MailboxRequest(values);
  }
  std::vector<std::string> CsvLines() const { return testing::FileCrLfLines(csv_); }

  const std::string store_ = Folder() + "/registry.ini";
  testing::ScopedEnv registry_{"VNA_REGISTRY_FILE", store_};
  const std::string csv_ = Folder() + "/result.csv";
};

// Each refused request leaves the limits, the port and the Port A title as
// the user set them, and the user's Scan that follows measures 2 to 12 MHz in 0.5 MHz steps:
// not thousands of points at one frequency, no box for a frequency of 0.
TEST_F(MailboxRequests, ARefusedRequestLeavesTheUsersLimitsAndPort) {
  struct Row {
    const char* what;
    std::map<std::string, std::string> values;
    int code;
    bool port_b_cal;
  };
  const Row rows[] = {
      {"garbage",
       {{"startfreq", "ten"}, {"endfreq", "30"}, {"deltafreq", "half"}, {"scanport", "0"}},
       kCtlStartRange,
       true},
      {"missing start and step", {{"endfreq", "30"}}, kCtlStartRange, true},
      {"a step of 1e-320",
       {{"startfreq", "0.005"}, {"endfreq", "30"}, {"deltafreq", "1e-320"}, {"scanport", "0"}},
       kCtlDeltaRange,
       true},
      {"start above end",
       {{"startfreq", "30"}, {"endfreq", "1"}, {"deltafreq", "0.5"}, {"scanport", "1"}},
       kCtlEndNotAboveStart,
       true},
      {"too many points",
       {{"startfreq", "0.01"}, {"endfreq", "1000"}, {"deltafreq", "0.001"}, {"scanport", "0"}},
       kCtlTooManyPoints,
       true},
      {"scanport beyond an int",
       {{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", "2147483648"}},
       kCtlScanPortRange,
       true},
      {"scanport 1e300",
       {{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", "1e300"}},
       kCtlScanPortRange,
       true},
      {"scanport -1e300",
       {{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", "-1e300"}},
       kCtlScanPortRange,
       true},
      {"scanport 1e999, beyond a double",
       {{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", "1e999"}},
       kCtlScanPortRange,
       true},
      {"scanport -1e999, beyond a double",
       {{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", "-1e999"}},
       kCtlScanPortRange,
       true},
      {"start beyond a double",
       {{"startfreq", "1e999"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", "0"}},
       kCtlStartRange,
       true},
      {"end beyond a double",
       {{"startfreq", "11"}, {"endfreq", "-1e999"}, {"deltafreq", "1"}, {"scanport", "0"}},
       kCtlEndRange,
       true},
      {"step beyond a double",
       {{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1e999"}, {"scanport", "0"}},
       kCtlDeltaRange,
       true},
      {"Port B without its calibration",
       {{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", "1"}},
       kStatusNotCalibrated,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    start_freq = 2;
    end_freq = 12;
    delta_freq = 0.5;
    PortB_on = 0;
    PortA_title = "the user's antenna";
    PortB_cal = r.port_b_cal ? 1 : 0;
    if (!r.port_b_cal) testhook::QueueMsgBoxAnswer(kIdOk, "Port B needs cal");
    EXPECT_EQ(Request(r.values), "error" + NumStr(r.code));
    EXPECT_EQ(vna_status, r.code);
    EXPECT_FALSE(std::filesystem::exists(csv_));
    EXPECT_EQ(start_freq, 2);
    EXPECT_EQ(end_freq, 12);
    EXPECT_EQ(delta_freq, 0.5);
    EXPECT_EQ(PortB_on, 0);
    EXPECT_EQ(PortA_title, "the user's antenna");

    testhook::ClearLogs();
    DispatchCommand(kBtnScan);
    EXPECT_EQ(vna_status, 0);
    EXPECT_TRUE(testhook::MsgBoxes().empty()) << testhook::MsgBoxes()[0].caption;
    ASSERT_EQ(scanA_npoints, 21);
    EXPECT_EQ(scanA_freq[0], 2);
    EXPECT_NEAR(scanA_freq[20], 12, 1e-9);
    EXPECT_NEAR(scanA_Rs[10], 75, 0.75);
  }
}

// The port of a taken request is the request's number rounded: any value
// that rounds to a whole number other than 0 asks for Port B, which the
// scan and its file then are.
TEST_F(MailboxRequests, TheScanPortIsRoundedNotTruncated) {
  PortB_cal = 1;
  const std::pair<const char*, int> cases[] = {{"0.4", 0}, {"0.6", 1},  {"1", 1},
                                               {"1.5", 1}, {"-0.7", 1}, {"", 0}};
  for (auto [text, port] : cases) {
    SCOPED_TRACE(std::string("scanport \"") + text + "\"");
    PortB_on = 1 - port;
    ASSERT_EQ(
        Request({{"startfreq", "11"}, {"endfreq", "20"}, {"deltafreq", "1"}, {"scanport", text}}),
        csv_);
    EXPECT_EQ(PortB_on, port);
    const auto rows = CsvLines();
    ASSERT_EQ(rows.size(), 5u + 10u);
    EXPECT_EQ(rows[4], port != 0 ? "Freq(MHz),  S21mag(dB), S21phase(deg), Delay(usec)"
                                 : "Freq(MHz),SWR,Rs,Xs,Zmag,Phase(deg),Rho,ReturnLoss,"
                                   "%ReflectedPower");
  }
}

// A request for the other port whose scan fails gives the user's port and
// its kept scan back on the screen; after the failure the instrument is
// asked nothing more (its supply, as a scan's end asks it), as after a
// failed request for the user's own port.
TEST_F(MailboxRequests, AFailedRequestForTheOtherPortAsksTheInstrumentNothingAfter) {
  start_freq = 11;
  end_freq = 60;
  delta_freq = 1;
  Scan_A();
  ASSERT_EQ(vna_status, 0);
  const long supplies = std::stol(Sim().Status("supplies"));
  Sim().Fault("noref");
  const std::string answer =
      Request({{"startfreq", "11"}, {"endfreq", "60"}, {"deltafreq", "1"}, {"scanport", "1"}});
  Sim().Fault("none");
  EXPECT_EQ(answer, "error" + NumStr(kStatusScanNoReference));
  EXPECT_EQ(PortB_on, 0) << "the user's port";
  EXPECT_EQ(std::stol(Sim().Status("supplies")), supplies) << "the supply was asked after the failure";
}

}  // namespace
}  // namespace vna
