// The number box " Enter Data " and the text parsers every typed value goes
// through. All of them work on the shared scratch globals of shell/state.h
// (msg_text, input_value, input_imag, input_scale) and the dialog results
// (dlg_result, dlg_text1); a later box overwrites them, so callers copy what
// they need at once.
#pragma once

#include <initializer_list>

namespace vna {

struct Form;

// Shows msg_text as the box's title and input_value in its field. Accepted
// with a non-empty text: input_value := the text's number, msg_text := the
// text in lower case cut before its first "k", input_scale := 0.001 when
// there was a "k" (else 1). Focus back to main_win, focus_win := 1.
void InputNumber();

// Handler of dlg_enter_data; also run directly by callers that parse
// dlg_text1 themselves. Enter (2) hands the field's text back in dlg_text1
// and closes with 1 (a text TypedNumberTaken refuses keeps the box open);
// Cancel (3) and the close box leave dlg_text1 empty.
int EnterDataHandler();

// Whether the number typed into field `field` of an entry can be taken. Not
// when its text holds a number beyond the range of a double ("1e999",
// "-1e400", "50-j1e999"), which ParseNumber reads as none; nor when `value`,
// what the entry makes of the text (with its unit, in the unit it is shown
// in, at the precision it is kept), is not finite. When it cannot, a box
// over `entry` says so, the field gets the focus with its text selected,
// and false is returned: the entry asks again, staying open with what was
// typed. Every dialog field and number box that takes a number checks it
// here before it takes anything.
bool TypedNumberTaken(Form& entry, int field);
bool TypedNumberTaken(Form& entry, int field, double value);
// Each field in turn; the first refused is the one the box names.
bool TypedNumbersTaken(Form& entry, std::initializer_list<int> fields);

// msg_text := lower case of msg_text, cut before its first "k";
// input_scale := 0.001 when a "k" was there, else 1.0.
void ParseKSuffix();

// Reads a complex impedance typed as resistance and reactance ("50",
// "50-j25", "50 + j 12.5", "50-25j", "50 25") from msg_text (left as it is)
// into input_value (R) and input_imag (X). Never refuses a text: what is not
// part of a number is skipped.
void ParseComplexZ();

}  // namespace vna
