#pragma once

#include "Korvo/DrawContext.h"
#include "Korvo/Rect.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/FrameDamage.h"
#include "Korvo/sdldriver/FrameRecorder.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sdldriver {

class AbstractDisplay;

// What a display does for the frame presenter: keeps its picture between
// frames and shows all of it or the parts that changed.
class FrameTarget {
public:
    enum class Kept : uint8_t {
        Unavailable, // nothing kept: a frame that changed is drawn whole
        Fresh, // holds no frame yet (new, or drawn into by something else)
        Holding, // holds the picture last presented
    };

    virtual ~FrameTarget() = default;

    // Makes the kept picture where there is none yet and says what it holds.
    virtual Kept keepPicture() = 0;
    // A context drawing into the kept picture, or into the display's own
    // buffer when kept is false.
    virtual RefPtr<engine::DrawContext> beginDrawing(bool kept) = 0;
    // True when an operation that cannot be cut exactly may be drawn whole
    // over the kept picture: presentParts puts back what it spoils outside
    // the damage. Otherwise the damage is grown to its whole box.
    virtual bool restoresSpoiled() const = 0;
    // Draws an operation that cuts exactly, only inside parts (damaged
    // rectangles that its box reaches).
    virtual void drawParts(
        const FrameRecorder::Op& op, const std::vector<engine::Rect<int>>& parts, engine::DrawContext* dc);
    // Shows the frame just drawn whole (into the kept picture when kept).
    virtual void presentWhole(bool kept) = 0;
    // Shows the kept picture where the damage lies, the spoiled rectangles
    // put back first.
    virtual void presentParts(const FrameDamage& damage, const std::vector<engine::Rect<int>>& spoiled) = 0;
    // Nothing changed: the window keeps showing the last frame.
    virtual void presentNothing() { }
};

// Draws the scene into a display a frame at a time: records it, compares it
// with the last frame, and draws and shows the frame whole, only where it
// changed, or not at all. A frame after anything that may have lost the
// window's picture (a new loss stamp of the display, a kept picture that is
// fresh) is drawn and shown whole.
class FramePresenter {
public:
    using Scene = std::function<void(engine::DrawContext*)>;

    // One frame of the scene into display, which is also target. Nothing
    // when the display refuses a frame now.
    void draw(AbstractDisplay& display, FrameTarget& target, const Scene& scene);
    // Forgets the last frame: the next is drawn whole.
    void forget();

    // The operations of the last frame (null before one), and what it drew
    // again.
    const FrameRecorder* getLastFrame() const { return m_lastFrame.get(); }
    const FrameDamage& getLastDamage() const { return m_damage; }
    bool wasLastFrameFull() const { return m_lastFrameFull; }

private:
    // Grows the damage by the whole box of every operation that cannot be
    // cut exactly and reaches into it.
    void spreadDamage(const FrameRecorder& frame);
    // Draws the frame's operations again inside the damage; collects what
    // uncut operations spoil outside it when the target restores that.
    void drawDamage(const FrameRecorder& frame, FrameTarget& target, engine::DrawContext* dc);

    RefPtr<FrameRecorder> m_lastFrame;
    FrameDamage m_damage;
    std::vector<engine::Rect<int>> m_spoiled;
    std::vector<engine::Rect<int>> m_parts;
    bool m_lastFrameFull = true;
    // The display's loss stamp when the last frame was drawn.
    uint64_t m_lossStamp = 0;
};

} // namespace sdldriver
