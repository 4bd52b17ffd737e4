#include "screens/RetroEndScr.h"

#include "screens/IScreenHost.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "level/GameMgr.h"
#include "progress/GameStats.h"

RetroEndScr::RetroEndScr(IScreenHost* host)
    : TallyScreen(host)
{
}

RetroEndScr::~RetroEndScr() = default;

void RetroEndScr::start(GameMgr* mgr)
{
    holdGame(mgr);
    m_heroPortraitGrp = find<engine::Container>("heroPortraitGrp");
    m_charBonusText = find<TextItem>("charBonusText");
    // The bonus pops in from nothing: filtered while it grows.
    if (m_charBonusText)
        m_charBonusText->setSmoothing(1);
    m_totalScoreText = find<TextItem>("totalScoreText");

    if (m_heroPortraitGrp) {
        m_heroPortraitGrp->removeAllChildren();
        const std::string path = "res/story/" + (m_host ? m_host->getHeroName() : std::string()) + ".jpg";
        engine::Surface* portrait = nullptr;
        try {
            if (engine::Engine* engine = engine::Engine::getInstance())
                portrait = engine->getImage(path.c_str());
        } catch (const engine::Exception&) {
            // The tally goes on without the portrait.
        }
        if (portrait) {
            portrait->setPivotMode(1);
            addImage(m_heroPortraitGrp, portrait);
        }
    }

    m_bonus = m_host ? m_host->getRetroHeroBonus() : 0;
    if (m_charBonusText) {
        m_charBonusText->setNumber(m_bonus, "");
        m_charBonusText->setScale(0.0f);
        m_charBonusText->setVisible(false);
    }
    if (m_totalScoreText)
        m_totalScoreText->setNumber(m_stats ? m_stats->getScore() : 0, "");
    if (mgr)
        m_stateMgr.changeState(new CharBonusState(this));
}

void RetroEndScr::onAction(const std::string& action)
{
    if (action != "retroEndDone")
        return;
    if (m_stats)
        m_stats->addScore(m_bonus, false);
    m_gameMgr = nullptr;
    m_stats = nullptr;
    m_heroPortraitGrp = nullptr;
    m_charBonusText = nullptr;
    m_totalScoreText = nullptr;
}

void RetroEndScr::CharBonusState::enter()
{
    m_scale.clear();
    m_scale.addKey(0.0f, 0.0f);
    m_scale.addKey(0.2f, 1.1f);
    m_scale.addKey(0.25f, 1.0f);
    m_scale.reset();
    if (TextItem* text = m_screen->m_charBonusText.get()) {
        text->setScale(0.0f);
        text->setVisible(true);
    }
    m_pauseLeft = 2.0f;
}

void RetroEndScr::CharBonusState::update(engine::UpdateContext* context)
{
    if (m_pauseLeft > 0.0f) {
        m_pauseLeft -= context->dt;
        return;
    }
    m_scale.advance(context->dt);
    if (TextItem* text = m_screen->m_charBonusText.get())
        text->setScale(m_scale.getValue());
    if (m_scale.isDone())
        m_screen->m_stateMgr.changeState(new ScoreCountState(m_screen));
}

void RetroEndScr::ScoreCountState::enter()
{
    const int score = m_screen->m_stats ? m_screen->m_stats->getScore() : 0;
    m_rollUp.begin(score, GameStats::addPoints(score, m_screen->m_bonus));
}

void RetroEndScr::ScoreCountState::update(engine::UpdateContext* context)
{
    m_rollUp.update(m_screen, m_screen->m_totalScoreText.get(), context->dt);
}
