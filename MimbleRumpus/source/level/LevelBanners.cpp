#include "level/LevelBanners.h"

#include "Korvo/Container.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Rect.h"
#include "KorvoShared/FadeTransition.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/SlideTransition.h"
#include "KorvoShared/SplatFactory.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/WaveModifier.h"
#include "fx/BurstingStringFx.h"
#include "fx/InOutFx.h"
#include "model/IGameApp.h"
#include "view/GameHudNormal.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/Level.h"

#include <algorithm>
#include <utility>

const char* const LevelBanners::kSecretRevealEffect = "secretRevealFx";

LevelBanners::LevelBanners(Level& level, GameScreen* screen, HudLoader loadHud)
    : m_level(level)
    , m_screen(screen)
    , m_loadHud(std::move(loadHud))
{
}

LevelBanners::~LevelBanners() = default;

void LevelBanners::addToLayer(int layer, engine::Component* component)
{
    if (m_screen && component)
        m_screen->addToLayer(layer, component);
}

BurstingStringFx* LevelBanners::makeTitle(const std::string& text, float letterDelay, float spacing,
    int layer, const engine::Vector2<float>& position)
{
    auto* title = new BurstingStringFx();
    GameTheme* theme = m_level.getTheme();
    Theme* creatures = m_level.getMimbleTheme();
    title->setText(text, letterDelay, spacing, theme ? theme->getFont("levelClearFont") : nullptr,
        creatures ? creatures->getParticleEffect("freeFxYellow") : nullptr, 0.0f);
    addToLayer(layer, title);
    title->start(position);
    return title;
}

namespace {

// What a points splat carries to its arrival at the HUD.
struct ScoreArrival {
    int points;
    RefPtr<GameHudNormal> hud;
};
} // namespace

void LevelBanners::onScoreSplatArrived(void* record)
{
    auto* arrival = static_cast<ScoreArrival*>(record);
    if (!arrival)
        return;
    if (arrival->hud)
        arrival->hud->addScore(arrival->points);
    delete arrival;
}

Splat* LevelBanners::spawnScoreSplat(
    const std::string& name, int points, const engine::Vector2<float>& position, const std::string& text)
{
    auto* arrival = new ScoreArrival { points, m_hud };
    Splat* splat = m_splatFactory
        ? m_splatFactory->spawn(name, position.x, position.y, &LevelBanners::onScoreSplatArrived, arrival)
        : nullptr;
    if (!splat) {
        // No splat to carry them: the points reach the HUD at once.
        onScoreSplatArrived(arrival);
        return nullptr;
    }
    splat->setText(text);
    return splat;
}

Splat* LevelBanners::spawnSplat(
    const std::string& name, const engine::Vector2<float>& position, const std::string& text)
{
    Splat* splat
        = m_splatFactory ? m_splatFactory->spawn(name, position.x, position.y, nullptr, nullptr) : nullptr;
    if (splat && !text.empty())
        splat->setText(text);
    return splat;
}

void LevelBanners::showPointsSplat(int points, const engine::Vector2<float>& position)
{
    if (Splat* splat = spawnScoreSplat("scoreSplat", points, position, std::to_string(points))) {
        splat->setDestination(570.0f, 130.0f);
        keepClearOfPoints(splat);
    }
}

namespace {

// Where a splat's picture lies now, at its scale.
engine::Rect<float> splatArea(const Splat* splat)
{
    const engine::Vector2<float>& at = splat->getPosition();
    const float halfWidth = splat->getBounds().getWidth() * splat->getScale().x / 2.0f;
    const float halfHeight = splat->getBounds().getHeight() * splat->getScale().y / 2.0f;
    return engine::Rect<float>(at.x - halfWidth, at.y - halfHeight, at.x + halfWidth, at.y + halfHeight);
}

bool overlaps(const engine::Rect<float>& a, const engine::Rect<float>& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void LevelBanners::keepClearOfPoints(Splat* splat)
{
    // A run's splats pop side by side at its members' places, a cell or less
    // apart: "300" beside "300" reads as "300300". Each goes a line higher
    // than the one it would land on, so a run reads as a column of numbers.
    m_pointsSplats.erase(std::remove_if(m_pointsSplats.begin(), m_pointsSplats.end(),
                             [](const RefPtr<Splat>& s) { return s->isDead() || s->hasDied(); }),
        m_pointsSplats.end());
    engine::Vector2<float> at = splat->getStartPosition();
    // Each step clears at least one splat, so as many steps as splats do.
    for (size_t step = 0; step < m_pointsSplats.size(); ++step) {
        const engine::Rect<float> area = splatArea(splat);
        bool clear = true;
        for (const RefPtr<Splat>& other : m_pointsSplats) {
            const engine::Rect<float> taken = splatArea(other);
            if (overlaps(area, taken)) {
                at.y -= area.bottom - taken.top;
                clear = false;
                break;
            }
        }
        if (clear)
            break;
        splat->setStartPosition(at.x, at.y);
        splat->setPosition(at.x, at.y);
    }
    m_pointsSplats.push_back(splat);
}

namespace {

void tintComboBackground(Splat* splat, MimbleColor color)
{
    if (!splat)
        return;
    const engine::Color& tint = mimbleColorTint(color);
    splat->setColorMode(1);
    splat->setColor(tint.red - 0.9f, tint.green - 0.9f, tint.blue - 0.9f);
}

} // namespace

void LevelBanners::showComboSplat(int runLength, const engine::Vector2<float>& position, MimbleColor color)
{
    tintComboBackground(spawnSplat("comboBg", position, std::string()), color);
    // The backslash and the n stay two characters: the text item breaks
    // the line there.
    spawnSplat("comboText", position, "Combo\\n" + std::to_string(runLength) + "X");
}

void LevelBanners::showChainCounterProgress(int count, int needed, const engine::Vector2<float>& position)
{
    spawnSplat("counterSplat", position, std::to_string(count) + "/" + std::to_string(needed));
}

void LevelBanners::showChainBonus(const engine::Vector2<float>& centre)
{
    tintComboBackground(spawnSplat("comboBg", centre, std::string()), MC_YELLOW);
    spawnSplat("comboText", centre, "CHAIN BONUS!\\n500");
    if (m_hud)
        m_hud->addScore(500);
}

void LevelBanners::showScore(int score)
{
    if (m_hud)
        m_hud->setScore(score);
}

void LevelBanners::createHud(const std::string& layoutPath)
{
    if (m_hud) {
        m_hud->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_hud = nullptr;
    }
    RefPtr<GameHudNormal> hud = new GameHudNormal();
    try {
        m_loadHud(*hud, layoutPath);
        m_hud = hud;
    } catch (const engine::Exception& e) {
        // The level plays on without score, lives and letters on show.
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->errorPrintf("HUD layout %s does not load (%s); the game goes on without a HUD\n",
                layoutPath.c_str(), e.what());
    }
    if (m_hud) {
        addToLayer(9, m_hud.get());
        if (m_screen)
            m_hud->m_actionSignal.connect(m_screen, &GameScreen::handleCommand);
    }
    if (m_splatFactory) {
        m_splatFactory->killAll();
        m_splatFactory->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    }
    m_splatFactory = new SplatFactory();
    m_splatFactory->load("res/splats/scoreSplats.xml");
    addToLayer(10, m_splatFactory.get());
}

void LevelBanners::destroyHud()
{
    if (!m_hud)
        return;
    // Splats in flight hold the HUD, which holds the manager: they pay
    // their points now rather than keep both alive.
    if (m_splatFactory)
        m_splatFactory->killAll();
    if (m_screen)
        if (engine::Container* layer = m_screen->getLayer(9))
            layer->removeAllChildren();
    m_hud = nullptr;
}

namespace {

// A level-start layout is part of the game's own data: one that does not
// load is reported, and the level starts without its banner.
bool loadStartLayout(GenericScreen* screen, const char* path)
{
    if (screen->load(path))
        return true;
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->errorPrintf("Unable to load the level-start screen %s\n", path);
    return false;
}

// Hides a level-start banner. One that is not on show (never shown yet, or
// gone already) only stays out of the picture: its fade-out would start from
// full view, and "Bonus Level!" would flash over the next level's banner
// while the game screen comes in.
void putAway(GenericScreen* banner)
{
    if (!banner)
        return;
    if (banner->isVisible())
        banner->hide();
    else
        banner->setVisible(false);
}

InOutFx::FloatKey floatKey(float time, float value, float outTime = 0.0f, float outSpeed = 1.0f)
{
    return InOutFx::FloatKey { time, value, 0.0f, 1.0f, outTime, outSpeed };
}

InOutFx::VectorKey vectorKey(float time, const engine::Vector2<float>& value, float inTime, float inSpeed,
    float outTime, float outSpeed)
{
    return InOutFx::VectorKey { time, value, inTime, inSpeed, outTime, outSpeed };
}

} // namespace

void LevelBanners::showLevelStartBonus()
{
    if (m_bonusLevelStartScreen) {
        m_bonusLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_bonusLevelStartScreen = nullptr;
    }
    m_bonusLevelStartScreen = new GenericScreen();
    m_bonusLevelStartScreen->setTransitions(new FadeTransition(0.1f), new FadeTransition(0.15f));
    loadStartLayout(m_bonusLevelStartScreen.get(), "res/screenLayouts/levelStartNormalBonus.xml");
    addToLayer(11, m_bonusLevelStartScreen.get());
    m_bonusLevelStartScreen->beginIn();
    putAway(m_bonusLevelStartScreen.get());

    engine::Vector2<float> start(0.0f, 0.0f);
    engine::Vector2<float> end(0.0f, 0.0f);
    if (engine::Component* item = m_bonusLevelStartScreen->findItem("timerTextStart"))
        start = item->getPosition();
    if (engine::Component* item = m_bonusLevelStartScreen->findItem("timerTextEnd"))
        end = item->getPosition();

    if (m_bonusTimerFx)
        m_bonusTimerFx->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_bonusTimerFx = new InOutFx();
    m_bonusTimerFx->addInOpacityKey(floatKey(0.0f, 1.0f));
    m_bonusTimerFx->addInPositionKey(vectorKey(0.0f, start, 0.0f, 1.0f, 0.0f, 1.0f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.0f, 0.0f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.4f, 0.0f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.5f, 1.2f));
    m_bonusTimerFx->addInScaleKey(floatKey(0.55f, 1.0f));
    m_bonusTimerFx->addOutPositionKey(vectorKey(0.0f, start, 0.0f, 1.0f, 0.0f, 0.0f));
    m_bonusTimerFx->addOutPositionKey(vectorKey(0.5f, end, 0.5f, 3.0f, 0.0f, 1.0f));
    m_bonusTimerFx->addOutScaleKey(floatKey(0.0f, 1.0f));
    m_bonusTimerFx->addOutScaleKey(floatKey(0.5f, 0.5f));
    m_bonusTimerFx->addOutOpacityKey(floatKey(0.0f, 1.0f));
    m_bonusTimerFx->resetWithDoneFlag(false);
    m_bonusTimerFx->reset();
    addToLayer(11, m_bonusTimerFx.get());

    m_bonusTimerText = new TextItem();
    IGameApp* app = IGameApp::getInstance();
    if (Theme* base = app ? app->getBaseThemeForGame() : nullptr)
        m_bonusTimerText->setFont(base->getFont("levelClearFont"));
    m_bonusTimerText->setXAlign(engine::ALIGN_CENTER);
    m_bonusTimerText->setNumber(999, "");
    m_bonusTimerFx->addChild(m_bonusTimerText.get());
    m_bonusTimerFx->setVisible(false);
}

void LevelBanners::showLevelStartNormal()
{
    if (m_normalLevelStartScreen) {
        m_normalLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_normalLevelStartScreen = nullptr;
    }
    RefPtr<SlideTransition> slide = new SlideTransition(0.6f);
    slide->setPositions(engine::Vector2<float>(0.0f, 100.0f), engine::Vector2<float>(0.0f, 0.0f));
    m_normalLevelStartScreen = new GenericScreen();
    m_normalLevelStartScreen->setTransitions(slide.get(), slide.get());
    loadStartLayout(m_normalLevelStartScreen.get(), "res/screenLayouts/levelStartNormal.xml");
    addToLayer(11, m_normalLevelStartScreen.get());
    m_normalLevelStartScreen->beginIn();
    putAway(m_bonusLevelStartScreen.get());
}

void LevelBanners::loadLevelStartScreens()
{
    showLevelStartBonus();
    showLevelStartNormal();
}

void LevelBanners::clearLevelStartScreens()
{
    if (m_normalLevelStartScreen)
        m_normalLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    if (m_bonusLevelStartScreen)
        m_bonusLevelStartScreen->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_curLevelStartScreen = nullptr;
    m_normalLevelStartScreen = nullptr;
    m_bonusLevelStartScreen = nullptr;
}

void LevelBanners::showTimer(int seconds)
{
    if (!m_hud)
        return;
    m_hud->showTimer(seconds >= 0);
    if (seconds >= 0)
        m_hud->setTimer(seconds);
}

void LevelBanners::prepareLevelStartScreen(bool hideBonusScreen)
{
    if (hideBonusScreen)
        putAway(m_bonusLevelStartScreen.get());
    m_curLevelStartScreen = m_normalLevelStartScreen;
    engine::Component* ready = nullptr;
    if (GenericScreen* screen = m_curLevelStartScreen.get()) {
        ready = screen->findItem("readyText");
        m_levelTitleText = dynamic_cast<TextItem*>(screen->findItem("levelTitleText"));
        m_levelHeaderText = dynamic_cast<TextItem*>(screen->findItem("levelHeaderText"));
    }
    if (m_levelTitleText)
        m_levelTitleText->setString("");
    if (m_levelHeaderText) {
        IGameApp* app = IGameApp::getInstance();
        m_levelHeaderText->setString("Level:" + std::to_string(app ? app->getLevelNumber() : 1));
    }
    makeCountInText(ready);
    if (GenericScreen* screen = m_curLevelStartScreen.get()) {
        screen->setVisible(true);
        screen->beginIn();
        screen->show();
    }
    if (m_bonusTimerFx)
        m_bonusTimerFx->setVisible(false);
    showTimer(-1);
}

void LevelBanners::makeCountInText(engine::Component* ready)
{
    if (m_countInText)
        m_countInText->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_countInText = new TextItem();
    if (GameTheme* theme = m_level.getTheme())
        m_countInText->setFont(theme->getFont("levelClearFont"));
    m_countInText->setXAlign(engine::ALIGN_CENTER);
    m_countInText->setYAlign(ALIGN_MIDDLE);
    if (ready)
        m_countInText->setPosition(ready->getPosition());
    m_countInText->setString("");
    if (auto* readyText = dynamic_cast<TextItem*>(ready))
        readyText->setString("");
    addToLayer(11, m_countInText.get());
}

void LevelBanners::prepareBonusStartScreen(int seconds)
{
    putAway(m_normalLevelStartScreen.get());
    m_curLevelStartScreen = m_bonusLevelStartScreen;
    engine::Component* ready = nullptr;
    m_levelTitleText = nullptr;
    if (GenericScreen* screen = m_curLevelStartScreen.get()) {
        ready = screen->findItem("readyText");
        m_levelTitleText = dynamic_cast<TextItem*>(screen->findItem("levelTitleText"));
    }
    if (m_levelTitleText)
        m_levelTitleText->setString("");
    // A bonus level has no number to show.
    m_levelHeaderText = nullptr;
    makeCountInText(ready);
    if (GenericScreen* screen = m_curLevelStartScreen.get()) {
        screen->setVisible(true);
        screen->beginIn();
        screen->show();
    }
    if (m_bonusTimerText)
        m_bonusTimerText->setNumber(seconds, "");
    if (m_bonusTimerFx) {
        m_bonusTimerFx->resetWithDoneFlag(false);
        m_bonusTimerFx->reset();
        m_bonusTimerFx->setVisible(true);
        m_bonusTimerFx->playIn();
    }
}

namespace {

InOutFx::FloatKey titleKey(float time, float value)
{
    return InOutFx::FloatKey { time, value, 0.0f, 1.0f, 0.0f, 1.0f };
}

InOutFx::VectorKey titleKey(float time, const engine::Vector2<float>& value)
{
    return InOutFx::VectorKey { time, value, 0.0f, 1.0f, 0.0f, 1.0f };
}

engine::Vector2<float> above(const engine::Vector2<float>& at, float rise)
{
    return engine::Vector2<float>(at.x, at.y - rise);
}

} // namespace

RefPtr<InOutFx> LevelBanners::makePickupTitle(const std::string& text, const std::string& font,
    const engine::Vector2<float>& position, engine::Component* behind)
{
    RefPtr<InOutFx> title = new InOutFx();
    title->addInOpacityKey(titleKey(0.0f, 0.0f));
    title->addInOpacityKey(titleKey(0.1f, 1.0f));
    title->addInScaleKey(titleKey(0.0f, 0.3f));
    title->addInScaleKey(titleKey(0.1f, 1.2f));
    title->addInScaleKey(titleKey(0.15f, 1.0f));
    title->addInPositionKey(titleKey(0.0f, position));
    title->addInPositionKey(titleKey(0.1f, above(position, 30.0f)));
    title->addOutOpacityKey(titleKey(0.0f, 1.0f));
    title->addOutOpacityKey(titleKey(0.5f, 0.0f));
    title->addOutScaleKey(titleKey(0.0f, 1.0f));
    title->addOutScaleKey(titleKey(1.0f, 1.5f));
    title->addOutPositionKey(titleKey(0.0f, above(position, 30.0f)));
    title->addOutPositionKey(titleKey(0.5f, above(position, 60.0f)));
    title->resetWithDoneFlag(true);

    RefPtr<TextItem> label = new TextItem();
    GameTheme* theme = m_level.getTheme();
    label->setFont(theme ? theme->getFont(font) : nullptr);
    label->setXAlign(engine::ALIGN_CENTER);
    label->setYAlign(ALIGN_MIDDLE);
    label->setSmoothing(1);
    // A zero horizontal period is one second; only the vertical wobble shows.
    RefPtr<WaveModifier> wobble = new WaveModifier(0.0f, 0.2f, 0.0f, 1.5f, 0.0f);
    label->addModifier(wobble.get());
    label->setString(text);
    if (behind)
        title->addChild(behind);
    title->addChild(label.get());
    title->setSmoothing(1);
    addToLayer(8, title.get());
    return title;
}

void LevelBanners::hideSlidBanners()
{
    // A start banner that has slid away would otherwise spring back once its
    // out transition lets go of it.
    for (GenericScreen* banner : { m_normalLevelStartScreen.get(), m_bonusLevelStartScreen.get() })
        if (banner && banner->getTransState() == SCREEN_HIDDEN)
            banner->setVisible(false);
}

void LevelBanners::dropCountInText()
{
    if (m_countInText) {
        m_countInText->setFlags(engine::COMPONENT_NEEDS_UPDATE);
        m_countInText = nullptr;
    }
}

void LevelBanners::shutdown()
{
    // The HUD reads the manager every frame: it leaves the screen now.
    if (m_hud && m_hud->getParent())
        m_hud->getParent()->removeChild(m_hud.get());
    auto drop = [](engine::Component* component) {
        if (component)
            component->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    };
    drop(m_normalLevelStartScreen.get());
    drop(m_bonusLevelStartScreen.get());
    // Splats in flight hand over their points and free their records.
    if (m_splatFactory)
        m_splatFactory->killAll();
    drop(m_splatFactory.get());
    drop(m_bonusTimerFx.get());
}

void LevelBanners::showOneUp(const engine::Vector2<float>& position)
{
    GameTheme* theme = m_level.getTheme();
    RefPtr<engine::Image> back = new engine::Image(theme ? theme->getImage("oneUpSplatBg") : nullptr);
    back->setColor(1.0f, 1.0f, 0.0f);
    back->setColorMode(engine::COLORMODE_ADD);
    makePickupTitle("1-Up!", "splatFont", position, back.get())->playInHoldOut(0.5f);
}

void LevelBanners::showSecretRevealed(const engine::Vector2<float>& position)
{
    makePickupTitle("Secret!", "levelClearFont", position)->playInHoldOut(0.4f);
    GameTheme* theme = m_level.getTheme();
    if (theme && theme->getParticleEffect(kSecretRevealEffect)) {
        RefPtr<ParticleSystem> fx = theme->createParticleEffect(kSecretRevealEffect);
        if (fx) {
            fx->setPosition(position);
            fx->setAutoRemove(true);
            addToLayer(8, fx.get());
            fx->start();
        }
    }
}
