#include "KorvoShared/SplatFactory.h"

#include "KorvoShared/WaveModifier.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Params.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>

SplatFactory::SplatFactory() = default;

SplatFactory::~SplatFactory() = default;

std::string SplatFactory::getClassName() const
{
    return "SplatFactory";
}

void SplatFactory::updateBounds()
{
    setBounds(engine::Rect<float>());
    lowerFlags(engine::COMPONENT_BOUNDS_DIRTY);
}

bool SplatFactory::load(const std::string& path)
{
    RefPtr<SplatFactoryDocHandler> handler = new SplatFactoryDocHandler(this);
    try {
        engine::Engine::getInstance()->parseXml(path, handler);
    } catch (const engine::Exception&) {
        return false;
    }
    return true;
}

void SplatFactory::addDefinition(const std::string& name, SplatDef* def)
{
    if (def)
        m_definitions[name] = def;
}

SplatDef* SplatFactory::findDefinition(const std::string& name) const
{
    const auto it = m_definitions.find(name);
    return it != m_definitions.end() ? it->second.get() : nullptr;
}

void SplatFactory::addPending(Splat* splat)
{
    if (!splat)
        return;
    m_pending.emplace_back(splat);
    setFlags(engine::COMPONENT_MODIFIERS);
}

Splat* SplatFactory::spawn(
    const std::string& name, float x, float y, Splat::Callback callback, void* argument)
{
    const SplatDef* def = findDefinition(name);
    if (!def)
        return nullptr;
    engine::Engine* eng = engine::Engine::getInstance();

    RefPtr<Splat> splat = new Splat;
    splat->setName(name);
    splat->setAccel(def->accel.random());
    engine::Vector2<float> velocity(def->velocityX.random(), def->velocityY.random());
    velocity.rotate(def->rotation.random());
    splat->setVelocity(velocity);
    const float startScale = def->startScale.random();
    const float endScale = def->endScale.random();
    splat->setScaleRange(startScale, endScale, def->scaleStart, def->scaleEnd);
    splat->setOpacityRange(def->startOpacity, def->endOpacity);
    splat->setForce(def->force);
    if (def->destination.x != 0.0f && def->destination.y != 0.0f)
        splat->setDestination(def->destination.x, def->destination.y);
    splat->setCallback(callback, argument);

    if (!def->imagePath.empty()) {
        engine::Surface* surface = nullptr;
        try {
            surface = eng->getImage(def->imagePath.c_str());
        } catch (const engine::Exception&) {
            // The engine reported it; the splat shows no image.
        }
        if (surface) {
            surface->setPivotMode(def->pivotCenter);
            splat->setContent(RefPtr<engine::Image>(new engine::Image(surface)));
            splat->updateBounds();
        }
    }
    if (!def->font.empty()) {
        splat->setFontName(def->font);
        splat->setTextColor(def->color);
        splat->setTextShadow(def->textShadow, def->textShadowOpacity, def->textShadowOffset);
        splat->setText(def->text);
    }

    // Keep it inside the display horizontally.
    const float halfWidth = splat->getBounds().getWidth() / 2.0f;
    const engine::Vector2<float> origin
        = m_parent ? m_parent->getAbsolutePosition() : engine::Vector2<float>(0, 0);
    const float width = static_cast<float>(eng->getWidth());
    if (x + origin.x - halfWidth < 0.0f)
        x = halfWidth - origin.x;
    else if (x + origin.x + halfWidth > width)
        x = width - halfWidth - origin.x;

    splat->setStartPosition(x, y);
    splat->setScale(startScale, startScale);
    // As the splat's update does: an opacity above 1 holds it solid for a
    // while, never brighter.
    splat->setAlpha(std::clamp(def->startOpacity, 0.0f, 1.0f));

    const float periodX = def->jitterPeriodX.random();
    const float periodY = def->jitterPeriodY.random();
    if (periodX != 0.0f || periodY != 0.0f) {
        splat->clearModifiers();
        const float amplitudeX = def->jitterAmplitudeX.random();
        const float amplitudeY = def->jitterAmplitudeY.random();
        splat->addModifier(
            RefPtr<WaveModifier>(new WaveModifier(periodX, periodY, amplitudeX, amplitudeY, 0.0f)));
    }

    splat->updateBounds();
    splat->setLifeTime(def->lifeTime.random());
    addPending(splat);
    return splat;
}

bool SplatFactory::allDead() const
{
    // Splats still waiting for the next update are alive too.
    for (const RefPtr<Splat>& splat : m_pending) {
        if (!splat->isDead())
            return false;
    }
    for (engine::Component* child : m_children) {
        auto* splat = dynamic_cast<Splat*>(child);
        if (splat && !splat->isDead())
            return false;
    }
    return true;
}

void SplatFactory::killAll()
{
    std::vector<RefPtr<Splat>> splats;
    splats.swap(m_pending);
    for (engine::Component* child : m_children) {
        if (auto* splat = dynamic_cast<Splat*>(child))
            splats.emplace_back(splat);
    }
    for (const RefPtr<Splat>& splat : splats) {
        splat->die();
        if (splat->getParent() == this)
            removeChild(splat);
    }
}

void SplatFactory::update(engine::UpdateContext* context)
{
    engine::Component::update(context);

    std::vector<RefPtr<Splat>> pending;
    pending.swap(m_pending);
    for (const RefPtr<Splat>& splat : pending)
        addChild(splat);
    clearFlags(engine::COMPONENT_MODIFIERS);

    // Dying runs the game's callback, which may spawn or kill splats: walk
    // a copy and skip the children that have left meanwhile.
    std::vector<RefPtr<engine::Component>> children(m_children.begin(), m_children.end());
    const engine::ChildFrame frame(context, m_position, m_scale);
    for (const RefPtr<engine::Component>& child : children) {
        if (child->getParent() != this)
            continue;
        auto* splat = dynamic_cast<Splat*>(child.get());
        if (splat && splat->isDead()) {
            splat->die();
            if (splat->getParent() == this)
                removeChild(splat);
        } else {
            child->update(context);
        }
    }
}

SplatFactoryDocHandler::SplatFactoryDocHandler(SplatFactory* factory)
    : m_factory(factory)
{
}

SplatFactoryDocHandler::~SplatFactoryDocHandler() = default;

namespace {

engine::Range<float> range(const engine::Params& attributes, const char* name, float min, float max)
{
    const engine::Vector2<float> v = attributes.getVector2f(name, engine::Vector2<float>(min, max));
    return engine::Range<float>(v.x, v.y);
}

} // namespace

void SplatFactoryDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "splat") {
        m_def = new SplatDef;
        m_name = attributes.getString("name", "");
        m_def->lifeTime = range(attributes, "lifeTime", 1.0f, 1.0f);
        return;
    }
    if (!m_def)
        return;
    SplatDef& def = *m_def;
    if (tag == "velocity") {
        def.velocityX = range(attributes, "startX", 0.0f, 10.0f);
        def.velocityY = range(attributes, "startY", 0.0f, 10.0f);
    } else if (tag == "acceleration") {
        def.accel = range(attributes, "rate", 0.0f, 0.0f);
    } else if (tag == "extForce") {
        def.force = attributes.getFloatPair("force", engine::Vector2<float>(0.0f, 0.0f));
    } else if (tag == "scale") {
        def.scaleStart = attributes.getFloat("startAlpha", 0.0f);
        def.scaleEnd = attributes.getFloat("endAlpha", 1.0f);
        def.startScale = range(attributes, "startScale", 1.0f, 1.0f);
        def.endScale = range(attributes, "endScale", 1.0f, 1.0f);
    } else if (tag == "rotation") {
        // The values are radians despite the attribute's name.
        def.rotation = range(attributes, "degrees", 0.0f, 0.0f);
    } else if (tag == "opacity") {
        def.startOpacity = attributes.getFloat("startOp", 1.0f);
        def.endOpacity = attributes.getFloat("endOp", 1.0f);
    } else if (tag == "resource") {
        const std::string type = attributes.getString("type", "");
        if (type == "image") {
            def.imagePath = attributes.getString("path", "INVALID_RES_PATH");
            def.pivotCenter = attributes.getString("pivot", "center") == "center" ? 1 : 0;
        } else if (type == "text") {
            def.font = attributes.getString("font", "INVALID_FONT_PATH");
            def.text = attributes.getString("text", "");
            def.color = attributes.getColor("color", engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
            def.textShadow = attributes.getString("textStyle", "").find("shadow") != std::string::npos;
            if (def.textShadow) {
                def.textShadowOffset
                    = attributes.getFloatPair("textShadowOffset", engine::Vector2<float>(1.0f, 1.0f));
                def.textShadowOpacity = attributes.getFloat("textShadowOpacity", 1.0f);
            }
        }
    } else if (tag == "destination") {
        def.destination = attributes.getFloatPair("pos", engine::Vector2<float>(0.0f, 0.0f));
    } else if (tag == "jitter") {
        const std::string axis = attributes.getString("axis", "");
        if (axis == "X") {
            def.jitterPeriodX = range(attributes, "period", 1.0f, 1.0f);
            def.jitterAmplitudeX = range(attributes, "amplitude", 0.0f, 0.0f);
        } else if (axis == "Y") {
            def.jitterPeriodY = range(attributes, "period", 1.0f, 1.0f);
            def.jitterAmplitudeY = range(attributes, "amplitude", 0.0f, 0.0f);
        }
    }
}

void SplatFactoryDocHandler::endElement(const std::string& tag)
{
    if (tag == "splat" && m_def) {
        m_factory->addDefinition(m_name, m_def);
        m_def = nullptr;
        m_name.clear();
    }
}
