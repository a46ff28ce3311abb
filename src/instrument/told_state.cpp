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
int told_age_ms = kToldAgeMs;

// Waits and boxes counted as the telling under way began.
uint64_t telling_waits = 0, telling_modal_waits = 0, telling_began_ms = 0;

bool LinkIdle() {
  return TickMs64() - last_exchange_ms > static_cast<uint64_t>(idle_link_ms);
}

bool ToldLongAgo() {
  return TickMs64() - told_at_ms > static_cast<uint64_t>(told_age_ms);
}

// Nothing since the last telling that a power cycle could hide behind.
bool NothingHidden() {
  return state_untold == 0 && told_modal_waits == ModalWaits() && told_waits == Waits() &&
         !LinkIdle();
}

}  // namespace

Telling EnsureInstrumentTold() {
  if (telling_state != 0 || live_data != 1 || vna_present != 1) return Telling::kFresh;
  if (tell_every_reading || !NothingHidden()) {
    return TellInstrumentState(true) ? Telling::kTold : Telling::kSilent;
  }
  // A live link that just answered: the instrument is there, and the state
  // goes out without asking it first.
  if (ToldLongAgo()) return TellInstrumentState(false) ? Telling::kTold : Telling::kSilent;
  return Telling::kFresh;
}

bool InstrumentHoldsWhatItWasSent() {
  return telling_state == 0 && live_data == 1 && vna_present == 1 && NothingHidden();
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

void InstrumentTellingBegins() {
  telling_waits = Waits();
  telling_modal_waits = ModalWaits();
  telling_began_ms = TickMs64();
}

void InstrumentStateTold() {
  vna_silent = 0;  // told its state, it is asked again like any instrument that answers
  state_untold = 0;
  // A box or a wait while it was told (a handler run in its settling) may
  // hide a power cycle after the part told before it: counted as it began.
  told_modal_waits = telling_modal_waits;
  told_waits = telling_waits;
  told_at_ms = telling_began_ms;
  last_exchange_ms = TickMs64();
}

void TellBeforeEveryReading(bool on) {
  tell_every_reading = on;
}

void SetIdleLinkMs(int ms) {
  idle_link_ms = ms;
}

void SetToldAgeMs(int ms) {
  told_age_ms = ms;
}

}  // namespace vna
