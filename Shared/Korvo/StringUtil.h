#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into out. Thread-safe and never cuts its result.
// Never pass text that comes from data as the format.
void stringPrintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void stringVPrintf(std::string& out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

} // namespace engine
