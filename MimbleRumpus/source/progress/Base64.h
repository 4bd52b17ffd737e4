#pragma once

#include <string>
#include <vector>

// Standard base64 (RFC 4648 alphabet, "=" padding).
std::string base64Encode(const unsigned char* bytes, size_t length);
// Groups of four characters, the last one possibly padded with "=". False,
// with out unspecified, for anything else: a character outside the alphabet,
// a length that is not a multiple of four, or text after the padding.
bool base64Decode(const std::string& text, std::vector<unsigned char>& out);
