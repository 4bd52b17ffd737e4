#include "support/RecordingDrawContext.h"

#include <climits>
#include <cmath>

namespace testsupport {

namespace {

// Sizes come from data (a layout's widths and heights): one beyond int is
// logged at the limit, and NaN as 0, instead of an undefined conversion.
int toIntSize(float v)
{
    if (v != v)
        return 0;
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

engine::Rect<int> wholeSurface(engine::Surface* surface)
{
    if (!surface)
        return engine::Rect<int>();
    return engine::Rect<int>(0, 0, surface->getWidth(), surface->getHeight());
}

} // namespace

RecordingDrawContext::RecordingDrawContext(int width, int height)
{
    setClipRect(engine::Rect<int>(0, 0, width, height));
}

void RecordingDrawContext::drawComponent(engine::Component* component)
{
    pushState();
    component->applyDrawState(this);
    component->draw(this);
    popState();
}

std::vector<RecordingDrawContext::Call> RecordingDrawContext::stretchedImages() const
{
    std::vector<Call> stretched;
    for (const Call& call : m_calls)
        if (call.op == Op::Image
            && (std::fabs(call.state.scale.x) != 1.0f || std::fabs(call.state.scale.y) != 1.0f))
            stretched.push_back(call);
    return stretched;
}

std::vector<RecordingDrawContext::Call> RecordingDrawContext::jaggedStretches() const
{
    std::vector<Call> jagged;
    for (const Call& call : stretchedImages())
        if (!call.state.getField(engine::DrawState::SMOOTHING_MASK, engine::DrawState::SMOOTHING_SHIFT))
            jagged.push_back(call);
    return jagged;
}

RecordingDrawContext::Call& RecordingDrawContext::log(Op op)
{
    m_calls.push_back(Call { op, nullptr, engine::Rect<int>(), engine::Vector2<float>(0, 0),
        engine::Vector2<float>(0, 0), 0.0f, currentState() });
    return m_calls.back();
}

void RecordingDrawContext::drawImage(engine::Surface* surface)
{
    drawImage(surface, wholeSurface(surface), 0.0f, 0.0f);
}

void RecordingDrawContext::drawImage(engine::Surface* surface, float x, float y)
{
    drawImage(surface, wholeSurface(surface), x, y);
}

void RecordingDrawContext::drawImage(
    engine::Surface* surface, const engine::Rect<int>& source, float x, float y)
{
    Call& call = log(Op::Image);
    call.surface = surface;
    call.rect = source;
    call.at.set(x, y);
}

void RecordingDrawContext::drawRect(float w, float h)
{
    drawRect(engine::Rect<int>(0, 0, toIntSize(w), toIntSize(h)));
}

void RecordingDrawContext::drawRect(const engine::Rect<int>& rect)
{
    log(Op::Rect).rect = rect;
}

void RecordingDrawContext::fillRect(float w, float h)
{
    fillRect(engine::Rect<int>(0, 0, toIntSize(w), toIntSize(h)));
}

void RecordingDrawContext::fillRect(const engine::Rect<int>& rect)
{
    log(Op::FillRect).rect = rect;
}

void RecordingDrawContext::drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to)
{
    Call& call = log(Op::Line);
    call.at = from;
    call.to = to;
}

void RecordingDrawContext::drawCircle(const engine::Vector2<float>& center, float radius)
{
    Call& call = log(Op::Circle);
    call.at = center;
    call.radius = radius;
}

} // namespace testsupport
