#include "story/DialogAction.h"

#include "story/StorySequence.h"

#include "Korvo/Params.h"
#include "KorvoShared/TextTyper.h"

const char* const DialogAction::DEFAULT_TEXT
    = "I have nothing to say... Except there was not text in my script, so something is wrong";
const float DialogAction::TYPING_RATE = 80.0f;
const float DialogAction::FAST_TYPING_RATE = 1600.0f;
const float DialogAction::WRAP_WIDTH = 575.0f;

DialogAction::DialogActionDocHandler::DialogActionDocHandler(const std::string& tag, MasterDocHandler* master,
    const engine::Params& attributes, StorySequence* sequence)
    : SubDocHandler(tag, master)
{
    RefPtr<DialogAction> action = new DialogAction;
    action->m_text = attributes.getString("text", DEFAULT_TEXT);
    action->m_speaker = attributes.getString("speaker", "nobody");
    sequence->addAction(action.get());
}

DialogAction::DialogAction() = default;

DialogAction::~DialogAction() = default;

void DialogAction::init(StorySequence* sequence)
{
    StoryAction::init(sequence);
    m_typer = sequence->getTextTyper();
    if (m_typer) {
        m_typer->setText(m_text);
        m_typer->reset();
    }
}

void DialogAction::begin()
{
    m_sequence->post("dialogStart", m_speaker);
    if (!m_typer)
        return;
    m_typer->setTypingParams(WRAP_WIDTH, TYPING_RATE, 0.0f);
    m_typer->setText(m_text);
    m_typer->start();
}

void DialogAction::end()
{
    if (m_typer)
        m_typer->stop();
}

void DialogAction::update(engine::UpdateContext*)
{
}

bool DialogAction::isDone()
{
    // Without a typer there is nothing to wait for.
    return !m_typer || m_typer->isDone();
}

void DialogAction::onEvent(const std::string& name)
{
    if (name == "fastForwardStep" && m_typer)
        m_typer->setTypingParams(WRAP_WIDTH, FAST_TYPING_RATE, 0.0f);
}
