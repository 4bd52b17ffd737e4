#pragma once

#include "level/GameMgr.h"

// The retro mode's rules: every mimble of a level is placed at once at half
// size and collected by touch like a jewel, scoring a combo for consecutive
// mimbles of one colour; homes and colour changers do nothing, the game
// speeds up every five levels and two bonus letters come per level.
class RetroGameMgr : public GameMgr {
public:
    explicit RetroGameMgr(GameScreen* screen);

    float getSpeedFactor() const override;
    void startLevel() override;
    void onFollowerTouched(FollowMimble* follower) override;
    void changeHeroColor(int color) override;
    void onPlayUpdate(engine::UpdateContext* context) override;
    float getTailSpacing() const override;
    int getChainBonusPerMimble() const override;
    FollowMimble* spawnFromDescriptor(CageSpawner* spawner) override;
    void onHeroAtHome(MimbleHome* home) override;
    int computeRating() override;
    GameState* makeSetupState() override;

    // The points of one collection: a splat that pays the HUD on arrival,
    // tinted in the mimble's colour.
    virtual void showScoreSplat(int points, const engine::Vector2<float>& position, int color);

    // The hero's own factor, which the combo timer runs by.
    float getBaseSpeedFactor() const { return GameMgr::getSpeedFactor(); }
    int getLastColor() const { return m_lastColor; }
    int getComboPoints() const { return m_comboPoints; }
    int getCombo() const { return m_combo; }
    float getComboTimer() const { return m_comboTimer; }

    // The points of the n-th mimble of a one-coloured run.
    static int comboPoints(int combo);

private:
    // The time a combo waits for its next mimble.
    float comboWindow() const;

    int m_lastColor;
    int m_comboPoints;
    int m_combo;
    float m_comboTimer;
};
