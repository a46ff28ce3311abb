// Housekeeping readings of the instrument: its temperature and its internal
// supply voltage, the supply check with its over-voltage power-off, and the
// temperature drift test.
#pragma once

namespace vna {

// ReadTemperature's status when the instrument did not answer its query.
constexpr int kStatusNoTemperatureReply = 34516;

// Sets temperature_F (76.543 without a sensor or an instrument) and vna_status.
// A query that finds the instrument gone shows no box of its own: the loss
// has been said.
void ReadTemperature();
// Sets dc_voltage (12.345 without an instrument or a valid reading, with
// dc_voltage_read 0) and min_dc_voltage, the lowest reading; no box of its
// own when it finds the instrument gone.
void GetBattV();
// Reads the supply up to three times and judges the last reading against
// low (at or below is low) and high (above is high); mode 1 switches the
// instrument off on over-voltage. vna_status: 0, 13 low, 19 high. An
// instrument found silent (vna_silent) is not asked until it was told its
// state again, or, by a run that measures (live_data), until a box was
// answered since (silent_modal_waits); a check whose own query finds it
// silent judges nothing.
void CheckDCVoltage(int low, int high, int mode);
// Measures one Port A point at 101 MHz until Halt, logging temperature and
// drift every 5 s to "_Zelmar_TemperatureDrift.txt". A reading of the
// instrument that fails ends it, said once, and is not logged.
void TemperatureDrift();

// The conversions of the two-byte replies.
double TemperatureFromRaw(int raw, bool two_multiplier_model);  // degrees F
double SupplyFromRaw(int raw);  // volts, batt_offset included, before the range check

}  // namespace vna
