#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The route a guard patrols, as its spawner's "spawnParams" write it:
// tokens split at commas and spaces, each a letter (N, E, S, W in either
// case, or P for a pause) and a number right after it. The guard and the
// editor read it with the same code, so the editor accepts what the guard
// walks.
namespace guardroute {

struct Step {
    enum { MOVE = 0, PAUSE = 1 };
    int type;
    // 0 North .. 3 West; 4 for a pause.
    int dir;
    // Cells for a move, seconds for a pause.
    float value;
};

// The longest pause a route may ask for, in seconds: under the shortest
// clock a level has (75 s), so a pausing guard always moves on within a
// level. A guard meant to stand still takes no route.
constexpr float kMaxPause = 60.0f;

// The route's tokens in order, split at commas and spaces.
std::vector<std::string> tokens(const std::string& text);
// One token as the guard reads it; false when it gives no step. used gets
// how many of the token's characters the letter and the number take: the
// guard ignores the rest.
bool readStep(const std::string& token, Step& step, size_t* used = nullptr);
// The steps of the route; tokens that give none are skipped (and listed
// when asked).
std::vector<Step> parse(const std::string& text, std::vector<std::string>* skipped = nullptr);
// Why the route is not one a guard on a board of cols x rows walks as
// written; empty when it is. Every token is a step with nothing after its
// number; a move is a whole number of cells from 1 to the board's width
// less one (east, west) or its height less one (north, south); a pause is
// more than 0 and at most kMaxPause seconds. The empty route (the guard
// stands) is one.
std::string check(const std::string& text, int cols, int rows);

} // namespace guardroute
