#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/ISoundHandleListener.h"
#include "SimpleSound/SoundHandlePool.h"
#include "support/RecordingSoundSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using simplesound::SoundHandle;
using simplesound::SoundHandlePool;
using testsupport::RecordingSoundHandle;
using testsupport::RecordingSoundSystem;

TEST(SimpleSound, GroupConstants)
{
    EXPECT_EQ(simplesound::SOUND_GROUP_EFFECTS, 0);
    EXPECT_EQ(simplesound::SOUND_GROUP_MUSIC, 1);
}

TEST(SimpleSound, EveryGroupStartsAtFullVolume)
{
    RecordingSoundSystem sound;
    for (int g = 0; g < 64; ++g)
        EXPECT_EQ(sound.getGroupVolume(g), 1.0f) << g;
}

TEST(SimpleSound, GroupVolumeClamps)
{
    struct Case {
        int group;
        float set;
        float stored;
    };
    const Case cases[] = {
        { 0, 1.5f, 1.0f },
        { 1, -0.2f, 0.0f },
        { 2, 0.25f, 0.25f },
        { 63, 0.5f, 0.5f },
        { 5, 0.0f, 0.0f },
        { 6, 1.0f, 1.0f },
        { 7, std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const Case& c : cases) {
        RecordingSoundSystem sound;
        sound.setGroupVolume(c.group, c.set);
        EXPECT_EQ(sound.getGroupVolume(c.group), c.stored) << c.group << " " << c.set;
        // Neighbours are untouched.
        EXPECT_EQ(sound.getGroupVolume(c.group == 0 ? 1 : 0), 1.0f);
    }
}

TEST(SimpleSound, GroupsOutsideTheRangeAreIgnored)
{
    RecordingSoundSystem sound;
    for (int g : { 64, -1, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() }) {
        sound.setGroupVolume(g, 0.5f);
        EXPECT_EQ(sound.getGroupVolume(g), 1.0f) << g;
    }
    for (int g = 0; g < 64; ++g)
        EXPECT_EQ(sound.getGroupVolume(g), 1.0f) << g;
}

struct PoolFixture : ::testing::Test {
    PoolFixture() { sound.addSound("boom"); }

    RecordingSoundHandle* handle(size_t i) { return sound.handles().at(i); }

    RecordingSoundSystem sound;
};

TEST_F(PoolFixture, MakesItsHandlesInTheGivenGroup)
{
    {
        SoundHandlePool pool(&sound, "boom", 3, 0.8f, 1.0f, simplesound::SOUND_GROUP_MUSIC);
        ASSERT_EQ(sound.handles().size(), 3u);
        for (RecordingSoundHandle* h : sound.handles()) {
            EXPECT_EQ(h->getGroup(), 1);
            EXPECT_EQ(h->name, "boom");
        }
        // Created with the flag set in group 0, then moved.
        EXPECT_EQ(sound.log.front(), "createSound boom true 0");
    }
    // The pool destroys every handle through the sound system.
    EXPECT_TRUE(sound.handles().empty());
    EXPECT_EQ(sound.destroyedCount(), 3);
}

TEST_F(PoolFixture, KeepsItsOwnCopyOfTheName)
{
    std::string name = "boom";
    SoundHandlePool pool(&sound, name.c_str(), 1, 1.0f, 1.0f, 0);
    name = "gone";
    handle(0)->playing = true;
    ASSERT_NE(pool.getHandle(true), nullptr);
    EXPECT_EQ(handle(1)->name, "boom");
}

TEST_F(PoolFixture, GetHandleTakesTheFirstFreeAndAppliesPoolVolumeAndPitch)
{
    SoundHandlePool pool(&sound, "boom", 3, 0.8f, 1.5f, 2);
    handle(0)->playing = true;
    handle(0)->volume = 0.1f;
    handle(2)->volume = 0.3f;
    SoundHandle* got = pool.getHandle(false);
    EXPECT_EQ(got, handle(1));
    EXPECT_EQ(got->getVolume(), 0.8f);
    EXPECT_EQ(got->getPitch(), 1.5f);
    EXPECT_EQ(handle(0)->volume, 0.1f);
    EXPECT_EQ(handle(2)->volume, 0.3f);
}

TEST_F(PoolFixture, PausedHandleCountsAsFree)
{
    SoundHandlePool pool(&sound, "boom", 2, 1.0f, 1.0f, 0);
    handle(0)->play();
    handle(0)->pause();
    EXPECT_EQ(pool.countPlaying(), 0);
    EXPECT_EQ(pool.getHandle(false), handle(0));
}

TEST_F(PoolFixture, AllPlayingPoolGrowsOnlyWhenAsked)
{
    SoundHandlePool pool(&sound, "boom", 3, 0.8f, 1.0f, 5);
    for (RecordingSoundHandle* h : sound.handles())
        h->playing = true;
    EXPECT_EQ(pool.countPlaying(), 3);

    pool.play(1.0f, 1.0f);
    for (RecordingSoundHandle* h : sound.handles())
        EXPECT_EQ(h->plays, 0);
    EXPECT_EQ(sound.handles().size(), 3u);
    EXPECT_EQ(pool.getHandle(false), nullptr);

    SoundHandle* grown = pool.getHandle(true);
    ASSERT_EQ(sound.handles().size(), 4u);
    EXPECT_EQ(grown, handle(3));
    // A grown handle keeps the handle defaults and group 0.
    EXPECT_EQ(grown->getGroup(), 0);
    EXPECT_EQ(grown->getVolume(), 1.0f);
    EXPECT_EQ(sound.log.back(), "createSound boom true 0");

    grown->play();
    EXPECT_EQ(pool.countPlaying(), 4);
    // Creation order still decides: the first voice is taken again once free.
    handle(0)->playing = false;
    EXPECT_EQ(pool.getHandle(false), handle(0));
}

TEST_F(PoolFixture, DestroysGrownHandlesToo)
{
    {
        SoundHandlePool pool(&sound, "boom", 1, 1.0f, 1.0f, 0);
        handle(0)->playing = true;
        pool.getHandle(true);
    }
    EXPECT_EQ(sound.destroyedCount(), 2);
    EXPECT_TRUE(sound.handles().empty());
}

TEST_F(PoolFixture, PlayScalesVolumeAndPitch)
{
    SoundHandlePool pool(&sound, "boom", 2, 0.8f, 1.0f, 0);
    pool.play(0.5f, 2.0f);
    EXPECT_EQ(handle(0)->plays, 1);
    EXPECT_FLOAT_EQ(handle(0)->volume, 0.4f);
    EXPECT_FLOAT_EQ(handle(0)->pitch, 2.0f);
    EXPECT_EQ(handle(1)->plays, 0);

    // The next play takes the second voice; changed pool values apply.
    pool.setVolume(0.5f);
    pool.setPitch(0.5f);
    pool.play(1.0f, 3.0f);
    EXPECT_EQ(handle(1)->plays, 1);
    EXPECT_FLOAT_EQ(handle(1)->volume, 0.5f);
    EXPECT_FLOAT_EQ(handle(1)->pitch, 1.5f);
    EXPECT_EQ(pool.countPlaying(), 2);
}

TEST_F(PoolFixture, EmptyPoolNeverPlays)
{
    for (int count : { 0, -3 }) {
        SoundHandlePool pool(&sound, "boom", count, 1.0f, 1.0f, 0);
        EXPECT_TRUE(sound.handles().empty());
        pool.play(1.0f, 1.0f);
        EXPECT_EQ(pool.countPlaying(), 0);
        EXPECT_EQ(pool.getHandle(false), nullptr);
    }
}

TEST_F(PoolFixture, SoundThatIsNotLoadedGivesAnEmptyPool)
{
    SoundHandlePool pool(&sound, "missing", 3, 1.0f, 1.0f, 0);
    EXPECT_TRUE(sound.handles().empty());
    pool.play(1.0f, 1.0f);
    EXPECT_EQ(pool.getHandle(true), nullptr);
    EXPECT_EQ(pool.countPlaying(), 0);
}

TEST(SoundHandlePool, WithoutASoundSystemStaysSilent)
{
    SoundHandlePool pool(nullptr, "boom", 3, 1.0f, 1.0f, 0);
    pool.play(1.0f, 1.0f);
    EXPECT_EQ(pool.getHandle(true), nullptr);
    EXPECT_EQ(pool.countPlaying(), 0);
}

struct CountingListener : simplesound::ISoundHandleListener {
    void onSoundStopped(SoundHandle* h) override
    {
        ++stops;
        last = h;
    }
    int stops = 0;
    SoundHandle* last = nullptr;
};

TEST(SoundHandle, ListenerAndGroupDefaults)
{
    RecordingSoundSystem sound;
    sound.addSound("a");
    SoundHandle* h = sound.createSound("a", false, 7);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getGroup(), 7);
    h->setGroup(3);
    EXPECT_EQ(h->getGroup(), 3);

    auto* rec = static_cast<RecordingSoundHandle*>(h);
    EXPECT_EQ(rec->listener(), nullptr);
    CountingListener listener;
    h->setListener(&listener);
    EXPECT_EQ(rec->listener(), &listener);
    h->play();
    h->stopNow();
    EXPECT_EQ(listener.stops, 1);
    EXPECT_EQ(listener.last, h);
    h->clearListener();
    EXPECT_EQ(rec->listener(), nullptr);
    h->play();
    h->stopNow();
    EXPECT_EQ(listener.stops, 1);
    h->destroy();
    EXPECT_EQ(sound.destroyedCount(), 1);
}

} // namespace
