#include "Korvo/Engine.h"
#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"
#include "support/ArchiveFixture.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestComponent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testsupport;
using engine::Surface;

// ---- signals ----

struct BaseReceiver : sigslot::HasSlots {
    void onUpdate(engine::UpdateContext* context) { dts.push_back(context->dt); }
    void onLeftDown(const engine::Vector2<int>& at) { points.push_back(at.x * 1000 + at.y); }
    void onTextPair(const char* a, const char* b) { pairs.push_back(std::string(a) + "|" + b); }
    std::vector<float> dts;
    std::vector<int> points;
    std::vector<std::string> pairs;
};

struct DerivedReceiver : BaseReceiver { };

TEST(EngineSignals, DeliverToReceiversOfDerivedClassesAndDisconnectWithThem)
{
    TestEngine e;
    {
        DerivedReceiver r;
        e.m_updateSignal.connect(&r, &BaseReceiver::onUpdate);
        e.m_leftDownSignal.connect(&r, &BaseReceiver::onLeftDown);
        e.m_textPairSignal.connect(&r, &BaseReceiver::onTextPair);
        engine::UpdateContext context;
        context.dt = 0.25f;
        e.m_updateSignal.emit(&context);
        e.m_leftDownSignal.emit(engine::Vector2<int>(3, 4));
        e.m_textPairSignal.emit("a", "b");
        EXPECT_EQ(r.dts, std::vector<float> { 0.25f });
        EXPECT_EQ(r.points, std::vector<int> { 3004 });
        EXPECT_EQ(r.pairs, std::vector<std::string> { "a|b" });
    }
    // The receiver is gone; emitting again must not reach it.
    engine::UpdateContext context;
    e.m_updateSignal.emit(&context);
    e.m_leftDownSignal.emit(engine::Vector2<int>(1, 1));
}

TEST(UpdateContext, StartsAtTheRootWithNoTime)
{
    const engine::UpdateContext context;
    EXPECT_EQ(context.origin, engine::Vector2<float>(0.0f, 0.0f));
    EXPECT_EQ(context.dt, 0.0f);
}

// ---- image and font caches ----

class EngineCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.addImage("img/a.png", 8, 4);
        e.addImage("img/b.png", 2, 2);
        e.setUsePlainFiles(true);
        for (const char* name : { "fonts/a.xml", "fonts/f.xml", "/tmp/b.xml" })
            e.addFile(name, "<font image='img/b.png' height='2'/>");
    }

    TestEngine e;
};

TEST_F(EngineCacheTest, GetImageDecodesOnceAndSharesTheSurface)
{
    Surface* first = e.getImage("img/a.png");
    Surface* second = e.getImage("img/a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(e.imageLoads, 1);
    EXPECT_EQ(first->getRefCount(), 1); // the cache's reference only
    EXPECT_EQ(e.findImage("img/a.png"), first);
    EXPECT_EQ(e.findImage("img/b.png"), nullptr);
}

TEST_F(EngineCacheTest, OneCacheKeyedByTheTextAsPassed)
{
    e.addImage("./img/a.png", 8, 4);
    Surface* resource = e.getImage("img/a.png");
    EXPECT_EQ(e.getImageFromDisk("img/a.png"), resource);
    EXPECT_EQ(e.imageLoads, 1);
    Surface* disk = e.getImageFromDisk("./img/a.png");
    EXPECT_NE(disk, resource);
    EXPECT_EQ(e.getImageFromDisk("./img/a.png"), disk);
    EXPECT_EQ(e.imageLoads, 2);
}

TEST_F(EngineCacheTest, PurgeFreesUnheldImagesAndKeepsHeldOnes)
{
    Surface* loose = e.getImage("img/a.png");
    RefPtr<Surface> held = e.getImage("img/b.png");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(held->getRefCount(), 2);

    e.clearImageCache();
    EXPECT_EQ(e.findImage("img/a.png"), nullptr);
    EXPECT_EQ(e.findImage("img/b.png"), held.get());
    EXPECT_EQ(held->getRefCount(), 2);
    e.clearImageCache(); // any number of purges
    EXPECT_EQ(e.findImage("img/b.png"), held.get());

    Surface* raw = held.get();
    raw->addRef(); // watch the count after the holder lets go
    held = nullptr;
    EXPECT_EQ(raw->getRefCount(), 2);
    e.clearImageCache();
    EXPECT_EQ(e.findImage("img/b.png"), raw); // still held by the watcher
    raw->release();
    e.clearImageCache();
    EXPECT_EQ(e.findImage("img/b.png"), nullptr);

    // A purged name decodes again.
    e.getImage("img/a.png");
    EXPECT_EQ(e.imageLoads, 3);
}

TEST_F(EngineCacheTest, RegisterImageRefusesNullAndTakenNames)
{
    Surface* cached = e.getImage("img/a.png");
    RefPtr<Surface> other = e.createSurface(3, 3);

    EXPECT_FALSE(e.registerImage(other, "img/a.png"));
    EXPECT_EQ(e.findImage("img/a.png"), cached);
    EXPECT_EQ(other->getRefCount(), 1);

    EXPECT_FALSE(e.registerImage(nullptr, "made"));
    EXPECT_EQ(e.findImage("made"), nullptr);

    EXPECT_TRUE(e.registerImage(other, "made"));
    EXPECT_EQ(e.findImage("made"), other.get());
    EXPECT_EQ(other->getRefCount(), 2);
    // A registered image is served without decoding.
    EXPECT_EQ(e.getImage("made"), other.get());
    EXPECT_EQ(e.imageLoads, 1);
}

TEST_F(EngineCacheTest, FailedDecodeLeavesNothingCached)
{
    EXPECT_THROW(e.getImage("img/missing.png"), engine::Exception);
    EXPECT_EQ(e.findImage("img/missing.png"), nullptr);
    e.addImage("img/missing.png", 1, 1);
    EXPECT_NE(e.getImage("img/missing.png"), nullptr);
}

TEST_F(EngineCacheTest, ReleaseCachesDropsEvenHeldObjects)
{
    RefPtr<Surface> held = e.getImage("img/a.png");
    RefPtr<engine::Font> font = e.getFont("fonts/f.xml");
    e.getImage("img/b.png");
    e.releaseCaches();
    EXPECT_EQ(held->getRefCount(), 1);
    EXPECT_EQ(font->getRefCount(), 1);
    EXPECT_EQ(e.findImage("img/a.png"), nullptr);
    EXPECT_NE(e.getFont("fonts/f.xml"), font.get());
}

TEST_F(EngineCacheTest, DumpImagesListsNameSizeComponentsAndBytes)
{
    e.addImage("big", 64, 32, Surface::ALPHA_BLEND);
    e.addImage("tested", 5, 3, Surface::ALPHA_TEST);
    e.getImage("img/b.png");
    e.getImage("big");
    e.getImage("tested");
    e.clearOutput();
    e.dumpImages();
    EXPECT_EQ(e.debug(),
        "name\twidth\theight\t#components\tbytes\n"
        "big\t64\t32\t4\t8192\n"
        "img/b.png\t2\t2\t3\t12\n"
        "tested\t5\t3\t4\t60\n");
}

TEST_F(EngineCacheTest, FontsAreCreatedOncePerNameAndPurgedWhenUnheld)
{
    engine::Font* first = e.getFont("fonts/a.xml");
    EXPECT_EQ(e.getFont("fonts/a.xml"), first);
    EXPECT_EQ(e.fontLoads, 1);
    RefPtr<engine::Font> held = e.getFontFromDisk("/tmp/b.xml");
    EXPECT_EQ(e.getFontFromDisk("/tmp/b.xml"), held.get());
    EXPECT_EQ(e.fontLoads, 2);

    e.clearFontCache();
    EXPECT_EQ(e.getFontFromDisk("/tmp/b.xml"), held.get());
    EXPECT_EQ(e.fontLoads, 2);
    e.getFont("fonts/a.xml");
    EXPECT_EQ(e.fontLoads, 3);
}

// ---- sounds ----

class EngineSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.addFile("data.rzq", buildArchive({ { "sfx/boom.wav", "RIFF...." } }));
        ASSERT_TRUE(e.addArchive("data.rzq"));
    }

    TestEngine e;
    RecordingSoundSystem sound;
};

TEST_F(EngineSoundTest, WithoutASoundSystemEverythingAnswersNoAndNothingOpens)
{
    ASSERT_EQ(engine::Engine::getSoundSystem(), nullptr);
    const int opened = e.openCount;
    EXPECT_FALSE(e.loadSound("boom", "sfx/boom.wav"));
    EXPECT_FALSE(e.loadStream("boom", "sfx/boom.wav"));
    EXPECT_EQ(e.createSound("boom", false, 0), nullptr);
    EXPECT_EQ(e.openCount, opened);
    EXPECT_EQ(e.errors(), "");
}

TEST_F(EngineSoundTest, LoadsThroughTheInstalledSystem)
{
    e.setSoundSystem(&sound);
    EXPECT_EQ(engine::Engine::getSoundSystem(), &sound);
    EXPECT_TRUE(e.loadSound("boom", "sfx/boom.wav"));
    EXPECT_TRUE(e.loadStream("music", "sfx/boom.wav"));
    simplesound::SoundHandle* handle = e.createSound("boom", true, 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(sound.log,
        (std::vector<std::string> { "loadSound boom", "loadStream music", "createSound boom true 1" }));
    handle->destroy();
}

TEST_F(EngineSoundTest, AlreadyLoadedNameAnswersTrueWithoutOpeningTheFile)
{
    e.setSoundSystem(&sound);
    sound.addSound("boom");
    EXPECT_TRUE(e.loadSound("boom", "sfx/not-there.wav"));
    EXPECT_TRUE(e.loadStream("boom", "sfx/not-there.wav"));
    EXPECT_TRUE(sound.log.empty());
    EXPECT_EQ(e.errors(), "");
}

TEST_F(EngineSoundTest, MissingFileAnswersFalseWithoutCallingTheSystem)
{
    e.setSoundSystem(&sound);
    EXPECT_FALSE(e.loadSound("boom", "sfx/missing.wav"));
    EXPECT_FALSE(e.loadStream("boom", "sfx/missing.wav"));
    EXPECT_TRUE(sound.log.empty());
    EXPECT_NE(e.errors().find("sfx/missing.wav"), std::string::npos);
}

// ---- component registry ----

TEST(EngineRegistry, FindAnswersTheEarliestOfEqualNames)
{
    TestEngine e;
    RefPtr<TestComponent> zebra = new TestComponent("z");
    RefPtr<TestComponent> first = new TestComponent("1");
    RefPtr<TestComponent> second = new TestComponent("2");
    zebra->setName("zebra");
    first->setName("button");
    second->setName("button");
    EXPECT_EQ(e.findComponent("button"), first.get());
    EXPECT_EQ(e.findComponent("zebra"), zebra.get());
    EXPECT_EQ(e.findComponent("nobody"), nullptr);
    EXPECT_EQ(e.findComponent("butto"), nullptr);

    e.unregisterComponent(first);
    EXPECT_EQ(e.findComponent("button"), second.get());
    e.unregisterComponent(first); // not there any more: nothing happens
    EXPECT_EQ(e.findComponent("button"), second.get());
    EXPECT_EQ(e.findComponent("zebra"), zebra.get());

    // Registered again, it now comes after the other.
    e.registerComponent(first);
    EXPECT_EQ(e.findComponent("button"), second.get());
    second = nullptr; // its destructor unregisters it
    EXPECT_EQ(e.findComponent("button"), first.get());
}

TEST(EngineRegistry, DumpListsEveryEntryInNameOrder)
{
    TestEngine e;
    RefPtr<TestComponent> components[]
        = { new TestComponent("x"), new TestComponent("y"), new TestComponent("z") };
    components[0]->setName("b");
    components[1]->setName("a");
    components[2]->setName("b");
    e.dumpRegistry();
    EXPECT_EQ(e.debug(), "registrySize: 3\na\nb\nb\n");
}

// ---- XML ----

struct RecordingHandler : engine::AbstractDocHandler {
    void startElement(const std::string& tag, engine::Params& attributes) override
    {
        log += "<" + tag + " " + attributes.getString("v", "-") + ">";
        if (tag == throwOn)
            throw engine::Exception("handler gave up");
    }
    void endElement(const std::string& tag) override { log += "</" + tag + ">"; }
    std::string log;
    std::string throwOn;
};

class EngineXmlTest : public ::testing::Test {
protected:
    std::string expectThrows(const std::string& name, bool fromDisk)
    {
        try {
            if (fromDisk)
                e.parseXmlFromDisk(name, handler);
            else
                e.parseXml(name, handler);
        } catch (const engine::Exception& ex) {
            return ex.what();
        }
        ADD_FAILURE() << "no exception for " << name;
        return std::string();
    }

    TestEngine e;
    RefPtr<RecordingHandler> handler = new RecordingHandler;
};

TEST_F(EngineXmlTest, ParsesAResourceAndADiskFile)
{
    e.addFile("data.rzq", buildArchive({ { "res/a.xml", "<a v='1'><b/></a>" } }));
    ASSERT_TRUE(e.addArchive("data.rzq"));
    e.parseXml("res/a.xml", handler);
    EXPECT_EQ(handler->log, "<a 1><b -></b></a>");

    handler->log.clear();
    e.addFile("/plain/c.xml", "<c v='2'/>");
    e.parseXmlFromDisk("/plain/c.xml", handler);
    EXPECT_EQ(handler->log, "<c 2></c>");
    EXPECT_TRUE(e.lastOpenedDestroyed);
}

TEST_F(EngineXmlTest, MissingResourceThrowsBeforeAnyCallback)
{
    e.addFile("data.rzq", buildArchive({ { "res/a.xml", "<a/>" } }));
    ASSERT_TRUE(e.addArchive("data.rzq"));
    EXPECT_NE(expectThrows("res/none.xml", false).find("res/none.xml"), std::string::npos);
    expectThrows("/plain/none.xml", true);
    EXPECT_EQ(handler->log, "");
}

TEST_F(EngineXmlTest, ReaderIsReleasedWhenTheParserOrTheHandlerThrows)
{
    e.addFile("/plain/bad.xml", "<a><b></a>");
    expectThrows("/plain/bad.xml", true);
    EXPECT_TRUE(e.lastOpenedDestroyed);

    e.addFile("/plain/good.xml", "<a><stop/></a>");
    handler->throwOn = "stop";
    EXPECT_EQ(expectThrows("/plain/good.xml", true), "handler gave up");
    EXPECT_TRUE(e.lastOpenedDestroyed);
    EXPECT_EQ(handler->getRefCount(), 1);
}

TEST_F(EngineXmlTest, DamagedArchiveEntryFailsTheParseWhenClosed)
{
    std::string archive = buildArchive({ { "res/a.xml", "<a>payload</a>" } });
    const size_t at = archive.find("payload");
    ASSERT_NE(at, std::string::npos);
    archive[at] = 'q';
    e.addFile("data.rzq", archive);
    ASSERT_TRUE(e.addArchive("data.rzq"));
    EXPECT_EQ(expectThrows("res/a.xml", false), "Invalid Archive");
    // Reported once, as an exception, not again by a destructor.
    EXPECT_EQ(e.errors(), "");
}

} // namespace
