#include "objects/tail/BombMimble.h"
#include "objects/tail/OneUpMimble.h"

#include "Korvo/Container.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/Selector.h"
#include "model/GameGrid.h"
#include "objects/board/CageSpawner.h"
#include "objects/hero/HeroMimble.h"
#include "objects/tail/SpecialMimbleStates.h"
#include "support/GridFixture.h"
#include "support/RecordingDrawContext.h"
#include "support/RecordingLevel.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"
#include "support/TestGameApp.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using V = engine::Vector2<float>;
using V2i = engine::Vector2<int>;

// A bonus level's bombs and one-ups on an open board, as their level sees
// them: a recording level with the level theme's and the creature theme's
// sounds (and, when a test adds them, the bomb's effects), the clock advanced
// by hand.
struct SpecialFixture : ::testing::Test {
    SpecialFixture()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        for (const char* name : { "bonusBombSpawn", "bonusBombBlink", "bombWarningLoop", "bombExplode" }) {
            engine.addFile(std::string("sfx/") + name + ".wav", "RIFF");
            theme->addSound(name, std::string("sfx/") + name + ".wav", 4, 1.0f, 1.0f, 0);
        }
        for (const char* name : { "jewelPickup", "ubbraSpawn" }) {
            engine.addFile(std::string("sfx/") + name + ".wav", "RIFF");
            creatures->addSound(name, std::string("sfx/") + name + ".wav", 4, 1.0f, 1.0f, 0);
        }
        level->setTheme(theme.get());
        level->setMimbleTheme(creatures.get());
        grid = testsupport::buildGrid(testsupport::openBoard(5, 5));
        level->setGrid(grid.get());
        s_sound = &sound;
    }

    ~SpecialFixture() override
    {
        level->clearLevel();
        theme = nullptr;
        creatures = nullptr;
        engine.setSoundSystem(nullptr);
        s_sound = nullptr;
    }

    // The bomb's fuse and its explosion as effects of the level theme.
    void addBombEffects()
    {
        engine.addImage("fx/spark0.png", 8, 8);
        engine.addFile("fx/spark0.png", "img");
        for (const char* fx : { "bombFuse", "zoogBombExplode" }) {
            engine.addFile(std::string("fx/") + fx + ".xml",
                "<particleSystem><particleStream emitRate='10'><particleLife lifeTime='0.5'/>"
                "<resource path='fx/spark'/></particleStream></particleSystem>");
            theme->addParticleEffect(fx, std::string("fx/") + fx + ".xml");
        }
    }

    // A special of its cage's type popping in, as the bonus start makes it.
    template <class T> T* make(int type, const V2i& cell)
    {
        auto* cage = new CageSpawner(level.get());
        cage->setup(MC_NONE, type);
        level->addObject(cage);
        cage->setCellLoc(cell);
        RefPtr<T> special = new T(level.get());
        special->setSpawner(cage);
        level->addObject(special.get());
        special->attachGameDisplay(nullptr);
        special->spawnAt(level.get(), 1.0f, 0.15f);
        return special.get();
    }

    // Popped in and blinked into the cage.
    template <class T> T* caged(int type, const V2i& cell)
    {
        T* special = make<T>(type, cell);
        for (int i = 0; i < 400 && !special->isSpawned(); ++i)
            step(special, 0.01f);
        EXPECT_TRUE(special->isSpawned());
        return special;
    }

    // A frame of the mimble; the short sounds of the frame before have ended.
    static void step(FollowMimble* mimble, float dt)
    {
        if (s_sound)
            for (testsupport::RecordingSoundHandle* handle : s_sound->handles())
                if (!handle->looping)
                    handle->playing = false;
        engine::UpdateContext ctx;
        ctx.dt = dt;
        mimble->update(&ctx);
    }

    static std::string name(FollowMimble* mimble)
    {
        return mimble->getState() ? mimble->getState()->getName() : std::string("none");
    }

    static int look(FollowMimble* mimble) { return mimble->getLookSelector()->getSelectedIndex(); }

    int plays(const std::string& sound_) const
    {
        int n = 0;
        for (const testsupport::RecordingSoundHandle* handle : sound.handles())
            if (handle->name == sound_)
                n += handle->plays;
        return n;
    }

    const testsupport::RecordingSoundHandle* handle(const std::string& sound_) const
    {
        for (const testsupport::RecordingSoundHandle* h : sound.handles())
            if (h->name == sound_ && h->plays > 0)
                return h;
        return nullptr;
    }

    HeroMimble* heroOn(const V2i& cell)
    {
        HeroMimble* hero = level->createHero();
        hero->setCellLoc(cell);
        return hero;
    }

    static testsupport::RecordingSoundSystem* s_sound;
    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
    testsupport::TestGameApp app;
    RefPtr<GameTheme> theme = new GameTheme();
    RefPtr<Theme> creatures = new Theme();
    RefPtr<testsupport::RecordingLevel> level = new testsupport::RecordingLevel();
    RefPtr<GameGrid> grid;
};

testsupport::RecordingSoundSystem* SpecialFixture::s_sound = nullptr;

// The moments (from the spawn) at which the look switched, and the look
// shown after each switch, stepping by 0.01 s.
struct Switches {
    std::vector<float> times;
    std::vector<int> looks;
};

template <class T>
Switches watchPopIn(T* special, std::vector<float>* soundTimes, const std::string& sound,
    const std::function<int(const std::string&)>& plays)
{
    Switches seen;
    int last = SpecialFixture::look(special);
    int played = plays(sound);
    float time = 0.0f;
    for (int i = 0; i < 400 && !special->isSpawned(); ++i) {
        SpecialFixture::step(special, 0.01f);
        time += 0.01f;
        const int now = SpecialFixture::look(special);
        if (now != last) {
            seen.times.push_back(time);
            seen.looks.push_back(now);
            last = now;
        }
        if (soundTimes && plays(sound) != played) {
            soundTimes->push_back(time);
            played = plays(sound);
        }
    }
    return seen;
}

// Both specials pop in showing their face, then blink into the cage ever
// faster: 0.4 s, then twice each 0.2, 0.15, 0.1 and 0.05 s, nine switches.
TEST_F(SpecialFixture, BombAndOneUpPopInThenBlinkNineTimesIntoTheirCage)
{
    struct Case {
        int type;
        float popTime;
    };
    for (const Case& c :
        { Case { CageSpawner::TYPE_BOMB, 0.65f }, Case { CageSpawner::TYPE_ONE_UP, 0.85f } }) {
        SCOPED_TRACE(c.type);
        FollowMimble* special = c.type == CageSpawner::TYPE_BOMB
            ? static_cast<FollowMimble*>(make<BombMimble>(c.type, V2i(1, 1)))
            : static_cast<FollowMimble*>(make<OneUpMimble>(c.type, V2i(1, 1)));
        EXPECT_EQ(look(special), special->getFreeIndex());
        EXPECT_FALSE(special->isSpawned());
        // Three times its size and unseen at first, at its cage's centre.
        step(special, 0.0f);
        EXPECT_FLOAT_EQ(special->getDisplay()->getScale().x, 3.0f);
        EXPECT_FLOAT_EQ(special->getDisplay()->getAlpha(), 0.0f);
        EXPECT_EQ(special->getPosition(), grid->getCellCenter(V2i(1, 1)));

        const int blinksBefore = plays("bonusBombBlink");
        std::vector<float> blinkTimes;
        const Switches seen = watchPopIn(
            special, &blinkTimes, "bonusBombBlink", [this](const std::string& n) { return plays(n); });
        ASSERT_EQ(seen.times.size(), 9u);
        // Each wait starts on the frame that ended the last: a frame of 0.01 s
        // may be added to each.
        const float intervals[] = { 0.4f, 0.2f, 0.2f, 0.15f, 0.15f, 0.1f, 0.1f, 0.05f, 0.05f };
        float last = c.popTime;
        for (size_t i = 0; i < 9; ++i) {
            const float interval = seen.times[i] - last;
            EXPECT_GE(interval, intervals[i] - 0.005f) << "switch " << i;
            EXPECT_LE(interval, intervals[i] + 0.025f) << "switch " << i;
            EXPECT_EQ(seen.looks[i], i % 2 == 0 ? special->getCagedIndex() : special->getFreeIndex());
            last = seen.times[i];
        }
        EXPECT_TRUE(special->isSpawned());
        EXPECT_NE(name(special).find("cage state"), std::string::npos) << name(special);
        EXPECT_EQ(look(special), special->getCagedIndex());
        EXPECT_FLOAT_EQ(special->getDisplay()->getScale().x, 1.0f);
        EXPECT_TRUE(special->isCaged());
        if (c.type == CageSpawner::TYPE_BOMB) {
            // A blink sound at every switch, higher than the spawn sound.
            EXPECT_EQ(plays("bonusBombBlink") - blinksBefore, 9);
            EXPECT_EQ(blinkTimes, seen.times);
            EXPECT_FLOAT_EQ(handle("bonusBombBlink")->pitch, 1.4f);
            EXPECT_EQ(plays("bonusBombSpawn"), 1);
            EXPECT_EQ(plays("jewelPickup"), 0);
        } else {
            // The one-up blinks silently after its chime.
            EXPECT_EQ(plays("bonusBombBlink"), blinksBefore);
            EXPECT_EQ(plays("jewelPickup"), 1);
        }
    }
}

// The face peeks out for half a second every 3.5 to 6 s while caged.
TEST_F(SpecialFixture, TheBombsFaceIsFilteredAtEverySize)
{
    // Shrunk in its cage and three times its size as it pops in: without
    // smoothing the software renderer draws it jagged.
    engine.addImage("c/mimbleBomb.png", 30, 30, 2);
    engine.addFile("c/mimbleBomb.png", "img");
    creatures->addImage("mimbleBomb", "c/mimbleBomb.png", true);
    BombMimble* bomb = make<BombMimble>(CageSpawner::TYPE_BOMB, V2i(1, 1));
    step(bomb, 0.0f);
    ASSERT_EQ(look(bomb), bomb->getFreeIndex());
    RefPtr<testsupport::RecordingDrawContext> dc = new testsupport::RecordingDrawContext();
    dc->drawComponent(bomb->getDisplay());
    ASSERT_EQ(dc->stretchedImages().size(), 1u);
    EXPECT_EQ(dc->stretchedImages()[0].surface, creatures->getImage("mimbleBomb"));
    EXPECT_TRUE(dc->jaggedStretches().empty());
}

TEST_F(SpecialFixture, ACagedSpecialShowsItsFaceForHalfASecondEveryThreeAndAHalfToSixSeconds)
{
    std::srand(7);
    BombMimble* bomb = caged<BombMimble>(CageSpawner::TYPE_BOMB, V2i(2, 2));
    OneUpMimble* oneUp = caged<OneUpMimble>(CageSpawner::TYPE_ONE_UP, V2i(3, 3));
    for (FollowMimble* special : { static_cast<FollowMimble*>(bomb), static_cast<FollowMimble*>(oneUp) }) {
        std::vector<float> shown;
        std::vector<float> hidden;
        int last = look(special);
        float time = 0.0f;
        for (int i = 0; i < 2000; ++i) {
            step(special, 0.01f);
            time += 0.01f;
            const int now = look(special);
            if (now != last)
                (now == special->getFreeIndex() ? shown : hidden).push_back(time);
            last = now;
        }
        ASSERT_GE(shown.size(), 3u);
        ASSERT_GE(hidden.size(), 3u);
        EXPECT_GE(shown[0], 3.5f - 0.02f);
        EXPECT_LE(shown[0], 6.0f + 0.02f);
        for (size_t i = 0; i + 1 < shown.size() && i < hidden.size(); ++i) {
            EXPECT_NEAR(hidden[i] - shown[i], 0.5f, 0.02f);
            EXPECT_GE(shown[i + 1] - hidden[i], 3.5f - 0.02f);
            EXPECT_LE(shown[i + 1] - hidden[i], 6.0f + 0.02f);
        }
    }
}

// The hero lights a caged bomb at once, even standing on it; anything else
// lights it for longer; a lit fuse burns on unchanged. The blast shakes the
// board, tells the level, and the bomb is done.
TEST_F(SpecialFixture, ALitFuseBurnsItsTicksThenTheBombExplodesOnce)
{
    enum How { HERO, IGNITE, OTHER };
    struct Case {
        const char* name;
        How how;
        float fuse;
    };
    for (const Case& c : { Case { "touched by the hero", HERO, 0.9f },
             Case { "set off by the level", IGNITE, 0.9f }, Case { "released by a pickup", OTHER, 1.5f } }) {
        SCOPED_TRACE(c.name);
        level->clearLevel();
        level->calls.clear();
        BombMimble* bomb = caged<BombMimble>(CageSpawner::TYPE_BOMB, V2i(2, 2));
        RefPtr<BombMimble> keep(bomb);
        HeroMimble* hero = heroOn(V2i(2, 2));
        const int explosions = plays("bombExplode");
        EXPECT_FALSE(bomb->isIgnited());
        if (c.how == HERO)
            bomb->touchedByHero(hero);
        else if (c.how == IGNITE)
            bomb->ignite();
        else
            bomb->touchedByOther(hero);
        ASSERT_TRUE(bomb->isIgnited());
        EXPECT_EQ(name(bomb), "bomb bree state");
        EXPECT_EQ(look(bomb), bomb->getFreeIndex());
        const testsupport::RecordingSoundHandle* hiss = handle("bombWarningLoop");
        ASSERT_NE(hiss, nullptr);
        EXPECT_TRUE(hiss->looping);
        EXPECT_TRUE(hiss->playing);
        // It pulses once a tick.
        EXPECT_EQ(bomb->getFreeLook()->getModifiers().size(), 1u);

        float burnt = 0.0f;
        auto* fuse = static_cast<FollowMimbleStates::BombFreeState*>(bomb->getFuseState());
        while (burnt < c.fuse - 0.15f) {
            step(bomb, 0.05f);
            burnt += 0.05f;
        }
        // Lighting it again changes nothing.
        const float left = fuse->getFuseTimeLeft();
        bomb->ignite();
        bomb->touchedByOther(hero);
        bomb->touchedByHero(hero);
        EXPECT_FLOAT_EQ(fuse->getFuseTimeLeft(), left);
        EXPECT_FALSE(bomb->isFinished());
        EXPECT_TRUE(level->calls.empty());
        step(bomb, 0.1f);
        EXPECT_FALSE(bomb->isFinished());
        step(bomb, 0.1f);
        EXPECT_TRUE(bomb->isFinished());
        EXPECT_TRUE(fuse->hasExploded());
        EXPECT_EQ(level->calls, (std::vector<std::string> { "shakeScreen 0.8 2.0", "onBombFreed" }));
        EXPECT_EQ(plays("bombExplode"), explosions + 1);
        EXPECT_FALSE(hiss->playing);
        EXPECT_EQ(look(bomb), -1);
        EXPECT_EQ(bomb->getFreeLook()->getModifiers().size(), 0u);
        EXPECT_EQ(grid->getCellObjects(V2i(2, 2))->size(), 0u) << "a finished bomb leaves its cell";
        // Only once.
        step(bomb, 1.0f);
        bomb->ignite();
        step(bomb, 1.0f);
        EXPECT_EQ(level->count("onBombFreed"), 1);
        EXPECT_EQ(plays("bombExplode"), explosions + 1);
    }
}

// A touch during the pop-in does nothing; the fuse and the explosion
// effects come with the bomb, the explosion waiting where the bomb stands.
TEST_F(SpecialFixture, TheExplosionWaitsWhereTheBombLastStoodAndGoesOffWithIt)
{
    addBombEffects();
    BombMimble* bomb = make<BombMimble>(CageSpawner::TYPE_BOMB, V2i(1, 1));
    HeroMimble* hero = heroOn(V2i(1, 1));
    bomb->touchedByHero(hero);
    EXPECT_FALSE(bomb->isIgnited()) << "a bomb popping in cannot be lit";
    ASSERT_NE(bomb->getFuseFx(), nullptr);
    ASSERT_NE(bomb->getExplodeFx(), nullptr);
    EXPECT_TRUE(bomb->getFuseFx()->isRunning());
    EXPECT_EQ(bomb->getFuseFx()->getPosition(), V(12.0f, -12.0f));
    EXPECT_FALSE(bomb->getExplodeFx()->isRunning());
    EXPECT_EQ(bomb->getExplodeFx()->getPosition(), grid->getCellCenter(V2i(1, 1)));
    bomb->setPosition(V(130.0f, 95.0f));
    EXPECT_EQ(bomb->getExplodeFx()->getPosition(), V(130.0f, 95.0f));
    for (int i = 0; i < 400 && !bomb->isSpawned(); ++i)
        step(bomb, 0.01f);
    RefPtr<ParticleSystem> blast = bomb->getExplodeFx();
    bomb->ignite();
    step(bomb, 1.0f);
    EXPECT_TRUE(bomb->isFinished());
    EXPECT_TRUE(blast->isRunning());
    EXPECT_EQ(blast->getPosition(), V(130.0f, 95.0f));
}

// Touched, a caged one-up gives its life at once and is gone; let go, it
// grows to twice its size and fades out over 1.5 s without a life.
TEST_F(SpecialFixture, AOneUpCollectedGivesALifeAndOneLetGoFadesWithoutOne)
{
    OneUpMimble* popping = make<OneUpMimble>(CageSpawner::TYPE_ONE_UP, V2i(3, 1));
    HeroMimble* hero = heroOn(V2i(1, 1));
    popping->touchedByHero(hero);
    EXPECT_FALSE(popping->isReleased()) << "touching it while it pops in does nothing";

    OneUpMimble* collected = caged<OneUpMimble>(CageSpawner::TYPE_ONE_UP, V2i(1, 1));
    level->calls.clear();
    collected->touchedByHero(hero);
    EXPECT_TRUE(collected->isReleased());
    EXPECT_FALSE(collected->wasLetGo());
    EXPECT_TRUE(collected->isFinished());
    EXPECT_EQ(level->calls, (std::vector<std::string> { "giveOneUp" }));
    // Once gone it gives no second life, and is not let go either.
    collected->touchedByHero(hero);
    collected->letGo();
    EXPECT_FALSE(collected->wasLetGo());
    EXPECT_EQ(level->count("giveOneUp"), 1);

    OneUpMimble* letGo = caged<OneUpMimble>(CageSpawner::TYPE_ONE_UP, V2i(2, 2));
    letGo->letGo();
    EXPECT_TRUE(letGo->isReleased());
    EXPECT_TRUE(letGo->wasLetGo());
    EXPECT_EQ(look(letGo), letGo->getFreeIndex());
    auto* fade = static_cast<FollowMimbleStates::OneUpFreeState*>(letGo->getFreeState());
    step(letGo, 0.75f);
    EXPECT_FLOAT_EQ(letGo->getLookSelector()->getScale().x, 1.5f);
    EXPECT_FLOAT_EQ(letGo->getLookSelector()->getAlpha(), 0.5f);
    // Let go again or touched, its fade runs on as it was.
    letGo->letGo();
    letGo->touchedByHero(hero);
    letGo->touchedByOther(hero);
    EXPECT_FLOAT_EQ(fade->getFadeTimeLeft(), 0.75f);
    EXPECT_FALSE(letGo->isFinished());
    step(letGo, 0.8f);
    EXPECT_FLOAT_EQ(letGo->getLookSelector()->getScale().x, 2.0f);
    EXPECT_FLOAT_EQ(letGo->getLookSelector()->getAlpha(), 0.0f);
    EXPECT_TRUE(letGo->isFinished());
    EXPECT_EQ(level->count("giveOneUp"), 1);
}

} // namespace
