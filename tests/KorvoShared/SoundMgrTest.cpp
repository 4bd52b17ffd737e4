#include "KorvoShared/SoundMgr.h"

#include "Korvo/RefPtr.h"
#include "SimpleSound/SoundHandlePool.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using testsupport::RecordingSoundHandle;
using testsupport::RecordingSoundSystem;

// A manager over a recording sound system; "sfx/<name>.wav" files exist for
// the names a test declares.
struct SoundMgrFixture : ::testing::Test {
    SoundMgrFixture()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        for (const char* name : { "boom", "zap", "pop" })
            engine.addFile(std::string("sfx/") + name + ".wav", "RIFF");
    }

    bool add(const std::string& name, int count = 1, float volume = 1.0f, float pitch = 1.0f, int group = 0)
    {
        return mgr->addSound(name, "sfx/" + name + ".wav", count, volume, pitch, group);
    }
    // Handles of one sound, in creation order.
    std::vector<RecordingSoundHandle*> voicesOf(const std::string& name) const
    {
        std::vector<RecordingSoundHandle*> out;
        for (RecordingSoundHandle* h : sound.handles())
            if (h->name == name)
                out.push_back(h);
        return out;
    }
    int playsOf(const std::string& name) const
    {
        int plays = 0;
        for (RecordingSoundHandle* h : voicesOf(name))
            plays += h->plays;
        return plays;
    }
    long loadsIn(const std::vector<std::string>& log, const std::string& line) const
    {
        return std::count(log.begin(), log.end(), line);
    }

    testsupport::TestEngine engine;
    RecordingSoundSystem sound;
    RefPtr<SoundMgr> mgr = new SoundMgr;
};

TEST_F(SoundMgrFixture, AddSoundMakesAPoolOfVoicesInItsGroupOnce)
{
    ASSERT_TRUE(add("boom", 3, 0.5f, 2.0f, 1));
    ASSERT_EQ(voicesOf("boom").size(), 3u);
    for (RecordingSoundHandle* h : voicesOf("boom"))
        EXPECT_EQ(h->getGroup(), 1);
    EXPECT_NE(mgr->findPool("boom"), nullptr);

    // The second add keeps the first pool and reads nothing.
    EXPECT_TRUE(mgr->addSound("boom", "sfx/other.wav", 5, 1.0f, 1.0f, 0));
    EXPECT_EQ(voicesOf("boom").size(), 3u);
    EXPECT_EQ(loadsIn(sound.log, "loadSound boom"), 1);
}

TEST_F(SoundMgrFixture, SoundThatCannotBeLoadedIsSkippedWithAWarning)
{
    EXPECT_FALSE(mgr->addSound("ghost", "sfx/ghost.wav", 2, 1.0f, 1.0f, 0));
    EXPECT_NE(engine.debug().find("Warning: sound file ghost=sfx/ghost.wav missing or invalid\n"),
        std::string::npos);
    EXPECT_EQ(mgr->findPool("ghost"), nullptr);
    EXPECT_FALSE(mgr->play("ghost", 1.0f, 1.0f));
    EXPECT_EQ(mgr->getSound("ghost"), nullptr);

    // Without a sound system every sound fails the same way.
    engine.setSoundSystem(nullptr);
    engine.clearOutput();
    EXPECT_FALSE(add("zap"));
    EXPECT_NE(
        engine.debug().find("Warning: sound file zap=sfx/zap.wav missing or invalid\n"), std::string::npos);
}

// A sound file the sound system refuses is named once, with the system's
// reason, however often a sound set asks for it (each theme load does).
TEST_F(SoundMgrFixture, ARefusedSoundFileIsNamedOnceWithTheReason)
{
    sound.refuse("boom", "channels outside 1 to 8");
    sound.refuse("zap", "");
    EXPECT_FALSE(add("boom"));
    RefPtr<SoundMgr> again = new SoundMgr;
    EXPECT_FALSE(again->addSound("boom", "sfx/boom.wav", 1, 1.0f, 1.0f, 0));
    EXPECT_FALSE(engine.loadStream("boom", "sfx/boom.wav"));
    EXPECT_FALSE(add("zap"));
    EXPECT_TRUE(add("pop"));
    EXPECT_EQ(engine.errors(),
        "Sound sfx/boom.wav refused: channels outside 1 to 8\n"
        "Sound sfx/zap.wav refused: it cannot be decoded\n");
    EXPECT_EQ(mgr->findPool("boom"), nullptr);
}

TEST_F(SoundMgrFixture, VoiceCountFromDataIsBounded)
{
    ASSERT_TRUE(add("boom", 1000000));
    EXPECT_EQ(static_cast<int>(voicesOf("boom").size()), SoundMgr::MAX_VOICES);
}

TEST_F(SoundMgrFixture, PlayUsesAFreeVoiceAndNothingWhenAllAreBusy)
{
    ASSERT_TRUE(add("boom", 2, 0.5f, 2.0f));
    EXPECT_TRUE(mgr->play("boom", 0.5f, 0.25f));
    RecordingSoundHandle* first = voicesOf("boom")[0];
    EXPECT_TRUE(first->playing);
    EXPECT_FLOAT_EQ(first->volume, 0.25f);
    EXPECT_FLOAT_EQ(first->pitch, 0.5f);
    EXPECT_TRUE(mgr->play("boom", 1.0f, 1.0f));
    EXPECT_EQ(mgr->countPlaying(), 2);

    // Both voices busy: no voice to hand out, and play plays nothing but
    // still answers true.
    EXPECT_EQ(mgr->getSound("boom"), nullptr);
    EXPECT_TRUE(mgr->play("boom", 1.0f, 1.0f));
    EXPECT_EQ(playsOf("boom"), 2);

    first->playing = false;
    simplesound::SoundHandle* free = mgr->getSound("boom");
    EXPECT_EQ(free, first);
    // Handed out at the pool's factors and not started.
    EXPECT_FLOAT_EQ(first->volume, 0.5f);
    EXPECT_FLOAT_EQ(first->pitch, 2.0f);
    EXPECT_FALSE(first->playing);
    EXPECT_EQ(playsOf("boom"), 2);
}

TEST_F(SoundMgrFixture, WeightedPicksFollowTheWeights)
{
    mgr->addRandomSound("hit", "boom", 1.0f, 1.0f, 1.0f);
    mgr->addRandomSound("hit", "zap", 3.0f, 1.0f, 1.0f);
    std::srand(12345);
    int booms = 0;
    const int picks = 8000;
    for (int i = 0; i < picks; ++i) {
        const SoundMgr::RandomMember* m = mgr->pickRandom("hit");
        ASSERT_NE(m, nullptr);
        if (m->name == "boom")
            ++booms;
        else
            ASSERT_EQ(m->name, "zap");
    }
    const double share = static_cast<double>(booms) / picks;
    EXPECT_GT(share, 0.22);
    EXPECT_LT(share, 0.28);
    EXPECT_EQ(mgr->pickRandom("nothing"), nullptr);
}

TEST_F(SoundMgrFixture, WeightsOfZeroOrLessAreIgnored)
{
    for (float weight : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN() })
        mgr->addRandomSound("hit", "zap", weight, 1.0f, 1.0f);
    // A group of only ignored members picks nothing and plays nothing.
    EXPECT_EQ(mgr->pickRandom("hit"), nullptr);
    ASSERT_TRUE(add("zap"));
    EXPECT_FALSE(mgr->play("hit", 1.0f, 1.0f));

    mgr->addRandomSound("hit", "boom", 2.0f, 1.0f, 1.0f);
    mgr->addRandomSound("hit", "pop", -1.0f, 1.0f, 1.0f);
    mgr->addRandomSound("hit", "pop", 0.0f, 1.0f, 1.0f);
    std::srand(7);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(mgr->pickRandom("hit")->name, "boom");
}

TEST_F(SoundMgrFixture, GroupOfOneMemberDrawsNoRandomNumber)
{
    mgr->addRandomSound("solo", "boom", 0.5f, 1.0f, 1.0f);
    std::srand(99);
    const int expected = std::rand();
    std::srand(99);
    ASSERT_NE(mgr->pickRandom("solo"), nullptr);
    EXPECT_EQ(std::rand(), expected);
}

TEST_F(SoundMgrFixture, MemberFactorsReplaceTheCallers)
{
    ASSERT_TRUE(add("boom", 1, 0.8f, 1.5f));
    mgr->addRandomSound("hit", "boom", 1.0f, 0.5f, 2.0f);
    // Groups nest: the inner member's factors win.
    mgr->addRandomSound("outer", "hit", 1.0f, 0.1f, 0.1f);

    EXPECT_TRUE(mgr->play("hit", 0.1f, 0.1f));
    RecordingSoundHandle* voice = voicesOf("boom")[0];
    EXPECT_FLOAT_EQ(voice->volume, 0.4f);
    EXPECT_FLOAT_EQ(voice->pitch, 3.0f);

    voice->playing = false;
    EXPECT_TRUE(mgr->play("outer", 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(voice->volume, 0.4f);
    EXPECT_FLOAT_EQ(voice->pitch, 3.0f);
    EXPECT_EQ(voice->plays, 2);

    // getSound through the group hands out the voice at the pool's factors.
    voice->playing = false;
    EXPECT_EQ(mgr->getSound("outer"), voice);
    EXPECT_FLOAT_EQ(voice->volume, 0.8f);
    EXPECT_FLOAT_EQ(voice->pitch, 1.5f);
    EXPECT_EQ(voice->plays, 2);
}

TEST_F(SoundMgrFixture, NameThatIsBothSoundAndGroupIsTheSound)
{
    ASSERT_TRUE(add("boom"));
    ASSERT_TRUE(add("zap"));
    mgr->addRandomSound("boom", "zap", 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(mgr->play("boom", 1.0f, 1.0f));
    EXPECT_EQ(playsOf("boom"), 1);
    EXPECT_EQ(playsOf("zap"), 0);
}

TEST_F(SoundMgrFixture, GroupsThatNameThemselvesEnd)
{
    ASSERT_TRUE(add("boom"));
    mgr->addRandomSound("self", "self", 1.0f, 1.0f, 1.0f);
    mgr->addRandomSound("a", "b", 1.0f, 1.0f, 1.0f);
    mgr->addRandomSound("b", "a", 1.0f, 1.0f, 1.0f);
    // A member was found, so play answers true; nothing can be played.
    EXPECT_TRUE(mgr->play("self", 1.0f, 1.0f));
    EXPECT_TRUE(mgr->play("a", 1.0f, 1.0f));
    EXPECT_EQ(mgr->getSound("self"), nullptr);
    EXPECT_EQ(mgr->getSound("b"), nullptr);

    // A cycle with a way out still reaches the sound most of the time.
    mgr->addRandomSound("loop", "loop", 1.0f, 1.0f, 1.0f);
    mgr->addRandomSound("loop", "boom", 1.0f, 1.0f, 1.0f);
    std::srand(3);
    int found = 0;
    for (int i = 0; i < 50; ++i) {
        simplesound::SoundHandle* h = mgr->getSound("loop");
        if (h)
            ++found;
    }
    EXPECT_GT(found, 40);
    EXPECT_EQ(playsOf("boom"), 0);
}

TEST_F(SoundMgrFixture, LoadReadsSoundsAndGroups)
{
    engine.addFile("sfx/set.xml",
        "<sounds>"
        "<sound name='boom' file='sfx/boom.wav' count='2' category='1' vol='0.5' pitch='2'/>"
        "<sound name='zap' file='sfx/zap.wav'/>"
        "<randomSound name='hit'>"
        "<sound name='boom' weight='3' vol='0.25' pitch='0.5' file='sfx/pop.wav'/>"
        "<sound name='zap'/>"
        "</randomSound>"
        "<randomSound><sound name='pop' file='sfx/pop.wav'/></randomSound>"
        "<sound name='ghost' file='sfx/ghost.wav'/>"
        "</sounds>");
    ASSERT_TRUE(mgr->load("sfx/set.xml"));

    const auto booms = voicesOf("boom");
    ASSERT_EQ(booms.size(), 2u);
    EXPECT_EQ(booms[0]->getGroup(), 1);
    ASSERT_EQ(voicesOf("zap").size(), 1u);
    EXPECT_EQ(voicesOf("zap")[0]->getGroup(), 0);
    // A group without a name reads its sounds as ordinary ones.
    EXPECT_EQ(voicesOf("pop").size(), 1u);
    EXPECT_EQ(mgr->findPool("hit"), nullptr);
    // The member's file attribute is not read.
    EXPECT_EQ(loadsIn(sound.log, "loadSound pop"), 1);
    EXPECT_NE(engine.debug().find("Warning: sound file ghost=sfx/ghost.wav missing or invalid\n"),
        std::string::npos);

    simplesound::SoundHandle* voice = mgr->getSound("boom");
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(voice->getPitch(), 2.0f);

    // Weights 3 and 1 (the default), factors from the member.
    std::srand(1);
    int booming = 0;
    for (int i = 0; i < 4000; ++i) {
        const SoundMgr::RandomMember* m = mgr->pickRandom("hit");
        ASSERT_NE(m, nullptr);
        if (m->name == "boom") {
            ++booming;
            EXPECT_FLOAT_EQ(m->volume, 0.25f);
            EXPECT_FLOAT_EQ(m->pitch, 0.5f);
        } else {
            EXPECT_FLOAT_EQ(m->volume, 1.0f);
            EXPECT_FLOAT_EQ(m->pitch, 1.0f);
        }
    }
    EXPECT_GT(booming, 2800);
    EXPECT_LT(booming, 3200);
}

TEST_F(SoundMgrFixture, ParseErrorKeepsWhatWasReadAndAnswersFalse)
{
    engine.addFile("sfx/bad.xml", "<sounds><sound name='boom' file='sfx/boom.wav'/><sound name=zap");
    EXPECT_FALSE(mgr->load("sfx/bad.xml"));
    EXPECT_NE(mgr->findPool("boom"), nullptr);
    EXPECT_FALSE(mgr->load("sfx/missing.xml"));
}

} // namespace
