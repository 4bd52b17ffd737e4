#include "screens/LevelEndScrNormal.h"

#include "screens/IScreenHost.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/WaveModifier.h"
#include "level/GameMgr.h"
#include "model/GameDefs.h"
#include "progress/GameStats.h"
#include "view/Theme.h"

#include <algorithm>

namespace {

const char* const kBossHead = "res/monsters/gmZoog/gmzHeadNorth.jpg";

} // namespace

LevelEndScrNormal::LevelEndScrNormal(IScreenHost* host)
    : TallyScreen(host)
{
}

LevelEndScrNormal::~LevelEndScrNormal() = default;

float LevelEndScrNormal::rowPosition(int i, int n, float imageWidth)
{
    float w = imageWidth;
    float total = static_cast<float>(n) * w;
    if (total > ROW_WIDTH) {
        w = ROW_WIDTH / static_cast<float>(n);
        total = ROW_WIDTH;
    }
    return w * static_cast<float>(i) - w / 2.0f - total / 2.0f;
}

void LevelEndScrNormal::start(GameMgr* mgr)
{
    holdGame(mgr);
    m_longChainCountText = find<TextItem>("longChainCountText");
    m_longChainBonusText = find<TextItem>("longChainBonusText");
    m_totalScoreText = find<TextItem>("totalScoreText");
    m_heroRankText = find<TextItem>("heroRankText");
    m_longChainImageGroup = find<engine::Container>("longChainImageGroup");
    m_heroMedalGroup = findItem("heroMedalGroup");
    m_bestMedalGroup = findItem("bestMedalGroup");
    m_heroMedalHeader = findItem("heroMedalHeader");
    m_newRecordTag = findItem("newRecordTag");
    m_perfectScoreTag = findItem("perfectScoreTag");
    // The bonus and the medal pop in from nothing: filtered while they grow.
    if (m_longChainBonusText)
        m_longChainBonusText->setSmoothing(1);
    if (m_heroMedalGroup)
        m_heroMedalGroup->setSmoothing(1);

    const int score = m_stats ? m_stats->getScore() : 0;
    showNumber(m_longChainCountText, 0);
    showNumber(m_longChainBonusText, 0);
    showNumber(m_totalScoreText, score);

    const int run = m_stats ? m_stats->getBestRunLength() : 0;
    if (run >= 1)
        m_bonus = run * (mgr ? mgr->getChainBonusPerMimble() : 0);
    else
        m_bonus = m_host ? m_host->getBossHeroBonus() : 0;

    showItem(m_longChainBonusText, false);
    showItem(m_longChainCountText, true);
    showNumber(m_longChainCountText, 0);
    for (engine::Component* item :
        { static_cast<engine::Component*>(m_heroRankText.get()), m_heroMedalGroup.get(),
            m_bestMedalGroup.get(), m_heroMedalHeader.get(), m_newRecordTag.get(), m_perfectScoreTag.get() })
        showItem(item, false);

    if (mgr)
        m_stateMgr.changeState(new ChainCountState(this));
}

void LevelEndScrNormal::onAction(const std::string& action)
{
    if (action != "levelEndDone" || !m_gameMgr)
        return;
    if (m_stats)
        m_stats->addScore(m_bonus, false);
    if (m_longChainImageGroup)
        m_longChainImageGroup->removeAllChildren();
    m_longChainCountText = nullptr;
    m_longChainBonusText = nullptr;
    m_totalScoreText = nullptr;
    m_longChainImageGroup = nullptr;
    m_gameMgr = nullptr;

    std::string event = "levelEndScrDone";
    if (m_stats && m_stats->isRetroUnlocked())
        event = "levelEndScrDoneRetroUnlock";
    else if (m_stats && !m_stats->getUnlockedHero().empty())
        event = "levelEndScrDoneHeroUnlock";
    if (m_host)
        m_host->onScreenEvent(event);
}

// The run, one mimble at a time

void LevelEndScrNormal::ChainCountState::enter()
{
    m_timer.left = 1.0f;
    m_count = 0;
}

void LevelEndScrNormal::ChainCountState::update(engine::UpdateContext* context)
{
    if (!m_timer.due(context->dt))
        return;
    LevelEndScrNormal* screen = m_screen;
    const int run = screen->m_stats ? screen->m_stats->getBestRunLength() : 0;
    if (run <= 0) {
        showNumber(screen->m_longChainCountText, 1);
        addBossHead();
        screen->playLevelSound("gmzOw1");
        screen->m_stateMgr.changeState(new BonusCountState(screen));
        return;
    }
    m_count = std::min(run, m_count + 1);
    showNumber(screen->m_longChainCountText, m_count);
    screen->playMenuSound("menuBloop");
    addMimble(run);
    if (m_count >= run) {
        screen->m_stateMgr.changeState(new BonusCountState(screen));
        return;
    }
    const bool retro = screen->m_host && screen->m_host->getGameMode() == GAME_MODE_RETRO;
    m_timer.left = retro ? 0.03f : 0.15f;
}

void LevelEndScrNormal::ChainCountState::addMimble(int runLength)
{
    LevelEndScrNormal* screen = m_screen;
    Theme* mimbles = screen->m_gameMgr ? screen->m_gameMgr->getMimbleTheme() : nullptr;
    engine::Surface* surface = mimbles
        ? mimbles->getImage("follow" + mimbleColorName(screen->m_stats->getBestRunColor()) + "S")
        : nullptr;
    if (!surface || !screen->m_longChainImageGroup)
        return;
    const float x = rowPosition(m_count, runLength, static_cast<float>(surface->getWidth()));
    const float y = engine::randomFloat(0.0f, 5.0f);
    engine::Component* image = addImage(screen->m_longChainImageGroup, surface);
    image->setSmoothing(1);
    image->setPosition(x, y);
    RefPtr<WaveModifier> bob = new WaveModifier(0.5f, engine::randomFloat(0.8f, 5.0f), 0.0f, 2.0f, 0.0f);
    image->addModifier(bob.get());
}

void LevelEndScrNormal::ChainCountState::addBossHead()
{
    LevelEndScrNormal* screen = m_screen;
    if (!screen->m_longChainImageGroup)
        return;
    engine::Engine* engine = engine::Engine::getInstance();
    engine::Surface* surface = nullptr;
    try {
        surface = engine ? engine->getImage(kBossHead) : nullptr;
    } catch (const engine::Exception&) {
        // Shown without the picture.
    }
    if (engine::Component* image = addImage(screen->m_longChainImageGroup, surface)) {
        image->setSmoothing(1);
        image->setScale(1.5f);
        image->setPosition(0.0f, 6.0f);
    }
}

// The bonus pops in

void LevelEndScrNormal::BonusCountState::enter()
{
    TextItem* text = m_screen->m_longChainBonusText.get();
    if (text) {
        text->setScale(0.0f, 0.0f);
        text->setVisible(true);
    }
    showNumber(text, m_screen->m_bonus);
    m_pauseLeft = 0.3f;
    m_growLeft = 0.15f;
}

void LevelEndScrNormal::BonusCountState::update(engine::UpdateContext* context)
{
    if (m_pauseLeft > 0.0f) {
        m_pauseLeft -= context->dt;
        return;
    }
    if (!(m_growLeft > 0.0f))
        return;
    m_growLeft = std::max(m_growLeft - context->dt, 0.0f);
    const float s = 1.0f - m_growLeft / 0.15f;
    if (TextItem* text = m_screen->m_longChainBonusText.get())
        text->setScale(s, s);
    if (m_growLeft == 0.0f) {
        m_screen->playMimbleSound("mimbleFreed3");
        m_screen->m_stateMgr.changeState(new ScoreCountState(m_screen));
    }
}

// The total rolls up

void LevelEndScrNormal::ScoreCountState::enter()
{
    const int score = m_screen->m_stats ? m_screen->m_stats->getScore() : 0;
    m_rollUp.begin(score, GameStats::addPoints(score, m_screen->m_bonus));
}

void LevelEndScrNormal::ScoreCountState::update(engine::UpdateContext* context)
{
    if (m_rollUp.update(m_screen, m_screen->m_totalScoreText.get(), context->dt))
        m_screen->m_stateMgr.changeState(new RankDisplayState(m_screen));
}

// The medal

void LevelEndScrNormal::RankDisplayState::enter()
{
    LevelEndScrNormal* screen = m_screen;
    m_pauseLeft = 0.3f;
    m_scale.clear();
    m_scale.addKey(0.0f, 0.0f);
    m_scale.addKey(0.2f, 1.15f);
    m_scale.addKey(0.28f, 1.0f);
    m_scale.reset();

    const Medal earned = screen->m_stats ? screen->m_stats->getMedal() : MEDAL_NONE;
    const std::string medal = medalName(earned);
    if (screen->m_heroRankText)
        screen->m_heroRankText->setString(medal);
    showItem(screen->m_heroMedalHeader, true);

    Theme* menu = screen->getMenuTheme();
    if (auto* group = screen->find<engine::Container>("medalImageGroup")) {
        group->removeAllChildren();
        addImage(group, menu ? menu->getImage("medal" + medal) : nullptr);
    }
    // The best including this play: the store already holds it for a
    // level of the game, never for a level tried from the editor, which
    // would otherwise read as having no best at all.
    const std::string best
        = medalName(std::max<int>(screen->m_host ? screen->m_host->getLevelMedal() : MEDAL_NONE, earned));
    if (auto* text = screen->find<TextItem>("medalPersonalBestText"))
        text->setString(best + ")");
    if (auto* group = screen->find<engine::Container>("medalImageGroupSm")) {
        group->removeAllChildren();
        addImage(group, menu ? menu->getImage("medal" + best + "Sm") : nullptr);
    }

    showItem(screen->m_heroMedalGroup, true);
    showItem(screen->m_heroRankText, true);
    if (screen->m_heroMedalGroup)
        screen->m_heroMedalGroup->setScale(m_scale.getValue());
    m_finished = false;
}

void LevelEndScrNormal::RankDisplayState::update(engine::UpdateContext* context)
{
    LevelEndScrNormal* screen = m_screen;
    m_pauseLeft -= context->dt;
    if (!(m_pauseLeft < 0.0f))
        return;
    m_scale.advance(context->dt);
    if (screen->m_heroMedalGroup)
        screen->m_heroMedalGroup->setScale(m_scale.getValue());
    if (!m_scale.isDone() || m_finished)
        return;
    showItem(screen->m_bestMedalGroup, true);
    const Medal medal = screen->m_stats ? screen->m_stats->getMedal() : MEDAL_NONE;
    const Medal previous = screen->m_stats ? screen->m_stats->getPreviousMedal() : MEDAL_NONE;
    if (medal == MEDAL_PLATINUM) {
        showItem(screen->m_perfectScoreTag, true);
        if (previous < medal)
            showItem(screen->m_newRecordTag, true);
        screen->playMimbleSound("mimbleFreed6");
    } else if (previous < medal) {
        showItem(screen->m_newRecordTag, true);
        screen->playMimbleSound("mimbleFreed6");
    } else {
        screen->playMimbleSound("mimbleFreed1");
    }
    m_finished = true;
}
