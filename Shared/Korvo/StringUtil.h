#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into out. Thread-safe and never cuts its result.
// Never pass text that comes from data as the format.
void stringPrintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void stringVPrintf(std::string& out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// The decimal text of value with thousands separators: 1000000 gives "1,000,000".
void intToString(std::string& out, int value);

// Groups a run of digits in threes from the right with ",". A leading sign
// is kept in front and not grouped. digits and out may be the same string.
void insertThousandsSeparators(std::string& out, const std::string& digits);

// Like atoi: leading white space skipped, stops at the first non-digit,
// 0 when there is no number. Values beyond int saturate.
int toInt(const std::string& text);

// Case-insensitive comparison of ASCII letters, like strcasecmp: negative,
// 0 or positive.
int stricmp(const std::string& a, const std::string& b);

} // namespace engine
