#include "KorvoShared/AnimImage.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UpdateContext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

AnimImage::AnimImage()
    : m_frameRate(10.0f)
    , m_framePos(0.0f)
    , m_playing(false)
    , m_loop(true)
    , m_firstFrame(0)
    , m_lastFrame(-1)
{
}

AnimImage::~AnimImage() = default;

std::string AnimImage::getClassName() const
{
    return "AnimImage";
}

int32_t AnimImage::load(const char* prefix, const char* extension, int32_t first)
{
    engine::Engine* engine = engine::Engine::getInstance();
    if (engine && prefix) {
        std::string ext = extension ? extension : "";
        if (ext.empty()) {
            std::string jpg;
            engine::stringPrintf(jpg, "%s%d%s", prefix, first, ".jpg");
            ext = engine->exists(jpg.c_str()) ? ".jpg" : ".png";
        }
        const int32_t before = getCount();
        for (int32_t number = first;; ++number) {
            std::string name;
            engine::stringPrintf(name, "%s%d%s", prefix, number, ext.c_str());
            if (!engine->exists(name.c_str()))
                break;
            engine::Surface* surface = nullptr;
            try {
                surface = engine->getImage(name.c_str());
            } catch (const engine::Exception&) {
                // An undecodable frame ends the animation like a missing one.
            }
            if (!surface)
                break;
            RefPtr<engine::Image> frame = new engine::Image(surface);
            addChild(frame);
            frame->updateBounds();
            if (number == INT_MAX)
                break;
        }
        if (getCount() > before) {
            select(0, 0.0f, false);
            setBounds(m_children.front()->getBounds());
        }
    }
    setFlags(engine::COMPONENT_DRAWABLE | engine::COMPONENT_MODIFIERS);
    resetFrameRange();
    return getCount();
}

void AnimImage::setPivot(int mode)
{
    for (engine::Component* child : m_children) {
        auto* image = dynamic_cast<engine::Image*>(child);
        if (!image)
            continue;
        if (engine::Surface* surface = image->getSurface())
            surface->setPivotMode(mode);
        image->updateBounds();
    }
}

int32_t AnimImage::getCurrentFrame() const
{
    return static_cast<int32_t>(m_framePos);
}

void AnimImage::setFrame(int32_t index)
{
    if (index >= 0 && index < getCount())
        m_framePos = static_cast<float>(index);
    else
        m_framePos = static_cast<float>(getCount() - 1);
}

void AnimImage::setFrameRange(int32_t first, int32_t last)
{
    const int32_t top = std::max(getCount() - 1, 0);
    first = std::max(0, std::min(first, top));
    last = std::max(0, std::min(last, top));
    if (first > last)
        std::swap(first, last);
    m_firstFrame = first;
    m_lastFrame = last;
}

void AnimImage::resetFrameRange()
{
    m_firstFrame = 0;
    m_lastFrame = getCount() - 1;
}

void AnimImage::update(engine::UpdateContext* context)
{
    if (getCount() > 0 && m_playing) {
        const float first = static_cast<float>(m_firstFrame);
        const float last = static_cast<float>(m_lastFrame);
        const float span = last - first + 1.0f;
        m_framePos += m_frameRate * context->dt;
        // A rate from data may be huge or not a number; the position must
        // stay a frame index.
        if (!std::isfinite(m_framePos))
            m_framePos = first;
        if (m_framePos >= last + 1.0f) {
            if (m_loop) {
                m_framePos = first + std::fmod(m_framePos - first, span);
            } else {
                m_framePos = last;
                m_playing = false;
            }
        }
        if (m_framePos < first) {
            if (m_loop) {
                // Running backwards: wrap up into the range the same way.
                m_framePos = first + std::fmod(m_framePos - first, span) + span;
                if (m_framePos >= last + 1.0f)
                    m_framePos = first;
            } else {
                m_framePos = first;
                m_playing = false;
            }
        }
        select(static_cast<int32_t>(m_framePos), 0.0f, false);
    }
    Selector::update(context);
}
