#pragma once

#include "KorvoShared/State.h"

// Marks the states of one owner class T; the owner's state base derives from
// it and keeps whatever owner pointer it needs.
template <class T> class AbstractState : public State {
};
