// Housekeeping readings of the instrument: its temperature and its internal
// supply voltage, the supply check with its over-voltage power-off, and the
// temperature drift test.
#pragma once

namespace vna {

// ReadTemperature's status when the instrument did not answer its query.
constexpr int kStatusNoTemperatureReply = 34516;
// ReadTemperature's status when two replies in a row gave a temperature no
// instrument reads (PossibleTemperature).
constexpr int kStatusImpossibleTemperature = 34517;
// Whether an instrument can read `c` degrees C at its sensor: within the
// widest rating of electronic parts (-55 to 125, military grade), and on
// the two-multiplier model more than 5 degrees above its sensor's zero
// (0 V at the converter is -34.9 C there: the least it can report, and no
// temperature). A reply out of step gives such values: with a stray byte
// ahead of it, its first byte alone (-276.65 C on the single-DDS model,
// -34.70 on the two-multiplier model, at 25 C).
bool PossibleTemperature(double c, bool two_multiplier_model);

// Sets temperature_F (76.543 without a sensor or an instrument) and vna_status.
// A reply that gives a temperature no instrument reads is asked for once
// more; a second one fails the query (kStatusImpossibleTemperature, no box)
// and temperature_F keeps its value.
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
