// When the instrument is told its state again. Switched off and on, it
// comes back at its power-up state (and at 57600 baud) and says nothing of
// it, so the program tells it the whole state it computes with
// (TellInstrumentState) before the first reading or state-dependent command
// that follows anything a power cycle can hide behind:
// - a message box or modal dialog put up since the last telling;
// - a pause of the program's own between two readings (Point Data's,
//   Recycle's, the mailbox's polling), however short;
// - an idle link: no answer from the instrument for longer than
//   kIdleLinkMs before a command goes out (a panel left open, a program
//   pausing between two exported reads, a person starting the next run);
// - a reply that failed or never came, a port (re)opened, the instrument
//   lost.
// Readings that follow each other on a live link are not told again; an
// instrument reset in less time than passes between two of them cannot be
// seen.
#pragma once

namespace vna {

// Longer than any gap between two readings that follow each other inside a
// run (a scan's drawing and event pumping, a relay switch's settling, the
// gain ranging of a Port B point: up to some 140 ms on a loaded machine),
// and shorter than any pause of a person or a client, so that a power cycle
// in such a pause is told before the next reading. A telling costs some
// 40 ms, paid by a client reading with pauses at every read.
constexpr int kIdleLinkMs = 150;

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
// The whole state was told just now (TellInstrumentState's last step).
void InstrumentStateTold();

// A pause of the program's own between two readings of a run (events let
// through meanwhile): the instrument is told again before the next one.
void PauseBetweenReadings(int ms);

// For tests: the whole state told before every reading, as if each one
// followed a power cycle; a run must read the same to the last bit.
void TellBeforeEveryReading(bool on);
// For tests: the idle link's limit (kIdleLinkMs unless set), so that each
// other mark can be seen on its own.
void SetIdleLinkMs(int ms);

}  // namespace vna
