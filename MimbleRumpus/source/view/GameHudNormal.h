#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/GenericScreen.h"

#include <functional>
#include <string>

namespace engine {
class Component;
class Image;
class Surface;
struct UpdateContext;
} // namespace engine

class DebugHud;
class GameStats;
class GameTheme;
class Selector;
class TextItem;
class Theme;

// What the HUD reads of the level in play, each frame. The functions may hold
// what they read from; an empty one reads as nothing (no charges, not a bonus
// level, no level theme).
struct HudReadings {
    // The hero's ability charges, shown on the meter.
    std::function<int()> abilityCharges;
    // A bonus level shows the bonus title in place of the level number.
    std::function<bool()> isBonusLevel;
    // The level theme, whose "bonusWarningSound" the countdown plays.
    std::function<GameTheme*()> levelTheme;
};

// The heads-up display beside the board: a score that rolls up to its new
// value, the lives, the level number or the bonus title, the bonus countdown
// with a warning over its last ten seconds, the five bonus letters, the
// hero's ability meter and a portrait of the hero that idly looks around.
// Its look is a layout file; the HUD finds its parts by name and drives them
// each frame from the game's statistics and the readings of the level.
class GameHudNormal : public GenericScreen {
public:
    // Portrait children by facing; the hero facing the player is South.
    enum : int { PORTRAIT_NORTH = 0, PORTRAIT_EAST = 1, PORTRAIT_SOUTH = 2, PORTRAIT_WEST = 3 };
    static constexpr int LETTER_COUNT = 5;

    GameHudNormal();
    ~GameHudNormal() override;

    void update(engine::UpdateContext* context) override;

    // Reads the layout and finds its items. Throws engine::Exception
    // "HUD parse error" when the file does not load. A missing item that the
    // HUD needs ("heroMimbleHudGroup", "timerGroup", "letter0".."letter4")
    // is reported once here and the part that uses it is left out; the
    // other items are optional. The portraits are the creature theme's
    // pictures of the hero; lives and letters are the statistics'.
    virtual void loadLayout(
        const std::string& path, GameStats* stats, Theme* creatures, const HudReadings& level);
    // Shows the score at once: target and shown score become the value.
    virtual void setScore(int score);
    // Raises the target; the shown score rolls there.
    virtual void addScore(int points);
    // The bonus countdown instead of the letters, or the letters back.
    virtual void showTimer(bool show);
    // The seconds left, never below 0 on screen; while the countdown is
    // shown, each new second from 10 down plays the level theme's
    // "bonusWarningSound".
    virtual void setTimer(int seconds);
    // Scene position of the portrait group, where the trapped hero's bubble
    // flies; the HUD's own position when the layout has no such group.
    virtual engine::Vector2<float> getHeroHudPosition();
    virtual void toggleDebugHud();
    // The per-frame parts of update.
    virtual void updateScore(float dt);
    virtual void updatePortrait(float dt);
    virtual void updateLetters();
    virtual void updateSpecialMeter();

    int getShownScore() const { return m_shownScore; }
    int getTargetScore() const { return m_targetScore; }
    float getPortraitTimer() const { return m_portraitTimer; }
    Selector* getPortrait() const { return m_portrait.get(); }
    DebugHud* getDebugHud() const { return m_debugHud.get(); }

    // The layout's item names.
    static const char* const kPortraitGroup;
    static const char* const kScoreText;
    static const char* const kLivesText;
    static const char* const kLivesIcon;
    static const char* const kSpecialMeter;
    static const char* const kTimerText;
    static const char* const kLevelText;
    static const char* const kTimerGroup;
    static const char* const kLetterGroup;
    static const char* const kLetterFormat;

private:
    // The named item, or null; a required one that is missing is reported.
    engine::Component* lookUp(const std::string& name, bool required);
    void updateLives();
    void updateLevelText();
    void showHeroOnLivesIcon(engine::Surface* face);
    // Sets the text only when it changed, so that a steady HUD lays out no
    // text each frame.
    static void showText(TextItem* item, const std::string& text);

    RefPtr<GameStats> m_stats;
    HudReadings m_level;
    int m_targetScore;
    int m_shownScore;
    float m_scoreStepTimer;
    int m_lastTimerSeconds;
    float m_portraitTimer;
    RefPtr<TextItem> m_scoreText;
    RefPtr<TextItem> m_livesText;
    RefPtr<engine::Image> m_specialMeter;
    RefPtr<Selector> m_portrait;
    RefPtr<TextItem> m_timerText;
    RefPtr<TextItem> m_levelText;
    RefPtr<engine::Component> m_timerGroup;
    RefPtr<engine::Component> m_letterGroup;
    RefPtr<engine::Component> m_letters[LETTER_COUNT];
    RefPtr<DebugHud> m_debugHud;
    std::string m_layoutPath;
};
