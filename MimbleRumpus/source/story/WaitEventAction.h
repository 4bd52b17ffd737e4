#pragma once

#include "story/StoryAction.h"

#include "KorvoShared/SubDocHandler.h"

#include <string>

namespace engine {
class Params;
} // namespace engine

// Posts an event to the story screen (with "showMoreButton" the more button
// appears) and waits for an event of exactly the awaited name (for the more
// button, "dlgMoreClick"). A wait the screen could never answer (no name,
// an action no key or shown button sends, the more button not shown) is
// reported and played as answered.
class WaitEventAction : public StoryAction {
public:
    // "waitEvent": "preAction" and "waitAction".
    class WaitEventActionDocHandler : public SubDocHandler {
    public:
        WaitEventActionDocHandler(const std::string& tag, MasterDocHandler* master,
            const engine::Params& attributes, StorySequence* sequence);
    };

    WaitEventAction();
    ~WaitEventAction() override;

    void begin() override;
    void end() override;
    void init(StorySequence* sequence) override;
    void update(engine::UpdateContext* context) override;
    bool isDone() override;
    void onEvent(const std::string& name) override;

    const std::string& getPreAction() const { return m_preAction; }
    const std::string& getWaitAction() const { return m_waitAction; }

private:
    bool m_done;
    std::string m_preAction;
    std::string m_waitAction;
};
