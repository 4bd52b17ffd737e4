#include "KorvoShared/GenericGameOptions.h"

#include "Korvo/RefPtr.h"

#include "StoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace storetest;

const char* const kOptions = "Zentarium/Wobbadoo!";

class GameOptions : public ::testing::Test {
protected:
    fs::path value(const std::string& name) const { return m_store.userKey(kOptions) / name; }

    FreshStore m_store;
    HeadlessEngine m_engine;
};

TEST_F(GameOptions, FreshStoreDefaultsAndSave)
{
    RefPtr<GenericGameOptions> options = new GenericGameOptions("Zentarium", "Wobbadoo!");
    options->setFullScreen(false);
    options->load();
    EXPECT_TRUE(options->isFullScreen());
    EXPECT_TRUE(options->isMusicEnabled());
    EXPECT_TRUE(options->isSoundEnabled());
    EXPECT_TRUE(options->getShowLink());
    EXPECT_EQ(options->getVisitURL(), "");
    EXPECT_EQ(options->getILink(), "");
    EXPECT_EQ(options->getScoreServerURL(), "");

    options->setSoundEnabled(false);
    options->setVisitURL("http://example.invalid/");
    EXPECT_FALSE(fs::exists(value("SoundEnabled"))) << "setters store nothing";
    ASSERT_TRUE(options->save());
    EXPECT_EQ(readFile(value("FullScreen")), "1");
    EXPECT_EQ(readFile(value("SoundEnabled")), "0");
    EXPECT_EQ(readFile(value("VisitURL")), "http://example.invalid/");
    EXPECT_EQ(readFile(value("ILink")), "");
    EXPECT_FALSE(fs::exists(value("ScoreServerURL"))) << "the server URL is never written";

    RefPtr<GenericGameOptions> again = new GenericGameOptions("Zentarium", "Wobbadoo!");
    again->load();
    EXPECT_FALSE(again->isSoundEnabled());
    EXPECT_TRUE(again->isMusicEnabled());
    EXPECT_EQ(again->getVisitURL(), "http://example.invalid/");
}

TEST_F(GameOptions, AnyNonZeroIntegerIsTrueAndIsSavedAsOne)
{
    writeFile(value("FullScreen"), "2");
    writeFile(value("MusicEnabled"), "0");
    writeFile(value("ScoreServerURL"), "http://127.0.0.1:1/scores/");
    RefPtr<GenericGameOptions> options = new GenericGameOptions("Zentarium", "Wobbadoo!");
    options->load();
    EXPECT_TRUE(options->isFullScreen());
    EXPECT_FALSE(options->isMusicEnabled());
    EXPECT_EQ(options->getScoreServerURL(), "http://127.0.0.1:1/scores/");
    ASSERT_TRUE(options->save());
    EXPECT_EQ(readFile(value("FullScreen")), "1");
    EXPECT_EQ(readFile(value("MusicEnabled")), "0");
}

TEST_F(GameOptions, SaveAnswersWhetherEveryWriteSucceeded)
{
    // A folder where a value's file belongs makes that write fail.
    fs::create_directories(value("ShowLink"));
    RefPtr<GenericGameOptions> options = new GenericGameOptions("Zentarium", "Wobbadoo!");
    options->setILink("link");
    EXPECT_FALSE(options->save());
    EXPECT_EQ(readFile(value("ILink")), "link") << "the values after the failed one are still written";
}

TEST_F(GameOptions, WithoutKeyNothingIsReadOrWritten)
{
    // A plain file where the store's folder belongs: no key opens.
    writeFile(m_store.dir() / "Wobbadoo", "not a folder");
    RefPtr<GenericGameOptions> options = new GenericGameOptions("Zentarium", "Wobbadoo!");
    options->setMusicEnabled(false);
    options->load();
    EXPECT_FALSE(options->isMusicEnabled());
    EXPECT_TRUE(options->isSoundEnabled());
    EXPECT_FALSE(options->save());
}

} // namespace
