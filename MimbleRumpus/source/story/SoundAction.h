#pragma once

#include "story/StoryAction.h"

#include "KorvoShared/SubDocHandler.h"

#include <string>

namespace engine {
class Params;
} // namespace engine

// Plays a sound of the application's menu theme; done at once, whether or
// not the theme has the sound.
class SoundAction : public StoryAction {
public:
    // "sound": "name".
    class SoundActionDocHandler : public SubDocHandler {
    public:
        SoundActionDocHandler(const std::string& tag, MasterDocHandler* master,
            const engine::Params& attributes, StorySequence* sequence);
    };

    SoundAction();
    ~SoundAction() override;

    void begin() override;
    void end() override;
    void init(StorySequence* sequence) override;
    void update(engine::UpdateContext* context) override;
    bool isDone() override;

    const std::string& getName() const { return m_name; }

private:
    std::string m_name;
    bool m_done;
};
