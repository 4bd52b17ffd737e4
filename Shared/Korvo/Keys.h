#pragma once

namespace engine {

// The key codes the engine's key events carry. Return, Home, End, Delete, the
// arrows and the letters are translated to Windows-style virtual key codes
// (letters as their capitals); every other key keeps the platform driver's
// own symbol, which for Backspace, Tab, Escape and Space is its ASCII code.
// A key whose own symbol is one of these codes but names another key (SDL's
// '%' is 37, Left's code; '.' is 46, Delete's) carries KEY_NONE: its
// character still arrives.
enum KeyboardKey : int {
    KEY_NONE = 0,
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_END = 35,
    KEY_HOME = 36,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_DELETE = 46,
    KEY_A = 'A',
    KEY_B = 'B',
    KEY_C = 'C',
    KEY_D = 'D',
    KEY_E = 'E',
    KEY_F = 'F',
    KEY_G = 'G',
    KEY_H = 'H',
    KEY_I = 'I',
    KEY_J = 'J',
    KEY_K = 'K',
    KEY_L = 'L',
    KEY_M = 'M',
    KEY_N = 'N',
    KEY_O = 'O',
    KEY_P = 'P',
    KEY_Q = 'Q',
    KEY_R = 'R',
    KEY_S = 'S',
    KEY_T = 'T',
    KEY_U = 'U',
    KEY_V = 'V',
    KEY_W = 'W',
    KEY_X = 'X',
    KEY_Y = 'Y',
    KEY_Z = 'Z',
};

// Whether the code is one of the named keys above (KEY_NONE is none).
constexpr bool isNamedKey(int code)
{
    switch (code) {
    case KEY_BACKSPACE:
    case KEY_TAB:
    case KEY_ENTER:
    case KEY_ESCAPE:
    case KEY_SPACE:
    case KEY_END:
    case KEY_HOME:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_DELETE:
        return true;
    default:
        return code >= KEY_A && code <= KEY_Z;
    }
}

} // namespace engine
