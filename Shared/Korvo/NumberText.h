#pragma once

#include <string>

namespace engine {

// Number scanning and formatting with "C" locale rules whatever the process
// locale is, so that stored values read back the same everywhere.

// Like scanf's %d: skips white space, reads an optional sign and decimal
// digits. Values beyond int saturate. On success advances text and answers
// true; with no number it leaves text and value alone and answers false.
bool scanInt(const char*& text, int& value);

// Like scanf's %f and %lf (strtof / strtod rules), with the same contract.
bool scanFloat(const char*& text, float& value);
bool scanDouble(const char*& text, double& value);

// Appends value as printf's "%.<decimals>f" would in the "C" locale.
void appendFixed(std::string& out, double value, int decimals);

} // namespace engine
