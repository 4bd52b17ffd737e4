#include "Korvo/sdldriver/AbstractDisplay.h"

namespace sdldriver {

AbstractDisplay::~AbstractDisplay() = default;

} // namespace sdldriver
