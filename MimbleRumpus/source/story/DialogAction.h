#pragma once

#include "story/StoryAction.h"

#include "KorvoShared/SubDocHandler.h"

#include "Korvo/RefPtr.h"

#include <string>

class TextTyper;

namespace engine {
class Params;
} // namespace engine

// Types a line into the story screen's dialog box and shows the speaker's
// portrait. The line is typed at 80 characters a second, twenty times as
// fast once the player presses a key; the action is done when every
// character shows.
class DialogAction : public StoryAction {
public:
    // "dialog": "text" (a sentence saying the script lacks one when
    // missing) and "speaker" ("nobody").
    class DialogActionDocHandler : public SubDocHandler {
    public:
        DialogActionDocHandler(const std::string& tag, MasterDocHandler* master,
            const engine::Params& attributes, StorySequence* sequence);
    };

    static const char* const DEFAULT_TEXT;
    // Typing speeds in characters per second, and the wrap width.
    static const float TYPING_RATE;
    static const float FAST_TYPING_RATE;
    static const float WRAP_WIDTH;

    DialogAction();
    ~DialogAction() override;

    void begin() override;
    void end() override;
    void init(StorySequence* sequence) override;
    void update(engine::UpdateContext* context) override;
    bool isDone() override;
    void onEvent(const std::string& name) override;

    const std::string& getText() const { return m_text; }
    const std::string& getSpeaker() const { return m_speaker; }

private:
    std::string m_text;
    std::string m_speaker;
    RefPtr<TextTyper> m_typer;
};
