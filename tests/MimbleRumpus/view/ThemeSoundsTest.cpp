#include "support/RecordingSoundSystem.h"
#include "tools/DecodingEngine.h"
#include "view/GameMusicClip.h"
#include "view/Theme.h"

#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sounds the game plays by name, by the theme it asks. The level theme's
// come from the base theme, the parent of every level theme.
const std::vector<std::string> kCreatureSounds = { "mimbleFreeChime", "comboChime", "mimbleFreed1",
    "mimbleFreed2", "mimbleFreed3", "mimbleFreed4", "mimbleFreed5", "mimbleFreed6", "mimbleBreakFree1",
    "mimbleBreakFree2", "bubblePop", "mimbleCaged1", "mimbleCaged2", "mimbleCaged3", "jewelPickup",
    "freeLife", "counterCount", "countAccept", "countReject", "heroSpawn", "playerDash", "heroDie",
    "warpEnter", "warpExit", "ubbraSpawn", "ubbraBombed1", "ubbraBombed2", "ubbraBombed3" };
const std::vector<std::string> kLevelSounds = { "shrinkLoop", "shrinkWarningLoop", "shrinkPickup",
    "shrinkOver", "freezePickup", "bonusSwap", "gameOver", "levelClear", "bonusWarningSound",
    "bonusBombSpawn", "bonusBombBlink", "bombWarningLoop", "bombExplode", "sortCount", "zapperStart",
    "zapperEnd", "zapperLoop", "zapperWarning", "zoogLaugh1", "zoogLaugh2", "zoogLaugh3", "zoogLaugh4",
    "zoogLaugh5", "zoogZapped1", "zoogZapped2", "zoogZapped3", "zoogSpawn", "zoogUnfreeze", "zoogNyaNya",
    "zoogBombed", "armorZoogZapped", "zoogBubbleShoot", "bombShoot", "bombShooterOpen", "drillerIn",
    "drillerOut", "gmzLaugh", "gmzOw1", "gmzOw2", "gmzDeath" };
const std::vector<std::string> kMenuSounds = { "menuClick", "menuBloop", "DoridOverSound", "DoridActiveSound",
    "VurovOverSound", "VurovActiveSound", "ZuzarOverSound", "ZuzarActiveSound", "RezuOverSound",
    "RezuActiveSound", "VazOverSound", "VazActiveSound" };

class ThemeSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.setSoundSystem(&sound);
        ASSERT_TRUE(engine.addArchive(WOBBADOO_ARCHIVE)) << engine.errors();
    }
    void TearDown() override
    {
        // The themes give their sounds back to the sound system first.
        menu = nullptr;
        creatures = nullptr;
        base = nullptr;
        engine.setSoundSystem(nullptr);
    }

    bool inArchive(const std::string& path)
    {
        RefPtr<engine::RandomAccessInputStream> stream = engine.openStream(path.c_str());
        return stream.get() != nullptr;
    }

    tooltest::DecodingEngine engine;
    testsupport::RecordingSoundSystem sound;
    RefPtr<Theme> menu;
    RefPtr<Theme> creatures;
    RefPtr<Theme> base;
};

// Each theme the game asks for a sound hands out a voice of it: the entry is
// there and its file lies in the archive.
TEST_F(ThemeSounds, TheThemesHoldEverySoundTheGamePlays)
{
    menu = new Theme;
    creatures = new Theme;
    // The base theme is a game theme, whose floor tiles are the board's
    // business; its sounds are read as by any theme.
    base = new Theme;
    ASSERT_NO_THROW(menu->load("res/Themes/menuTheme.xml")) << engine.errors();
    ASSERT_NO_THROW(creatures->load("res/Themes/mimbleTheme.xml")) << engine.errors();
    ASSERT_NO_THROW(base->load("res/Themes/baseTheme.xml")) << engine.errors();

    const struct {
        Theme* theme;
        const std::vector<std::string>& names;
    } sets[]
        = { { creatures.get(), kCreatureSounds }, { base.get(), kLevelSounds }, { menu.get(), kMenuSounds } };
    for (const auto& set : sets) {
        for (const std::string& name : set.names) {
            simplesound::SoundHandle* voice = set.theme->playSound(name);
            ASSERT_NE(voice, nullptr) << name;
            EXPECT_EQ(dynamic_cast<testsupport::RecordingSoundHandle*>(voice)->name, name);
        }
    }

    // The menus' and the bonus levels' music; the menus take turns with two.
    for (const auto& [theme, name] : { std::pair<Theme*, const char*> { menu.get(), "musicLoop1" },
             { menu.get(), "menuLoop" }, { base.get(), "bonusLoop" } }) {
        GameMusicClip* clip = theme->getMusic(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_TRUE(inArchive(clip->getPath())) << name << ": " << clip->getPath();
    }
    GameMusicClip* first = menu->pickRandomMusicClip();
    GameMusicClip* second = menu->pickRandomMusicClip();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(engine.errors(), "");
}

} // namespace
