// When the instrument is told its state again. Switched off and on, it
// comes back at its power-up state (and at 57600 baud) and says nothing of
// it, so the program tells it the whole state it computes with
// (TellInstrumentState) before the first reading or state-dependent command
// that follows anything a power cycle can hide behind:
// - a message box or modal dialog put up since the last telling;
// - an idle link: no answer from the instrument for longer than
//   kIdleLinkMs before a command goes out (a panel left open, a mailbox
//   waiting for requests, a program pausing between two exported reads);
// - a reply that failed or never came, a port (re)opened, the instrument
//   lost.
// Readings that follow each other on a live link are not told again.
#pragma once

namespace vna {

// Switching an instrument off and on again takes a person longer than this
// (the switch, or the cable, off and back on, and the instrument starting
// up), while on a live link the next command follows the last answer far
// sooner: the program's own pauses between readings (Point Data's 300 ms,
// Recycle's 300 ms by default) are shorter, and a gap of this length costs
// no more than one telling (some 40 ms) when it hides nothing.
constexpr int kIdleLinkMs = 1000;

// Tells the instrument its state when it may have forgotten it (above);
// true when it did. Called where every reading and state-dependent command
// passes: the frequency programmers, the band scan's stream, the test
// panels' commands. Does nothing while the state is being told, or without
// an instrument.
bool EnsureInstrumentTold();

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

}  // namespace vna
