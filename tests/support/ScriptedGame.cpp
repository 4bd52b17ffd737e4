#include "support/ScriptedGame.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/UpdateContext.h"
#include "io/MonsterManifest.h"
#include "level/BombBlast.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "level/RetroGameMgr.h"
#include "model/CollisionObj.h"
#include "objects/board/MimbleHome.h"
#include "objects/hero/HeroMimble.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/ZoogBomb.h"
#include "objects/tail/FollowMimble.h"
#include "progress/GameStats.h"
#include "support/ScriptedPlayer.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <typeinfo>

namespace testsupport {

namespace {

const char* const kMonsterManifest = "res/monsters/monsterManifest.xml";

std::string cellText(const engine::Vector2<int>& cell)
{
    return "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
}

std::string secondsText(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(seconds));
    return text;
}

bool contains(const std::vector<std::string>& events, const char* event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

} // namespace

ScriptedGame::ScriptedGame(bool retro)
{
    engine::Engine* engine = engine::Engine::getInstance();
    // Levels without monsters play without the manifest.
    m_play.loadGameData(engine && engine->exists(kMonsterManifest));
    m_app.baseTheme = m_play.baseTheme.get();
    m_screen = new GameScreen;
    if (retro)
        m_mgr = new RetroGameMgr(m_screen.get());
    else
        m_mgr = new GameMgr(m_screen.get());
    m_play.startGame(m_mgr.get());
}

ScriptedGame::~ScriptedGame()
{
    m_mgr->getSteering().clearHeldKeys();
    m_mgr->setMouseControl(true);
    m_play.endGame();
    m_mgr = nullptr;
    m_screen->setTheme(nullptr);
}

bool ScriptedGame::load(const std::string& levelPath, const std::string& themePath)
{
    m_error.clear();
    m_levelPath = levelPath;
    if (themePath.empty()) {
        m_levelTheme = m_play.baseTheme;
    } else {
        m_levelTheme = new GameTheme;
        try {
            m_levelTheme->load(themePath);
        } catch (const engine::Exception& e) {
            m_error = "the theme " + themePath + " does not load: " + e.what();
            return false;
        }
        m_levelTheme->setParent(m_play.baseTheme.get());
    }
    m_mgr->setTheme(m_levelTheme.get());
    if (!m_mgr->loadLevel(levelPath)) {
        m_error = "the level " + levelPath + " does not load";
        return false;
    }
    return true;
}

void ScriptedGame::start()
{
    m_states.clear();
    m_app.events.clear();
    // The application captures the mouse for steering while a level runs;
    // the pointer rests at the steering centre, so only the keys steer.
    m_mgr->setMouseControl(false);
    m_mgr->getSteering().warpMouseToCenter();
    m_mgr->startLevel();
}

void ScriptedGame::frame(float dt)
{
    engine::UpdateContext context;
    context.dt = dt;
    m_mgr->update(&context);
    m_screen->update(&context);
    if (GameMgr::GameState* state = m_mgr->getStateMgr().getCurrentState()) {
        const std::string name = typeid(*state).name();
        if (m_states.empty() || m_states.back() != name)
            m_states.push_back(name);
    }
}

std::string ScriptedGame::describeBoard() const
{
    std::string left;
    HeroMimble* hero = m_mgr->getHero();
    std::set<const MimbleBase*> tail;
    for (MimbleBase* link = hero ? hero->getChild() : nullptr; link && !tail.count(link);
         link = link->getChild())
        tail.insert(link);
    for (const RefPtr<FollowMimble>& follower : m_mgr->getLists().getFollowers()) {
        if (follower->getClassInfo().category != CAT_FOLLOWER || follower->isFreed())
            continue;
        left += (left.empty() ? "" : ", ") + mimbleColorName(follower->getColor());
        if (tail.count(follower.get()))
            left += " mimble in the tail";
        else
            left += (follower->isCaged() ? " cage at " : " mimble at ") + cellText(follower->getCellLoc());
    }
    std::string text = left.empty() ? "no mimble left to rescue" : "still to rescue: " + left;
    // A colour without a home can never be freed.
    for (MimbleColor colour = 0; colour < MC_NONE; ++colour) {
        bool caged = false;
        for (const RefPtr<FollowMimble>& follower : m_mgr->getLists().getFollowers())
            caged = caged || (follower->getColor() == colour && !follower->isFreed());
        bool home = false;
        for (const RefPtr<MimbleHome>& h : m_mgr->getLists().getHomes())
            home = home || h->getColor() == colour;
        if (caged && !home)
            text += "; the level has no " + mimbleColorName(colour) + " home";
    }
    if (hero)
        text += "; the hero at " + cellText(hero->getCellLoc());
    return text;
}

ScriptedGame::Outcome ScriptedGame::play(int maxAttempts, float maxSeconds)
{
    Outcome outcome;
    for (int attempt = 1; attempt <= maxAttempts && !outcome.cleared; ++attempt) {
        outcome.attempts = attempt;
        if (attempt > 1) {
            // Monsters draw from rand(): each attempt plays another game.
            std::srand(static_cast<unsigned>(attempt));
            if (!m_mgr->loadLevel(m_levelPath)) {
                outcome.report += "attempt " + std::to_string(attempt) + ": the level no longer loads\n";
                break;
            }
            m_mgr->getStats()->resetForGame();
        }
        m_mgr->getStats()->resetForLevel();
        start();
        ScriptedPlayer player(m_mgr.get());
        std::string attemptReport;
        float time = 0.0f;
        bool wasDying = false;
        bool gameOver = false;
        bool bonusLost = false;
        while (time < maxSeconds) {
            player.think(kFrame);
            frame(kFrame);
            time += kFrame;
            outcome.monsters
                = std::max(outcome.monsters, static_cast<int>(m_mgr->getLists().getMonsters().size()));
            const bool dying
                = dynamic_cast<LevelStates::KillHeroState*>(m_mgr->getStateMgr().getCurrentState())
                != nullptr;
            if (dying && !wasDying) {
                ++outcome.deaths;
                auto* kill = static_cast<LevelStates::KillHeroState*>(m_mgr->getStateMgr().getCurrentState());
                HeroMimble* hero = m_mgr->getHero();
                attemptReport += "  died at " + secondsText(time)
                    + (kill->isKilledByMonster() ? ", caught by a monster" : "")
                    + (hero ? " at " + cellText(hero->getCellLoc()) : std::string())
                    + " (goal: " + player.getGoal() + ")\n";
            }
            wasDying = dying;
            if (contains(m_app.events, "gameLevelClear")) {
                outcome.cleared = true;
                break;
            }
            if (contains(m_app.events, "gameOver")) {
                gameOver = true;
                break;
            }
            if (contains(m_app.events, "bonusLevelFailed")) {
                bonusLost = true;
                break;
            }
        }
        outcome.seconds += time;
        outcome.fleeSeconds += static_cast<float>(player.getFleeFrames()) * kFrame;
        player.releaseKeys();
        outcome.report += "attempt " + std::to_string(attempt) + ": ";
        if (outcome.cleared)
            outcome.report += "ALL CLEAR! after " + secondsText(time) + "\n";
        else if (gameOver)
            outcome.report += "GAME OVER after " + secondsText(time) + "; " + describeBoard() + "\n";
        else if (bonusLost)
            outcome.report += "SORRY! (bonus level lost) after " + secondsText(time) + "; " + describeBoard()
                + "; goal: " + player.getGoal() + "\n";
        else
            outcome.report += "not won within " + secondsText(maxSeconds) + " of play; " + describeBoard()
                + "; goal: " + player.getGoal() + "\n";
        outcome.report += attemptReport;
        if (!outcome.cleared) {
            // The player's last few goals show where it was stuck.
            const std::vector<std::string>& log = player.getLog();
            const size_t from = log.size() > 8 ? log.size() - 8 : 0;
            for (size_t i = from; i < log.size(); ++i)
                outcome.report += "  " + log[i] + "\n";
        }
    }
    return outcome;
}

std::string ScriptedGame::harshStart(float seconds, int seeds)
{
    std::string report;
    for (int seed = 1; seed <= seeds; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        if (!m_mgr->loadLevel(m_levelPath))
            return "the level " + m_levelPath + " does not load\n";
        m_mgr->getStats()->resetForLevel();
        start();
        // The count-in: the monsters wait for "GO!".
        for (float time = 0.0f;
             time < 30.0f && !dynamic_cast<LevelStates::PlayState*>(m_mgr->getStateMgr().getCurrentState());
             time += kFrame)
            frame();
        HeroMimble* hero = m_mgr->getHero();
        if (!hero || !dynamic_cast<LevelStates::PlayState*>(m_mgr->getStateMgr().getCurrentState()))
            return "the level " + m_levelPath + " never comes to \"GO!\"\n";
        const engine::Vector2<int> spawn = hero->getCellLoc();
        std::set<const GameObj*> exploded;
        std::string threat;
        for (float time = 0.0f; time < seconds && threat.empty(); time += kFrame) {
            frame();
            hero = m_mgr->getHero();
            CollisionObj* shape = hero ? hero->getCollisionObj() : nullptr;
            if (!shape)
                threat = "the hero is gone";
            for (const RefPtr<GenericZoog>& monster : m_mgr->getLists().getMonsters())
                if (threat.empty() && monster->isDeadly() && hero->collidesWith(monster.get()))
                    threat = "a " + monster->getClassName() + " from " + cellText(monster->getCellLoc())
                        + " reaches the hero";
            for (const RefPtr<Projectile>& projectile : m_mgr->getLists().getProjectiles()) {
                if (!threat.empty())
                    break;
                auto* bomb = dynamic_cast<ZoogBomb*>(projectile.get());
                if (!bomb) {
                    if (hero->collidesWith(projectile.get()))
                        threat = "a " + projectile->getClassName() + " hits the hero";
                    continue;
                }
                CollisionObj* at = bomb->getCollisionObj();
                if (!at || !dynamic_cast<ZoogBomb::Exploding*>(bomb->getState())
                    || !exploded.insert(bomb).second)
                    continue;
                const float dx = at->getPosition().x - shape->getPosition().x;
                const float dy = at->getPosition().y - shape->getPosition().y;
                if (std::sqrt(dx * dx + dy * dy) < BombBlast::kReach)
                    threat = "a bomb goes off on the hero";
            }
            if (threat.empty()
                && dynamic_cast<LevelStates::KillHeroState*>(m_mgr->getStateMgr().getCurrentState()))
                threat = "the hero dies";
            if (!threat.empty())
                report += "seed " + std::to_string(seed) + ": " + threat + " at " + cellText(spawn) + " "
                    + secondsText(time + kFrame) + " after \"GO!\"\n";
        }
    }
    return report;
}

} // namespace testsupport
