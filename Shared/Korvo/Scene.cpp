#include "Korvo/Scene.h"

#include "Korvo/Engine.h"
#include "Korvo/UpdateContext.h"

namespace engine {

namespace {

bool isWithin(const Component* component, const Component* ancestor)
{
    for (const Component* c = component; c; c = c->getParent()) {
        if (c == ancestor)
            return true;
    }
    return false;
}

} // namespace

Scene::Scene()
    : m_pointerSeen(false)
    , m_hoverStale(false)
{
    m_event.scene = this;
}

Scene::~Scene()
{
    m_capture = nullptr;
    m_hover = nullptr;
}

std::string Scene::getClassName() const
{
    return "Scene";
}

void Scene::enableInput()
{
    Engine* engine = Engine::getInstance();
    if (!engine)
        return;
    // Connected once however often input is enabled: a second connection
    // would update, draw and route every event twice, and the scene must
    // keep its place ahead of later receivers.
    auto connectOnce = [this](auto& signal, auto member) {
        if (!isConnectedTo(&signal))
            signal.connect(this, member);
    };
    connectOnce(engine->m_updateSignal, &Scene::update);
    connectOnce(engine->m_drawSignal, &Scene::draw);
    connectOnce(engine->m_leftDownSignal, &Scene::onEngineLeftDown);
    connectOnce(engine->m_leftUpSignal, &Scene::onEngineLeftUp);
    connectOnce(engine->m_rightDownSignal, &Scene::onEngineRightDown);
    connectOnce(engine->m_rightUpSignal, &Scene::onEngineRightUp);
    connectOnce(engine->m_mouseMoveSignal, &Scene::onEngineMouseMove);
}

void Scene::disableInput()
{
    Container::disableInput();
    Engine* engine = Engine::getInstance();
    if (!engine)
        return;
    engine->m_updateSignal.disconnect(this);
    engine->m_drawSignal.disconnect(this);
    engine->m_leftDownSignal.disconnect(this);
    engine->m_leftUpSignal.disconnect(this);
    engine->m_rightDownSignal.disconnect(this);
    engine->m_rightUpSignal.disconnect(this);
    engine->m_mouseMoveSignal.disconnect(this);
}

void Scene::draw(DrawContext* dc)
{
    Container::draw(dc);
}

void Scene::update(UpdateContext* context)
{
    Container::update(context);
    Container::updateBounds();
    // After the bounds: the hit test sees where everything is this frame.
    if (m_hoverStale) {
        m_hoverStale = false;
        Engine* engine = Engine::getInstance();
        if (engine && m_pointerSeen)
            findTarget(engine->getMousePosition());
    }
}

Scene* Scene::of(Component* component)
{
    Component* root = component;
    while (root && root->getParent())
        root = root->getParent();
    return dynamic_cast<Scene*>(root);
}

void Scene::forgetPointer(const Component* component)
{
    if (m_hover && isWithin(m_hover, component))
        m_hover = nullptr;
    if (m_capture && isWithin(m_capture, component))
        m_capture = nullptr;
}

void Scene::refreshHover()
{
    m_hoverStale = true;
}

void Scene::setCapture(Component* component)
{
    m_capture = component;
}

void Scene::releaseCapture()
{
    m_capture = nullptr;
}

void Scene::onEngineLeftDown(const Vector2<int>& position)
{
    m_event.buttons |= MOUSE_BUTTON_LEFT;
    const RefPtr<Component> target = findTarget(position);
    if (target)
        target->onLeftDown(m_event);
}

void Scene::onEngineLeftUp(const Vector2<int>& position)
{
    m_event.buttons &= ~MOUSE_BUTTON_LEFT;
    const RefPtr<Component> target = findTarget(position);
    if (target)
        target->onLeftUp(m_event);
}

void Scene::onEngineRightDown(const Vector2<int>& position)
{
    m_event.buttons |= MOUSE_BUTTON_RIGHT;
    const RefPtr<Component> target = findTarget(position);
    if (target)
        target->onRightDown(m_event);
}

void Scene::onEngineRightUp(const Vector2<int>& position)
{
    m_event.buttons &= ~MOUSE_BUTTON_RIGHT;
    const RefPtr<Component> target = findTarget(position);
    if (target)
        target->onRightUp(m_event);
}

void Scene::onEngineMouseMove(const Vector2<int>& position)
{
    const RefPtr<Component> target = findTarget(position);
    if (target)
        target->onMouseMove(m_event);
}

bool Scene::isInTree(const Component* component) const
{
    return isWithin(component, this);
}

RefPtr<Component> Scene::findTarget(const Vector2<int>& position)
{
    // A hover target that has left the tree gets no exit event.
    if (m_hover && !isInTree(m_hover))
        m_hover = nullptr;

    m_pointerSeen = true;
    const Vector2<float> windowPosition(position);
    m_event.position = windowPosition;
    // Held until the enter event is sent: the exit handler may remove it.
    RefPtr<Component> target = hitTest(COMPONENT_MOUSE, m_event.position);
    if (m_capture && target != m_capture)
        target = nullptr;

    if (target != m_hover) {
        if (m_hover) {
            // Held through its handler, which may drop the scene's reference.
            const RefPtr<Component> old = m_hover;
            m_event.target = old;
            old->onMouseExit(m_event);
        }
        m_hover = target;
        if (target) {
            m_event.target = target;
            target->onMouseEnter(m_event);
        }
    }

    if (!m_capture) {
        m_event.target = target;
        return target;
    }
    // Relative to the capture in its own coordinates: the same conversion
    // through the parents' positions and scales as the hit test's, so a
    // drag under a scaled container moves in the units the capture uses.
    m_event.target = m_capture;
    m_event.position = windowPosition;
    m_capture->globalToLocal(m_event.position);
    return m_capture;
}

} // namespace engine
