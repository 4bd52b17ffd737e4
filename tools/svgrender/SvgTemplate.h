#pragma once

#include <map>
#include <string>

namespace svgrender {

// Expands the ${...} fields of an SVG source. A field holds an arithmetic
// expression over numbers and named values: + - * / %, unary minus,
// parentheses, and the functions sin, cos (radians), abs, floor, min, max.
// A field that is a single name whose value is not a number (a colour, say)
// is replaced by that text as it stands. Numbers are written with up to six
// significant digits in the C locale. "$$" stands for one "$".
//
// Answers false with `error` naming the line ("line 12: unknown name 'step'")
// for an unknown name, a malformed expression or an unclosed field.
bool expandTemplate(const std::string& source, const std::map<std::string, std::string>& values,
    std::string& out, std::string& error);

} // namespace svgrender
