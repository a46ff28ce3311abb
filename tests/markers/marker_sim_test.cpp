// The readout and the marker window against the instrument simulator: a
// calibrated 1..30 MHz scan of a series circuit read back at the cursor, and
// markers measured anew on the instrument.
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>

#include "graph/cursor_readout.h"
#include "graph/marker_commands.h"
#include "graph/marker_window.h"
#include "files/scan_file_a.h"
#include "graph/markers.h"
#include "scan/scan_sim.h"

namespace vna {
namespace {

class MarkerSim : public ScanSim {
 protected:
  // A calibrated 1..30 MHz scan of this device.
  void ScanOf(const std::string& dut) {
    Begin();
    Calibrate(1, 30.25, 0.25);
    Sim().SetDut(dut);
    ScanButton(1, 30, 0.25);
    ASSERT_EQ(vna_status, 0);
    ASSERT_GE(scan_npoints, 110);
  }
  // The readout at 7 MHz: the value of the line that starts with `name`.
  static double ReadoutAt7(const std::string& name) {
    testhook::ClearLogs();
    cursor_x = 0;  // the readout draws again at the same x
    const int x = Rnd(graph_left + (7 - graph_start) * px_per_MHz);
    CursorReadout(x, (graph_top + graph_bottom) / 2);
    EXPECT_NEAR(cursor_freq, 7, 1 / px_per_MHz);
    for (const auto& p : testhook::Prints())
      if (p.window == main_win.name && p.text.rfind(name, 0) == 0)
        return ParseNumber(p.text.substr(name.size()));
    ADD_FAILURE() << "no line " << name;
    return 0;
  }
  static void SavePng(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(VNA_BINARY_DIR) / "markers";
    std::filesystem::create_directories(dir);
    int w = 0, h = 0;
    ClientSize(main_win, w, h);
    main_win.impl->image.copy(0, 0, w, h)
        .save(QString::fromStdString((dir / (name + ".png")).string()));
  }
};

TEST_F(MarkerSim, ReadoutOfAnInductiveSeriesCircuit) {
  ScanOf("series:r=15,l=3.3u");
  const double x = 2 * M_PI * 7e6 * 3.3e-6;
  const double z = std::hypot(15, x);
  EXPECT_NEAR(ReadoutAt7("Ls = "), 3.3, 0.033);
  EXPECT_NEAR(ReadoutAt7("Rs = "), 15, 0.01 * z);
  EXPECT_NEAR(cursor_xs, x, 0.01 * z);
  EXPECT_NEAR(cursor_zmag, z, 0.01 * z);
  SavePng("main_window_readout_sim");
}

TEST_F(MarkerSim, ReadoutOfACapacitiveSeriesCircuit) {
  ScanOf("series:r=15,c=470p");
  const double x = -1 / (2 * M_PI * 7e6 * 470e-12);
  const double z = std::hypot(15, x);
  EXPECT_NEAR(ReadoutAt7("Cs = "), 470, 4.7);
  EXPECT_NEAR(ReadoutAt7("Rs = "), 15, 0.01 * z);
}

TEST_F(MarkerSim, MarkerWindowMeasuresEachMarkerAnew) {
  ScanOf("series:r=15,l=3.3u");
  ClearMarkers();
  markers[1].Freq = 5;
  markers[2].Freq = 10;
  markers[3].Freq = 20;
  plot_rsA = 1;
  testhook::SetPumpHook([] {
    if (markerwin_open == 0 || !marker_win.IsOpen()) return;
    testhook::SetPumpHook(nullptr);
    PostEvent(marker_win, kEvCommand, 3175);
  });
  Sim().Mark("markers");
  MarkerCommand(1);
  const auto sent = SentSince("markers");
  for (int i = 1; i <= 3; ++i) {
    const double f = markers[i].Freq;
    const std::complex<double> want(15, 2 * M_PI * f * 1e6 * 3.3e-6);
    const double z = std::abs(want);
    EXPECT_NEAR(markers[i].Rs, want.real(), 0.01 * z) << f;
    EXPECT_NEAR(markers[i].Xs, want.imag(), 0.01 * z) << f;
    EXPECT_NEAR(markers[i].Phase, std::arg(want), 0.01) << f;
    const double rho = std::abs((want - 50.0) / (want + 50.0));
    EXPECT_NEAR(markers[i].SWR, (1 + rho) / (1 - rho), 0.02 * (1 + rho) / (1 - rho)) << f;
  }
  // Both relays on before each marker, off at the end.
  EXPECT_GE(CountOf(sent, 'K'), 4);
  EXPECT_FALSE(marker_win.IsOpen());
  EXPECT_EQ(markerena, 1);
}

// A reading that fails ends the listing and Recycle, the rows keep what
// they held, and the failure is said once. A reading without a reference is
// such a failure at every frequency, also below 10 MHz, where the link does
// not test it and its values would pass for the marker's.
TEST_F(MarkerSim, FailedReadingEndsTheListingAndKeepsTheRows) {
  ScanOf("series:r=15,l=3.3u");
  struct Case {
    const char* fault;
    int status;
  };
  const Case cases[] = {
      {"checksum 10", 72},  // five damaged replies in a row fail the read
      {"noref", 17},        // at the first marker, 5 MHz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ClearMarkers();
    for (int i = 1; i <= 3; ++i) {
      markers[i].Freq = 5 * i;
      markers[i].Rs = i;
      markers[i].SWR = 1.5;
    }
    testhook::SetPumpHook([] {
      if (markerwin_open == 0 || !marker_win.IsOpen()) return;
      testhook::SetPumpHook(nullptr);
      PostEvent(marker_win, kEvCommand, 3175);
    });
    Sim().Fault(c.fault);
    testhook::ClearLogs();
    MarkerCommand(1);
    Sim().Fault("none");
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(markers[i].Rs, i) << i;
      EXPECT_EQ(markers[i].SWR, 1.5) << i;
    }
    // No row was listed after the failure.
    for (const auto& p : testhook::Prints())
      EXPECT_FALSE(p.window == marker_win.name && p.y >= 93) << p.text;
    EXPECT_EQ(testhook::MsgBoxes().size(), 1u) << "said once";
    for (const auto& box : testhook::MsgBoxes()) {
      EXPECT_EQ(box.text.rfind("The instrument failed to measure at 5 MHz (status " +
                                   std::to_string(c.status) + ").",
                               0),
                0u)
          << box.text;
    }
    EXPECT_EQ(recycle_on, 0);
    EXPECT_EQ(scan_running, 0);
    EXPECT_FALSE(marker_win.IsOpen());
  }
}

// Refresh failing where the link says so in a box of its own (an overload,
// a silent instrument): the listing ends there with that one box, and the
// rows from the failed one down, which would show the earlier listing's
// values under the new listing's time, are wiped.
TEST_F(MarkerSim, RowsTheLinksBoxLeftUnlistedAreWiped) {
  ScanOf("series:r=15,l=3.3u");
  struct Case {
    const char* fault;
    const char* link_caption;
  };
  const Case cases[] = {{"overload", "  RF INPUT OVERLOAD "}, {"silence", " Hardware Reset"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ClearMarkers();
    for (int i = 1; i <= 3; ++i) markers[i].Freq = 5 * i;
    // Rows start at y = 93 (no rotation note), 20 pixels each.
    const int rows_top = 93;
    const auto rows_listed = [] {
      int n = 0;
      for (const auto& p : testhook::Prints()) n += p.window == marker_win.name && p.y >= 93;
      return n;
    };
    // Once listed, Refresh (what its button runs) with the fault on, then
    // Exit.
    QImage listed, refreshed;
    testhook::SetPumpHook([&] {
      if (markerwin_open == 0 || !marker_win.IsOpen() || scan_running != 0) return;
      if (rows_listed() < 3) return;
      testhook::SetPumpHook(nullptr);
      listed = marker_win.impl->image.copy();
      Sim().Fault(c.fault);
      if (std::string(c.fault) == "silence") {
        testhook::QueueMsgBoxAnswer(kIdIgnore, c.link_caption);
      }
      testhook::ClearLogs();
      ListMarkers_A();
      refreshed = marker_win.impl->image.copy();
      PostEvent(marker_win, kEvCommand, 3175);
    });
    MarkerCommand(1);
    testhook::SetPumpHook(nullptr);
    Sim().Fault("none");
    ASSERT_FALSE(refreshed.isNull());
    EXPECT_EQ(testhook::MsgBoxes().size(), 1u);
    if (!testhook::MsgBoxes().empty()) {
      EXPECT_EQ(testhook::MsgBoxes()[0].caption, c.link_caption);
    }
    // The three rows were there; after the failure at the first, none is.
    const auto inked = [&](const QImage& img) {
      int n = 0;
      for (int y = rows_top; y < rows_top + 3 * 20; ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
      return n;
    };
    EXPECT_GT(inked(listed), 0);
    EXPECT_EQ(inked(refreshed), 0);
    const std::filesystem::path dir = std::filesystem::path(VNA_BINARY_DIR) / "markers";
    std::filesystem::create_directories(dir);
    refreshed.save(QString::fromStdString(
        (dir / (std::string("marker_rows_wiped_after_") + c.fault + ".png")).string()));
  }
}

// Markers typed at the scan's limits lie inside them and are listed, though
// the limits in force are often sums a unit in the last place off the typed
// value (1.4 + 8 divisions of 0.05 is just under 1.8): after a scan, and
// after the same scan was saved and loaded back from its file, which sets
// the limits again. A marker a hertz past the end is still outside.
TEST_F(MarkerSim, MarkersAtTheScanLimitsAreListed) {
  Begin();
  Calibrate(1, 30.25, 0.25);
  Sim().SetDut("series:r=15,l=3.3u");
  struct Case {
    double start, end, step;
    std::vector<double> markers;
    std::vector<std::string> rows;  // the frequencies listed, in order
    bool outside;                   // the box about markers outside the limits
  };
  const Case cases[] = {
      {1.4, 1.8, 0.05, {1.4, 1.6, 1.8}, {"1.400000", "1.600000", "1.800000"}, false},
      {1, 2, 0.1, {1, 2}, {"1.000000", "2.000000"}, false},
      {1.4, 1.8, 0.05, {1.4, 1.8, 1.800001}, {"1.400000", "1.800000"}, true},
  };
  const std::string file = Folder() + "/limits.scn";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end));
    ScanButton(c.start, c.end, c.step);
    ASSERT_EQ(vna_status, 0);
    testhook::QueueFileAnswer(file);
    SaveScanA();
    for (const char* scan : {"measured", "loaded"}) {
      SCOPED_TRACE(scan);
      if (std::string(scan) == "loaded") {
        testhook::QueueFileAnswer(file);
        LoadScanA();
        ASSERT_EQ(start_freq, c.start);
      }
      ClearMarkers();
      for (size_t i = 0; i < c.markers.size(); ++i) markers[i + 1].Freq = c.markers[i];
      testhook::ClearLogs();
      testhook::SetPumpHook([] {
        if (markerwin_open == 0 || !marker_win.IsOpen()) return;
        testhook::SetPumpHook(nullptr);
        PostEvent(marker_win, kEvCommand, 3175);
      });
      MarkerCommand(1);
      std::vector<std::string> rows;
      for (const auto& p : testhook::Prints()) {
        if (p.window != marker_win.name || p.x != 20 || p.y < 93) continue;
        const size_t at = p.text.find('.');
        ASSERT_NE(at, std::string::npos) << p.text;
        rows.push_back(p.text.substr(p.text.rfind(' ', at) + 1, 8));
      }
      EXPECT_EQ(rows, c.rows);
      for (size_t i = 0; i < c.rows.size(); ++i) {
        const double f = markers[i + 1].Freq;
        const double z = std::hypot(15, 2 * M_PI * f * 3.3);
        EXPECT_NEAR(markers[i + 1].Rs, 15, 0.02 * z) << f;
      }
      int outside = 0;
      for (const auto& b : testhook::MsgBoxes()) outside += b.caption == "Markers";
      EXPECT_EQ(outside, c.outside ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace vna
