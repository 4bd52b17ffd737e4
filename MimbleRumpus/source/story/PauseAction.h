#pragma once

#include "story/StoryAction.h"

#include "KorvoShared/SubDocHandler.h"

#include <string>

namespace engine {
class Params;
} // namespace engine

// Waits a time, counted down by the frames' time steps; done once the time
// left falls below 0. A key press ends it at the next frame.
class PauseAction : public StoryAction {
public:
    // "pause": "time", seconds or "minutes:seconds" (1 second when
    // missing).
    class PauseActionDocHandler : public SubDocHandler {
    public:
        PauseActionDocHandler(const std::string& tag, MasterDocHandler* master,
            const engine::Params& attributes, StorySequence* sequence);
    };

    PauseAction();
    ~PauseAction() override;

    void begin() override;
    void end() override;
    void init(StorySequence* sequence) override;
    void update(engine::UpdateContext* context) override;
    bool isDone() override;
    void onEvent(const std::string& name) override;

    float getTime() const { return m_time; }
    float getRemaining() const { return m_remaining; }
    bool isRunning() const { return m_running; }

private:
    bool m_running;
    bool m_done;
    float m_remaining;
    float m_time;
};
