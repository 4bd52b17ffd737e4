#include "tools/DecodingEngine.h"
#include "view/Theme.h"

#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"

#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kColours = { "Green", "Blue", "Purple", "Yellow", "None" };
const std::vector<std::string> kCompass = { "North", "East", "South", "West" };

// A picture the game objects ask a theme for, with its size; every "%s" of
// the name takes each of the fills in turn.
struct Picture {
    bool creature; // the creature theme; otherwise the base theme
    const char* name;
    std::vector<std::string> fills;
    int width;
    int height;
};

const Picture kPictures[] = {
    { true, "trapped%s0", kColours, 32, 32 },
    { true, "trapped%s1", kColours, 32, 32 },
    { true, "follow%sN", kColours, 32, 32 },
    { true, "follow%sE", kColours, 32, 32 },
    { true, "follow%sS", kColours, 32, 32 },
    { true, "follow%sW", kColours, 32, 32 },
    { true, "cage%s", kColours, 40, 40 },
    { true, "home%s", kColours, 40, 40 },
    { true, "homeActive%s", kColours, 40, 40 },
    { true, "bubbleCage", {}, 44, 44 },
    { true, "mimbleBomb", {}, 40, 40 },
    { false, "genericZoogBlob%s", { "0", "1", "2" }, 36, 36 },
    { false, "genericZoogEyes%s", { "East", "South", "West" }, 28, 24 },
    { false, "genericZoogScaredEyes%s", { "North", "East", "South", "West", "Fwd", "Blink" }, 28, 24 },
    { false, "fireZoogBlob%s", { "0", "1", "2" }, 36, 36 },
    { false, "fireHorns%s", { "East", "South", "West" }, 36, 24 },
    { false, "fireHornsNorth", {}, 36, 48 },
    { false, "armorZoog%s", kCompass, 40, 40 },
    { false, "cloakZoog%s", kCompass, 40, 40 },
    { false, "iceCube", {}, 40, 40 },
    { false, "%sZoogEditor", { "generic", "fire" }, 40, 40 },
    { false, "guardZoog%s", kCompass, 40, 40 },
    { false, "shooterZoog%s", kCompass, 40, 40 },
    { false, "bubbleProjectile", {}, 16, 16 },
    { false, "bombShooterIceOver", {}, 40, 40 },
    { false, "zoogBomb", {}, 40, 40 },
    { false, "zoogZapper", {}, 36, 36 },
    { false, "freezePickupBase", {}, 32, 32 },
    { false, "freezePuff", {}, 20, 20 },
    { false, "fallIn", {}, 36, 36 },
    { false, "autoSort", {}, 36, 36 },
    { false, "colorChangerBase", {}, 32, 32 },
    { false, "mimblePop%s", kColours, 36, 36 },
    { false, "chainCounterBase", {}, 40, 40 },
    { false, "jewelPickupBase", {}, 28, 28 },
    { false, "jewelUnderGlow", {}, 40, 40 },
    { false, "oneUpBase", {}, 32, 32 },
    { false, "oneUpSplatBg", {}, 64, 40 },
};

std::vector<std::string> namesOf(const Picture& picture)
{
    const std::string pattern = picture.name;
    const size_t at = pattern.find("%s");
    if (at == std::string::npos)
        return { pattern };
    std::vector<std::string> names;
    for (const std::string& fill : picture.fills)
        names.push_back(std::string(pattern).replace(at, 2, fill));
    return names;
}

// A sprite is drawn on a clear ground: its corner is see-through, and some of
// it is solid (a render that came out empty, or a lost mask, shows here).
void expectSprite(engine::Surface* surface, const std::string& name)
{
    EXPECT_EQ(tooltest::DecodingEngine::pixel(surface, 0, 0).a, 0) << name;
    int solid = 0;
    for (int y = 0; y < surface->getHeight(); ++y)
        for (int x = 0; x < surface->getWidth(); ++x)
            solid += tooltest::DecodingEngine::pixel(surface, x, y).a >= 200 ? 1 : 0;
    EXPECT_GE(solid, surface->getWidth() * surface->getHeight() / 40) << name;
}

// The themes the game loads at start-up, read from the archive the build
// made, answer every picture name the mimbles, zoogs and pickups ask for.
TEST(ThemePictures, TheThemesHoldEveryCreatureAndPickupPicture)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    RefPtr<Theme> creatures = new Theme;
    ASSERT_NO_THROW(creatures->load("res/Themes/mimbleTheme.xml")) << engine.errors();
    // The base theme is a game theme, whose floor tiles are the board's
    // business; its pictures are read as by any theme.
    RefPtr<Theme> base = new Theme;
    ASSERT_NO_THROW(base->load("res/Themes/baseTheme.xml")) << engine.errors();

    int checked = 0;
    for (const Picture& picture : kPictures) {
        for (const std::string& name : namesOf(picture)) {
            engine::Surface* surface = (picture.creature ? creatures->getImage(name) : base->getImage(name));
            ASSERT_NE(surface, nullptr) << name;
            EXPECT_EQ(surface->getWidth(), picture.width) << name;
            EXPECT_EQ(surface->getHeight(), picture.height) << name;
            expectSprite(surface, name);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 104);

    // Animations loaded by path as numbered frames with masks.
    const struct {
        const char* prefix;
        int frames;
        int width;
        int height;
    } animations[] = {
        { "res/Themes/Mimbles/BubblePop", 6, 48, 48 },
        { "res/monsters/bombShooter/bombShooter", 6, 40, 40 },
        { "res/monsters/tunnelZoog/drillerN", 4, 40, 40 },
        { "res/monsters/tunnelZoog/drillerE", 4, 40, 40 },
        { "res/monsters/tunnelZoog/drillerS", 4, 40, 40 },
        { "res/monsters/tunnelZoog/drillerW", 4, 40, 40 },
    };
    for (const auto& animation : animations) {
        RefPtr<AnimImage> frames = new AnimImage;
        ASSERT_EQ(frames->load(animation.prefix, ".jpg", 0), animation.frames) << animation.prefix;
        for (const auto& child : frames->getChildren()) {
            auto* image = dynamic_cast<engine::Image*>(&*child);
            ASSERT_NE(image, nullptr);
            ASSERT_NE(image->getSurface(), nullptr);
            EXPECT_EQ(image->getSurface()->getWidth(), animation.width) << animation.prefix;
            EXPECT_EQ(image->getSurface()->getHeight(), animation.height) << animation.prefix;
            EXPECT_EQ(tooltest::DecodingEngine::pixel(image->getSurface(), 0, 0).a, 0) << animation.prefix;
        }
        // The first frame is whole; the bubble's last ones have all but faded.
        expectSprite(
            static_cast<engine::Image*>(&*frames->getChildren().front())->getSurface(), animation.prefix);
    }

    // The grand master's parts, read by file name.
    const struct {
        const char* part;
        int width;
        int height;
    } bossParts[] = {
        { "BodNorth", 44, 40 },
        { "BodEast", 44, 40 },
        { "BodSouth", 44, 40 },
        { "BodWest", 44, 40 },
        { "ArmLNorth", 20, 20 },
        { "ArmRNorth", 20, 20 },
        { "ArmLEast", 20, 20 },
        { "ArmLSouth", 20, 20 },
        { "ArmRSouth", 20, 20 },
        { "ArmLWest", 20, 20 },
        { "ArmRWest", 20, 20 },
        { "HeadNorth", 32, 28 },
        { "HeadEast", 32, 28 },
        { "HeadWest", 32, 28 },
    };
    for (const auto& part : bossParts) {
        const std::string path = std::string("res/monsters/gmZoog/gmz") + part.part + ".jpg";
        engine::Surface* surface = engine.getImage(path.c_str());
        ASSERT_NE(surface, nullptr) << path;
        EXPECT_EQ(surface->getWidth(), part.width) << path;
        EXPECT_EQ(surface->getHeight(), part.height) << path;
        expectSprite(surface, path);
    }
    EXPECT_EQ(engine.errors(), "");
}

// The effects the objects make from the themes. The knocked-out and frozen
// zoogs and the freeing mimbles wait for theirs to finish, so every burst must
// end by itself; trails, swirls and glows run until they are stopped.
TEST(ThemePictures, TheThemesEffectsLoadAndTheBurstsEnd)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    RefPtr<Theme> creatures = new Theme;
    ASSERT_NO_THROW(creatures->load("res/Themes/mimbleTheme.xml")) << engine.errors();
    RefPtr<Theme> base = new Theme;
    ASSERT_NO_THROW(base->load("res/Themes/baseTheme.xml")) << engine.errors();

    const struct {
        Theme* theme;
        const char* name;
        bool ends;
    } effects[] = {
        { creatures.get(), "bubblePop", true },
        { creatures.get(), "freeFxGreen", true },
        { creatures.get(), "freeFxBlue", true },
        { creatures.get(), "freeFxPurple", true },
        { creatures.get(), "freeFxYellow", true },
        { creatures.get(), "freeFxRetro", true },
        { base.get(), "genericZoogZappedFx", true },
        { base.get(), "frozenZoogBreakFreeFx", true },
        { base.get(), "monsterSpawnBurstFx", true },
        { base.get(), "freezePickupFx", true },
        { base.get(), "autoSortSplashFx", true },
        { base.get(), "genericZoogBlobTrail", false },
        { base.get(), "fireZoogBlobTrail", false },
        { base.get(), "monsterSpawnFx", false },
        { base.get(), "jewelGlowFx", false },
        { base.get(), "autoSortBaseFx", false },
        { base.get(), "zoogBombExplode", true },
        { base.get(), "zoogBombShoot", true },
        { base.get(), "bombFuse", false },
        { base.get(), "gmzTrailFx", false },
        { base.get(), "playerSpawnFx", true },
        { base.get(), "shrinkHeroFx", false },
        { creatures.get(), "heroChargeFx", false },
        { creatures.get(), "docNorthFx", false },
        { creatures.get(), "docSouthFx", false },
        { creatures.get(), "docWestFx", false },
    };
    for (const auto& effect : effects) {
        RefPtr<ParticleSystem> system = effect.theme->createParticleEffect(effect.name);
        ASSERT_NE(system, nullptr) << effect.name << ": " << engine.errors();
        system->start();
        system->advance(0.05f);
        EXPECT_FALSE(system->isFinished()) << effect.name << " shows nothing";
        for (int frame = 0; frame < 60; ++frame)
            system->advance(0.05f);
        EXPECT_EQ(system->isFinished(), effect.ends) << effect.name;
    }
    EXPECT_EQ(engine.errors(), "");
}

} // namespace

namespace {

// The mean brightness (0 to 255) of a picture's solid pixels.
double solidBrightness(engine::Surface* surface)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < surface->getHeight(); ++y) {
        for (int x = 0; x < surface->getWidth(); ++x) {
            const sdldriver::Pixel p = tooltest::DecodingEngine::pixel(surface, x, y);
            if (p.a < 200)
                continue;
            sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

} // namespace

// On the trophy map a level not reached shows the plain pin and the best
// medal its own pin: the two must not be told apart by a squint. The plain
// pin is the dullest of the map's pins, and the platinum pin stands far above
// it.
TEST(ThemePictures, TheMapPinsOfUnreachedAndPlatinumLevelsStandApart)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    RefPtr<Theme> base = new Theme;
    ASSERT_NO_THROW(base->load("res/Themes/baseTheme.xml")) << engine.errors();
    RefPtr<Theme> menu = new Theme;
    ASSERT_NO_THROW(menu->load("res/Themes/menuTheme.xml")) << engine.errors();

    engine::Surface* plain = base->getImage("mapPin");
    ASSERT_NE(plain, nullptr);
    const double plainBrightness = solidBrightness(plain);
    for (const char* name :
        { "mapPinChecked", "dotPinBronze", "dotPinSilver", "dotPinGold", "dotPinPlatinum" }) {
        SCOPED_TRACE(name);
        engine::Surface* other
            = std::string(name) == "mapPinChecked" ? base->getImage(name) : menu->getImage(name);
        ASSERT_NE(other, nullptr);
        EXPECT_GT(solidBrightness(other), plainBrightness + 20.0);
    }
    EXPECT_GT(solidBrightness(menu->getImage("dotPinPlatinum")), plainBrightness + 80.0);
}
