#pragma once

#include "KorvoShared/OnlineScore.h"

#include <string>

// A record of the story mode's score tables; its own type so that the mode's
// boards make records of their own kind.
class StoryModeScore : public OnlineScore {
public:
    StoryModeScore();
    StoryModeScore(const std::string& player, int points, int level);
    ~StoryModeScore() override;
};
