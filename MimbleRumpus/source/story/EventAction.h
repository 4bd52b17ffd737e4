#pragma once

#include "story/StoryAction.h"

#include "KorvoShared/SubDocHandler.h"

#include <string>

namespace engine {
class Params;
} // namespace engine

// Posts an event with its parameter to the story screen; done at once.
class EventAction : public StoryAction {
public:
    // "event": "action" and "param".
    class EventActionDocHandler : public SubDocHandler {
    public:
        EventActionDocHandler(const std::string& tag, MasterDocHandler* master,
            const engine::Params& attributes, StorySequence* sequence);
    };

    EventAction();
    ~EventAction() override;

    void begin() override;
    void end() override;
    void init(StorySequence* sequence) override;
    void update(engine::UpdateContext* context) override;
    bool isDone() override;

    const std::string& getAction() const { return m_action; }
    const std::string& getParam() const { return m_param; }

private:
    bool m_done;
    std::string m_action;
    std::string m_param;
};
