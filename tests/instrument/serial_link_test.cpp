// Opening the port, the diagnostic echo and the empty-read loop.
#include <gtest/gtest.h>

#include <QDir>
#include <QRect>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files/settings.h"
#include "graph/clear_graph.h"
#include "graph/geometry.h"
#include "graph/graph_frame.h"
#include "graph/state.h"
#include "instrument/scripted_port.h"
#include "instrument/serial_link.h"
#include "instrument/state.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/testhook.h"
#include "platform/qt_internal.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "tools/state.h"
#include "tools/tdr_frame.h"
#include "support/glyphs.h"
#include "support/shell_fixture.h"
#include "support/wakeups.h"

namespace vna {
namespace {

std::string PrintedAt(int x, int y) {
  std::string out;
  for (const auto& p : testhook::Prints()) {
    if (p.window == "main_win" && p.x == x && p.y == y) out += p.text;
  }
  return out;
}

// The x of the last print of `text` into the main window.
int PrintedX(const std::string& text) {
  int x = -1000;
  for (const auto& p : testhook::Prints())
    if (p.window == "main_win" && p.text == text) x = p.x;
  return x;
}

class SerialLink : public ::testing::Test {
 protected:
  void SetUp() override {
    vna_present = 1;
    baudrate = 57600;
    testhook::ClearLogs();
  }
  void TearDown() override {
    SerialClose(hcom);
    hcom = kInvalidPort;
  }
};

TEST_F(SerialLink, PortNumberMakesTheDeviceNameWithoutBlank) {
  EXPECT_EQ(CommPortName(12), "\\\\.\\COM12");
  EXPECT_EQ(CommPortName(8), "\\\\.\\COM8");
}

TEST_F(SerialLink, OpenFailureIsShownInRedAndWaits) {
  testing::ScopedEnv no_device("VNA_COM12", "/nonexistent/vna-port");
  commport = 12;
  const uint64_t t0 = TickMs64();
  OpenCommPort();
  EXPECT_GE(TickMs64() - t0, 600u);  // 500 ms after the message, 100 ms after every open
  EXPECT_EQ(hcom, kInvalidPort);
  EXPECT_EQ(port_status, 0);
  // At the top left, on the first text line.
  EXPECT_EQ(PrintedAt(20, 0), "Could not open \\\\.\\COM12    hcom= -1 " + std::string(24, ' '));
}

TEST_F(SerialLink, OpenSuccessAtTheChosenSpeed) {
  testing::ScriptedPort port(12);
  commport = 12;
  baudrate = 115000;
  OpenCommPort();
  ASSERT_NE(hcom, kInvalidPort);
  EXPECT_EQ(port_status, 1);
  EXPECT_EQ(SerialBaud(hcom), 115000);
  EXPECT_EQ(PrintedAt(20, 0), "\\\\.\\COM12 port open");
  // Reopening closes the old handle first.
  const int first = hcom;
  OpenCommPort();
  EXPECT_FALSE(SerialIsOpen(first));
  EXPECT_TRUE(SerialIsOpen(hcom));
}

// The port is opened (at start-up, or again from Setup) with a graph's frame
// in the window: the line saying it opened, or could not, stands on the
// first text line clear of the titles of the second line that reach up into
// its rows (the SWR title, Port B's |S21| and |S11|, the TDR plot's Z and
// Rho titles 30 pixels above its box), which stay whole, and is whole
// itself.
TEST_F(SerialLink, ThePortLineLeavesTheTitlesUnderItWhole) {
  test::OpenShell(1, [] { return 0; });
  bg_color = ReadPixel(main_win, 2, 2);
  SetTextBackground(main_win, true, bg_color);
  MeasureGraphLayout();
  struct Title {
    std::string text;
    int x, y, color, weight;
  };
  struct Case {
    std::string name;
    std::function<void()> draw;
    std::function<std::vector<Title>()> titles;  // where the Parts put them
  };
  const auto graph = [](std::function<void()> set) {
    return [set] {
      tdr_mode = PortB_on = 0;
      plot_swrA = plots21 = plot_s11 = plot_swrB = 0;
      set();
      DrawGraph();
    };
  };
  const auto tdr = [](int linear, int rho) {
    return [linear, rho] {
      tdr_mode = 1;
      PortB_on = 0;
      tdr_linear_z = linear;
      tdr_show_rho = rho;
      DXscale = 100;
      tdr_zmax = 200;
      tdr_zo = 50;
      ClearGraph();
      DrawTDR();
    };
  };
  const int w = font_weight;
  const Case cases[] = {
      {"swr_title", graph([] { plot_swrA = 1; }),
       [] {
         return std::vector<Title>{{"SWR", graph_left - 20, line1_y, RedColor, 700}};
       }},
      {"port_b_titles", graph([] { PortB_on = plots21 = plot_s11 = 1; }),
       [w] {
         return std::vector<Title>{{"|S21|", graph_left - 40, line1_y - 5, Green, w},
                                   {"|S11|", graph_left + 5, line1_y - 5, Blue, w}};
       }},
      {"tdr_impedance_and_rho", tdr(1, 1),
       [w] {
         return std::vector<Title>{{"Z", graph_left - 30, graph_top - 30, Green, w},
                                   {"Rho", graph_left + 10, graph_top - 30, LightRed, w}};
       }},
      // The reflection column's title stands where its frame moved it to
      // keep it in the window.
      {"tdr_rho_scale", tdr(0, 0),
       [w] {
         return std::vector<Title>{{"Rho", PrintedX("Rho"), graph_top - 30, Black, w},
                                   {"Z", graph_left + 12, graph_top - 30, Green, w}};
       }},
  };
  const test::TextFont small{"arial", font_size, font_weight};
  for (const Case& c : cases) {
    for (bool opens : {true, false}) {
      SCOPED_TRACE(c.name + (opens ? " opened" : " not opened"));
      testhook::ClearLogs();
      c.draw();
      const std::vector<Title> titles = c.titles();
      testhook::ClearLogs();
      commport = 12;
      if (opens) {
        testing::ScriptedPort port(12);
        OpenCommPort();
        ASSERT_NE(hcom, kInvalidPort);
      } else {
        testing::ScopedEnv no_device("VNA_COM12", "/nonexistent/vna-port");
        OpenCommPort();
        ASSERT_EQ(hcom, kInvalidPort);
      }
      std::vector<testhook::PrintRecord> lines;
      for (const auto& p : testhook::Prints())
        if (p.text.ends_with(" port open") || p.text.starts_with("Could not open"))
          lines.push_back(p);
      ASSERT_EQ(lines.size(), 1u);
      const testhook::PrintRecord& line = lines[0];
      const std::string letters = line.text.substr(0, line.text.find_last_not_of(' ') + 1);
      EXPECT_EQ(line.y, line0_y);
      EXPECT_EQ(test::MissingInk(main_win, small, letters, line.x, line.y, line.color), 0);
      const QRect ink = test::InkBox(small, letters, line.x, line.y).adjusted(-1, -1, 1, 1);
      for (const Title& t : titles) {
        const test::TextFont font{"Arial", font_size + 1, t.weight};
        EXPECT_EQ(test::MissingInk(main_win, font, t.text, t.x, t.y, t.color), 0) << t.text;
        EXPECT_FALSE(ink.intersects(test::InkBox(font, t.text, t.x, t.y))) << t.text;
      }
      QDir().mkpath(QString(VNA_BINARY_DIR) + "/instrument");
      main_win.impl->image.save(QString::fromStdString(std::string(VNA_BINARY_DIR) +
                                                       "/instrument/port_line_over_" + c.name +
                                                       (opens ? "" : "_not_opened") + ".png"));
      SerialClose(hcom);
      hcom = kInvalidPort;
    }
  }
  tdr_mode = 0;
  CloseWindow(main_win);
}

TEST_F(SerialLink, DemonstrationModeLeavesThePortAlone) {
  vna_present = 0;
  hcom = kInvalidPort;
  OpenCommPort();
  EXPECT_EQ(hcom, kInvalidPort);
  EXPECT_TRUE(testhook::Prints().empty());
}

TEST_F(SerialLink, SendDataWritesZeroBytesAndEchoesInDiagnosticMode) {
  testing::ScriptedPort port(3);
  commport = 3;
  OpenCommPort();
  main_loop_on = 1;
  DIAGMODE = 1;
  trace_serial = 1;
  graph_left = 100;
  graph_bottom = 400;
  graph_right = 800;
  prev_trace = "";
  testhook::ClearLogs();
  SendData(std::string("C") + '\x05', 2);
  SendData(std::string("A\x08") + '\0', 3);
  DelayMs(50);
  EXPECT_EQ(port.Received(), std::string("C\x05", 2) + std::string("A\x08\0", 3));
  EXPECT_EQ(PrintedAt(115, 355),
            "next data: Trace Data: C=43, 05,   -----------------------"
            "next data: Trace Data: A=41, 08, 00,   -----------------------");
  EXPECT_EQ(PrintedAt(115, 375), "previous: previous: Trace Data: C=43, 05, ");
  EXPECT_EQ(prev_trace, "Trace Data: A=41, 08, 00, ");

  // No echo before the main loop runs, whatever the trace switches say.
  main_loop_on = 0;
  testhook::ClearLogs();
  SendData("V", 1);
  EXPECT_TRUE(testhook::Prints().empty());
  DIAGMODE = 0;
  trace_serial = 0;
}

TEST_F(SerialLink, ReadLoopGivesUpAfterItsEmptyReads) {
  testing::ScriptedPort port(4);
  commport = 4;
  OpenCommPort();
  port_status = -1;
  const uint64_t t0 = TickMs64();
  const long w0 = test::ThreadWakeups();
  EXPECT_EQ(ReadReplyBytes(2, 100), 0);
  EXPECT_GE(TickMs64() - t0, 90u);           // each empty read takes about a millisecond
  EXPECT_LE(test::ThreadWakeups() - w0, 3);  // but the wait is taken in one piece
  EXPECT_EQ(port_status, 0);
  EXPECT_EQ(reply_owed, 1) << "the reply may still come";

  // It comes ahead of the next command's reply: that reply is what ends the
  // bytes that come on its heels.
  port.Answer('B', 1, "\x07\x08\x0a\x01");
  StartExchange("B", 1);
  EXPECT_EQ(ReadReplyBytes(2, 1000), 2);
  EXPECT_EQ(rx_buf[0], 10);
  EXPECT_EQ(rx_buf[1], 1);
  EXPECT_EQ(reply_owed, 0);

  port.Answer('B', 1, "\x0a\x01\x02");
  SendData("B", 1);
  EXPECT_EQ(ReadReplyBytes(2, 1000), 2);
  EXPECT_EQ(rx_buf[0], 10);
  EXPECT_EQ(rx_buf[1], 1);
  EXPECT_EQ(ReadReplyBytes(1, 1000), 1);  // the extra byte waits for the next reader
  EXPECT_EQ(rx_buf[0], 2);
  // But no byte that came before a command is its reply.
  SendData("B", 1);
  DelayMs(50);
  port.Answer('B', 1, "\x0b\x02");
  StartExchange("B", 1);
  EXPECT_EQ(ReadReplyBytes(2, 1000), 2);
  EXPECT_EQ(rx_buf[0], 11);
  EXPECT_EQ(rx_buf[1], 2);
  EXPECT_EQ(exchange_cmd, "B");
}

// A wait that outlasts its time on a busy machine owes the empty reads it
// lasted, and they come before the port is looked at again; the reader's
// last read still looks, and takes the reply that came meanwhile.
TEST_F(SerialLink, TheLastReadOfAReplyLooksAtThePortWhateverEarlierWaitsOwe) {
  testing::ScriptedPort port(4);
  commport = 4;
  OpenCommPort();
  static testing::ScriptedPort* far_end;
  far_end = &port;
  // The first wait (4 ms, the reader's whole patience) lasts 10 ms longer,
  // and the reply arrives meanwhile.
  SetSerialWaitHook([] {
    if (far_end == nullptr) return;
    far_end->Send("\x0a\x01");
    far_end = nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  port_status = -1;
  const int got = ReadReplyBytes(2, 3);
  SetSerialWaitHook(nullptr);
  ASSERT_EQ(far_end, nullptr);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(rx_buf[0], 10);
  EXPECT_EQ(rx_buf[1], 1);
}

}  // namespace
}  // namespace vna
