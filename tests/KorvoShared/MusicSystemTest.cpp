#include "KorvoShared/MusicSystem.h"
#include "KorvoShared/MusicLayer.h"

#include "Korvo/RefPtr.h"
#include "Korvo/UpdateContext.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingSoundHandle;
using testsupport::RecordingSoundSystem;

// Music over a recording sound system: "music/<n>.ogg" exist for n = 0..3
// and a few named extras. A clip "ends" when the test lowers its playing flag.
struct MusicFixture : ::testing::Test {
    MusicFixture()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        for (const char* name : { "0", "1", "2", "3", "intro", "outro", "bridge" })
            engine.addFile(std::string("music/") + name + ".ogg", "OggS");
    }

    RefPtr<MusicLayer> layerOf(int clips, int sequence)
    {
        RefPtr<MusicLayer> layer = new MusicLayer;
        layer->setSequence(sequence);
        for (int i = 0; i < clips; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_NE(layer->addClip("music/" + n + ".ogg", "clip" + n, 1), nullptr);
        }
        return layer;
    }
    static RecordingSoundHandle* rec(simplesound::SoundHandle* h)
    {
        return static_cast<RecordingSoundHandle*>(h);
    }
    // The rotation index of the clip playing now, or -1.
    static int playingIndex(MusicLayer* layer)
    {
        const auto& clips = layer->getClips();
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i]->isPlaying())
                return static_cast<int>(i);
        return -1;
    }
    void step(MusicLayer* layer, float dt)
    {
        engine::UpdateContext ctx;
        ctx.dt = dt;
        layer->update(&ctx);
    }
    // Ends the clip playing now and runs one frame; answers the next index.
    int endAndStep(MusicLayer* layer)
    {
        rec(layer->getCurrent())->playing = false;
        step(layer, 0.01f);
        return playingIndex(layer);
    }

    testsupport::TestEngine engine;
    RecordingSoundSystem sound;
};

TEST_F(MusicFixture, AddedClipsJoinTheRotationWithoutLoopingOrFades)
{
    RefPtr<MusicLayer> layer = new MusicLayer;
    layer->setVolume(0.5f);
    simplesound::SoundHandle* clip = layer->addClip("music/0.ogg", "tune", 1);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(sound.log[0], "loadStream tune");
    EXPECT_EQ(sound.log[1], "createSound tune false 1");
    EXPECT_FALSE(rec(clip)->looping);
    EXPECT_EQ(rec(clip)->fadeInSeconds, 0.0f);
    EXPECT_EQ(rec(clip)->fadeOutSeconds, 0.0f);
    EXPECT_EQ(rec(clip)->volume, 0.5f);
    EXPECT_EQ(layer->getClips().size(), 1u);

    EXPECT_EQ(layer->addClip("music/none.ogg", "gone", 1), nullptr);
    EXPECT_NE(engine.debug().find(
                  "ERROR: could not register sound stream gone. Missing file or appropriate CODEC?\n"),
        std::string::npos);
    EXPECT_EQ(layer->getClips().size(), 1u);

    // Every handle the layer made goes with it.
    ASSERT_NE(layer->createClip("music/1.ogg", "extra", 1), nullptr);
    layer = nullptr;
    EXPECT_TRUE(sound.handles().empty());
    EXPECT_EQ(sound.destroyedCount(), 2);
}

TEST_F(MusicFixture, RandomNotLastNeverRepeatsAClip)
{
    std::srand(42);
    RefPtr<MusicLayer> layer = layerOf(3, MusicLayer::SEQUENCE_RANDOM_NOT_LAST);
    layer->start();
    int previous = playingIndex(layer);
    ASSERT_GE(previous, 0);
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 300; ++i) {
        const int next = endAndStep(layer);
        ASSERT_GE(next, 0);
        ASSERT_NE(next, previous);
        ++seen[next];
        previous = next;
    }
    for (int count : seen)
        EXPECT_GT(count, 60);

    RefPtr<MusicLayer> single = layerOf(1, MusicLayer::SEQUENCE_RANDOM_NOT_LAST);
    single->start();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(endAndStep(single), 0);
}

TEST_F(MusicFixture, SequentialPlaysInOrderFromTheFirstClip)
{
    RefPtr<MusicLayer> layer = layerOf(3, MusicLayer::SEQUENCE_SEQUENTIAL);
    layer->start();
    std::vector<int> order { playingIndex(layer) };
    for (int i = 0; i < 4; ++i)
        order.push_back(endAndStep(layer));
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2, 0, 1 }));
}

TEST_F(MusicFixture, LoopPlaysOneClipUntilAnotherIsRequested)
{
    RefPtr<MusicLayer> layer = layerOf(3, MusicLayer::SEQUENCE_LOOP);
    layer->start();
    RecordingSoundHandle* first = rec(layer->getClips()[0]);
    RecordingSoundHandle* third = rec(layer->getClips()[2]);
    ASSERT_TRUE(first->playing);
    EXPECT_TRUE(first->looping);
    step(layer, 0.1f);
    EXPECT_EQ(first->plays, 1);

    // Not at once: the clip stops looping, the next frame starts clip 2 and
    // clip 0 plays out its pass under it.
    layer->requestClip(2, false);
    EXPECT_FALSE(first->looping);
    EXPECT_FALSE(third->playing);
    step(layer, 0.1f);
    EXPECT_TRUE(third->playing);
    EXPECT_TRUE(third->looping);
    EXPECT_TRUE(first->playing);
    EXPECT_EQ(layer->getIndex(), 2);

    // At once: the current clip stops first.
    layer->requestClip(1, true);
    EXPECT_FALSE(third->playing);
    EXPECT_TRUE(layer->getClips()[1]->isPlaying());
    // The current index again changes nothing.
    layer->requestClip(1, true);
    EXPECT_EQ(rec(layer->getClips()[1])->plays, 1);
    // An index past the end falls back to clip 0.
    layer->requestClip(7, true);
    EXPECT_EQ(layer->getCurrent(), layer->getClips()[0]);
}

TEST_F(MusicFixture, DelayBetweenClipsAndInitialDelay)
{
    RefPtr<MusicLayer> layer = layerOf(2, MusicLayer::SEQUENCE_SEQUENTIAL);
    layer->setDelay(engine::Range<float>(2.0f, 2.0f));
    layer->start();
    ASSERT_EQ(playingIndex(layer), 0);
    EXPECT_EQ(endAndStep(layer), -1);
    EXPECT_FLOAT_EQ(layer->getTimer(), 2.0f);
    for (int i = 0; i < 3; ++i) {
        step(layer, 0.5f);
        ASSERT_EQ(playingIndex(layer), -1);
    }
    step(layer, 0.5f);
    EXPECT_EQ(playingIndex(layer), 1);

    RefPtr<MusicLayer> late = layerOf(2, MusicLayer::SEQUENCE_SEQUENTIAL);
    late->setInitialDelay(engine::Range<float>(1.0f, 1.0f));
    late->setFadeInTime(3.0f);
    late->start();
    EXPECT_FALSE(late->isPlaying());
    step(late, 0.5f);
    EXPECT_EQ(playingIndex(late), -1);
    step(late, 0.5f);
    ASSERT_EQ(playingIndex(late), 0);
    EXPECT_TRUE(late->isPlaying());
    // The delayed start has no fade-in; a start at once has.
    EXPECT_EQ(rec(late->getClips()[0])->fadeInSeconds, 0.0f);
    RefPtr<MusicLayer> now = layerOf(1, MusicLayer::SEQUENCE_SEQUENTIAL);
    now->setFadeInTime(3.0f);
    now->start();
    EXPECT_EQ(rec(now->getClips()[0])->fadeInSeconds, 3.0f);
}

TEST_F(MusicFixture, StopDuringTheInitialDelayCallsTheStartOff)
{
    RefPtr<MusicLayer> layer = layerOf(2, MusicLayer::SEQUENCE_SEQUENTIAL);
    layer->setInitialDelay(engine::Range<float>(1.0f, 1.0f));
    layer->start();
    layer->stop();
    step(layer, 2.0f);
    EXPECT_EQ(playingIndex(layer), -1);
    EXPECT_FALSE(layer->isPlaying());
}

TEST_F(MusicFixture, StopPolicies)
{
    RefPtr<MusicLayer> immediate = layerOf(1, MusicLayer::SEQUENCE_SEQUENTIAL);
    immediate->setStopPolicy(MusicLayer::STOP_IMMEDIATE);
    immediate->setFadeOutTime(2.5f);
    immediate->start();
    rec(immediate->getClips()[0])->fadeOutSeconds = 9.0f;
    immediate->stop();
    EXPECT_EQ(rec(immediate->getClips()[0])->fadeOutSeconds, 0.0f);
    EXPECT_FALSE(immediate->getClips()[0]->isPlaying());

    RefPtr<MusicLayer> fading = layerOf(1, MusicLayer::SEQUENCE_SEQUENTIAL);
    fading->setStopPolicy(MusicLayer::STOP_FADE_OUT);
    fading->setFadeOutTime(2.5f);
    fading->start();
    fading->stop();
    EXPECT_EQ(rec(fading->getClips()[0])->fadeOutSeconds, 2.5f);
    EXPECT_FALSE(fading->isPlaying());

    RefPtr<MusicLayer> final = layerOf(2, MusicLayer::SEQUENCE_LOOP);
    final->setStopPolicy(MusicLayer::STOP_PLAY_FINAL);
    final->setFinalClip(final->createClip("music/outro.ogg", "outro", 1));
    final->start();
    final->stop();
    RecordingSoundHandle* outro = rec(final->getFinalClip());
    EXPECT_FALSE(final->getClips()[0]->isPlaying());
    EXPECT_TRUE(outro->playing);
    EXPECT_FALSE(outro->looping);
    EXPECT_EQ(outro->plays, 1);
    // Stopped: when the final clip ends nothing follows.
    outro->playing = false;
    step(final, 0.1f);
    EXPECT_EQ(playingIndex(final), -1);
    EXPECT_EQ(outro->plays, 1);
}

TEST_F(MusicFixture, BridgePlaysBetweenDifferentClipsOnly)
{
    RefPtr<MusicLayer> layer = layerOf(2, MusicLayer::SEQUENCE_LOOP);
    layer->setBridgeClip(layer->createClip("music/bridge.ogg", "bridge", 1));
    RecordingSoundHandle* bridge = rec(layer->getBridgeClip());
    layer->start();
    EXPECT_EQ(bridge->plays, 0);
    endAndStep(layer); // the same clip again
    EXPECT_EQ(bridge->plays, 0);
    layer->requestClip(1, true);
    EXPECT_EQ(bridge->plays, 1);
    EXPECT_FALSE(bridge->looping);
}

TEST_F(MusicFixture, LayerWithoutClipsDoesNothing)
{
    RefPtr<MusicLayer> layer = new MusicLayer;
    EXPECT_EQ(layer->addClip("music/none.ogg", "a", 1), nullptr);
    layer->setStartClip(layer->createClip("music/none2.ogg", "b", 1));
    layer->setSequence(MusicLayer::SEQUENCE_LOOP);
    layer->start();
    step(layer, 1.0f);
    layer->requestClip(1, true);
    layer->requestClip(2, false);
    step(layer, 1.0f);
    layer->setVolume(0.3f);
    layer->pause();
    layer->stop();
    layer->stopAll();
    layer->setInitialDelay(engine::Range<float>(0.5f, 0.5f));
    layer->start();
    step(layer, 1.0f);
    step(layer, 1.0f);
    layer->requestClip(1, true);
    EXPECT_EQ(layer->getCurrent(), nullptr);
    EXPECT_TRUE(sound.handles().empty());
}

TEST_F(MusicFixture, StartClipPausesAndStopAll)
{
    RefPtr<MusicLayer> layer = layerOf(2, MusicLayer::SEQUENCE_SEQUENTIAL);
    layer->setStartClip(layer->createClip("music/intro.ogg", "intro", 1));
    layer->start();
    RecordingSoundHandle* intro = rec(layer->getStartClip());
    EXPECT_TRUE(intro->playing);
    EXPECT_EQ(playingIndex(layer), -1);
    // After the intro the rotation starts with its first clip.
    EXPECT_EQ(endAndStep(layer), 0);

    layer->setVolume(0.25f);
    EXPECT_EQ(rec(layer->getCurrent())->volume, 0.25f);
    layer->pause();
    EXPECT_TRUE(rec(layer->getCurrent())->paused);
    EXPECT_FALSE(layer->isPlaying());
    layer->stopAll();
    EXPECT_EQ(layer->getCurrent(), nullptr);
    EXPECT_EQ(playingIndex(layer), -1);
}

TEST_F(MusicFixture, LoadReadsLayersClipsAndDefaults)
{
    engine.addFile("music/set.xml",
        "<musicSystem category='5'>"
        "<musicLayer>"
        "<clip path='music/0.ogg'/>"
        "<clip path='music/1.ogg' name='one'/>"
        "</musicLayer>"
        "<musicLayer name='drums' sequence='loop' initialDelay='(1, 2)' volume='0.5' fadeInTime='2'"
        " fadeOutTime='3' stop='playFinal' delay='4'>"
        "<clip path='music/3.ogg' special='final start'/>"
        "<clip path='music/2.ogg' special='startOnly'/>"
        "<clip path='music/bridge.ogg' special='bridge'/>"
        "<clip path='music/outro.ogg' special='finalOnly'/>"
        "<clip path='music/intro.ogg' special='nothing'/>"
        "<clip path='music/none.ogg'/>"
        "</musicLayer>"
        "<musicLayer sequence='shuffle' stop='later'/>"
        "</musicSystem>");
    RefPtr<MusicSystem> music = new MusicSystem;
    ASSERT_TRUE(music->load("music/set.xml"));
    ASSERT_EQ(music->getLayers().size(), 3u);

    MusicLayer* plain = music->getLayers()[0];
    EXPECT_EQ(plain->getName(), "Layer");
    EXPECT_EQ(plain->getSequence(), MusicLayer::SEQUENCE_RANDOM_NOT_LAST);
    EXPECT_EQ(plain->getStopPolicy(), MusicLayer::STOP_IMMEDIATE);
    EXPECT_EQ(plain->getVolume(), 1.0f);
    EXPECT_EQ(plain->getInitialDelay().max, 0.0f);
    ASSERT_EQ(plain->getClips().size(), 2u);
    EXPECT_EQ(rec(plain->getClips()[0])->name, "music/0.ogg");
    EXPECT_EQ(rec(plain->getClips()[1])->name, "one");
    EXPECT_EQ(plain->getClips()[0]->getGroup(), 5);

    MusicLayer* drums = music->getLayers()[1];
    EXPECT_EQ(drums->getName(), "drums");
    EXPECT_EQ(drums->getSequence(), MusicLayer::SEQUENCE_LOOP);
    EXPECT_EQ(drums->getStopPolicy(), MusicLayer::STOP_PLAY_FINAL);
    EXPECT_EQ(drums->getInitialDelay().min, 1.0f);
    EXPECT_EQ(drums->getInitialDelay().max, 2.0f);
    EXPECT_EQ(drums->getDelay().min, 4.0f);
    EXPECT_EQ(drums->getDelay().max, 4.0f);
    EXPECT_EQ(drums->getVolume(), 0.5f);
    EXPECT_EQ(drums->getFadeInTime(), 2.0f);
    EXPECT_EQ(drums->getFadeOutTime(), 3.0f);
    // "start" and "final" add the clip to the rotation twice; "...Only" and
    // "bridge" clips stay outside it; a text without those words adds nothing.
    ASSERT_EQ(drums->getClips().size(), 2u);
    EXPECT_EQ(rec(drums->getClips()[0])->name, "music/3.ogg");
    EXPECT_EQ(rec(drums->getClips()[0])->volume, 0.5f);
    EXPECT_EQ(rec(drums->getStartClip())->name, "music/2.ogg");
    EXPECT_EQ(rec(drums->getFinalClip())->name, "music/outro.ogg");
    EXPECT_EQ(rec(drums->getBridgeClip())->name, "music/bridge.ogg");
    EXPECT_NE(
        engine.debug().find("ERROR: could not register sound stream music/none.ogg."), std::string::npos);
    EXPECT_EQ(sound.log.end(), std::find(sound.log.begin(), sound.log.end(), "loadStream music/intro.ogg"));

    MusicLayer* odd = music->getLayers()[2];
    EXPECT_EQ(odd->getSequence(), MusicLayer::SEQUENCE_RANDOM);
    EXPECT_EQ(odd->getStopPolicy(), MusicLayer::STOP_FADE_OUT);

    // Loading again starts from an empty system; a parse error keeps the
    // layers read before it.
    engine.addFile(
        "music/bad.xml", "<musicSystem><musicLayer name='a'></musicLayer><musicLayer name='b'><clip");
    EXPECT_FALSE(music->load("music/bad.xml"));
    ASSERT_EQ(music->getLayers().size(), 1u);
    EXPECT_EQ(music->getLayers()[0]->getName(), "a");
}

TEST_F(MusicFixture, SystemPassesRequestsToEveryLayer)
{
    RefPtr<MusicSystem> music = new MusicSystem;
    RefPtr<MusicLayer> a = layerOf(3, MusicLayer::SEQUENCE_LOOP);
    RefPtr<MusicLayer> b = layerOf(3, MusicLayer::SEQUENCE_LOOP);
    music->addLayer(a);
    music->addLayer(b);
    music->start();
    EXPECT_EQ(playingIndex(a), 0);
    EXPECT_EQ(playingIndex(b), 0);
    music->requestClip(2, true);
    EXPECT_EQ(a->getIndex(), 2);
    EXPECT_EQ(b->getIndex(), 2);
    music->setVolume(0.5f);
    EXPECT_EQ(rec(b->getCurrent())->volume, 0.5f);
    engine::UpdateContext ctx;
    ctx.dt = 0.1f;
    music->update(&ctx);
    music->stopAll();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    music->clear();
    EXPECT_TRUE(music->getLayers().empty());
}

} // namespace
