#include "Korvo/ResourceManager.h"
#include "Korvo/ArchiveFormat.h"
#include "Korvo/Exception.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/Reader.h"
#include "Korvo/RefPtr.h"
#include "support/ArchiveFixture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testsupport;

std::string readText(engine::Reader* reader)
{
    std::string out;
    for (int c; (c = reader->read()) != -1;)
        out += static_cast<char>(c);
    return out;
}

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine.addFile(
            "first.rzq", buildArchive({ { "a.xml", "first a" }, { "res/fonts/big.xml", "big" } }));
        m_engine.addFile("second.rzq", buildArchive({ { "a.xml", "second a" }, { "only2.xml", "two" } }));
        m_manager = new engine::ResourceManager;
    }

    TestEngine m_engine;
    RefPtr<engine::ResourceManager> m_manager;
};

TEST_F(ResourceManagerTest, FirstMountedArchiveAnswers)
{
    ASSERT_TRUE(m_manager->addArchive("first.rzq"));
    ASSERT_TRUE(m_manager->addArchive("second.rzq"));
    RefPtr<engine::Reader> reader = m_manager->openReader("a.xml");
    ASSERT_TRUE(reader);
    EXPECT_EQ(readText(reader), "first a");
    reader = m_manager->openReader("ONLY2.xml");
    ASSERT_TRUE(reader);
    EXPECT_EQ(readText(reader), "two");
    EXPECT_TRUE(reader->close());
}

TEST_F(ResourceManagerTest, BackslashesBecomeSlashes)
{
    ASSERT_TRUE(m_manager->addArchive("first.rzq"));
    EXPECT_TRUE(m_manager->exists("res\\fonts\\big.xml"));
    EXPECT_TRUE(m_manager->exists("RES\\Fonts\\Big.xml"));
    RefPtr<engine::RandomAccessInputStream> s = m_manager->openStream("res\\fonts\\big.xml");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getRefCount(), 1); // handed out new, with the caller's the only reference
}

TEST_F(ResourceManagerTest, FailedMountChangesNothing)
{
    ASSERT_TRUE(m_manager->addArchive("first.rzq"));
    std::string broken = buildArchive({ { "a.xml", "broken" } });
    broken[0] = 'X';
    m_engine.addFile("broken.rzq", broken);
    EXPECT_FALSE(m_manager->addArchive("missing.rzq"));
    EXPECT_FALSE(m_manager->addArchive("broken.rzq"));
    m_engine.clearOutput();
    RefPtr<engine::Reader> reader = m_manager->openReader("a.xml");
    ASSERT_TRUE(reader);
    EXPECT_EQ(readText(reader), "first a");
    EXPECT_EQ(m_engine.errors(), "");
}

TEST_F(ResourceManagerTest, MissingResourceIsNullAfterOneMessage)
{
    ASSERT_TRUE(m_manager->addArchive("first.rzq"));
    EXPECT_EQ(m_manager->openReader("res\\missing.xml"), nullptr);
    EXPECT_EQ(m_engine.errors(), "Unable to find file in archive: res/missing.xml\n");
    EXPECT_FALSE(m_manager->exists("res/missing.xml"));
}

TEST_F(ResourceManagerTest, PlainFilesBypassTheArchives)
{
    ASSERT_TRUE(m_manager->addArchive("first.rzq"));
    m_engine.addFile("splash/splashScreen.xml", "<splash/>");
    m_manager->setUsePlainFiles(true);
    EXPECT_FALSE(m_manager->exists("a.xml"));
    EXPECT_TRUE(m_manager->exists("splash/splashScreen.xml"));
    RefPtr<engine::Reader> reader = m_manager->openReader("splash/splashScreen.xml");
    EXPECT_EQ(readText(reader), "<splash/>");
    EXPECT_THROW(m_manager->openStream("a.xml"), engine::Exception);

    m_manager->setUsePlainFiles(false);
    EXPECT_TRUE(m_manager->exists("a.xml"));
    EXPECT_TRUE(m_manager->existsOnDisk("splash/splashScreen.xml"));
    reader = m_manager->openReaderFromDisk("splash/splashScreen.xml");
    EXPECT_EQ(readText(reader), "<splash/>");
    EXPECT_THROW(m_manager->openReaderFromDisk("splash/none.png"), engine::Exception);
}

TEST_F(ResourceManagerTest, EngineDelegatesToItsManager)
{
    ASSERT_TRUE(m_engine.addArchive("second.rzq"));
    EXPECT_TRUE(m_engine.exists("only2.xml"));
    RefPtr<engine::Reader> reader = m_engine.openReader("only2.xml");
    EXPECT_EQ(readText(reader), "two");
    m_engine.setUsePlainFiles(true);
    EXPECT_FALSE(m_engine.exists("only2.xml"));
    EXPECT_TRUE(m_engine.existsOnDisk("second.rzq"));
    RefPtr<engine::RandomAccessInputStream> s = m_engine.openStreamFromDisk("second.rzq");
    EXPECT_TRUE(s);
}

TEST_F(ResourceManagerTest, DamagedEntryReadThroughAReaderIsReportedOnRelease)
{
    std::string bytes = buildArchive({ { "level.xml", "<level/>" } });
    bytes[engine::archive::kHeaderSize] ^= 1;
    m_engine.addFile("damaged.rzq", bytes);
    ASSERT_TRUE(m_manager->addArchive("damaged.rzq"));
    {
        RefPtr<engine::Reader> reader = m_manager->openReader("level.xml");
        reader->read();
    }
    EXPECT_EQ(m_engine.errors(), "Invalid Archive: level.xml\n");
    RefPtr<engine::Reader> reader = m_manager->openReader("level.xml");
    EXPECT_THROW(reader->close(), engine::Exception);
}

} // namespace
