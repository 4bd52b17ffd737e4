#include "shell/LevelEndStates.h"

#include "shell/GameStates.h"
#include "shell/MimbleRumpusApp.h"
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
#include "screens/StoryScr.h"
#include "view/GameMusicPlayer.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

// Level end

LevelEndState::LevelEndState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_tally(nullptr)
    , m_unlockShown(false)
{
}

void LevelEndState::popup(GenericScreen* screen)
{
    m_app->changeState(new PopupState(m_app, screen, this));
}

void LevelEndState::enter()
{
    MimbleRumpusApp& app = *m_app;
    if (m_unlockShown) {
        finishLevel();
        return;
    }
    GameMgr* mgr = app.getGameMgr();
    if (mgr && mgr->getType() == "bonus")
        m_tally = m_screens.getLevelEndBonus();
    else
        m_tally = m_screens.getLevelEndNormal();
    if (!m_tally)
        return;
    m_tally->start(mgr);
    // Drawn over the game screen, not queued in its place.
    m_tally->clearMask(4);
    m_tally->setVisible(true);
    m_tally->show();
}

void LevelEndState::finishLevel()
{
    MimbleRumpusApp& app = *m_app;
    if (m_tally)
        m_tally->hide();
    if (app.isTryingLevel()) {
        app.endTriedLevel();
    } else if (app.getLevelManifest().findLevelEntry(app.getLevelNumber() + 1) > 0) {
        app.loadNextEntry();
    } else if (app.getGameMode() == GAME_MODE_NORMAL) {
        popup(m_screens.getPostOnlinePrompt());
    } else {
        app.changeState(new RetroEndState(&app));
    }
}

void LevelEndState::onEvent(const std::string& event)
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
        if (Theme* mimbles = app.getMimbleTheme())
            mimbles->playSound("mimbleFreeChime", 1.0f, 1.0f);
        popup(m_screens.getRetroUnlockNotice());
    } else if (event == "levelEndScrDone") {
        finishLevel();
    }
}

void LevelEndState::showHeroUnlock()
{
    MimbleRumpusApp& app = *m_app;
    GameMgr* mgr = app.getGameMgr();
    const std::string hero = mgr ? mgr->getStats()->getUnlockedHero() : std::string();
    GenericScreen* notice = m_screens.getHeroUnlockNotice();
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
    if (Theme* menu = app.getMenuTheme())
        menu->playSound(hero + "ActiveSound", 1.0f, 1.0f);
    if (Theme* mimbles = app.getMimbleTheme())
        mimbles->playSound("mimbleFreeChime", 1.0f, 1.0f);
    popup(notice);
}

// Retro end

RetroEndState::RetroEndState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
{
}

void RetroEndState::enter()
{
    MimbleRumpusApp& app = *m_app;
    if (RetroEndScr* retroEnd = m_screens.getRetroEnd())
        retroEnd->start(app.getGameMgr());
    app.getScreenMgr()->queueScreen(m_screens.getRetroEnd(), 0.0f);
    if (app.getMusicPlayer() && app.getMenuTheme())
        app.getMusicPlayer()->playClip(app.getMenuTheme()->getMusic("musicLoop1"));
}

void RetroEndState::exit()
{
    if (GameMusicPlayer* music = m_app->getMusicPlayer())
        music->stop();
}

void RetroEndState::onEvent(const std::string& event)
{
    if (event == "retroEndDone")
        m_app->changeState(new PopupState(m_app, m_screens.getPostOnlinePrompt(), this));
}

// Help pages

HelpScreenState::HelpScreenState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_tipsOff(false)
{
}

void HelpScreenState::enter()
{
    auto* check = m_screens.getHelpScreen()
        ? dynamic_cast<CheckBox*>(m_screens.getHelpScreen()->findItem("tipsEnabledCheck"))
        : nullptr;
    m_tipsOff = check && check->isChecked();
    // The page is a panel, not the whole window: the menu backdrop stands
    // behind it, or the window would keep whatever it showed last there
    // (after a story, its last picture). The next level's screens hide it.
    if (engine::Container* background = m_app->getMenuBackground())
        background->setVisible(true);
    m_app->getScreenMgr()->queueScreen(m_screens.getHelpScreen(), 0.0f);
}

void HelpScreenState::onEvent(const std::string& event)
{
    MimbleRumpusApp& app = *m_app;
    auto* check = m_screens.getHelpScreen()
        ? dynamic_cast<CheckBox*>(m_screens.getHelpScreen()->findItem("tipsEnabledCheck"))
        : nullptr;
    if (event == "tipsToggle") {
        m_tipsOff = !m_tipsOff;
        if (check)
            check->setChecked(m_tipsOff);
        return;
    }
    if (event != "helpScreenDone")
        return;
    if (check && app.getOptions()) {
        // A ticked box means "no more tips".
        app.getOptions()->setTipsEnabled(!check->isChecked());
        app.getOptions()->save();
        app.refreshOptionScreen();
    }
    app.loadNextEntry();
}

// Stories

StoryScreenState::StoryScreenState(MimbleRumpusApp* app)
    : MimbleRumpusAppState(app)
    , m_started(false)
{
}

void StoryScreenState::enter()
{
    MimbleRumpusApp& app = *m_app;
    GameMusicClip* clip = nullptr;
    if (app.getLevelManifest().getEntryStrParam(app.getManifestIndex()) == "finalBoss")
        clip = app.getBaseTheme() ? app.getBaseTheme()->getMusic("bonusLoop") : nullptr;
    else
        clip = app.getMenuTheme() ? app.getMenuTheme()->getMusic("musicLoop1") : nullptr;
    if (GameMusicPlayer* music = app.getMusicPlayer())
        music->playClip(clip);
    app.getScreenMgr()->queueScreen(m_screens.getStoryScreen(), 0.0f);
    m_started = false;
}

void StoryScreenState::exit()
{
    if (GameMusicPlayer* music = m_app->getMusicPlayer())
        music->stop();
}

void StoryScreenState::update(engine::UpdateContext*)
{
    if (!m_started && !m_app->getScreenMgr()->isBusy()) {
        if (StoryScr* story = m_screens.getStoryScreen())
            story->startIntro();
        m_started = true;
    }
}

void StoryScreenState::onEvent(const std::string& event)
{
    if (!m_started || event != "storyDone")
        return;
    if (StoryScr* story = m_screens.getStoryScreen())
        story->clearStory();
    m_app->loadNextEntry();
}
