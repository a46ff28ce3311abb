// The registry mailbox: the store's file as another program may have left
// it, polled once for a request. A request refused for its limits or its
// port, for a Port B scan without a Port B calibration, or for limits the
// calibration does not cover (it runs from 0.1 MHz), runs no scan and
// takes nothing: the stored scans, the scan limits, the Port A title and
// the port stay as they were, no result file is written, and the answer
// names the refusal. An input whose first byte is ";" (a comment line the
// store passes over) is polled without a Port B calibration.
#include "calibration/coverage.h"
#include "calibration/state.h"
#include "files/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_support.h"
#include "instrument/state.h"
#include "platform/clock.h"
#include "platform/store.h"
#include "platform/testhook.h"
#include "scan/scan_a.h"
#include "scan/state.h"
#include "shell/mailbox.h"
#include "shell/state.h"
#include "shell/text.h"

namespace {

using namespace vna;

int Refusal() {
  const bool refused = (vna_status >= kCtlDeltaRange && vna_status <= kCtlTooManyPoints) ||
                       vna_status == kCtlScanRunning || vna_status == kCtlScanPortRange ||
                       vna_status == kStatusNotCalibrated ||
                       vna_status == kStatusOutsideCalibration;
  return refused ? vna_status : 0;
}

std::string ResultFile() {
  return fuzz::Folder() + "/result.csv";
}

// What a request may change once it is taken, and only then: the stored
// scans, the scan limits and the graph settings beside them, the Port A
// title, the port, the decimals of number texts (the result file's), and
// the result file.
fuzz::Guard& Guarded() {
  static fuzz::Guard* guard = [] {
    auto* g = new fuzz::Guard;
    g->Add(fuzz::StoredScans()).Add("PortB_on", PortB_on);
    g->Add("number_decimals", number_decimals);
    // What the scan of a request taken leaves of the link and its readings.
    g->Add("raw_valid", raw_valid).Add("settle_ms", settle_ms).Add("mult_code", mult_code);
    g->Add("mult_changed", mult_changed).Add("dds_mult1", dds_mult1).Add("dds_mult2", dds_mult2);
    g->Add("MagLoad", MagLoad).Add("load_phase", load_phase).Add("ref_phase", ref_phase);
    g->Add("scan_stored_none", scan_stored_none);
    g->Add("reply_owed", reply_owed).Add("exchange_cmd", exchange_cmd);
    g->Add("last_exchange_ms", last_exchange_ms).Add("told_modal_waits", told_modal_waits);
    g->Add("gain_bytes_sent", gain_bytes_sent);
    g->Add("vna_silent", vna_silent).Add("silent_queries", silent_queries);
    g->Add("silent_modal_waits", silent_modal_waits);
    g->Add("resend_heels", resend_heels).Add("settings_sent", settings_sent);
    g->Add("taken_replies", taken_replies).Add("taken_reply_hash", taken_reply_hash);
    g->Add("taken_reply_cmds", taken_reply_cmds).Add("taken_reply_settings", taken_reply_settings);
    g->Add("taken_reply_flags", taken_reply_flags).Add("taken_reply_chain", taken_reply_chain);
    g->Add("taken_buckets", taken_buckets).Add("taken_next", taken_next);
    // Set by the harness for each input, before the request is read.
    g->Drop(&PortA_cal).Drop(&PortB_cal).Drop(&regctl_mode).Drop(&control_csv);
    g->Drop(&vna_present);
    g->Drop(&CalDataA).Drop(&CalDataB).Drop(&cal_points).Drop(&MaxCalANdx).Drop(&MaxCalBNdx);
    g->Watch("the result file", [] { return fuzz::FileBytes(ResultFile()); });
    return g;
  }();
  return *guard;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Begin(&Guarded());
  const bool port_b_cal = size == 0 || data[0] != ';';
  const auto read = [data, size, port_b_cal] {
    // A poll answers the request in the store's file: written anew.
    fuzz::InputFile(data, size, "registry.ini");  // VNA_REGISTRY_FILE names it
    control_csv = ResultFile();
    vna_present = 1;  // no port: a scan it orders stops at its first point
    // Both calibrations marked loaded, as start-up leaves them without an
    // instrument, so a request in range reaches its scan; or the Port B
    // calibration missing, as after a start with an instrument that has
    // none.
    PortA_cal = 1;
    PortB_cal = port_b_cal ? 1 : 0;
    // Their tables hold records over the calibration limits, which a
    // request is judged by.
    CalDataA[0].freq = CalDataB[0].freq = cal_start_freq;
    CalDataA[1].freq = CalDataB[1].freq = cal_end_freq;
    cal_points = 2;
    MaxCalANdx = MaxCalBNdx = 1;
    regctl_mode = 2;
    main_loop_on = 1;
    // One poll: the wait after it ends at once, and with it the loop.
    SetTickOffset(0);
    testhook::SetPumpHook([] {
      if (scan_running != 0) return;
      main_loop_on = 0;
      SetTickOffset(1000000);
    });
    RegistryControl();
  };
  if (!fuzz::WholeOrNothing(Guarded(), "mailbox request", read, Refusal)) {
    fuzz::Expect(StoreRead(regctl_key, "csvready", "") == "error" + NumStr(vna_status),
                 "the answer to a refused request");
  }
  return 0;
}
