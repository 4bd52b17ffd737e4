#include "shell/LevelEndStates.h"

#include "shell/GameStates.h"
#include "shell/PopupState.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/StringUtil.h"
#include "Korvo/Surface.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/ScreenMgr.h"
#include "KorvoShared/TextItem.h"
#include "level/GameMgr.h"
#include "progress/GameStats.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "screens/LevelEndScrBonus.h"
#include "screens/LevelEndScrNormal.h"
#include "screens/MimbleRumpusOptionScreen.h"
#include "screens/RetroEndScr.h"
#include "view/GameMusicPlayer.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

// Level end

MimbleRumpusApp::LevelEndState::LevelEndState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_tally(nullptr)
    , m_unlockShown(false)
{
}

void MimbleRumpusApp::LevelEndState::popup(GenericScreen* screen)
{
    m_app->m_stateMgr.changeState(new PopupState(m_app, screen, this));
}

void MimbleRumpusApp::LevelEndState::enter()
{
    MimbleRumpusApp& app = *m_app;
    if (m_unlockShown) {
        finishLevel();
        return;
    }
    GameMgr* mgr = app.m_gameMgr.get();
    if (mgr && mgr->getType() == "bonus")
        m_tally = app.m_levelEndBonus.get();
    else
        m_tally = app.m_levelEndNormal.get();
    if (!m_tally)
        return;
    m_tally->start(mgr);
    // Drawn over the game screen, not queued in its place.
    m_tally->clearMask(4);
    m_tally->setVisible(true);
    m_tally->show();
}

void MimbleRumpusApp::LevelEndState::finishLevel()
{
    MimbleRumpusApp& app = *m_app;
    if (m_tally)
        m_tally->hide();
    if (app.m_levelManifest.findLevelEntry(app.m_levelNumber + 1) > 0) {
        app.loadNextEntry();
    } else if (app.m_gameMode == GAME_MODE_NORMAL) {
        popup(app.m_postOnlinePrompt);
    } else {
        app.m_stateMgr.changeState(new RetroEndState(&app));
    }
}

void MimbleRumpusApp::LevelEndState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    if (event == "levelEndScrDoneHeroUnlock") {
        if (m_tally)
            m_tally->hide();
        showHeroUnlock();
    } else if (event == "levelEndScrDoneRetroUnlock") {
        if (m_tally)
            m_tally->hide();
        m_unlockShown = true;
        if (app.m_mimbleTheme)
            app.m_mimbleTheme->playSound("mimbleFreeChime", 1.0f, 1.0f);
        popup(app.m_retroUnlockNotice);
    } else if (event == "levelEndScrDone") {
        finishLevel();
    }
}

void MimbleRumpusApp::LevelEndState::showHeroUnlock()
{
    MimbleRumpusApp& app = *m_app;
    GameMgr* mgr = app.m_gameMgr.get();
    const std::string hero = mgr ? mgr->getStats()->getUnlockedHero() : std::string();
    GenericScreen* notice = app.m_heroUnlockNotice.get();
    if (notice) {
        if (auto* congrats = dynamic_cast<TextItem*>(notice->findItem("congratsText"))) {
            // The table's text is a format with one %s for the hero.
            const std::string format = app.getString("heroUnlockFormat");
            std::string text;
            const size_t at = format.find("%s");
            text = at == std::string::npos ? format : format.substr(0, at) + hero + format.substr(at + 2);
            congrats->setString(text);
        }
        if (auto* portrait = dynamic_cast<engine::Container*>(notice->findItem("heroPortraitGrp"))) {
            portrait->removeAllChildren();
            const std::string path = "res/story/" + hero + ".jpg";
            try {
                if (engine::Surface* surface = engine::Engine::getInstance()->getImage(path.c_str())) {
                    surface->setPivotMode(1);
                    RefPtr<engine::Image> image = new engine::Image(surface);
                    portrait->addChild(image);
                }
            } catch (const engine::Exception& e) {
                engine::Engine::getInstance()->errorPrintf("%s: %s\n", path.c_str(), e.what());
            }
        }
    }
    m_unlockShown = true;
    if (app.m_menuTheme)
        app.m_menuTheme->playSound(hero + "ActiveSound", 1.0f, 1.0f);
    if (app.m_mimbleTheme)
        app.m_mimbleTheme->playSound("mimbleFreeChime", 1.0f, 1.0f);
    popup(notice);
}

// Retro end

MimbleRumpusApp::RetroEndState::RetroEndState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
{
}

void MimbleRumpusApp::RetroEndState::enter()
{
    MimbleRumpusApp& app = *m_app;
    if (app.m_retroEnd)
        app.m_retroEnd->start(app.m_gameMgr.get());
    app.m_screenMgr->queueScreen(app.m_retroEnd, 0.0f);
    if (app.m_musicPlayer && app.m_menuTheme)
        app.m_musicPlayer->playClip(app.m_menuTheme->getMusic("musicLoop1"));
}

void MimbleRumpusApp::RetroEndState::exit()
{
    if (m_app->m_musicPlayer)
        m_app->m_musicPlayer->stop();
}

void MimbleRumpusApp::RetroEndState::onEvent(const std::string& event)
{
    if (event == "retroEndDone")
        m_app->m_stateMgr.changeState(new PopupState(m_app, m_app->m_postOnlinePrompt, this));
}

// Help pages

MimbleRumpusApp::HelpScreenState::HelpScreenState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_tipsOff(false)
{
}

void MimbleRumpusApp::HelpScreenState::enter()
{
    auto* check = m_app->m_helpScreen
        ? dynamic_cast<CheckBox*>(m_app->m_helpScreen->findItem("tipsEnabledCheck"))
        : nullptr;
    m_tipsOff = check && check->isChecked();
    m_app->m_screenMgr->queueScreen(m_app->m_helpScreen, 0.0f);
}

void MimbleRumpusApp::HelpScreenState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    auto* check = app.m_helpScreen ? dynamic_cast<CheckBox*>(app.m_helpScreen->findItem("tipsEnabledCheck"))
                                   : nullptr;
    if (event == "tipsToggle") {
        m_tipsOff = !m_tipsOff;
        if (check)
            check->setChecked(m_tipsOff);
        return;
    }
    if (event != "helpScreenDone")
        return;
    if (check && app.m_options) {
        // A ticked box means "no more tips".
        app.m_options->setTipsEnabled(!check->isChecked());
        app.m_options->save();
        if (app.m_optionScreen)
            app.m_optionScreen->setup(&app, app.m_options, app.m_menuStrings);
    }
    app.loadNextEntry();
}

// Stories

MimbleRumpusApp::StoryScreenState::StoryScreenState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_started(false)
{
}

void MimbleRumpusApp::StoryScreenState::enter()
{
    MimbleRumpusApp& app = *m_app;
    GameMusicClip* clip = nullptr;
    if (app.m_levelManifest.getEntryStrParam(app.m_manifestIndex) == "finalBoss")
        clip = app.m_baseTheme ? app.m_baseTheme->getMusic("bonusLoop") : nullptr;
    else
        clip = app.m_menuTheme ? app.m_menuTheme->getMusic("musicLoop1") : nullptr;
    if (app.m_musicPlayer)
        app.m_musicPlayer->playClip(clip);
    app.m_screenMgr->queueScreen(app.m_storyScreen, 0.0f);
    m_started = false;
}

void MimbleRumpusApp::StoryScreenState::exit()
{
    if (m_app->m_musicPlayer)
        m_app->m_musicPlayer->stop();
}

void MimbleRumpusApp::StoryScreenState::update(engine::UpdateContext*)
{
    if (!m_started && !m_app->m_screenMgr->isBusy())
        m_started = true;
}

void MimbleRumpusApp::StoryScreenState::onEvent(const std::string& event)
{
    if (m_started && event == "storyDone")
        m_app->loadNextEntry();
}
