#pragma once

#include "story/StoryAction.h"

#include "KorvoShared/SubDocHandler.h"

#include <string>

namespace engine {
class Params;
} // namespace engine

// Shows a picture of the sequence's theme in a container of the story
// screen, in place of what it showed; done at once.
class ImageAction : public StoryAction {
public:
    // "image": "dest" (the container's name) and "img" (the picture's
    // name in the sequence's theme).
    class ImageActionDocHandler : public SubDocHandler {
    public:
        ImageActionDocHandler(const std::string& tag, MasterDocHandler* master,
            const engine::Params& attributes, StorySequence* sequence);
    };

    ImageAction();
    ~ImageAction() override;

    void begin() override;
    void end() override;
    void init(StorySequence* sequence) override;
    void update(engine::UpdateContext* context) override;
    bool isDone() override;

    const std::string& getDest() const { return m_dest; }
    const std::string& getImg() const { return m_img; }

private:
    std::string m_dest;
    std::string m_img;
    bool m_done;
};
