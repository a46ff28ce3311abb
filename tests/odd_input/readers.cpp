/*
 * Builds, once, a table of the program's file readers as the odd-input tests drive them. Each
 * entry pairs a seed below fuzz/seeds/ that the reader takes with a load routine, a snapshot of
 * the values the reader sets, and the text of the box that refuses a file for an oversized number.
 * Named finds an entry by name. RefusedSeeds lists the seeds in the same seed folder that the
 * reader refuses, so the tests can loop over every reader and every refused file.
 */
#include "odd_input/readers.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "calibration/cal_file.h"
#include "calibration/state.h"
#include "files/config_file.h"
#include "files/file_commands.h"
#include "files/init_file.h"
#include "files/scan_file_a.h"
#include "files/scan_file_b.h"
#include "files/settings.h"
#include "files/state.h"
#include "files/tdr_file.h"
#include "graph/markers.h"
#include "graph/state.h"
#include "instrument/state.h"
#include "platform/testhook.h"
#include "scan/state.h"
#include "shell/state.h"
#include "shell/text.h"
#include "tools/state.h"

namespace vna::test {
namespace {

// Shared by the scan and config boxes, which each place it after their own "\r".
std::string TooLarge(int line) {
  return "holds a number too large for any value on line" + NumStr(line) + ".";
}

// Used by the calibration and marker readers; unlike the other boxes, its lines are split by
// "\r\n".
std::string LineBox(const std::string& path, int line) {
  return "//87212|error in file\r\n" + path + "\r\n on line " + NumStr(line) +
         "\r\nIt holds a number too large for any value.";
}

std::string ScanBox(const char* port, const std::string& path, int line) {
  return std::string(port) + " - Invalid Scan File|The file named: " + path + "\r" +
         TooLarge(line) + "\rThe scan on the graph was kept.";
}

// Used by both the init and the state readers, since a state file is read with the init file's
// layout.
std::string SettingsBox(const std::string& path, int line) {
  return " Invalid *.ini file|The file named: " + path +
         "\rholds a number too large for any setting on line" + NumStr(line) +
         ".\rNone of its settings were taken.";
}

}  // namespace

// The function-local static is built on the first call only, so the references handed out by Named
// and by range loops stay valid for the rest of the run.
const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"calibration", "cal_file/ok_whole.vcal", "vcal",
       [](const std::string& p) {
         // GetPortACal takes no path, so the file to read is set in file_name first.
         file_name = p;
         GetPortACal(0);
       },
       [] {
         // Integer settings are cast to double so the whole snapshot compares as one vector,
         // exactly and element by element.
         return std::vector<double>{Rstd, static_cast<double>(cal_points), CalDataA[0].shortR,
                                    CalDataB[0].phase_low, static_cast<double>(PortB_cal)};
       },
       LineBox},
      {"port_a_scan", "scan_a/ok_whole.scn", "scn",
       [](const std::string& p) {
         // These two lines put the loader in Port A mode; the path is then queued as the answer to
         // the file dialog the loader asks.
         save_mode = 0;
         PortB_on = 0;
         testhook::QueueFileAnswer(p);
         LoadScanA();
       },
       [] {
         return std::vector<double>{scanA_freq[0], readA_zmag[0], Zref,
                                    static_cast<double>(scanA_npoints), start_freq};
       },
       [](const std::string& p, int line) { return ScanBox("Port A", p, line); }},
      {"port_b_scan", "scan_b/ok_whole.scnb", "scnb",
       [](const std::string& p) {
         save_mode = 0;
         PortB_on = 1;
         testhook::QueueFileAnswer(p);
         LoadScanB();
         // Port A mode is restored so the next reader does not start in Port B mode.
         PortB_on = 0;
       },
       [] {
         return std::vector<double>{scanB_freq[0], s21_dB[0], static_cast<double>(scanB_npoints),
                                    start_freq};
       },
       [](const std::string& p, int line) { return ScanBox("Port B", p, line); }},
      {"tdr", "tdr_file/ok_whole.tdr", "tdr",
       [](const std::string& p) {
         file_name = p;
         LoadTDR(1);
       },
       [] {
         return std::vector<double>{tdr_response[1], Tdr_delf, static_cast<double>(Numpts)};
       },
       [](const std::string& p, int line) {
         return " TDR File|The file " + p + " cannot be loaded as a TDR file.\rLine" +
                NumStr(line) + " holds a number too large for any value.";
       }},
      {"markers", "markers/ok_whole.mrk", "mrk",
       [](const std::string& p) {
         testhook::QueueFileAnswer(p);
         LoadMarkers();
       },
       [] {
         return std::vector<double>{markers[1].Freq, markers[1].Rs, markers[2].Freq};
       },
       LineBox},
      {"init", "init_file/ok_defaults.ini", "ini",
       [](const std::string& p) {
         file_name = p;
         LoadInitData();
       },
       [] {
         return std::vector<double>{start_freq, end_freq, Zref, swr_scale};
       },
       SettingsBox},
      {"state", "state_file/ok_defaults.stat", "stat",
       [](const std::string& p) {
         testhook::QueueFileAnswer(p);
         LoadStateFile();
       },
       [] {
         return std::vector<double>{start_freq, end_freq, Zref, swr_scale};
       },
       SettingsBox},
      {"config", "config_file/ok_whole.cfg", "cfg",
       [](const std::string& p) {
         file_name = p;
         // Set to 0 so the config file is read the way start-up reads it.
         config_interactive = 0;
         LoadConfig();
       },
       [] {
         return std::vector<double>{band_start[1],
                                    band_end[1],
                                    band_delta[1],
                                    static_cast<double>(default_colors[5]),  // red
                                    static_cast<double>(trace_width),
                                    chart_scale,
                                    static_cast<double>(config_loaded)};
       },
       [](const std::string& p, int line) {
         return "Config File|The file named: " + p + "\r" + TooLarge(line) +
                "\rNone of its values were taken.";
       }},
  };
  return readers;
}

const Reader& Named(const std::string& name) {
  for (const Reader& r : Readers()) {
    if (name == r.name) return r;
  }
  // An unknown name throws, which fails the calling test instead of returning a reference to
  // nothing.
  throw std::runtime_error("no reader " + name);
}

std::vector<std::string> RefusedSeeds(const Reader& r) {
  const std::string seed = r.seed;
  // The folder is the seed path up to its first '/'; for example, "cal_file/ok_whole.vcal" gives
  // "cal_file".
  const std::string folder = seed.substr(0, seed.find('/'));
  std::vector<std::string> out;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(VNA_SOURCE_DIR) + "/fuzz/seeds/" + folder)) {
    const std::string name = e.path().filename().string();
    // Only names starting with "no" are collected; the "ok" seeds are files the reader takes.
    if (name.starts_with("no")) out.push_back(folder + "/" + name);
  }
  // directory_iterator gives no set order, so sorting fixes the order of the seeds and of any
  // failures from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vna::test
