// Injected faults produce exactly the fault named, for exactly as many
// replies as asked, and the instrument is well again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "session.h"

namespace vna::test {
namespace {

TEST(SimFaults, SilenceWithholdsReplies) {
  SimSession s;
  const std::string version = s.Version();
  s.sim.Fault("silence 2");
  EXPECT_TRUE(s.port.Exchange("V", 1, 120).empty());
  EXPECT_TRUE(s.port.Exchange("B", 1, 120).empty());
  EXPECT_EQ(s.Version(), version);
  s.sim.Fault("silence");  // until cleared
  EXPECT_TRUE(s.port.Exchange("V", 1, 120).empty());
  s.sim.Fault("none");
  EXPECT_EQ(s.Version(), version);
  // From the command line, silent from the start.
  SimRunner quiet({"--fault", "silence"});
  SimPort port(quiet.Link());
  EXPECT_TRUE(port.Exchange("V", 1, 120).empty());
}

TEST(SimFaults, ChecksumFaultDamagesTheNextReplies) {
  SimSession s;
  s.Setup(1023, 1);
  s.sim.Fault("checksum 2");
  const auto first = s.MeasureBytes(10);
  const auto resent = s.port.Exchange("R", 72);
  const auto good = s.port.Exchange("R", 72);
  for (const auto* r : {&first, &resent, &good}) ASSERT_EQ(r->size(), 72u);
  const ReplyData a = ParseReply(first), b = ParseReply(resent), c = ParseReply(good);
  EXPECT_NE(a.checksum, a.sum);
  EXPECT_NE(b.checksum, b.sum);
  EXPECT_EQ(c.checksum, c.sum);
  // Only the checksum is damaged: the data is the same measurement each time.
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + 70, good.begin()));
  EXPECT_EQ(ParseReply(s.MeasureBytes(10)).checksum, ParseReply(good).sum);
}

TEST(SimFaults, OverloadPutsTheLoadSamplesAtFullScale) {
  SimSession s({"--model", "7306"});
  s.Setup(1023, 1);
  s.sim.Fault("overload 1");
  const ReplyData over = s.Measure(10);
  const ReplyData normal = s.Measure(10);
  const int top = *std::max_element(over.words.begin(), over.words.begin() + 16);
  EXPECT_GT(top * 16, 65500) << "the program's overload test fires at the lowest gain";
  EXPECT_EQ(*std::min_element(over.words.begin(), over.words.begin() + 16), 0);
  EXPECT_LT(*std::max_element(normal.words.begin(), normal.words.begin() + 16) * 16, 65500);
  EXPECT_NEAR(FitSine(&over.words[16]).mag, FitSine(&normal.words[16]).mag, 1.0);
  EXPECT_EQ(over.checksum, over.sum);
}

TEST(SimFaults, ClipOverloadsTheTopAndKeepsEveryWordOffTheFloor) {
  SimSession s({"--model", "uhf"});
  s.Setup(1023, 1);
  s.sim.Fault("clip 1");
  const ReplyData over = s.Measure(14);
  const ReplyData normal = s.Measure(14);
  const int top = *std::max_element(over.words.begin(), over.words.begin() + 16);
  const int bottom = *std::min_element(over.words.begin(), over.words.begin() + 16);
  EXPECT_GT(top * 16, 65500) << "the program's overload test fires at the lowest gain";
  EXPECT_GT(bottom * 16, 1000) << "no word near the floor, word 1 included";
  EXPECT_LT(*std::max_element(normal.words.begin(), normal.words.begin() + 16) * 16, 65500);
  EXPECT_NEAR(FitSine(&over.words[16]).mag, FitSine(&normal.words[16]).mag, 1.0);
  EXPECT_EQ(over.checksum, over.sum);
}

// The DDS runs off the commanded frequency by the tuning error, and the
// reply's read-back word is the word it really set.
TEST(SimFaults, TuningErrorShowsInTheReadBackWord) {
  for (const char* model : {"7306", "uhf"}) {
    SCOPED_TRACE(model);
    SimSession s({"--model", model});
    s.Setup(1023, 1);
    const double clock = s.Uhf() ? 50.0 * 14 : 400.0;  // the first DDS's clock at 14 MHz
    EXPECT_NEAR(s.Measure(14).readback * clock / 4294967296.0, 14, 1e-6);
    s.sim.Control("tune-error 0.004");
    EXPECT_NEAR(s.Measure(14).readback * clock / 4294967296.0, 14.004, 1e-6);
    EXPECT_NEAR(std::stod(s.sim.Status("freq")), 14.004, 1e-6);
    s.sim.Control("tune-error -0.006");
    EXPECT_NEAR(s.Measure(14).readback * clock / 4294967296.0, 13.994, 1e-6);
    EXPECT_EQ(s.sim.Status("protocolerrors"), "0");
  }
}

TEST(SimFaults, MissingReferenceAndMissingSignal) {
  SimSession s({"--model", "uhf"});
  s.Setup(1023, 1);
  s.sim.Fault("noref 1");
  const ReplyData noref = s.Measure(20);
  EXPECT_LT(FitSine(&noref.words[16]).mag * 16, 50) << "below the program's reference limit";
  EXPECT_GT(FitSine(&noref.words[0]).mag * 16, 1000) << "the load channel still works";
  s.sim.Fault("nosignal 1");
  const ReplyData none = s.Measure(20);
  EXPECT_TRUE(std::all_of(none.words.begin(), none.words.end(), [](int w) { return w == 0; }));
  EXPECT_EQ(none.checksum, none.sum);
  EXPECT_GT(FitSine(&s.Measure(20).words[16]).mag * 16, 1000) << "well again";
}

// A Port A gain step stuck at 1x: the high gain raises neither channel.
TEST(SimFaults, StuckPortAGain) {
  SimSession s({"--model", "uhf"});
  s.Setup(200, 1);
  s.Gains(false, 1);
  const double low = FitSine(&s.Measure(1).words[16]).mag;
  s.Gains(true, 1);
  EXPECT_NEAR(FitSine(&s.Measure(1).words[16]).mag / low, 5.02, 0.05);
  s.sim.Fault("gainstuck 1");
  EXPECT_NEAR(FitSine(&s.Measure(1).words[16]).mag / low, 1, 0.01);
  EXPECT_NEAR(FitSine(&s.Measure(1).words[16]).mag / low, 5.02, 0.05) << "one reply only";
}

// A Port B gain stage that failed: the steps above the one named work as
// that step, the ones up to it as they should.
TEST(SimFaults, StuckPortBGain) {
  SimSession s({"--model", "uhf", "--dut-b", "atten:db=40"});
  s.Setup(1023, 1);
  auto level = [&s](int step) {
    s.Gains(false, step);
    return FitSine(&s.Measure(1, true).words[0]).mag;
  };
  const double step2 = level(2), step3 = level(3);
  EXPECT_GT(step3 / step2, 4) << "a working third step";
  s.sim.Fault("bgainstuck -1 2");
  EXPECT_NEAR(level(3) / step2, 1, 0.01);
  EXPECT_NEAR(level(5) / step2, 1, 0.01);
  EXPECT_NEAR(level(2) / step2, 1, 0.01);
  s.sim.Fault("none");
  EXPECT_NEAR(level(3) / step3, 1, 0.01) << "well again";
}

TEST(SimFaults, ShortReplyStopsEarly) {
  SimSession s;
  s.Setup(1023, 1);
  s.sim.Fault("short 1 30");
  s.port.Write(UhfCommand(10, 14, 13, 5, 2, false, s.version.offset1));
  EXPECT_EQ(s.port.Drain(80).size(), 30u);
  EXPECT_EQ(s.MeasureBytes(10).size(), 72u);
  // From the command line, with the default length.
  SimSession c({"--fault", "short"});
  c.port.Write(UhfCommand(10, 14, 13, 5, 2, false, c.version.offset1));
  EXPECT_EQ(c.port.Drain(80).size(), 40u);
}

TEST(SimFaults, FaultsAreLoggedAndShownInTheStatus) {
  SimSession s;
  s.sim.Fault("checksum 3");
  s.sim.Fault("overload");
  EXPECT_EQ(s.sim.Status("faults"), "checksum=3,overload=-1");
  s.MeasureBytes(10);
  EXPECT_EQ(s.sim.Status("faults"), "checksum=2,overload=-1");
  const auto notes = s.sim.Notes();
  EXPECT_NE(std::find(notes.begin(), notes.end(), "fault: damaged checksum"), notes.end());
  EXPECT_NE(std::find(notes.begin(), notes.end(), "fault: overload"), notes.end());
}

// A fault held back for its reading starts exactly there, and one that
// names no count of readings is refused. (The measuring table runs it at
// the first, a middle and the last reading of every path.)
TEST(SimFaults, AFaultWaitsForItsReading) {
  SimSession s;
  EXPECT_THROW(s.sim.Fault("noref after"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("noref after -1"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("nothing after 2"), std::runtime_error);
  s.sim.Fault("checksum 1 after 2");
  EXPECT_EQ(s.sim.Status("faults"), "checksum@2");
  const long before = std::stol(s.sim.Status("readings"));
  s.MeasureBytes(10);
  s.MeasureBytes(10);
  EXPECT_EQ(s.sim.Status("faults"), "checksum@0");
  s.MeasureBytes(10);  // the third reading: damaged, and the fault is spent
  EXPECT_EQ(s.sim.Status("faults"), "none");
  EXPECT_EQ(std::stol(s.sim.Status("readings")) - before, 3);
  const auto notes = s.sim.Notes();
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "fault: damaged checksum"), 1);
}

// A fault held back for a reading below a frequency counts only those
// readings and starts at one of them: readings above it pass untouched.
TEST(SimFaults, AFaultWaitsForItsReadingBelowAFrequency) {
  SimSession s({"--model", "uhf"});
  s.Setup(1023, 1);
  EXPECT_THROW(s.sim.Fault("nosignal 1 under after 1"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("nosignal 1 under 0 after 1"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("nosignal 1 under 10 20 after 1"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("nosignal 1 on B under 10 after 1"), std::runtime_error);
  s.sim.Fault("nosignal 1 under 10 after 1");
  EXPECT_EQ(s.sim.Status("faults"), "nosignal@1<10");
  auto zeros = [](const ReplyData& r) {
    return std::all_of(r.words.begin(), r.words.end(), [](int w) { return w == 0; });
  };
  EXPECT_FALSE(zeros(s.Measure(20)));
  EXPECT_FALSE(zeros(s.Measure(5)));
  EXPECT_FALSE(zeros(s.Measure(30)));
  EXPECT_EQ(s.sim.Status("faults"), "nosignal@0<10");
  EXPECT_FALSE(zeros(s.Measure(40)));
  EXPECT_TRUE(zeros(s.Measure(8)));  // the second reading below 10 MHz
  EXPECT_FALSE(zeros(s.Measure(8)));
  EXPECT_EQ(s.sim.Status("faults"), "none");
}

// A fault held back for a command starts at that command's reply, after as
// many earlier ones as asked; readings and other commands do not count.
TEST(SimFaults, AFaultWaitsForItsCommand) {
  SimSession s;
  EXPECT_THROW(s.sim.Fault("silence on"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("silence on B after"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("silence on B C after 1"), std::runtime_error);
  const std::string version = s.Version();
  s.sim.Fault("silence 1 on B after 1");
  EXPECT_EQ(s.sim.Status("faults"), "silence@1:B");
  EXPECT_EQ(s.port.Exchange("B", 2).size(), 2u);
  EXPECT_EQ(s.Version(), version);
  EXPECT_EQ(s.MeasureBytes(10).size(), 72u);
  EXPECT_EQ(s.sim.Status("faults"), "silence@0:B");
  EXPECT_TRUE(s.port.Exchange("B", 1, 120).empty());
  EXPECT_EQ(s.port.Exchange("B", 2).size(), 2u);
  EXPECT_EQ(s.sim.Status("supplies"), "3");
  // The temperature query by its two bytes; the sync "Z2" is not it.
  s.sim.Fault("silence 1 on ZU");
  s.port.Write(std::string("Z2"));
  EXPECT_EQ(s.Version(), version);
  EXPECT_TRUE(s.port.Exchange("ZU", 1, 120).empty());
  EXPECT_EQ(s.port.Exchange("ZU", 2).size(), 2u);
  EXPECT_EQ(s.sim.Status("temperatures"), "2");
  EXPECT_EQ(s.sim.Status("faults"), "none");
}

// A late reply leaves once its hold is over, and the replies to commands
// written meanwhile follow it in order, as from an instrument that stalled;
// switched off during the hold, the instrument sends none of it.
TEST(SimFaults, ALateReplyLeavesAfterItsHoldWithTheRestBehindIt) {
  SimSession s({"--supply", "12.654"});  // the supply reply is 0A 40: "\n@"
  const std::string version = s.Version();
  EXPECT_THROW(s.sim.Fault("late 1 0"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("late 1 x"), std::runtime_error);
  s.sim.Fault("late 1 400 on B");
  EXPECT_EQ(s.sim.Status("faults"), "late@0:B");
  s.port.Write("B");
  EXPECT_TRUE(s.port.Read(1, 250).empty()) << "held back";
  s.port.Write("V");
  const std::vector<uint8_t> late = s.port.Read(2, 1000);
  EXPECT_EQ(late, (std::vector<uint8_t>{0x0A, 0x40}));
  EXPECT_EQ(s.port.ReadUntil('@'), version) << "the next reply follows the late one";
  EXPECT_TRUE(s.port.Drain(100).empty());
  // A count of measurement replies, each held from its own command.
  s.Setup(1023, 1);
  s.sim.Fault("late 2 200");
  for (int i = 0; i < 2; ++i) {
    s.port.Write(s.Uhf() ? UhfCommand(10, 14, 13, i == 0 ? 5 : 1, 2, false, s.version.offset1)
                         : VhfCommand('U', 10));
    EXPECT_TRUE(s.port.Read(1, 120).empty());
    EXPECT_EQ(s.port.Read(72, 1000).size(), 72u);
  }
  EXPECT_EQ(s.MeasureBytes(10).size(), 72u) << "well again";
  // Off during the hold: the reply never comes, and on again it answers anew.
  s.sim.Fault("late 1 300 on B");
  s.port.Write("B");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // taken in, and held
  s.sim.Control("power off");
  EXPECT_TRUE(s.port.Drain(500).empty());
  s.sim.Control("power on");
  EXPECT_EQ(s.Version(), version);
  const auto notes = s.sim.Notes();
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "fault: reply held back 400 ms"), 1);
  EXPECT_EQ(s.sim.Status("protocolerrors"), "0");
}

// A reply sent twice: the copy right behind it, or ahead of the reply to
// the next command answered (also one still settling), or a while after
// that command came; switched off before its time, the instrument sends no
// copy.
TEST(SimFaults, AReplySentTwiceLeavesItsCopyBehindItOrAfterTheNextCommand) {
  SimSession s({"--settle"});
  const std::string version = s.Version();
  EXPECT_THROW(s.sim.Fault("twice 1 -1"), std::runtime_error);
  EXPECT_THROW(s.sim.Fault("twice 1 x"), std::runtime_error);
  s.Setup(1023, 1);
  s.sim.Fault("twice");
  const auto first = s.MeasureBytes(10);
  ASSERT_EQ(first.size(), 72u);
  EXPECT_EQ(s.port.Read(72, 500), first) << "the copy, right behind the reply";
  EXPECT_TRUE(s.port.Drain(100).empty());
  s.sim.Fault("twice 1 0");
  EXPECT_EQ(s.MeasureBytes(10), first);
  const auto ahead = s.MeasureBytes(20);
  EXPECT_EQ(ahead, first) << "the copy, ahead of the next reply";
  const auto next = s.port.Read(72, 500);
  ASSERT_EQ(next.size(), 72u);
  EXPECT_NE(next, first);
  EXPECT_TRUE(s.port.Drain(100).empty());
  s.sim.Fault("twice 1 300 on B");
  const auto supply = s.port.Exchange("B", 2);
  ASSERT_EQ(supply.size(), 2u);
  EXPECT_EQ(s.Version(), version) << "the next reply goes first";
  EXPECT_EQ(s.port.Read(2, 1000), supply) << "then the copy, at its time";
  EXPECT_TRUE(s.port.Drain(100).empty());
  s.sim.Fault("twice 1 300 on B");
  EXPECT_EQ(s.port.Exchange("B", 2), supply);
  EXPECT_EQ(s.Version(), version);
  s.sim.Control("power off");
  EXPECT_TRUE(s.port.Drain(500).empty());
  s.sim.Control("power on");
  EXPECT_EQ(s.Version(), version);
  const auto notes = s.sim.Notes();
  EXPECT_EQ(std::count(notes.begin(), notes.end(),
                       "fault: reply sent twice, the copy 300 ms after the next command answered"),
            2);
  EXPECT_EQ(s.sim.Status("protocolerrors"), "0");
}

// A stray zero byte lands at the place asked for in the reply, ahead of it
// by default; a band-scan level is a reply of its own.
TEST(SimFaults, AStrayByteLandsInTheReply) {
  SimSession s({"--supply", "12.654"});  // the supply reply is 0A 40
  EXPECT_THROW(s.sim.Fault("stray 1 73"), std::runtime_error);
  s.Setup(1023, 1);
  const auto clean = s.MeasureBytes(10);
  s.sim.Fault("stray 1 30");
  auto with = s.MeasureBytes(10);
  const auto last = s.port.Read(1, 500);
  with.insert(with.end(), last.begin(), last.end());
  ASSERT_EQ(with.size(), 73u);
  EXPECT_EQ(with[30], 0);
  with.erase(with.begin() + 30);
  EXPECT_EQ(with, clean);
  s.sim.Fault("stray");
  s.port.Write("B");
  EXPECT_EQ(s.port.Drain(100), (std::vector<uint8_t>{0x00, 0x0A, 0x40}));
  s.sim.Fault("stray 1 72 on B");
  s.port.Write("B");
  EXPECT_EQ(s.port.Drain(100), (std::vector<uint8_t>{0x0A, 0x40, 0x00})) << "behind a short reply";
  const auto notes = s.sim.Notes();
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "fault: stray byte at 0"), 1);
  EXPECT_EQ(s.sim.Status("protocolerrors"), "0");
}

}  // namespace
}  // namespace vna::test
