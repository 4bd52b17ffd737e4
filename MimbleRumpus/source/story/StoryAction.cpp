#include "story/StoryAction.h"

#include "story/StorySequence.h"

StoryAction::StoryAction() = default;

StoryAction::~StoryAction() = default;

void StoryAction::init(StorySequence* sequence)
{
    m_sequence = sequence;
}

void StoryAction::onEvent(const std::string&)
{
}
