// When the instrument is told its state again. Switched off and on, it
// comes back at its power-up state (and at 57600 baud) and says nothing of
// it, so the program tells it the whole state it computes with
// (TellInstrumentState) before the first reading or state-dependent command
// that follows anything a power cycle can hide behind:
// - a wait of the program's own (every DelayMs and WaitEvents: a pause
//   between two readings, a window's own loop), however short; only a
//   command's settling (SettleMs) is part of the command;
// - a message box or modal dialog;
// - an idle link: no answer from the instrument for longer than
//   kIdleLinkMs before a command goes out (a program pausing between two
//   exported reads, a person starting the next run);
// - a reply that failed or never came, a port (re)opened, the instrument
//   lost.
// Readings that follow each other on a live link are not told for these;
// an instrument reset in less time than passes between two of them cannot
// be seen. So that such a reset does not last, no reading is taken from an
// instrument last told more than kToldAgeMs before: it falsifies at most
// the readings of the next second.
#pragma once

namespace vna {

// Longer than the gaps between readings that follow each other inside a
// run (a scan's drawing and event pumping, a relay switch's settling, the
// gain ranging of a Port B point), and shorter than the pause of a person
// or of most clients between two reads.
constexpr int kIdleLinkMs = 150;

// The longest an instrument goes untold while it is read: a second, less
// the little that can pass between the check and the reading's command.
constexpr int kToldAgeMs = 950;

// What EnsureInstrumentTold found.
enum class Telling {
  kFresh,  // the instrument holds what it was sent: nothing was told
  kTold,   // it answered, and was told its state
  // It did not answer before the telling: nothing was sent, and it stays to
  // be told. A reading now would fail, or be taken from an instrument that
  // came back meanwhile at its power-up state: none may be taken.
  kSilent,
};

// Tells the instrument its state when it may have forgotten it (above).
// Called where every reading and state-dependent command passes: the
// frequency programmers, the band scan's stream, the test panels' commands,
// the exported reads. Does nothing while the state is being told, or
// without an instrument.
Telling EnsureInstrumentTold();

// Whether the instrument still holds what it was last sent: a live link,
// told its state since anything that could make it forget, and not idle.
// A command that would send the same again may then be left out.
bool InstrumentHoldsWhatItWasSent();

// The instrument may have forgotten what it was told: a reply failed or
// never came, the port was (re)opened, the instrument went away.
void InstrumentStateUntold();
// A byte came from the instrument: it is there, and answering.
void InstrumentAnswered();
// A command goes out: after an idle link a power cycle may lie behind it.
void InstrumentAddressed();
// A telling begins (TellInstrumentState's first step): what happens from
// here on is not covered by it.
void InstrumentTellingBegins();
// The whole state was told (TellInstrumentState's last step).
void InstrumentStateTold();

// For tests: the whole state told before every reading, as if each one
// followed a power cycle; a run must read the same to the last bit.
void TellBeforeEveryReading(bool on);
// For tests: the idle link's limit (kIdleLinkMs unless set), and the age
// limit (kToldAgeMs unless set), so that each other mark can be seen on its
// own.
void SetIdleLinkMs(int ms);
void SetToldAgeMs(int ms);

}  // namespace vna
