#include "view/GameHudNormal.h"

#include "io/TextFormat.h"
#include "model/IGameApp.h"
#include "progress/GameStats.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include "KorvoShared/DebugHud.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/WaveModifier.h"

#include "Korvo/Component.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/Rect.h"
#include "Korvo/StringUtil.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>
#include <cstdlib>

const char* const GameHudNormal::kPortraitGroup = "heroMimbleHudGroup";
const char* const GameHudNormal::kScoreText = "scoreText";
const char* const GameHudNormal::kLivesText = "cloneCountText";
const char* const GameHudNormal::kLivesIcon = "livesIcon";
const char* const GameHudNormal::kSpecialMeter = "specialMeter";
const char* const GameHudNormal::kTimerText = "timerText";
const char* const GameHudNormal::kLevelText = "levelText";
const char* const GameHudNormal::kTimerGroup = "timerGroup";
const char* const GameHudNormal::kLetterGroup = "bonusLetterGroup";
const char* const GameHudNormal::kLetterFormat = "letter%d";

namespace {

// The score rolls in steps of these sizes, one step per interval.
constexpr float kScoreStepInterval = 0.01f;
constexpr int kBigGap = 500;
constexpr int kMediumGap = 100;
constexpr int kBigStep = 100;
constexpr int kMediumStep = 50;
constexpr int kSmallStep = 10;

// The portrait faces the player for a while, then glances aside briefly.
constexpr float kFacingMin = 3.0f;
constexpr float kFacingMax = 8.0f;
constexpr float kGlanceMin = 0.6f;
constexpr float kGlanceMax = 1.2f;

constexpr int kWarningSeconds = 10;
constexpr int kMeterMaxCharges = 5;
constexpr int kMeterPixelsPerCharge = 11;

const char* const kPortraitSuffixes[] = { "North0", "East0", "South0", "West0" };

void report(const std::string& message)
{
    if (engine::Engine* e = engine::Engine::getInstance())
        e->errorPrintf("%s\n", message.c_str());
}

} // namespace

GameHudNormal::GameHudNormal()
    : m_targetScore(0)
    , m_shownScore(0)
    , m_scoreStepTimer(-1.0f)
    , m_lastTimerSeconds(0)
    , m_portraitTimer(0.0f)
{
}

GameHudNormal::~GameHudNormal() = default;

engine::Component* GameHudNormal::lookUp(const std::string& name, bool required)
{
    engine::Component* item = findItem(name);
    if (!item && required)
        report("HUD layout " + m_layoutPath + " has no item " + name + "; that part of the HUD is left out");
    return item;
}

void GameHudNormal::loadLayout(
    const std::string& path, GameStats* stats, Theme* creatures, const HudReadings& level)
{
    m_layoutPath = path;
    if (!ScreenLayout::load(path))
        throw engine::Exception("HUD parse error");

    m_stats = stats;

    if (engine::Component* group = lookUp(kPortraitGroup, true)) {
        m_portrait = new Selector;
        auto* container = dynamic_cast<engine::Container*>(group);
        if (container) {
            container->addChild(m_portrait);
        } else {
            report("HUD layout " + path + ": item " + kPortraitGroup + " cannot hold the portrait");
        }
        IGameApp* app = IGameApp::getInstance();
        const std::string hero = app ? app->getHeroName() : std::string();
        for (const char* suffix : kPortraitSuffixes) {
            const std::string name = hero + suffix;
            engine::Surface* surface = creatures ? creatures->getImage(name) : nullptr;
            if (!surface)
                report("HUD: the creature theme has no portrait image " + name);
            m_portrait->addChild(RefPtr<engine::Image>(new engine::Image(surface)));
        }
        m_portrait->select(PORTRAIT_SOUTH, 0.0f, true);
        showHeroOnLivesIcon(
            creatures ? creatures->getImage(hero + kPortraitSuffixes[PORTRAIT_SOUTH]) : nullptr);
        // A gentle bob: two pixels up and down every two seconds.
        group->setSmoothing(0);
        group->setFlags(engine::COMPONENT_MODIFIERS);
        group->addModifier(RefPtr<WaveModifier>(new WaveModifier(1.0f, 2.0f, 0.0f, 2.0f)));
        m_portraitTimer = engine::randomFloat(kFacingMin, kFacingMax);
    }

    m_scoreText = dynamic_cast<TextItem*>(lookUp(kScoreText, false));
    m_livesText = dynamic_cast<TextItem*>(lookUp(kLivesText, false));
    m_timerGroup = lookUp(kTimerGroup, true);
    m_timerText = dynamic_cast<TextItem*>(lookUp(kTimerText, false));
    m_letterGroup = lookUp(kLetterGroup, false);
    m_specialMeter = dynamic_cast<engine::Image*>(lookUp(kSpecialMeter, false));
    m_levelText = dynamic_cast<TextItem*>(lookUp(kLevelText, false));
    if (m_timerGroup)
        m_timerGroup->setVisible(false);
    for (int i = 0; i < LETTER_COUNT; ++i) {
        std::string name;
        engine::stringPrintf(name, kLetterFormat, i);
        m_letters[i] = lookUp(name, true);
    }

    m_level = level;

    // The debug display is a developer's aid: without its font the HUD
    // goes on without it.
    try {
        m_debugHud = new DebugHud("res/fonts/ArialNarrow14.xml");
    } catch (const engine::Exception& e) {
        report(std::string("HUD: no debug display: ") + e.what());
    }
    if (m_debugHud) {
        addChild(m_debugHud);
        m_debugHud->setPosition(20.0f, 20.0f);
        // Hidden unless the developer asked for debug output.
        m_debugHud->setVisible(std::getenv("WOBBADOO_DEBUG") != nullptr);
    }

    setFlags(engine::COMPONENT_MODIFIERS);
}

void GameHudNormal::showHeroOnLivesIcon(engine::Surface* face)
{
    // The lives are counted in heads of the hero who plays: the portrait's
    // front view, shrunk to the icon's size.
    auto* icon = dynamic_cast<engine::Image*>(findItem(kLivesIcon));
    if (!icon || !face || face->getWidth() <= 0)
        return;
    const float size = icon->getSurface() ? static_cast<float>(icon->getSurface()->getWidth()) : 28.0f;
    const float scale = size / static_cast<float>(face->getWidth());
    icon->setSurface(face);
    icon->setScale(scale, scale);
    icon->setSmoothing(1);
}

void GameHudNormal::setScore(int score)
{
    m_targetScore = score;
    m_shownScore = score;
    if (m_scoreText)
        m_scoreText->setNumberPadded(static_cast<uint32_t>(std::max(score, 0)), 1);
}

void GameHudNormal::addScore(int points)
{
    m_targetScore = GameStats::addPoints(m_targetScore, points);
}

void GameHudNormal::showTimer(bool show)
{
    if (m_timerGroup)
        m_timerGroup->setVisible(show);
    if (m_letterGroup)
        m_letterGroup->setVisible(!show);
}

void GameHudNormal::setTimer(int seconds)
{
    if (m_timerText) {
        m_timerText->setNumberPadded(static_cast<uint32_t>(std::max(seconds, 0)), 0);
        const bool counting = m_timerGroup && m_timerGroup->isVisible();
        if (counting && seconds <= kWarningSeconds && seconds < m_lastTimerSeconds) {
            if (GameTheme* theme = m_level.levelTheme ? m_level.levelTheme() : nullptr)
                theme->playSound("bonusWarningSound", 1.0f, 1.0f);
        }
    }
    m_lastTimerSeconds = seconds;
}

engine::Vector2<float> GameHudNormal::getHeroHudPosition()
{
    if (engine::Component* group = findItem(kPortraitGroup))
        return group->getAbsolutePosition();
    return getAbsolutePosition();
}

void GameHudNormal::toggleDebugHud()
{
    if (m_debugHud)
        m_debugHud->setVisible(!m_debugHud->isVisible());
}

void GameHudNormal::update(engine::UpdateContext* context)
{
    GenericScreen::update(context);
    const float dt = context ? context->dt : 0.0f;
    updateScore(dt);
    updateLives();
    updateLevelText();
    updatePortrait(dt);
    updateLetters();
    updateSpecialMeter();
}

void GameHudNormal::updateScore(float dt)
{
    if (m_shownScore == m_targetScore)
        return;
    m_scoreStepTimer -= dt;
    if (m_scoreStepTimer < 0.0f) {
        const int gap = m_targetScore - m_shownScore;
        const int step = gap > kBigGap ? kBigStep : gap > kMediumGap ? kMediumStep : kSmallStep;
        // A lowered target (gap below 0) is reached in this one step.
        if (gap <= step)
            m_shownScore = m_targetScore;
        else
            m_shownScore += step;
        m_scoreStepTimer = kScoreStepInterval;
    }
    if (m_scoreText)
        m_scoreText->setNumberPadded(static_cast<uint32_t>(std::max(m_shownScore, 0)), 1);
}

void GameHudNormal::updateLives()
{
    if (!m_livesText || !m_stats)
        return;
    std::string text;
    engine::stringPrintf(text, "%02d", m_stats->getLives());
    showText(m_livesText, text);
}

void GameHudNormal::updateLevelText()
{
    if (!m_levelText)
        return;
    IGameApp* app = IGameApp::getInstance();
    if (!app)
        return;
    // The string table's texts are filled in by the safe formatter, never
    // handed to printf.
    const bool bonus = m_level.isBonusLevel && m_level.isBonusLevel();
    const std::string text = bonus ? formatText(app->getString("hudBonusTextFormat"))
                                   : formatText(app->getString("hudLevelTextFormat"), app->getLevelNumber());
    showText(m_levelText, text);
}

void GameHudNormal::updatePortrait(float dt)
{
    if (!m_portrait)
        return;
    m_portraitTimer -= dt;
    if (m_portraitTimer >= 0.0f)
        return;
    if (m_portrait->getSelectedIndex() == PORTRAIT_SOUTH) {
        m_portrait->select(
            engine::randomFloat(0.0f, 1.0f) > 0.5f ? PORTRAIT_EAST : PORTRAIT_WEST, 0.0f, true);
        m_portraitTimer = engine::randomFloat(kGlanceMin, kGlanceMax);
    } else {
        m_portrait->select(PORTRAIT_SOUTH, 0.0f, true);
        m_portraitTimer = engine::randomFloat(kFacingMin, kFacingMax);
    }
}

void GameHudNormal::updateLetters()
{
    for (int i = 0; i < LETTER_COUNT; ++i) {
        if (m_letters[i])
            m_letters[i]->setVisible(m_stats && m_stats->hasLetter(i));
    }
}

void GameHudNormal::updateSpecialMeter()
{
    if (!m_specialMeter)
        return;
    const int charges = m_level.abilityCharges ? m_level.abilityCharges() : 0;
    const int shown = std::clamp(charges, 0, kMeterMaxCharges);
    // Each charge shows 11 more pixels of the meter picture; with none the
    // rectangle is empty (its right edge left of its left edge).
    m_specialMeter->setSourceRect(
        engine::Rect<int>(1, 0, kMeterPixelsPerCharge * shown, m_specialMeter->getHeight()));
    m_specialMeter->setUseSourceRect(true);
}

void GameHudNormal::showText(TextItem* item, const std::string& text)
{
    if (item->getString() != text)
        item->setString(text);
}
