#include "story/ImageAction.h"

#include "story/StorySequence.h"

#include "Korvo/Params.h"

ImageAction::ImageActionDocHandler::ImageActionDocHandler(const std::string& tag, MasterDocHandler* master,
    const engine::Params& attributes, StorySequence* sequence)
    : SubDocHandler(tag, master)
{
    RefPtr<ImageAction> action = new ImageAction;
    action->m_dest = attributes.getString("dest", std::string());
    action->m_img = attributes.getString("img", std::string());
    sequence->addAction(action.get());
}

ImageAction::ImageAction()
    : m_done(false)
{
}

ImageAction::~ImageAction() = default;

void ImageAction::init(StorySequence* sequence)
{
    StoryAction::init(sequence);
}

void ImageAction::begin()
{
    m_sequence->showImage(m_dest, m_img);
    m_done = true;
}

void ImageAction::end()
{
}

void ImageAction::update(engine::UpdateContext*)
{
}

bool ImageAction::isDone()
{
    return m_done;
}
