#include "view/Theme.h"
#include "view/GameMusicClip.h"
#include "view/GameTheme.h"

#include "KorvoShared/ParticleSystem.h"

#include "Korvo/Exception.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"
#include "support/RecordingSoundSystem.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingSoundHandle;

const char* const kFont = "<font face='f' image='img/f.png' height='12' spaceWidth='4' gap='1'>"
                          "<glyph char='65' a='1' b='6' c='1'/></font>";
const char* const kPuff = "<particleSystem><particleStream emitRate='10'><particleLife lifeTime='0.5'/>"
                          "<resource path='fx/spark'/></particleStream></particleSystem>";

// Themes over the in-memory engine: files from a map, images of declared
// sizes, sounds that "load" by name.
struct Themes : ::testing::Test {
    Themes()
    {
        engine.setUsePlainFiles(true);
        engine.setSoundSystem(&sound);
        image("img/f.png", 16, 16);
        engine.addFile("fonts/f.xml", kFont);
        engine.addFile("fonts/g.xml", std::string(kFont).replace(12, 1, "g"));
        image("fx/spark0.png", 8, 8);
        image("fx/spark1.png", 8, 8);
        engine.addFile("fx/puff.xml", kPuff);
        // Frames that do not exist: the definition parses, its images do not load.
        engine.addFile("fx/broken.xml",
            "<particleSystem><particleStream emitRate='10'>"
            "<particleLife lifeTime='0.5'/><resource path='fx/none'/>"
            "</particleStream></particleSystem>");
        for (const char* wav : { "sfx/boom.wav", "sfx/zap.wav", "sfx/zap2.wav" })
            engine.addFile(wav, "RIFF");
    }
    ~Themes() override { engine.setSoundSystem(nullptr); }

    void image(const std::string& path, int width, int height)
    {
        engine.addImage(path, width, height);
        engine.addFile(path, "img");
    }
    std::string soundOf(simplesound::SoundHandle* handle) const
    {
        auto* voice = dynamic_cast<RecordingSoundHandle*>(handle);
        return voice ? voice->name : "<none>";
    }

    testsupport::TestEngine engine;
    testsupport::RecordingSoundSystem sound;
};

TEST_F(Themes, EntriesTakeTheirPathsFromTheBaseFolderOrFullPath)
{
    image("art/hero.png", 10, 20);
    image("art/both.png", 4, 4);
    image("img/other.png", 6, 6);
    image("img/corner.png", 8, 8);
    image("/loose.png", 2, 2);
    engine.addFile("t.xml",
        "<root><image name='early' file='loose.png'/>"
        "<theme basePath='art'>"
        "<image name='hero' file='hero.png'/>"
        "<image name='both' file='both.png' fullPath='img/other.png'/>"
        "<image name='corner' fullPath='img/corner.png' pivot='upperleft'/>"
        "<image name='hero' file='both.png'/>"
        "</theme></root>");
    RefPtr<Theme> theme = new Theme;
    theme->load("t.xml");
    EXPECT_EQ(theme->getBasePath(), "art");
    // Before any "theme" element the folder is empty: "/" and the file.
    EXPECT_EQ(theme->getImage("early"), engine.getImage("/loose.png"));
    EXPECT_EQ(theme->getImage("both"), engine.getImage("art/both.png"));
    EXPECT_EQ(theme->getImage("corner"), engine.getImage("img/corner.png"));
    // The first definition of a name wins.
    EXPECT_EQ(theme->getImage("hero"), engine.getImage("art/hero.png"));
    EXPECT_EQ(theme->getImage("hero")->getPivot(), engine::Vector2<int>(5, 10));
    EXPECT_EQ(theme->getImage("corner")->getPivot(), engine::Vector2<int>(0, 0));
    EXPECT_EQ(engine.errors(), "");
}

TEST_F(Themes, BadEntriesAreReportedAndSkipped)
{
    engine.addFile("t.xml",
        "<theme basePath='x'>"
        "<image name='gone' fullPath='img/gone.png'/>"
        "<particleEffect name='broken' fullPath='fx/broken.xml'/>"
        "<particleEffect name='absent' fullPath='fx/absent.xml'/>"
        "<font name='nofont' fullPath='fonts/none.xml'/>"
        "<sound name='quiet' fullPath='sfx/none.wav'/>"
        "<music name='later' fullPath='music/none.ogg'/>"
        "</theme>");
    RefPtr<Theme> theme = new Theme;
    theme->load("t.xml");
    EXPECT_NE(engine.errors().find("WARNING: Theme unable to load image img/gone.png"), std::string::npos);
    EXPECT_NE(engine.errors().find("WARNING: Theme unable to load effect fx/broken.xml"), std::string::npos);
    EXPECT_NE(engine.errors().find("WARNING: Theme unable to load effect fx/absent.xml"), std::string::npos);
    EXPECT_EQ(theme->getImage("gone"), nullptr);
    EXPECT_EQ(theme->getParticleEffect("broken"), nullptr);
    EXPECT_EQ(theme->getFont("nofont"), nullptr);
    EXPECT_EQ(theme->playSound("quiet"), nullptr);
    // Music is only opened when played.
    ASSERT_NE(theme->getMusic("later"), nullptr);
    EXPECT_EQ(theme->getMusic("later")->getPath(), "music/none.ogg");
}

TEST_F(Themes, AFileThatDoesNotParseLeavesAnEmptyThemeAndSaysWhy)
{
    image("img/a.png", 4, 4);
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        { "<theme><image name='a' fullPath='img/a.png'/><image fullPath='img/a.png'/></theme>",
            "No friendly name for theme image entry" },
        { "<theme><image name='a' fullPath='img/a.png'/><particleEffect file='x.xml'/></theme>",
            "No friendly name for theme particleEffect entry" },
        { "<theme><image name='a' fullPath='img/a.png'/><oops", "" },
    };
    for (const auto& c : cases) {
        engine.clearOutput();
        engine.addFile("bad.xml", c.file);
        RefPtr<Theme> parent = new Theme;
        RefPtr<Theme> theme = new Theme;
        theme->setParent(parent);
        try {
            theme->load("bad.xml");
            ADD_FAILURE() << c.file;
        } catch (const engine::Exception& e) {
            EXPECT_STREQ(e.what(), "Error parsing theme\n");
        }
        EXPECT_NE(engine.errors().find("Theme bad.xml: "), std::string::npos) << engine.errors();
        EXPECT_NE(engine.errors().find(c.reason), std::string::npos) << engine.errors();
        EXPECT_EQ(theme->getImage("a"), nullptr);
        EXPECT_EQ(theme->getParent(), nullptr);
    }
    RefPtr<Theme> theme = new Theme;
    EXPECT_THROW(theme->load("missing.xml"), engine::Exception);
}

TEST_F(Themes, EveryLookupFallsBackToTheParent)
{
    image("img/a.png", 4, 4);
    image("img/b.png", 4, 4);
    engine.addFile("base.xml",
        "<theme>"
        "<image name='shared' fullPath='img/a.png'/>"
        "<image name='own' fullPath='img/a.png'/>"
        "<particleEffect name='puff' fullPath='fx/puff.xml'/>"
        "<sound name='boom' fullPath='sfx/boom.wav'/>"
        "<music name='tune' fullPath='music/base.ogg'/>"
        "<font name='ui' fullPath='fonts/f.xml'/>"
        "</theme>");
    engine.addFile("level.xml",
        "<theme><image name='own' fullPath='img/b.png'/>"
        "<sound name='zap' fullPath='sfx/zap.wav'/></theme>");
    RefPtr<Theme> base = new Theme;
    base->load("base.xml");
    RefPtr<Theme> level = new Theme;
    level->load("level.xml");
    level->setParent(base);

    EXPECT_EQ(level->getImage("own"), engine.getImage("img/b.png"));
    EXPECT_EQ(level->getImage("shared"), engine.getImage("img/a.png"));
    EXPECT_EQ(level->getParticleEffect("puff"), base->getParticleEffect("puff"));
    EXPECT_NE(level->getParticleEffect("puff"), nullptr);
    EXPECT_EQ(level->getFont("ui"), engine.getFont("fonts/f.xml"));
    EXPECT_EQ(soundOf(level->playSound("boom")), "boom");
    EXPECT_EQ(soundOf(level->playSound("zap")), "zap");

    // The clip of the parent is recorded as the parent's current clip.
    GameMusicClip* tune = level->getMusic("tune");
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(base->getCurrentClip(), tune);
    EXPECT_EQ(level->getCurrentClip(), nullptr);

    RefPtr<ParticleSystem> system = level->createParticleEffect("puff");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getStreamCount(), 1u);

    // Played at once, also through the parent.
    const size_t before = sound.log.size();
    level->playSound("boom", 0.5f, 1.0f);
    EXPECT_GT(sound.log.size(), before);

    for (const char* name : { "nothing", "" }) {
        EXPECT_EQ(level->getImage(name), nullptr);
        EXPECT_EQ(level->getParticleEffect(name), nullptr);
        EXPECT_EQ(level->createParticleEffect(name), nullptr);
        EXPECT_EQ(level->getFont(name), nullptr);
        EXPECT_EQ(level->getMusic(name), nullptr);
        EXPECT_EQ(level->playSound(name), nullptr);
    }
}

TEST_F(Themes, ReloadingReplacesEveryKindOfResource)
{
    image("img/a.png", 4, 4);
    image("img/b.png", 4, 4);
    engine.addFile("one.xml",
        "<theme basePath='one'><image name='pic' fullPath='img/a.png'/>"
        "<image name='onlyFirst' fullPath='img/a.png'/>"
        "<particleEffect name='puff' fullPath='fx/puff.xml'/>"
        "<sound name='hit' fullPath='sfx/zap.wav'/>"
        "<font name='ui' fullPath='fonts/f.xml'/>"
        "<music name='tune' fullPath='music/one.ogg'/></theme>");
    engine.addFile("two.xml",
        "<theme><image name='pic' fullPath='img/b.png'/>"
        "<sound name='hit' fullPath='sfx/zap2.wav'/>"
        "<font name='ui' fullPath='fonts/g.xml'/>"
        "<music name='tune' fullPath='music/two.ogg'/></theme>");
    RefPtr<Theme> parent = new Theme;
    RefPtr<Theme> theme = new Theme;
    theme->load("one.xml");
    theme->setParent(parent);
    theme->load("two.xml");

    EXPECT_EQ(theme->getParent(), nullptr);
    EXPECT_EQ(theme->getBasePath(), "");
    EXPECT_EQ(theme->getImage("pic"), engine.getImage("img/b.png"));
    EXPECT_EQ(theme->getImage("onlyFirst"), nullptr);
    EXPECT_EQ(theme->getParticleEffect("puff"), nullptr);
    // The sound of the old file was given up, so the new file was read.
    EXPECT_EQ(soundOf(theme->playSound("hit")), "hit");
    EXPECT_EQ(std::count(sound.log.begin(), sound.log.end(), "loadSound hit"), 2);
    EXPECT_EQ(theme->getFont("ui"), engine.getFont("fonts/g.xml"));
    EXPECT_EQ(theme->getMusic("tune")->getPath(), "music/two.ogg");
}

TEST_F(Themes, RandomMusicNeverRepeatsAndComesFromTheNearestThemeWithClips)
{
    RefPtr<Theme> base = new Theme;
    RefPtr<Theme> level = new Theme;
    level->setParent(base);
    EXPECT_EQ(level->pickRandomMusicClip(), nullptr);

    base->addMusic("solo", "music/solo.ogg", 0.1f, 0.1f, 1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(level->pickRandomMusicClip(), base->getMusic("solo"));
    EXPECT_EQ(base->getCurrentClip(), base->getMusic("solo"));

    base->addMusic("duo", "music/duo.ogg", 0.1f, 0.1f, 1.0f);
    GameMusicClip* previous = level->pickRandomMusicClip();
    for (int i = 0; i < 10; ++i) {
        GameMusicClip* next = level->pickRandomMusicClip();
        EXPECT_NE(next, previous);
        previous = next;
    }

    level->addMusic("x", "music/x.ogg", 0.1f, 0.1f, 1.0f);
    level->addMusic("y", "music/y.ogg", 0.1f, 0.1f, 1.0f);
    level->addMusic("z", "music/z.ogg", 0.1f, 0.1f, 1.0f);
    std::srand(7);
    std::set<std::string> seen;
    previous = nullptr;
    for (int i = 0; i < 200; ++i) {
        GameMusicClip* next = level->pickRandomMusicClip();
        ASSERT_NE(next, previous);
        seen.insert(next->getPath());
        previous = next;
    }
    EXPECT_EQ(seen, (std::set<std::string> { "music/x.ogg", "music/y.ogg", "music/z.ogg" }));
}

// Game themes: floor tiles of the theme's folder and decoration names.
struct GameThemes : Themes {
    void tile(const std::string& name) { image("tiles/" + name, 32, 32); }
    void load(const char* xml)
    {
        engine.addFile("g.xml", xml);
        theme->load("g.xml");
    }
    std::string flags() const
    {
        std::string out;
        for (int i = 0; i < theme->getFloorTileCount(); ++i)
            out += theme->isAltFloorTile(i) ? 'a' : 'n';
        return out;
    }
    RefPtr<GameTheme> theme = new GameTheme;
};

TEST_F(GameThemes, FloorTilesRunFromZeroUntilTheFirstGap)
{
    tile("floorTile0.jpg");
    tile("floorTile1a.jpg");
    tile("floorTile2.jpg");
    tile("floorTile2a.jpg"); // the normal file wins
    tile("floorTile4.jpg"); // after the gap: never loaded
    load("<theme basePath='tiles'/>");
    EXPECT_EQ(theme->getFloorTileCount(), 3);
    EXPECT_EQ(flags(), "nan");
    EXPECT_TRUE(theme->hasAltFloorTiles());
    EXPECT_EQ(theme->getFloorTile(1), engine.getImage("tiles/floorTile1a.jpg"));
    EXPECT_EQ(theme->getFloorTile(2), engine.getImage("tiles/floorTile2.jpg"));
    EXPECT_EQ(theme->getFloorTile(2)->getPivot(), engine::Vector2<int>(16, 16));
    for (int outside : { 3, 100, -1 })
        EXPECT_EQ(theme->getFloorTile(outside), theme->getFloorTile(0)) << outside;
    EXPECT_FALSE(theme->isAltFloorTile(-1));
    EXPECT_FALSE(theme->isAltFloorTile(3));
}

TEST_F(GameThemes, OnlyNormalTilesHaveNoAlternates)
{
    tile("floorTile0.jpg");
    tile("floorTile2.jpg");
    load("<theme basePath='tiles'/>");
    EXPECT_EQ(theme->getFloorTileCount(), 1);
    EXPECT_FALSE(theme->hasAltFloorTiles());
}

TEST_F(GameThemes, AFolderWithoutTileZeroIsRefusedByName)
{
    tile("floorTile1.jpg");
    image("img/a.png", 4, 4);
    engine.addFile("g.xml", "<theme basePath='tiles'><image name='decoA' fullPath='img/a.png'/></theme>");
    EXPECT_THROW(theme->load("g.xml"), engine::Exception);
    EXPECT_NE(engine.errors().find("folder \"tiles\" has no floor tile 0"), std::string::npos)
        << engine.errors();
    EXPECT_EQ(theme->getFloorTileCount(), 0);
    EXPECT_EQ(theme->getFloorTile(0), nullptr);
    EXPECT_EQ(theme->getDecoCount(), 0);
    EXPECT_EQ(theme->getImage("decoA"), nullptr);
}

TEST_F(GameThemes, MoreThanThirtyTwoTilesStopAtThirtyTwoWithAWarning)
{
    for (int i = 0; i < 40; ++i)
        tile("floorTile" + std::to_string(i) + (i == 31 ? "a" : "") + ".jpg");
    load("<theme basePath='tiles'/>");
    EXPECT_EQ(theme->getFloorTileCount(), GameTheme::MAX_FLOOR_TILES);
    EXPECT_TRUE(theme->isAltFloorTile(31));
    EXPECT_NE(engine.errors().find("more than 32 floor tiles"), std::string::npos) << engine.errors();
}

TEST_F(GameThemes, DecorationNamesAndReload)
{
    tile("floorTile0a.jpg");
    image("img/a.png", 4, 4);
    load("<theme basePath='tiles'>"
         "<image name='decoRock' fullPath='img/a.png'/>"
         "<image name='bigDecoTree' fullPath='img/a.png'/>"
         "<image name='DECO' fullPath='img/a.png'/>"
         "<image name='decorum' fullPath='img/missing.png'/>"
         "<image name='decoRock' fullPath='img/a.png'/>"
         "<image name='plain' fullPath='img/a.png'/>"
         "</theme>");
    std::vector<std::string> names;
    for (int i = 0; i < theme->getDecoCount(); ++i)
        names.push_back(theme->getDecoName(i));
    // A missing image still names a decoration; a repeated name is listed twice.
    EXPECT_EQ(names, (std::vector<std::string> { "decoRock", "bigDecoTree", "decorum", "decoRock" }));
    EXPECT_EQ(theme->getDecoName(4), "");
    EXPECT_EQ(theme->getDecoName(-1), "");
    EXPECT_EQ(flags(), "a");

    image("other/floorTile0.jpg", 16, 16);
    load("<theme basePath='other'/>");
    EXPECT_EQ(theme->getDecoCount(), 0);
    EXPECT_EQ(flags(), "n");
    EXPECT_FALSE(theme->hasAltFloorTiles());
}

} // namespace
