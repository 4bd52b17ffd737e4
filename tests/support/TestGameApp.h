#pragma once

#include "model/IGameApp.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The application shell as gameplay sees it, with settable answers and a
// record of the events it was sent. Installs itself as the instance for its
// lifetime (restoring whatever was installed before).
class TestGameApp : public IGameApp {
public:
    TestGameApp();
    ~TestGameApp() override;

    TestGameApp(const TestGameApp&) = delete;
    TestGameApp& operator=(const TestGameApp&) = delete;

    bool isDebugBuild() const override { return debugBuild; }
    bool isGameplayActive() const override { return gameplayActive; }
    int getLevelNumber() const override { return levelNumber; }
    const std::string& getHeroName() const override { return heroName; }
    int getLevelMedal() const override { return levelMedal; }
    void onScreenEvent(const std::string& event) override { events.push_back(event); }
    void onLevelComplete(GameStats* stats) override;
    void onGameContinued(GameStats* stats) override;
    void logGameEvent(
        int level, int seconds, const std::string& event, int lives, const std::string& monster) override;
    Theme* getBaseThemeForGame() const override { return baseTheme; }
    bool areHelperArrowsEnabled() const override { return helperArrows; }
    // The text under the key in strings, empty when it has none.
    std::string getString(const std::string& key) override
    {
        const auto it = strings.find(key);
        return it != strings.end() ? it->second : std::string();
    }

    bool debugBuild = false;
    bool gameplayActive = true;
    int levelNumber = 1;
    std::string heroName = "Dorid";
    int levelMedal = 0;
    std::vector<std::string> events;
    Theme* baseTheme = nullptr;
    bool helperArrows = true;
    // Score and lives of each onLevelComplete.
    struct Completion {
        int score;
        int lives;
    };
    std::vector<Completion> completions;
    std::vector<Completion> continuations;
    // "event/monster" of each logGameEvent.
    std::vector<std::string> gameLog;
    std::map<std::string, std::string> strings;

private:
    IGameApp* m_previous;
};

} // namespace testsupport
