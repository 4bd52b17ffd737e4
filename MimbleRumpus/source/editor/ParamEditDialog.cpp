#include "editor/ParamEditDialog.h"

#include "KorvoShared/EditBox.h"
#include "KorvoShared/TextItem.h"

#include <iterator>

std::string ParamEditDialog::labelFor(const std::string& name)
{
    struct Label {
        const char* name;
        const char* text;
    };
    static const Label kLabels[] = {
        { "spawnParams", "Route" },
        { "minCount", "Fewest mimbles" },
        { "id", "Pair number" },
        { "emergeDir", "Way out (0 N, 1 E, 2 S, 3 W)" },
        { "color", "Colour" },
        { "mimbleCount", "Mimbles" },
        { "jewelPointRange", "Jewel points (low, high)" },
        { "numJewelRange", "Jewels (low, high)" },
        { "jewelLifeTime", "Jewel seconds (low, high)" },
    };
    for (const Label& label : kLabels)
        if (name == label.name)
            return label.text;
    return name;
}

void ParamEditDialog::setParams(
    const engine::Params& params, const std::string& title, const std::string& hint)
{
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
    if (auto* box = dynamic_cast<EditBox*>(findItem("paramValue")))
        box->setText(name.empty() ? std::string() : m_params.getString(name, ""));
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

engine::Params ParamEditDialog::getParams()
{
    keepShownText();
    return m_params;
}
