#pragma once

#include "story/StoryAction.h"

#include "KorvoShared/SubDocHandler.h"

#include "Korvo/RefPtr.h"

#include <string>

class ScreenLayout;

namespace engine {
class Params;
} // namespace engine

// Shows a whole screen layout in a container of the story screen, in place
// of what it showed; done at once. The layout is read with the story file,
// and has no listener: its buttons and keys send nothing.
class LayoutAction : public StoryAction {
public:
    // "layout": "dest" (the container's name) and "file" (the layout's
    // path). A layout that cannot be read is reported and shown as far as
    // it was built.
    class LayoutActionDocHandler : public SubDocHandler {
    public:
        LayoutActionDocHandler(const std::string& tag, MasterDocHandler* master,
            const engine::Params& attributes, StorySequence* sequence);
    };

    LayoutAction();
    ~LayoutAction() override;

    void begin() override;
    void end() override;
    void init(StorySequence* sequence) override;
    void update(engine::UpdateContext* context) override;
    bool isDone() override;

    const std::string& getDest() const { return m_dest; }
    ScreenLayout* getLayout() const { return m_layout.get(); }

private:
    std::string m_dest;
    RefPtr<ScreenLayout> m_layout;
    bool m_done;
};
