#include "progress/RetroModeScore.h"

RetroModeScore::RetroModeScore() = default;

RetroModeScore::RetroModeScore(const std::string& player, int points, int level)
    : OnlineScore(player, points, level)
{
}

RetroModeScore::~RetroModeScore() = default;
