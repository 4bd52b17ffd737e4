#pragma once

#include "KorvoShared/OnlineScore.h"

#include <string>

// A record of the retro mode's score tables; its own type so that the mode's
// boards make records of their own kind.
class RetroModeScore : public OnlineScore {
public:
    RetroModeScore();
    RetroModeScore(const std::string& player, int points, int level);
    ~RetroModeScore() override;
};
