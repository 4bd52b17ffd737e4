#include "editor/EditorRules.h"
#include "io/LevelManifest.h"
#include "objects/GameObjKind.h"
#include "tools/DecodingEngine.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include "KorvoShared/AnimImage.h"
#include "KorvoShared/ParticleSystem.h"

#include "Korvo/Image.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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

// The editor's power-up palette previews each entry with the theme's picture
// of its kind's editor name; an entry without one showed an empty preview.
TEST(ThemePictures, EveryPowerupPaletteEntryHasAPicture)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    RefPtr<Theme> base = new Theme;
    ASSERT_NO_THROW(base->load("res/Themes/baseTheme.xml")) << engine.errors();
    ASSERT_FALSE(editorrules::powerupPalette().empty());
    for (const GameObjKind* kind : editorrules::powerupPalette()) {
        ASSERT_NE(kind->editorPicture, nullptr) << kind->name;
        engine::Surface* surface = base->getImage(kind->editorPicture);
        ASSERT_NE(surface, nullptr) << kind->editorPicture;
        expectSprite(surface, kind->editorPicture);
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
        { base.get(), "secretRevealFx", true },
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

namespace {

double luminance(double r, double g, double b)
{
    return 0.299 * r + 0.587 * g + 0.114 * b;
}

struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double lum() const { return luminance(r, g, b); }
};

// The mean colour of a picture's pixels within the rows given, those at
// least `minAlpha` solid.
Colour meanColour(engine::Surface* surface, int minAlpha, int firstRow = 0, int endRow = -1)
{
    Colour sum;
    int count = 0;
    const int end = endRow < 0 ? surface->getHeight() : endRow;
    for (int y = firstRow; y < end; ++y) {
        for (int x = 0; x < surface->getWidth(); ++x) {
            const sdldriver::Pixel p = tooltest::DecodingEngine::pixel(surface, x, y);
            if (p.a < minAlpha)
                continue;
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
            ++count;
        }
    }
    if (count) {
        sum.r /= count;
        sum.g /= count;
        sum.b /= count;
    }
    return sum;
}

// How far a mark drawn on the floor stands out from it: the mean
// brightness difference of its half-solid or more pixels, each blended over
// the floor's mean colour as the board draws it.
double contrastOnFloor(engine::Surface* mark, const Colour& floor)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < mark->getHeight(); ++y) {
        for (int x = 0; x < mark->getWidth(); ++x) {
            const sdldriver::Pixel p = tooltest::DecodingEngine::pixel(mark, x, y);
            if (p.a < 128)
                continue;
            const double a = p.a / 255.0;
            const double lum = luminance(
                a * p.r + (1 - a) * floor.r, a * p.g + (1 - a) * floor.g, a * p.b + (1 - a) * floor.b);
            sum += std::abs(lum - floor.lum());
            ++count;
        }
    }
    return count ? sum / count : 0.0;
}

bool samePixels(engine::Surface* a, engine::Surface* b)
{
    if (a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight())
        return false;
    for (int y = 0; y < a->getHeight(); ++y) {
        for (int x = 0; x < a->getWidth(); ++x) {
            const sdldriver::Pixel pa = tooltest::DecodingEngine::pixel(a, x, y);
            const sdldriver::Pixel pb = tooltest::DecodingEngine::pixel(b, x, y);
            if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b || pa.a != pb.a)
                return false;
        }
    }
    return true;
}

} // namespace

// Every chapter of the adventure dresses its board itself: a chapter theme
// that lost an entry would quietly show the base theme's plain grey walls or
// no backdrop at all. Its pictures fit the board as the base theme's do, its
// walls stand a clear step above its floor, and the one-way arrows and the
// rubble of an opened secret wall show on that floor.
TEST(ThemePictures, EachChapterDressesItsBoardItselfAndReadably)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    RefPtr<Theme> base = new Theme;
    ASSERT_NO_THROW(base->load("res/Themes/baseTheme.xml")) << engine.errors();
    LevelManifest manifest;
    ASSERT_TRUE(manifest.load("res/levels/levelManifestNormal.xml")) << engine.errors();
    std::vector<std::string> chapters;
    for (int i = 0; i < manifest.getEntryCount(); ++i)
        if (manifest.getEntryKind(i) == LevelManifestEntry::THEME)
            chapters.push_back(manifest.getEntryPath(i));
    ASSERT_GE(chapters.size(), 4u);

    const char* const kOwn[] = { "gameBackdrop", "hWallSegment", "vWallSegment", "wallPost", "filledTile" };
    for (const std::string& path : chapters) {
        SCOPED_TRACE(path);
        // Without a parent the theme answers only what it holds itself.
        RefPtr<GameTheme> chapter = new GameTheme;
        ASSERT_NO_THROW(chapter->load(path)) << engine.errors();
        for (const char* name : kOwn) {
            SCOPED_TRACE(name);
            engine::Surface* own = chapter->getImage(name);
            ASSERT_NE(own, nullptr) << "the chapter leaves it to the base theme";
            if (engine::Surface* inherited = base->getImage(name)) {
                EXPECT_EQ(own->getWidth(), inherited->getWidth());
                EXPECT_EQ(own->getHeight(), inherited->getHeight());
                EXPECT_FALSE(samePixels(own, inherited)) << "the base theme's picture again";
            }
        }
        engine::Surface* backdrop = chapter->getImage("gameBackdrop");
        EXPECT_EQ(backdrop->getWidth(), 640);
        EXPECT_EQ(backdrop->getHeight(), 480);

        chapter->setParent(base.get());
        ASSERT_NE(chapter->getFloorTile(0), nullptr);
        const Colour floor = meanColour(chapter->getFloorTile(0), 0);
        // The top face of a horizontal wall: all but its front rows.
        engine::Surface* wall = chapter->getImage("hWallSegment");
        const Colour top = meanColour(wall, 200, 0, wall->getHeight() / 2);
        EXPECT_GE(std::abs(top.lum() - floor.lum()), 25.0)
            << "walls " << top.lum() << ", floor " << floor.lum();
        for (const char* mark : { "oneWayEast", "oneWayNorth", "hWallSecretReveal", "vWallSecretReveal" }) {
            engine::Surface* surface = chapter->getImage(mark);
            ASSERT_NE(surface, nullptr) << mark;
            EXPECT_GE(contrastOnFloor(surface, floor), 40.0) << mark;
        }
    }
    EXPECT_EQ(engine.errors(), "");
}

// Every effect the game's code names is shipped by a theme the game loads:
// the level themes' common parent (the base theme) or the creature theme.
// The names are read from the sources, so an effect asked for in new code
// and never added to a theme shows here. Read as effect names: a literal
// handed to a theme's or a zoog's effect maker, and any literal ending in
// "Fx".
TEST(ThemePictures, EveryEffectTheCodeNamesShips)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    RefPtr<Theme> creatures = new Theme;
    ASSERT_NO_THROW(creatures->load("res/Themes/mimbleTheme.xml")) << engine.errors();
    RefPtr<Theme> base = new Theme;
    ASSERT_NO_THROW(base->load("res/Themes/baseTheme.xml")) << engine.errors();

    const std::regex named(R"re((?:ParticleEffect|makeEffect|EyesAndTrail)\(\s*"(\w+)"|"(\w+Fx)")re");
    std::map<std::string, std::string> names; // name -> the first file naming it
    for (const auto& entry : fs::recursive_directory_iterator(WOBBADOO_SOURCE_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            names.emplace(
                (*it)[1].matched ? (*it)[1].str() : (*it)[2].str(), entry.path().filename().string());
    }
    // A sure sign that the sources were read and the pattern still fits them.
    ASSERT_TRUE(names.count("secretRevealFx")) << WOBBADOO_SOURCE_DIR;

    int checked = 0;
    for (const auto& [name, file] : names) {
        // A chapter may add a drifting effect over or under its board; none
        // is owed.
        if (name == "themeFx" || name == "underFx")
            continue;
        // The freed mimble's effect in its colour.
        std::vector<std::string> shipped = { name };
        if (name == "freeFx")
            shipped = { "freeFxGreen", "freeFxBlue", "freeFxPurple", "freeFxYellow" };
        for (const std::string& effect : shipped) {
            EXPECT_TRUE(base->getParticleEffect(effect) || creatures->getParticleEffect(effect))
                << file << " names the effect \"" << effect << "\", which no theme ships";
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
    EXPECT_EQ(engine.errors(), "");
}

namespace {

// Hue in degrees and saturation (0 to 1) of a pixel.
struct Shade {
    double hue;
    double saturation;
};

Shade shadeOf(const sdldriver::Pixel& p)
{
    const double r = p.r / 255.0, g = p.g / 255.0, b = p.b / 255.0;
    const double high = std::max({ r, g, b }), low = std::min({ r, g, b });
    Shade s { 0.0, high > 0.0 ? (high - low) / high : 0.0 };
    if (high == low)
        return s;
    if (high == r)
        s.hue = 60.0 * std::fmod((g - b) / (high - low) + 6.0, 6.0);
    else if (high == g)
        s.hue = 60.0 * ((b - r) / (high - low) + 2.0);
    else
        s.hue = 60.0 * ((r - g) / (high - low) + 4.0);
    return s;
}

double hueApart(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}

// What a picture is mostly made of: the commonest hue (in 10-degree steps)
// among its clearly coloured pixels, the share of its solid pixels that are
// pale grey, and the share in a red like Vurov's hat.
struct Palette {
    int hue = -1;
    double grey = 0.0;
    double red = 0.0;
};

Palette paletteOf(engine::Surface* picture)
{
    std::map<int, int> hues;
    int solid = 0, grey = 0, red = 0;
    for (int y = 0; y < picture->getHeight(); ++y) {
        for (int x = 0; x < picture->getWidth(); ++x) {
            const sdldriver::Pixel p = tooltest::DecodingEngine::pixel(picture, x, y);
            const double value = std::max({ p.r, p.g, p.b }) / 255.0;
            if (p.a < 200 || value < 0.3)
                continue;
            ++solid;
            const Shade s = shadeOf(p);
            if (s.saturation < 0.2) {
                grey += value > 0.6;
                continue;
            }
            if (s.saturation < 0.3)
                continue;
            ++hues[static_cast<int>(s.hue / 10.0) % 36];
            red += s.saturation > 0.5 && hueApart(s.hue, 4.0) < 12.0;
        }
    }
    Palette palette;
    int best = 0;
    for (const auto& [bin, count] : hues) {
        if (count > best) {
            best = count;
            palette.hue = bin * 10 + 5;
        }
    }
    palette.grey = solid ? static_cast<double>(grey) / solid : 0.0;
    palette.red = solid ? static_cast<double>(red) / solid : 0.0;
    return palette;
}

} // namespace

// Each hero has one look wherever it is shown: the chooser's portrait, the
// side panel's portrait, the hero walking on the board and the story's
// portrait show the same coat, and Vurov his red hat, in each.
TEST(ThemePictures, EachHeroLooksTheSameInTheChooserThePanelOnTheBoardAndInTheStory)
{
    tooltest::DecodingEngine engine;
    ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    const char* const places[] = { "res/menuAssets/hero%s.png", "res/hud/portraits/%sSouth.png",
        "res/themes/mimbles/%sSouth0.jpg", "res/story/%s.jpg" };
    for (const char* hero : { "Dorid", "Vurov", "Zuzar", "Rezu", "Vaz" }) {
        SCOPED_TRACE(hero);
        std::vector<Palette> looks;
        for (const char* place : places) {
            std::string path = place;
            path.replace(path.find("%s"), 2, hero);
            RefPtr<engine::Surface> picture;
            ASSERT_NO_THROW(picture = engine.loadImage(path.c_str())) << path;
            ASSERT_NE(picture, nullptr) << path;
            looks.push_back(paletteOf(picture));
        }
        for (size_t i = 0; i < looks.size(); ++i) {
            SCOPED_TRACE(places[i]);
            if (std::string(hero) == "Vaz") {
                // A pale grey coat.
                EXPECT_GT(looks[i].grey, 0.25);
            } else {
                ASSERT_GE(looks[i].hue, 0);
                EXPECT_LE(hueApart(looks[0].hue, looks[i].hue), 10.0) << "coat";
            }
            if (std::string(hero) == "Vurov") {
                EXPECT_GT(looks[i].red, 0.04) << "hat";
            }
        }
    }
}
