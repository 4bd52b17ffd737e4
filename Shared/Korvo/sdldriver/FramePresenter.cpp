#include "Korvo/sdldriver/FramePresenter.h"

#include "Korvo/sdldriver/AbstractDisplay.h"

namespace sdldriver {

void FrameTarget::drawParts(
    const FrameRecorder::Op& op, const std::vector<engine::Rect<int>>& parts, engine::DrawContext* dc)
{
    for (const engine::Rect<int>& r : parts)
        FrameRecorder::replay(op, dc, &r);
}

namespace {

// Damage worth drawing in parts: beyond this share of the target, or this
// many rectangles, the frame is drawn whole.
bool worthParts(const FrameDamage& damage, int64_t area, int width, int height)
{
    constexpr size_t kMostRects = 96;
    return damage.getRects().size() <= kMostRects && area * 10 <= static_cast<int64_t>(width) * height * 6;
}

} // namespace

void FramePresenter::forget()
{
    m_lastFrame = nullptr;
    m_lastFrameFull = true;
}

void FramePresenter::draw(AbstractDisplay& display, FrameTarget& target, const Scene& scene)
{
    const int width = display.getWidth();
    const int height = display.getHeight();
    if (!display.beginFrame())
        return;
    // Taken before the frame: a loss while it is drawn makes the next one
    // whole too.
    const uint64_t lossStamp = display.getLossStamp();
    RefPtr<FrameRecorder> frame = FrameRecorder::record(width, height, m_lastFrame.get(), scene);
    if (frame->isStale()) {
        // A picture that cannot be copied was drawn into after the scene
        // drew it: only drawing the scene as it goes shows each state of it.
        forget();
        {
            RefPtr<engine::DrawContext> context = target.beginDrawing(false);
            scene(context.get());
        }
        target.presentWhole(false);
        return;
    }

    // A frame is drawn whole when the kept picture may not be the last frame
    // or the window may no longer show it; otherwise only where it differs
    // from the last frame, and not at all when it does not.
    const FrameTarget::Kept kept = target.keepPicture();
    bool full = !m_lastFrame || m_lastFrame->getWidth() != width || m_lastFrame->getHeight() != height
        || kept == FrameTarget::Kept::Fresh || lossStamp != m_lossStamp;
    m_damage.reset(width, height);
    m_spoiled.clear();
    if (!full) {
        m_damage.compare(m_lastFrame->getOps(), frame->getOps());
        if (kept == FrameTarget::Kept::Holding) {
            if (!target.restoresSpoiled())
                spreadDamage(*frame);
            full = !worthParts(m_damage, m_damage.build(), width, height);
        } else {
            // Nothing kept to draw over: a frame that changed is drawn whole.
            m_damage.build();
            full = !m_damage.isEmpty();
        }
    }

    const bool keep = kept != FrameTarget::Kept::Unavailable;
    if (full) {
        {
            RefPtr<engine::DrawContext> context = target.beginDrawing(keep);
            for (const FrameRecorder::Op& op : frame->getOps())
                FrameRecorder::replay(op, context.get(), nullptr);
        }
        target.presentWhole(keep);
    } else if (!m_damage.isEmpty()) {
        {
            RefPtr<engine::DrawContext> context = target.beginDrawing(true);
            drawDamage(*frame, target, context.get());
        }
        target.presentParts(m_damage, m_spoiled);
    } else {
        target.presentNothing();
    }
    m_lastFrameFull = full;
    m_lossStamp = lossStamp;
    m_lastFrame = frame;
}

void FramePresenter::spreadDamage(const FrameRecorder& frame)
{
    // An operation that cannot be cut exactly is drawn whole: its whole box
    // is drawn again, and so every operation that reaches into it, until no
    // box grows the damage any more.
    for (bool grown = true; grown;) {
        grown = false;
        for (const FrameRecorder::Op& op : frame.getOps())
            if (!op.exactCut && m_damage.spread(op.box))
                grown = true;
    }
}

void FramePresenter::drawDamage(const FrameRecorder& frame, FrameTarget& target, engine::DrawContext* dc)
{
    // Inside the damage every operation that reaches a pixel is drawn again
    // over the kept picture, in order: the pixel comes out as a whole redraw
    // makes it. One that cannot be cut exactly is drawn whole; what it
    // spoils outside the damage is put back, or the damage holds its box.
    const std::vector<engine::Rect<int>>& rects = m_damage.getRects();
    const bool restores = target.restoresSpoiled();
    for (const FrameRecorder::Op& op : frame.getOps()) {
        if (!m_damage.touches(op.box))
            continue;
        if (!op.exactCut) {
            FrameRecorder::replay(op, dc, nullptr);
            if (restores)
                m_damage.outside(op.box, m_spoiled);
            continue;
        }
        m_parts.clear();
        for (const engine::Rect<int>& r : rects)
            if (r.intersects(op.box))
                m_parts.push_back(r);
        target.drawParts(op, m_parts, dc);
    }
}

} // namespace sdldriver
