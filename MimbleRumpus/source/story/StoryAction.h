#pragma once

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"

#include <string>

namespace engine {
struct UpdateContext;
} // namespace engine

class StorySequence;

// One step of a story: a line of dialog, a picture, a pause, a sound, an
// event or a wait. The sequence initialises and begins an action in one go,
// then updates it once a frame until it reports done; it hands the action
// the player's events while it is current, and calls end only when the
// sequence is stopped under it.
class StoryAction : public engine::Object {
public:
    StoryAction();
    ~StoryAction() override;

    virtual void begin() = 0;
    virtual void end() = 0;
    // Holds the sequence that plays the action, replacing an older one. The
    // sequence breaks that cycle when it is cleared.
    virtual void init(StorySequence* sequence);
    virtual void update(engine::UpdateContext* context) = 0;
    virtual bool isDone() = 0;
    virtual void onEvent(const std::string& name);

protected:
    RefPtr<StorySequence> m_sequence;
};
