#include "KorvoShared/ScreenLayout.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Keys.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Scene.h"
#include "KorvoShared/ButtonBase.h"
#include "KorvoShared/ILayoutActionListener.h"
#include "KorvoShared/RadioGroup.h"
#include "KorvoShared/ScreenDocHandler.h"

#include <strings.h>

namespace {

// One shipped layout names a folder that was spelt wrongly; the file lies in
// the right one.
const char* const kMisspeltHelpPath = "res/screenLayotus/helpScreens/overMapScr.xml";
const char* const kHelpPath = "res/screenLayouts/helpScreens/overMapScr.xml";

} // namespace

ScreenLayout::ScreenLayout()
    : m_listener(nullptr)
    , m_keysConnected(false)
{
    setFlags(engine::COMPONENT_MODIFIERS);
}

ScreenLayout::~ScreenLayout()
{
    for (const RefPtr<ButtonBase>& button : m_buttons)
        button->removeListener(this);
    m_buttons.clear();
}

std::string ScreenLayout::getClassName() const
{
    return "ScreenLayout";
}

void ScreenLayout::connectKeys()
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (!m_keysConnected && engine) {
        engine->m_keyDownSignal.connect(this, &ScreenLayout::onKey);
        m_keysConnected = true;
    }
}

void ScreenLayout::disconnectKeys()
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (m_keysConnected && engine)
        engine->m_keyDownSignal.disconnect(this);
    m_keysConnected = false;
}

void ScreenLayout::enableInput()
{
    connectKeys();
    clearMask(engine::COMPONENT_MASK_MOUSE);
    FadeContainer::enableInput();
    // What lies under the resting pointer (a button, a board cell) takes it.
    if (engine::Scene* scene = engine::Scene::of(this))
        scene->refreshHover();
}

void ScreenLayout::disableInput()
{
    disconnectKeys();
    setMask(engine::COMPONENT_MASK_MOUSE);
    FadeContainer::disableInput();
}

void ScreenLayout::addChild(engine::Component* child)
{
    FadeContainer::addChild(child);
}

bool ScreenLayout::load(std::string path)
{
    if (strcasecmp(path.c_str(), kMisspeltHelpPath) == 0)
        path = kHelpPath;
    RefPtr<ScreenDocHandler> handler = new ScreenDocHandler;
    handler->setLayout(this);
    handler->setFileChain({ path });
    clearKeyActions();
    setName(path);
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return false;
    try {
        engine->parseXml(path, handler.get());
    } catch (const engine::Exception&) {
        return false;
    }
    return true;
}

void ScreenLayout::addItem(engine::Component* item, const std::string& name)
{
    m_items[name] = item;
}

void ScreenLayout::addButton(ButtonBase* button, const std::string&, const std::string& action)
{
    if (!button)
        return;
    button->addListener(this, action);
    m_buttons.push_back(button);
}

bool ScreenLayout::showsButtonFor(const std::string& action) const
{
    for (const RefPtr<ButtonBase>& button : m_buttons) {
        if (!button->sendsAction(this, action))
            continue;
        bool shown = true;
        for (const engine::Component* c = button.get(); c && c != this && shown; c = c->getParent())
            shown = c->isVisible();
        if (shown)
            return true;
    }
    return false;
}

void ScreenLayout::addRadioGroup(RadioGroup* group)
{
    group->m_selectionSignal.connect(this, &ScreenLayout::onRadioSelection);
}

void ScreenLayout::onButtonOver(std::string)
{
}

void ScreenLayout::onButtonOut(std::string)
{
}

void ScreenLayout::onButtonPressed(std::string)
{
}

void ScreenLayout::onButtonReleased(std::string)
{
}

void ScreenLayout::onButtonClicked(std::string action)
{
    sendAction(action);
}

void ScreenLayout::onRadioSelection(const std::string& boxName)
{
    sendAction(boxName);
}

void ScreenLayout::setDefaultAction(const std::string& action)
{
    m_defaultAction = action;
}

void ScreenLayout::setCancelAction(const std::string& action)
{
    m_cancelAction = action;
}

void ScreenLayout::onKey(int code)
{
    if (!m_listener)
        return;
    if (code == engine::KEY_ENTER && !m_defaultAction.empty()) {
        sendAction(m_defaultAction);
        return;
    }
    if (code == engine::KEY_ESCAPE && !m_cancelAction.empty()) {
        sendAction(m_cancelAction);
        return;
    }
    const auto it = m_keyActions.find(code);
    if (it != m_keyActions.end())
        sendAction(it->second);
}

bool ScreenLayout::addKeyAction(int32_t code, const std::string& action)
{
    return m_keyActions.emplace(code, action).second;
}

void ScreenLayout::clearKeyActions()
{
    m_keyActions.clear();
}

engine::Component* ScreenLayout::findItem(const std::string& name) const
{
    const auto it = m_items.find(name);
    return it == m_items.end() ? nullptr : it->second;
}

void ScreenLayout::sendAction(const std::string& action)
{
    // A copy: the listener may change the layout's actions or destroy it.
    if (m_listener)
        m_listener->onLayoutAction(std::string(action));
}
