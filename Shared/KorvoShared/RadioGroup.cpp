#include "KorvoShared/RadioGroup.h"

#include "KorvoShared/CheckBox.h"

#include "Korvo/Engine.h"

RadioGroup::RadioGroup() = default;

RadioGroup::~RadioGroup()
{
    // A box may outlive the group (the scene can hold the one under the
    // mouse): it must not call back into a group that is gone.
    for (const RefPtr<CheckBox>& box : m_boxes)
        box->removeListener(this);
    m_boxes.clear();
    m_selectionSignal.disconnectAll();
}

std::string RadioGroup::getClassName() const
{
    return "RadioGroup";
}

void RadioGroup::addCheckBox(CheckBox* box)
{
    if (!box)
        return;
    m_boxes.push_back(box);
    box->addListener(this, box->getName());
}

bool RadioGroup::selectByName(const std::string& name)
{
    // Held for the walk: a receiver of the signal may change the group.
    const std::vector<RefPtr<CheckBox>> boxes = m_boxes;
    bool matched = false;
    for (const RefPtr<CheckBox>& box : boxes) {
        if (box->getName() == name) {
            matched = true;
            box->setChecked(true);
            m_selectionSignal.emit(name);
        } else {
            box->setChecked(false);
        }
    }
    return matched;
}

void RadioGroup::setSelection(const std::string& name)
{
    if (m_boxes.empty())
        return;
    if (selectByName(name))
        return;
    if (engine::Engine* engine = engine::Engine::getInstance())
        engine->debugPrintf("WARNING: unable to find selection '%s' for radio box\n", name.c_str());
    if (!m_boxes.empty())
        m_boxes.front()->setChecked(true);
}

void RadioGroup::onButtonOver(std::string)
{
}
void RadioGroup::onButtonOut(std::string)
{
}
void RadioGroup::onButtonPressed(std::string)
{
}
void RadioGroup::onButtonReleased(std::string)
{
}

void RadioGroup::onButtonClicked(std::string action)
{
    selectByName(action);
}

std::string RadioGroup::getSelection() const
{
    for (const RefPtr<CheckBox>& box : m_boxes) {
        if (box->isChecked())
            return box->getName();
    }
    return std::string();
}
