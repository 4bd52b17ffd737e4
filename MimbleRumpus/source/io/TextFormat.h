#pragma once

#include <string>

// Fills in texts that come from data (string tables): the first "%d" (or
// "%s") takes the value and "%%" becomes "%"; every other character,
// including any further or unknown "%" sequence, stays as written. Such a
// text is never handed to printf, so a stray "%" in data cannot read
// arguments that were not passed.
std::string formatText(const std::string& pattern, int value);
std::string formatText(const std::string& pattern, const std::string& value);
// A text that takes no value: only "%%" becomes "%".
std::string formatText(const std::string& pattern);
