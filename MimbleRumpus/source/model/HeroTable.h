#pragma once

#include "model/GameDefs.h"

#include <string>

// One hero of the Ubbra family with every rule that depends on the hero's
// name: the shell, the hero and the hero chooser read these rows and compare
// no names of their own.
struct HeroRow {
    const char* name;
    // The game speed. A saved game names its hero by this factor alone, so
    // the rows run from the slowest hero to the fastest and a shipped factor
    // never changes (heroForSpeed).
    float speed;
    // Freed by unlockCount medals of unlockMedal or better, summed over both
    // modes and written for the full medal slots; a count of 0 is always free.
    Medal unlockMedal;
    int unlockCount;
    // The normal tally's bonus for a boss level, and the retro-end tally's.
    int bossBonus;
    int retroBonus;
    // Runs faster than his speed factor says, with sparks behind him.
    bool boosted;
    // Sees the story scenes between levels.
    bool storyShown;
    // The chooser's button while the hero is free ("<name>LockedBtn" stands
    // there while he is not), and the group around it that shows only once
    // the hero before him is free; null for a button that needs no group.
    const char* chooserButton;
    const char* chooserGroup;
};

constexpr int kHeroCount = 5;
// In the chooser's order, left to right; the first is always free and is the
// hero a new player starts with.
extern const HeroRow kHeroTable[kHeroCount];

// The hero's row, or null for a name no hero has; names are exact.
const HeroRow* findHero(const std::string& name);
// The hero's row, or for a name no hero has a nameless row with the first
// hero's speed and bonuses (such a name is never free: ask findHero).
const HeroRow& heroRules(const std::string& name);
// The hero a saved speed factor names: the first hero, or the one after the
// fastest hero whose factor it exceeds.
const HeroRow& heroForSpeed(float factor);
