#include "progress/StoryModeScore.h"

StoryModeScore::StoryModeScore() = default;

StoryModeScore::StoryModeScore(const std::string& player, int points, int level)
    : OnlineScore(player, points, level)
{
}

StoryModeScore::~StoryModeScore() = default;
