#include "objects/monsters/GuardRoute.h"

#include "model/GameDefs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace guardroute {

namespace {

// The direction a route letter names, or -1.
int letterDir(char c)
{
    switch (c) {
    case 'N':
    case 'n':
        return DIR_NORTH;
    case 'E':
    case 'e':
        return DIR_EAST;
    case 'S':
    case 's':
        return DIR_SOUTH;
    case 'W':
    case 'w':
        return DIR_WEST;
    default:
        return -1;
    }
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> list;
    size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(", ", at);
        if (at == std::string::npos)
            break;
        size_t end = text.find_first_of(", ", at);
        if (end == std::string::npos)
            end = text.size();
        list.push_back(text.substr(at, end - at));
        at = end;
    }
    return list;
}

bool readStep(const std::string& token, Step& step, size_t* used)
{
    if (token.empty())
        return false;
    const int dir = letterDir(token[0]);
    if (dir < 0 && token[0] != 'P')
        return false;
    // The number follows the letter at once; a token without one means
    // nothing, like one of any other letter.
    const char* start = token.c_str() + 1;
    if (*start == '\0' || std::isspace(static_cast<unsigned char>(*start)))
        return false;
    char* rest = nullptr;
    const float value = std::strtof(start, &rest);
    if (!rest || rest == start || !std::isfinite(value))
        return false;
    step = dir < 0 ? Step { Step::PAUSE, DIR_NONE, value } : Step { Step::MOVE, dir, value };
    if (used)
        *used = static_cast<size_t>(rest - token.c_str());
    return true;
}

std::vector<Step> parse(const std::string& text, std::vector<std::string>* skipped)
{
    std::vector<Step> steps;
    for (const std::string& token : tokens(text)) {
        Step step {};
        if (readStep(token, step))
            steps.push_back(step);
        else if (skipped)
            skipped->push_back(token);
    }
    return steps;
}

std::string check(const std::string& text, int cols, int rows)
{
    for (const std::string& token : tokens(text)) {
        const std::string quoted = "\"" + token + "\"";
        Step step {};
        size_t used = 0;
        if (!readStep(token, step, &used))
            return quoted + " is no step: N, E, S or W and cells, or P and seconds";
        if (used != token.size())
            return quoted + ": nothing may follow the number";
        if (step.type == Step::PAUSE) {
            if (!(step.value > 0.0f && step.value <= kMaxPause))
                return quoted + ": a pause lasts more than 0 and at most " + number(kMaxPause) + " seconds";
            continue;
        }
        const bool across = step.dir == DIR_EAST || step.dir == DIR_WEST;
        const int most = (across ? cols : rows) - 1;
        if (step.value != std::floor(step.value) || step.value < 1.0f
            || step.value > static_cast<float>(most))
            return quoted + ": a move " + (across ? "east or west" : "north or south") + " is 1 to "
                + std::to_string(most) + " whole cells on this board";
    }
    return std::string();
}

} // namespace guardroute
