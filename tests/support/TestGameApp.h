#pragma once

#include "game/IGameApp.h"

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

    bool debugBuild = false;
    bool gameplayActive = true;
    int levelNumber = 1;
    std::string heroName = "Dorid";
    int levelMedal = 0;
    std::vector<std::string> events;

private:
    IGameApp* m_previous;
};

} // namespace testsupport
