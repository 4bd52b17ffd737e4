#include "level/PickupStates.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/TextItem.h"
#include "SimpleSound/SoundHandle.h"
#include "fx/InOutFx.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "model/CollisionObj.h"
#include "objects/pickups/AutoSort.h"
#include "objects/pickups/FallIn.h"
#include "objects/pickups/FreezePickup.h"
#include "objects/pickups/LetterPickup.h"
#include "objects/pickups/MimblePop.h"
#include "objects/pickups/ZoogZapper.h"
#include "progress/GameStats.h"
#include "support/TestMonsters.h"

#include "MimbleRumpus/objects/pickups/PickupFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pickuptest {
namespace {

// A monster that keeps count of what the manager asks of it.
class CountingZoog : public testsupport::TestZoog {
public:
    using TestZoog::TestZoog;
    void update(engine::UpdateContext*) override { ++updates; }
    void freeze() override { ++freezes; }
    void onHeroCharged(bool charged) override { chargeNews.push_back(charged); }

    int updates = 0;
    int freezes = 0;
    std::vector<bool> chargeNews;
};

struct PickupStates : PickupFixture {
    PickupStates()
    {
        // No bonus letter turns up unless a test asks for one.
        mgr->setMaxLetterCount(0);
    }

    // The level started and in play, the hero standing on the cell.
    HeroMimble* toPlay(const V2i& cell = V2i(0, 0))
    {
        // A mimble waiting in its cage keeps the level from being won.
        RefPtr<StagedFollower> waiting = new StagedFollower(mgr.get(), MC_PURPLE, V2i(7, 5));
        waiting->reachable = false;
        mgr->addObject(waiting.get());
        HeroMimble* hero = makeHero(cell);
        for (const RefPtr<GameObj>& obj : std::vector<RefPtr<GameObj>>(mgr->getObjects()))
            obj->setGameMgr(mgr.get());
        mgr->startLevel();
        hero->spawn(mgr.get(), cell);
        run(hero, 2.4f);
        hero->makeInvincible();
        run(hero, 2.6f);
        EXPECT_TRUE(hero->isVulnerable());
        mgr->setPlayState(new LevelStates::PlayState(mgr.get()));
        mgr->getStateMgr().changeState(mgr->getPlayState());
        mgr->calls.clear();
        for (const char* name :
            { "shrinkPickup", "shrinkOver", "mimbleFreeChime", "mimbleFreed3", "freeLife" })
            played(name);
        return hero;
    }

    template <class T> T* place(const V2i& cell)
    {
        RefPtr<T> obj = new T(mgr.get());
        mgr->addObject(obj.get());
        obj->setCellLoc(cell);
        obj->setGameMgr(mgr.get());
        return obj.get();
    }

    CountingZoog* addMonster(const V2i& cell)
    {
        RefPtr<CountingZoog> zoog = new CountingZoog(mgr.get());
        mgr->addObject(zoog.get());
        zoog->setCellLoc(cell);
        return zoog.get();
    }

    template <class S> S* state() { return dynamic_cast<S*>(mgr->getStateMgr().getCurrentState()); }

    // The title on layer 8 that reads the text.
    InOutFx* title(const std::string& text)
    {
        for (engine::Component* child : layer(8)->getChildren())
            if (auto* fx = dynamic_cast<InOutFx*>(child))
                for (engine::Component* part : fx->getChildren())
                    if (auto* label = dynamic_cast<TextItem*>(part))
                        if (label->getString() == text)
                            return fx;
        return nullptr;
    }

    const testsupport::RecordingSoundHandle* handleOf(simplesound::SoundHandle* handle)
    {
        return static_cast<const testsupport::RecordingSoundHandle*>(handle);
    }
};

TEST_F(PickupStates, TheZapperChargesTheHeroForTenSecondsAndTheMonstersFlee)
{
    HeroMimble* hero = toPlay(V2i(1, 1));
    CountingZoog* a = addMonster(V2i(6, 4));
    CountingZoog* b = addMonster(V2i(7, 5));
    auto* zapper = place<ZoogZapper>(V2i(1, 1));
    frame();
    EXPECT_TRUE(zapper->isFinished());
    EXPECT_EQ(mgr->count("chargeHero"), 1);
    EXPECT_TRUE(hero->isCharged());
    EXPECT_EQ(a->chargeNews, (std::vector<bool> { true }));
    EXPECT_EQ(b->chargeNews, (std::vector<bool> { true }));
    // The charge runs out after ten seconds and the monsters are told.
    for (int i = 0; i < 196; ++i)
        frame();
    EXPECT_TRUE(hero->isCharged());
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_FALSE(hero->isCharged());
    EXPECT_EQ(mgr->count("onHeroChargeEnded"), 1);
    EXPECT_EQ(a->chargeNews, (std::vector<bool> { true, false }));
    EXPECT_EQ(b->chargeNews, (std::vector<bool> { true, false }));
}

TEST_F(PickupStates, TheFreezePickupFreezesEveryMonster)
{
    toPlay(V2i(2, 2));
    std::vector<CountingZoog*> monsters
        = { addMonster(V2i(5, 5)), addMonster(V2i(6, 1)), addMonster(V2i(7, 3)) };
    place<FreezePickup>(V2i(2, 2));
    frame();
    for (CountingZoog* monster : monsters)
        EXPECT_EQ(monster->freezes, 1);
    EXPECT_EQ(played("freezePickup").size(), 1u);
    // Used up: gone with the next frame.
    frame();
    EXPECT_TRUE(mgr->getLists().getPickups().empty());
}

TEST_F(PickupStates, TheFallInShowsItsTitleForASecondAndClosesTheTailForTwentyFiveSeconds)
{
    HeroMimble* hero = toPlay(V2i(3, 3));
    CountingZoog* monster = addMonster(V2i(7, 5));
    place<FallIn>(V2i(3, 3));
    EXPECT_FLOAT_EQ(mgr->getTailSpacing(), 23.0f);
    frame();
    ASSERT_NE(state<::PickupStates::FallInState>(), nullptr);
    EXPECT_TRUE(mgr->getFallIn().isRunning());
    EXPECT_FLOAT_EQ(mgr->getFallIn().getTimeLeft(), 25.0f);
    EXPECT_FLOAT_EQ(mgr->getTailSpacing(), 6.0f);
    EXPECT_TRUE(hero->getShrinkFx() == nullptr || hero->getShrinkFx()->isRunning());
    EXPECT_EQ(played("shrinkPickup").size(), 1u);
    EXPECT_TRUE(handleOf(mgr->getFallIn().getLoop())->playing);
    EXPECT_FALSE(handleOf(mgr->getFallIn().getWarningLoop())->playing);
    InOutFx* shrinkTitle = title("Chain\\nShrink!");
    ASSERT_NE(shrinkTitle, nullptr);

    // For a second play stands still; the phase's clock does not run.
    const int updates = monster->updates;
    for (int i = 0; i < 19; ++i)
        frame();
    EXPECT_NE(state<::PickupStates::FallInState>(), nullptr);
    EXPECT_EQ(monster->updates, updates);
    EXPECT_FLOAT_EQ(mgr->getFallIn().getTimeLeft(), 25.0f);
    frame();
    frame();
    ASSERT_EQ(mgr->getStateMgr().getCurrentState(), mgr->getPlayState());
    EXPECT_GE(shrinkTitle->getState(), InOutFx::STATE_OUT);

    // The warning loop comes in with 3 s left, and at the end both loops
    // stop with the closing sound.
    float left = mgr->getFallIn().getTimeLeft();
    while (left >= 3.0f) {
        EXPECT_FALSE(handleOf(mgr->getFallIn().getWarningLoop())->playing) << left;
        frame();
        left = mgr->getFallIn().getTimeLeft();
    }
    EXPECT_TRUE(handleOf(mgr->getFallIn().getWarningLoop())->playing);
    EXPECT_TRUE(handleOf(mgr->getFallIn().getLoop())->playing);
    while (mgr->getFallIn().isRunning())
        frame();
    EXPECT_EQ(played("shrinkOver").size(), 1u);
    EXPECT_FALSE(handleOf(mgr->getFallIn().getWarningLoop())->playing);
    EXPECT_FALSE(handleOf(mgr->getFallIn().getLoop())->playing);
    EXPECT_FLOAT_EQ(mgr->getTailSpacing(), 23.0f);
}

TEST_F(PickupStates, ASecondFallInStartsTheTwentyFiveSecondsAgain)
{
    toPlay(V2i(3, 3));
    place<FallIn>(V2i(3, 3));
    frame();
    for (int i = 0; i < 100; ++i)
        frame();
    ASSERT_EQ(mgr->getStateMgr().getCurrentState(), mgr->getPlayState());
    EXPECT_LT(mgr->getFallIn().getTimeLeft(), 22.0f);
    place<FallIn>(V2i(3, 3));
    frame();
    EXPECT_NE(state<::PickupStates::FallInState>(), nullptr);
    EXPECT_FLOAT_EQ(mgr->getFallIn().getTimeLeft(), 25.0f);
}

TEST_F(PickupStates, APickupWhosePhaseIsRefusedStaysForTheNextFrame)
{
    // Two phases under the hero in one frame: the pop takes the frame's
    // change, the fall-in waits for the pop to end.
    toPlay(V2i(4, 2));
    place<MimblePop>(V2i(4, 2));
    auto* fallIn = place<FallIn>(V2i(4, 2));
    frame();
    EXPECT_NE(state<::PickupStates::MimblePopState>(), nullptr);
    EXPECT_FALSE(fallIn->isFinished());
    EXPECT_FALSE(mgr->getFallIn().isRunning());
    // No caged mimble of the colour: the pop is over after one frame.
    frame();
    ASSERT_EQ(mgr->getStateMgr().getCurrentState(), mgr->getPlayState());
    frame();
    EXPECT_NE(state<::PickupStates::FallInState>(), nullptr);
    EXPECT_TRUE(fallIn->isFinished());
    EXPECT_EQ(mgr->calls, (std::vector<std::string> { "startMimblePop 0", "startFallIn", "startFallIn" }));
}

TEST_F(PickupStates, TheMimblePopFreesTheFarthestCagedMimblesOfItsColourOneByOne)
{
    toPlay(V2i(0, 0));
    CountingZoog* monster = addMonster(V2i(4, 4));
    auto follower = [this](MimbleColor color, const V2i& cell) {
        RefPtr<StagedFollower> f = new StagedFollower(mgr.get(), color, cell);
        mgr->addObject(f.get());
        return f.get();
    };
    StagedFollower* far = follower(MC_GREEN, V2i(7, 5));
    StagedFollower* early = follower(MC_GREEN, V2i(7, 0));
    StagedFollower* blue = follower(MC_BLUE, V2i(6, 5));
    StagedFollower* late = follower(MC_GREEN, V2i(3, 4));
    StagedFollower* walledIn = follower(MC_GREEN, V2i(6, 4));
    walledIn->reachable = false;
    auto* pop = place<MimblePop>(V2i(0, 0));
    pop->setColor(MC_GREEN);

    frame(0.1f);
    auto* popping = state<::PickupStates::MimblePopState>();
    ASSERT_NE(popping, nullptr);
    EXPECT_EQ(popping->getColor(), MC_GREEN);
    EXPECT_EQ(played("mimbleFreeChime").size(), 1u);
    ASSERT_NE(title("Wobba\\ndoo!"), nullptr);

    // Farthest first; of two at the same distance the later one; one every
    // 0.2 s and more.
    std::vector<StagedFollower*> order;
    std::vector<int> frames;
    const int monsterUpdates = monster->updates;
    for (int i = 0; i < 20 && order.size() < 3; ++i) {
        frame(0.1f);
        for (StagedFollower* f : { far, early, late })
            if (f->poppedBy == 1 && std::find(order.begin(), order.end(), f) == order.end()) {
                order.push_back(f);
                frames.push_back(i);
            }
        EXPECT_GT(far->updates, 0);
    }
    EXPECT_EQ(order, (std::vector<StagedFollower*> { far, late, early }));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GE(frames[1] - frames[0], 2);
    EXPECT_GE(frames[2] - frames[1], 2);
    EXPECT_EQ(played("bubblePop").size(), 3u);
    EXPECT_EQ(blue->poppedBy, 0);
    EXPECT_EQ(walledIn->poppedBy, 0);
    EXPECT_EQ(monster->updates, monsterUpdates);

    // Play goes on once the last of them has broken out; the caged one
    // without a way to the tail does not hold it up.
    frame(0.1f);
    EXPECT_NE(state<::PickupStates::MimblePopState>(), nullptr);
    for (StagedFollower* f : { far, early, late })
        f->breaking = false;
    frame(0.1f);
    EXPECT_EQ(mgr->getStateMgr().getCurrentState(), mgr->getPlayState());
    EXPECT_EQ(walledIn->poppedBy, 0);
}

TEST_F(PickupStates, TheAutoSortStateHoldsPlayUntilTheTailIsSorted)
{
    toPlay(V2i(2, 2));
    const auto tail = makeTail({ MC_GREEN, MC_YELLOW });
    RefPtr<AutoSort> sort = place<AutoSort>(V2i(2, 2));
    frame();
    ASSERT_NE(state<::PickupStates::AutoSortState>(), nullptr);
    EXPECT_EQ(played("mimbleFreeChime").size(), 1u);
    ASSERT_NE(title("Auto\\nSort!"), nullptr);
    // Two hops of 0.15 s, then the frame that ends the sort.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_NE(state<::PickupStates::AutoSortState>(), nullptr);
    EXPECT_EQ(tail[0]->getColor(), MC_YELLOW);
    EXPECT_EQ(tail[1]->getColor(), MC_GREEN);
    frame();
    EXPECT_EQ(mgr->getStateMgr().getCurrentState(), mgr->getPlayState());
    EXPECT_TRUE(sort->isDone());
    // The used pickup goes with the next play frame.
    frame();
    EXPECT_TRUE(mgr->getLists().getPickups().empty());
}

TEST_F(PickupStates, AllFiveLettersGiveALifeWithABNeededTwice)
{
    HeroMimble* hero = toPlay(V2i(2, 2));
    const int lives = mgr->getStats()->getLives();
    auto collect = [this](char which) {
        RefPtr<LetterPickup> bubble = new LetterPickup(mgr.get());
        bubble->setLetter(which);
        mgr->onLetterCollected(bubble.get());
    };
    for (char which : { 'U', 'B', 'R', 'A' })
        collect(which);
    EXPECT_EQ(played("mimbleFreed3").size(), 4u);
    EXPECT_TRUE(played("freeLife").empty());
    EXPECT_FALSE(mgr->getStats()->hasAllLetters());
    EXPECT_EQ(mgr->getStats()->getLives(), lives);
    collect('B');
    // The life's own sounds and title instead of the letter's chime.
    EXPECT_EQ(mgr->getStats()->getLives(), lives + 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(mgr->getStats()->hasLetter(i)) << i;
    EXPECT_EQ(played("mimbleFreed3").size(), 1u);
    EXPECT_EQ(played("freeLife").size(), 1u);
    InOutFx* oneUp = title("1-Up!");
    ASSERT_NE(oneUp, nullptr);
    // It rises from where the hero was when it was earned.
    const V2f at = hero->getCollisionObj()->getPosition();
    hero->setCellLoc(V2i(6, 5));
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(oneUp->getPosition(), V2f(at.x, at.y - 30.0f));
}

TEST_F(PickupStates, AnOpenedSecretWallShowsItsTitleWhereItWas)
{
    toPlay(V2i(0, 0));
    mgr->onSecretRevealed(V2f(200.0f, 60.0f));
    EXPECT_EQ(played("mimbleFreeChime").size(), 1u);
    InOutFx* secret = title("Secret!");
    ASSERT_NE(secret, nullptr);
    // Up 30 px as it pops in, held 0.4 s, then off and gone.
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(secret->getPosition(), V2f(200.0f, 30.0f));
    RefPtr<InOutFx> hold(secret);
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_TRUE(secret->isFinished());
    EXPECT_EQ(secret->getParent(), nullptr);
}

TEST_F(PickupStates, OneBonusLetterTurnsUpBetweenTwentyFiveAndFortyFiveSecondsOfPlay)
{
    mgr->setMaxLetterCount(1);
    mgr->getStats()->addLetter('U');
    mgr->getStats()->addLetter('B');
    mgr->getStats()->addLetter('R');
    toPlay(V2i(0, 0));
    EXPECT_GE(mgr->getLetters().getCountdown(), 25.0f);
    EXPECT_LE(mgr->getLetters().getCountdown(), 45.0f);
    const float due = mgr->getLetters().getCountdown();
    int frames = 0;
    while (mgr->getLetters().getSpawned() == 0 && frames < 1000) {
        frame();
        ++frames;
    }
    EXPECT_NEAR(frames * 0.05f, due, 0.1f);
    std::vector<LetterPickup*> letters;
    for (const RefPtr<Powerup>& pickup : mgr->getLists().getPickups())
        if (auto* letter = dynamic_cast<LetterPickup*>(pickup.get()))
            letters.push_back(letter);
    ASSERT_EQ(letters.size(), 1u);
    // One of the letters still missing: the second B or the A.
    EXPECT_TRUE(letters[0]->getLetter() == 'B' || letters[0]->getLetter() == 'A') << letters[0]->getLetter();
    EXPECT_EQ(letters[0]->getGameMgr(), mgr.get());
    EXPECT_NE(letters[0]->getState(), nullptr);
    EXPECT_EQ(letters[0]->getCollisionObj()->getPosition(), grid->getCellCenter(letters[0]->getCellLoc()));
    // No second one in this level.
    for (int i = 0; i < 1000; ++i)
        frame();
    EXPECT_EQ(mgr->getLetters().getSpawned(), 1);
}

TEST_F(PickupStates, ABonusLevelHasNoLetters)
{
    mgr->setMaxLetterCount(1);
    mgr->setType("bonus");
    toPlay(V2i(0, 0));
    for (int i = 0; i < 1000; ++i)
        mgr->getLetters().update(0.05f);
    EXPECT_EQ(mgr->getLetters().getSpawned(), 0);
}

} // namespace
} // namespace pickuptest
