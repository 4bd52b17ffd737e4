#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "model/GameDefs.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Component;
} // namespace engine

class BurstingStringFx;
class GameHudNormal;
class GameScreen;
class GenericScreen;
class InOutFx;
class Level;
class Splat;
class SplatFactory;
class TextItem;

// What the running level shows over the board: the in-game HUD, the score
// splats that carry points to it, the two level-start banners with the
// count-in text and the bonus timer, and the big titles of the level's end
// and of the pickups.
class LevelBanners {
public:
    // Loads a new HUD's layout for the running game (the HUD reads the
    // game's statistics and themes); it may throw as the layout's loading
    // does.
    using HudLoader = std::function<void(GameHudNormal& hud, const std::string& layoutPath)>;

    // The banners take the level's themes at each call and go on the
    // screen's layers; the screen may be null (nothing is shown). The
    // manager owns the level, the screen and the banners, and outlives them.
    LevelBanners(Level& level, GameScreen* screen, HudLoader loadHud);
    ~LevelBanners();

    LevelBanners(const LevelBanners&) = delete;
    LevelBanners& operator=(const LevelBanners&) = delete;

    // The HUD (on layer 9) and the splat factory (on layer 10), once per
    // game; a second call replaces both.
    void createHud(const std::string& layoutPath);
    // Splats in flight pay their points at once and the HUD leaves its layer.
    void destroyHud();
    void showLevelStartBonus();
    void showLevelStartNormal();
    // Both level-start screens, once per game: the bonus one, then the
    // normal one.
    void loadLevelStartScreens();
    void clearLevelStartScreens();
    // The level-start screen and the count-in text of a normal level; the
    // retro start leaves the bonus level-start screen as it is.
    void prepareLevelStartScreen(bool hideBonusScreen = true);
    // The bonus level-start screen fades in with its count-in text, and the
    // time limit pops up as a big number.
    void prepareBonusStartScreen(int seconds);
    // A start banner that has slid away stays out of the picture until the
    // next count-in shows it again; once per manager frame.
    void hideSlidBanners();
    // The count-in text leaves its layer with the level.
    void dropCountInText();
    // The manager goes: every banner leaves its layer, splats in flight pay.
    void shutdown();

    // The HUD's bonus timer; a negative time hides it.
    void showTimer(int seconds);
    void showScore(int score);
    // A points splat flying to the HUD's score.
    void showPointsSplat(int points, const engine::Vector2<float>& position);
    void showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color);
    void showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position);
    // The chain bonus's splats over the position; the HUD takes the 500
    // points at once.
    void showChainBonus(const engine::Vector2<float>& position);
    // A splat that carries points to the HUD; without one the points go
    // there at once. Null when the splat could not be made.
    Splat* spawnScoreSplat(
        const std::string& name, int points, const engine::Vector2<float>& position, const std::string& text);
    // A splat that only shows; an empty text keeps the definition's.
    Splat* spawnSplat(
        const std::string& name, const engine::Vector2<float>& position, const std::string& text);
    // The callback of a points splat: its record's points go to the HUD.
    static void onScoreSplatArrived(void* record);

    // "1-Up!" over a yellow glow.
    void showOneUp(const engine::Vector2<float>& position);
    // The level theme's effect where a secret wall opens.
    static const char* const kSecretRevealEffect;
    // "Secret!" and the theme's reveal effect.
    void showSecretRevealed(const engine::Vector2<float>& position);
    // A title of the level's end, on a layer of the screen.
    BurstingStringFx* makeTitle(const std::string& text, float letterDelay, float spacing, int layer,
        const engine::Vector2<float>& position);
    // A big title of the pickups at a position of the board, on layer 8,
    // reset to remove itself once it has played out; not yet playing. A
    // component behind the text goes in first.
    RefPtr<InOutFx> makePickupTitle(const std::string& text, const std::string& font,
        const engine::Vector2<float>& position, engine::Component* behind = nullptr);

    GameHudNormal* getHud() const { return m_hud.get(); }
    SplatFactory* getSplatFactory() const { return m_splatFactory.get(); }
    GenericScreen* getNormalLevelStartScreen() const { return m_normalLevelStartScreen.get(); }
    GenericScreen* getBonusLevelStartScreen() const { return m_bonusLevelStartScreen.get(); }
    GenericScreen* getCurrentLevelStartScreen() const { return m_curLevelStartScreen.get(); }
    InOutFx* getBonusTimerFx() const { return m_bonusTimerFx.get(); }
    TextItem* getCountInText() const { return m_countInText.get(); }
    TextItem* getBonusTimerText() const { return m_bonusTimerText.get(); }
    TextItem* getLevelHeaderText() const { return m_levelHeaderText.get(); }

private:
    // A new count-in text at the item's place on layer 11; the item is
    // emptied.
    void makeCountInText(engine::Component* ready);
    // Moves a new points splat up a line at a time until it is clear of
    // the points splats still flying, then counts it among them.
    void keepClearOfPoints(Splat* splat);

    // On a layer of the screen, when there is one.
    void addToLayer(int layer, engine::Component* component);

    Level& m_level;
    GameScreen* m_screen;
    HudLoader m_loadHud;
    RefPtr<GameHudNormal> m_hud;
    RefPtr<SplatFactory> m_splatFactory;
    // The points splats spawned lately; those that have ended are let go
    // when the next one comes.
    std::vector<RefPtr<Splat>> m_pointsSplats;
    RefPtr<GenericScreen> m_curLevelStartScreen;
    RefPtr<GenericScreen> m_normalLevelStartScreen;
    RefPtr<GenericScreen> m_bonusLevelStartScreen;
    RefPtr<TextItem> m_countInText;
    RefPtr<TextItem> m_levelHeaderText;
    RefPtr<TextItem> m_levelTitleText;
    RefPtr<InOutFx> m_bonusTimerFx;
    RefPtr<TextItem> m_bonusTimerText;
};
