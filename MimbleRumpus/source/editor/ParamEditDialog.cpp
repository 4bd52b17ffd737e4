#include "editor/ParamEditDialog.h"

#include "KorvoShared/EditBox.h"
#include "KorvoShared/TextItem.h"
#include "editor/ObjectSettings.h"

#include <algorithm>
#include <iterator>

std::string ParamEditDialog::labelFor(const std::string& name)
{
    return objectsettings::label(name);
}

void ParamEditDialog::setParams(
    const engine::Params& params, const std::string& title, const std::string& hint)
{
    m_original = params;
    m_params = params;
    m_shown = 0;
    if (auto* item = dynamic_cast<TextItem*>(findItem("titleText")))
        item->setString(title);
    if (auto* item = dynamic_cast<TextItem*>(findItem("hintText")))
        item->setString(hint);
    const bool several = std::distance(m_params.begin(), m_params.end()) > 1;
    for (const char* name : { "editObjectParamsPrevBtn", "editObjectParamsNextBtn" }) {
        if (engine::Component* arrow = findItem(name)) {
            arrow->setVisible(several);
            arrow->setMouseEnabled(several);
        }
    }
    showProblem(std::string());
    showSetting();
}

std::string ParamEditDialog::getShownName() const
{
    const int count = static_cast<int>(std::distance(m_params.begin(), m_params.end()));
    if (m_shown < 0 || m_shown >= count)
        return std::string();
    return std::next(m_params.begin(), m_shown)->first;
}

void ParamEditDialog::keepShownText()
{
    const std::string name = getShownName();
    auto* box = dynamic_cast<EditBox*>(findItem("paramValue"));
    if (!name.empty() && box)
        m_params.set(name, box->getText());
}

void ParamEditDialog::showSetting()
{
    const std::string name = getShownName();
    if (auto* label = dynamic_cast<TextItem*>(findItem("paramLabel")))
        label->setString(name.empty() ? std::string() : labelFor(name));
    if (auto* box = dynamic_cast<EditBox*>(findItem("paramValue"))) {
        const std::string value = name.empty() ? std::string() : m_params.getString(name, "");
        // Typing stops at what the setting may hold; a longer value from a
        // file is shown whole, never cut, and refused only when changed.
        const size_t most = std::max(static_cast<size_t>(objectsettings::maxLength(name)), value.size());
        box->setMaxLength(static_cast<int32_t>(most));
        box->setText(value);
    }
}

void ParamEditDialog::stepSetting(bool back)
{
    const int count = static_cast<int>(std::distance(m_params.begin(), m_params.end()));
    if (count == 0)
        return;
    keepShownText();
    m_shown = (m_shown + (back ? count - 1 : 1)) % count;
    showSetting();
}

void ParamEditDialog::showSetting(const std::string& name)
{
    keepShownText();
    int index = 0;
    for (const auto& entry : m_params) {
        if (entry.first == name) {
            m_shown = index;
            break;
        }
        ++index;
    }
    showSetting();
}

engine::Params ParamEditDialog::getChanges()
{
    keepShownText();
    engine::Params changes;
    for (const auto& [name, value] : m_params)
        if (m_original.getString(name, std::string()) != value)
            changes.set(name, value);
    return changes;
}

void ParamEditDialog::showProblem(const std::string& text)
{
    if (auto* item = dynamic_cast<TextItem*>(findItem("problemText")))
        item->setString(text);
}
