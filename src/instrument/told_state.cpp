#include "instrument/told_state.h"

#include "instrument/commands.h"
#include "instrument/state.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "scan/state.h"

namespace vna {

namespace {

bool tell_every_reading = false;
int idle_link_ms = kIdleLinkMs;

bool LinkIdle() {
  return TickMs64() - last_exchange_ms > static_cast<uint64_t>(idle_link_ms);
}

bool StateFresh() {
  return state_untold == 0 && told_modal_waits == ModalWaits() && !LinkIdle();
}

}  // namespace

Telling EnsureInstrumentTold() {
  if (telling_state != 0 || live_data != 1 || vna_present != 1) return Telling::kFresh;
  if (StateFresh() && !tell_every_reading) return Telling::kFresh;
  return TellInstrumentState() ? Telling::kTold : Telling::kSilent;
}

bool InstrumentHoldsWhatItWasSent() {
  return telling_state == 0 && live_data == 1 && vna_present == 1 && StateFresh();
}

void InstrumentStateUntold() {
  state_untold = 1;
}

void InstrumentAnswered() {
  last_exchange_ms = TickMs64();
}

void InstrumentAddressed() {
  if (LinkIdle()) state_untold = 1;
}

void InstrumentStateTold() {
  vna_silent = 0;  // told its state, it is asked again like any instrument that answers
  state_untold = 0;
  told_modal_waits = ModalWaits();
  last_exchange_ms = TickMs64();
}

void PauseBetweenReadings(int ms) {
  DelayMs(ms);
  InstrumentStateUntold();
}

void TellBeforeEveryReading(bool on) {
  tell_every_reading = on;
}

void SetIdleLinkMs(int ms) {
  idle_link_ms = ms;
}

}  // namespace vna
