#include "screens/LevelEndScrBonus.h"

#include "screens/IScreenHost.h"

#include "Korvo/Container.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "level/GameMgr.h"
#include "model/GameDefs.h"
#include "progress/GameStats.h"
#include "view/Theme.h"

#include <algorithm>
#include <cmath>

LevelEndScrBonus::LevelEndScrBonus(IScreenHost* host)
    : TallyScreen(host)
{
}

LevelEndScrBonus::~LevelEndScrBonus() = default;

int LevelEndScrBonus::wholeSeconds(float secondsLeft)
{
    // The statistics never hold a negative or NaN time; a huge one is capped
    // where the bonus still fits the score.
    if (!(secondsLeft > 0.0f))
        return 0;
    return static_cast<int>(std::min(std::trunc(secondsLeft), 4000000.0f));
}

void LevelEndScrBonus::start(GameMgr* mgr)
{
    holdGame(mgr);
    m_timeLeftText = find<TextItem>("timeLeftText");
    m_timeBonusText = find<TextItem>("timeBonusText");
    m_heroMedalGroup = findItem("heroMedalGroup");
    // The medal pops in from nothing: filtered while it grows.
    if (m_heroMedalGroup)
        m_heroMedalGroup->setSmoothing(1);
    m_heroMedalHeader = findItem("heroMedalHeader");
    m_totalScoreText = find<TextItem>("totalScoreText");

    showNumber(m_totalScoreText, m_stats ? m_stats->getScore() : 0);
    for (engine::Component* item : { static_cast<engine::Component*>(m_timeLeftText.get()),
             static_cast<engine::Component*>(m_timeBonusText.get()), m_heroMedalGroup.get(),
             m_heroMedalHeader.get() })
        showItem(item, false);

    m_bonus = wholeSeconds(m_stats ? m_stats->getLevelTime() : 0.0f) * POINTS_PER_SECOND;
    if (mgr)
        m_stateMgr.changeState(new TimeCountState(this));
}

void LevelEndScrBonus::onAction(const std::string& action)
{
    if (action != "levelEndDone" || !m_gameMgr)
        return;
    if (m_stats)
        m_stats->addScore(m_bonus, false);
    m_timeLeftText = nullptr;
    m_timeBonusText = nullptr;
    m_heroMedalGroup = nullptr;
    m_gameMgr = nullptr;
    const bool hero = m_stats && !m_stats->getUnlockedHero().empty();
    if (m_host)
        m_host->onScreenEvent(hero ? "levelEndScrDoneHeroUnlock" : "levelEndScrDone");
}

// The clock

void LevelEndScrBonus::TimeCountState::enter()
{
    m_timer.left = 1.0f;
    m_shown = 0;
    m_target = wholeSeconds(m_screen->m_stats ? m_screen->m_stats->getLevelTime() : 0.0f);
    if (TextItem* text = m_screen->m_timeLeftText.get()) {
        text->setVisible(true);
        text->setTime(0, true);
    }
}

void LevelEndScrBonus::TimeCountState::update(engine::UpdateContext* context)
{
    if (!m_timer.due(context->dt))
        return;
    m_shown = std::min(m_target, m_shown + 1);
    m_screen->playMenuSound("menuClick");
    if (TextItem* text = m_screen->m_timeLeftText.get())
        text->setTime(m_shown, true);
    if (m_shown != m_target)
        m_timer.left = 0.02f;
    else
        m_screen->m_stateMgr.changeState(new BonusCountState(m_screen));
}

// The time bonus

void LevelEndScrBonus::BonusCountState::enter()
{
    if (TextItem* text = m_screen->m_timeBonusText.get()) {
        text->setNumber(0, "");
        text->setVisible(true);
    }
    m_shown = 0;
    m_target = m_screen->m_bonus;
    m_timer.left = 0.5f;
}

void LevelEndScrBonus::BonusCountState::update(engine::UpdateContext* context)
{
    if (!m_timer.due(context->dt))
        return;
    m_shown = std::min(m_target, m_shown + POINTS_PER_SECOND / 2);
    m_screen->playMenuSound("menuClick");
    if (TextItem* text = m_screen->m_timeBonusText.get())
        text->setNumber(m_shown, "");
    if (m_shown != m_target)
        m_timer.left = 0.02f;
    else
        m_screen->m_stateMgr.changeState(new ScoreCountState(m_screen));
}

// The total

void LevelEndScrBonus::ScoreCountState::enter()
{
    const int score = m_screen->m_stats ? m_screen->m_stats->getScore() : 0;
    m_rollUp.begin(score, GameStats::addPoints(score, m_screen->m_bonus));
}

void LevelEndScrBonus::ScoreCountState::update(engine::UpdateContext* context)
{
    if (m_rollUp.update(m_screen, m_screen->m_totalScoreText.get(), context->dt))
        m_screen->m_stateMgr.changeState(new MedalDisplayState(m_screen));
}

// The medal

void LevelEndScrBonus::MedalDisplayState::enter()
{
    LevelEndScrBonus* screen = m_screen;
    m_pauseLeft = 0.3f;
    m_scale.clear();
    m_scale.addKey(0.0f, 0.0f);
    m_scale.addKey(0.2f, 1.1f);
    m_scale.addKey(0.25f, 1.0f);
    m_scale.reset();
    showItem(screen->m_heroMedalHeader, true);
    showItem(screen->m_heroMedalGroup, true);
    if (screen->m_heroMedalGroup)
        screen->m_heroMedalGroup->setScale(m_scale.getValue());

    const std::string medal = medalName(screen->m_stats ? screen->m_stats->getMedal() : MEDAL_NONE);
    if (auto* text = screen->find<TextItem>("heroRankText"))
        text->setString(medal);
    if (auto* group = screen->find<engine::Container>("medalImageGroup")) {
        group->removeAllChildren();
        Theme* menu = screen->getMenuTheme();
        addImage(group, menu ? menu->getImage("medal" + medal) : nullptr);
    }
    m_finished = false;
}

void LevelEndScrBonus::MedalDisplayState::update(engine::UpdateContext* context)
{
    LevelEndScrBonus* screen = m_screen;
    m_pauseLeft -= context->dt;
    if (!(m_pauseLeft < 0.0f))
        return;
    m_scale.advance(context->dt);
    if (!m_finished && m_scale.isDone()) {
        const Medal medal = screen->m_stats ? screen->m_stats->getMedal() : MEDAL_NONE;
        screen->playMimbleSound(medal == MEDAL_PLATINUM ? "mimbleFreed1" : "mimbleFreed6");
        m_finished = true;
    }
    if (screen->m_heroMedalGroup)
        screen->m_heroMedalGroup->setScale(m_scale.getValue());
}
