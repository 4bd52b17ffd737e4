#include "Korvo/Component.h"

#include "Korvo/Container.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>

namespace engine {

Component::Component()
    : m_parent(nullptr)
    , m_position(0.0f, 0.0f)
    , m_absolutePosition(0.0f, 0.0f)
    , m_scale(1.0f, 1.0f)
    , m_rotation(0.0f)
    , m_alpha(1.0f)
    , m_color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_colorMode(0)
    , m_smoothing(0)
    , m_flags(0)
    , m_aggregateFlags(0)
    , m_mask(0)
    , m_modifierWalks(nullptr)
    , m_updatePass(0)
{
}

Component::~Component()
{
    if (!m_name.empty()) {
        if (Engine* engine = Engine::getInstance())
            engine->unregisterComponent(this);
    }
    clearModifiers();
}

void Component::setPosition(float x, float y)
{
    m_position.set(x, y);
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void Component::setPosition(const Vector2<float>& position)
{
    setPosition(position.x, position.y);
}

void Component::setScale(float s)
{
    setScale(s, s);
}

void Component::setScale(float x, float y)
{
    m_scale.set(x, y);
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void Component::setRotation(float radians)
{
    m_rotation = radians;
}

void Component::setAlpha(float alpha)
{
    m_alpha = alpha;
}

void Component::setFont(Font* font)
{
    m_font = font;
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void Component::setColor(const Color& color)
{
    m_color = color;
}

void Component::setColor(float r, float g, float b)
{
    m_color.set(r, g, b);
}

void Component::setColorMode(int mode)
{
    m_colorMode = mode;
}

void Component::setSmoothing(int smoothing)
{
    m_smoothing = smoothing;
}

void Component::setBltFx(BltFx* fx)
{
    m_bltFx = fx;
}

void Component::setName(const std::string& name)
{
    Engine* engine = Engine::getInstance();
    if (!m_name.empty() && engine)
        engine->unregisterComponent(this);
    m_name = name;
    if (!m_name.empty() && engine)
        engine->registerComponent(this);
}

std::string Component::getClassName() const
{
    return "Component";
}

void Component::applyDrawState(DrawContext* dc)
{
    dc->translate(m_position.x * dc->getScaleX(), m_position.y * dc->getScaleY());
    dc->scale(m_scale.x, m_scale.y);
    dc->rotate(m_rotation);
    dc->multiplyAlpha(m_alpha);
    if (m_font)
        dc->setFont(m_font);
    if (m_colorMode != 0) {
        dc->setColor(m_color.red, m_color.green, m_color.blue);
        dc->setColorMode(m_colorMode);
    }
    // Only ever switched on: a subtree cannot turn its parent's smoothing off.
    if (m_smoothing != 0)
        dc->setSmoothing(true);
    if (m_bltFx)
        dc->setBltFx(m_bltFx);
}

bool Component::contains(const Vector2<float>& point) const
{
    return m_bounds.contains(point.x, point.y);
}

Component* Component::hitTest(uint32_t bits, Vector2<float>& point)
{
    if ((m_aggregateFlags & bits & ~m_mask) == 0 || !contains(point))
        return nullptr;
    return this;
}

bool Component::toLocal(Vector2<float>& point) const
{
    // The inverse of the draw composition: children are placed at their
    // position times this component's scale. Rotation turns each drawn image
    // about its own pivot and never moves a child's origin.
    point -= m_position;
    if (m_scale.x == 0.0f || m_scale.y == 0.0f)
        return false;
    point.x /= m_scale.x;
    point.y /= m_scale.y;
    return true;
}

void Component::globalToLocal(Vector2<float>& point) const
{
    if (!m_parent)
        return;
    m_parent->globalToLocal(point);
    toLocal(point);
}

void Component::globalToParent(Vector2<float>& point) const
{
    if (m_parent)
        m_parent->globalToLocal(point);
}

void Component::setVisible(bool visible)
{
    if (visible)
        clearMask(COMPONENT_MASK_HIDDEN);
    else
        setMask(COMPONENT_MASK_HIDDEN);
}

bool Component::isVisible() const
{
    return (m_aggregateFlags & COMPONENT_DRAWABLE & ~m_mask) != 0;
}

void Component::setMouseEnabled(bool enabled)
{
    if (enabled)
        setFlags(COMPONENT_MOUSE);
    else
        clearFlags(COMPONENT_MOUSE);
}

bool Component::isMouseEnabled() const
{
    return (m_flags & COMPONENT_MOUSE & ~m_mask) != 0;
}

void Component::update(UpdateContext* context)
{
    m_absolutePosition = context->toScene(m_position);
    runModifiers(context);
}

void Component::dump(int depth)
{
    Engine* engine = Engine::getInstance();
    if (!engine)
        return;
    std::string line(depth > 0 ? static_cast<size_t>(depth) : 0, '\t');
    std::string text;
    stringPrintf(text,
        "<%s name=\"%s\" %s visible=\"%s\" flags=\"%x\" refCount=\"%d\" bounds=\"(%.2f,%.2f),(%.2f,%.2f)\" "
        "/>\n",
        getClassName().c_str(), m_name.empty() ? "[unknown]" : m_name.c_str(),
        (m_flags & COMPONENT_NEEDS_UPDATE) ? "DELETE" : "", isVisible() ? "true" : "false", m_aggregateFlags,
        getRefCount(), static_cast<double>(m_bounds.left), static_cast<double>(m_bounds.top),
        static_cast<double>(m_bounds.right), static_cast<double>(m_bounds.bottom));
    line += text;
    engine->debugPrintf("%s", line.c_str());
}

void Component::onLeftDown(const Vector2<float>&)
{
    onLeftDown();
}

void Component::onLeftDown(const MouseEvent& event)
{
    m_leftDownSignal.emit(event);
    onLeftDown(event.position);
}

void Component::onLeftUp(const Vector2<float>&)
{
    onLeftUp();
}

void Component::onLeftUp(const MouseEvent& event)
{
    m_leftUpSignal.emit(event);
    onLeftUp(event.position);
}

void Component::onRightDown(const Vector2<float>&)
{
    onRightDown();
}

void Component::onRightDown(const MouseEvent& event)
{
    m_rightDownSignal.emit(event);
    onRightDown(event.position);
}

void Component::onRightUp(const Vector2<float>&)
{
    onRightUp();
}

void Component::onRightUp(const MouseEvent& event)
{
    m_rightUpSignal.emit(event);
    onRightUp(event.position);
}

void Component::onMouseMove(const MouseEvent& event)
{
    m_mouseMoveSignal.emit(event);
    onMouseMove(event.position);
}

void Component::onMouseEnter(const Vector2<float>&)
{
    onMouseEnter();
}

void Component::onMouseEnter(const MouseEvent& event)
{
    m_mouseEnterSignal.emit(event);
    onMouseEnter(event.position);
}

void Component::onMouseExit(const Vector2<float>&)
{
    onMouseExit();
}

void Component::onMouseExit(const MouseEvent& event)
{
    m_mouseExitSignal.emit(event);
    onMouseExit(event.position);
}

void Component::setParent(Container* parent)
{
    m_parent = parent;
    addRef();
}

void Component::clearParent()
{
    m_parent = nullptr;
    release();
}

void Component::raiseFlags(uint32_t bits)
{
    if ((bits & ~m_aggregateFlags) == 0)
        return;
    m_aggregateFlags |= bits;
    if (m_parent)
        m_parent->raiseFlags(bits);
}

void Component::lowerFlags(uint32_t bits)
{
    if ((m_aggregateFlags & bits & ~m_flags) == 0)
        return;
    m_aggregateFlags = (m_aggregateFlags & ~bits) | m_flags;
    if (m_parent)
        m_parent->lowerFlags(bits);
}

void Component::runModifiers(UpdateContext* context)
{
    // A modifier may add or remove modifiers, this one included: the walk
    // follows the list's changes and holds each modifier while it runs.
    ListWalk walk(m_modifierWalks, 0);
    while (walk.next < m_modifiers.size()) {
        RefPtr<Modifier> modifier = m_modifiers[walk.next++];
        modifier->modify(context, this);
    }
}

void Component::setFlags(uint32_t bits)
{
    m_flags |= bits;
    raiseFlags(bits);
}

void Component::clearFlags(uint32_t bits)
{
    m_flags &= ~bits;
    lowerFlags(bits);
}

void Component::addModifier(Modifier* modifier)
{
    if (modifier && std::find(m_modifiers.begin(), m_modifiers.end(), modifier) == m_modifiers.end()) {
        modifier->addRef();
        m_modifiers.push_back(modifier);
    }
    setFlags(COMPONENT_MODIFIERS);
}

void Component::removeModifier(Modifier* modifier)
{
    const auto it = std::find(m_modifiers.begin(), m_modifiers.end(), modifier);
    if (it == m_modifiers.end())
        return;
    const size_t index = static_cast<size_t>(it - m_modifiers.begin());
    m_modifiers.erase(it);
    ListWalk::erased(m_modifierWalks, index);
    modifier->release();
}

void Component::clearModifiers()
{
    // Out of the list before any release: a modifier's destructor may reach
    // back into this component.
    std::vector<Modifier*> modifiers;
    modifiers.swap(m_modifiers);
    ListWalk::cleared(m_modifierWalks);
    for (Modifier* modifier : modifiers)
        modifier->release();
}

} // namespace engine
