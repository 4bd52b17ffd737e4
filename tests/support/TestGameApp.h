#pragma once

#include "game/IGameApp.h"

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
    std::map<std::string, std::string> strings;

private:
    IGameApp* m_previous;
};

} // namespace testsupport
