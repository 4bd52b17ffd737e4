#pragma once

#include "Korvo/DrawContext.h"
#include "Korvo/Object.h"
#include "Korvo/Rect.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/AbstractSurface.h"

#include <cstdint>
#include <vector>

namespace sdldriver {

// A frame's drawing kept as a list of operations, each with the state it was
// drawn in and the box of target pixels it may touch. The scene draws into
// it as into any context; comparing the list with the last frame's tells
// which boxes changed (an operation that appeared, went, or differs in any
// argument, state or picture), and the display then draws again only there.
// An operation the recorder cannot compare (a surface that keeps no content
// stamp) counts as changed every frame, which is the full redraw of its box.
class FrameRecorder : public engine::Object,
                      public engine::DrawContext,
                      private AbstractSurface::ChangeWatcher {
public:
    enum class Kind : uint8_t { Image, Outline, Fill, Line, Circle };

    struct Op {
        Kind kind = Kind::Image;
        // Drawn clipped to a part of its box it puts the same pixels there as
        // drawn whole: fills, and unrotated images at their own size on
        // whole pixels. The others are drawn whole.
        bool exactCut = false;
        bool comparable = true;
        RefPtr<AbstractSurface> surface;
        uint64_t stamp = 0;
        engine::Rect<int> rect; // the image's source, or an integer rectangle
        float args[4] = { 0, 0, 0, 0 }; // x, y; w, h; from, to; centre, radius
        engine::DrawState state;
        float fx[3] = { 0, 0, 0 }; // the wave's phase, amplitude, frequency
        engine::Rect<int> box;
        uint64_t hash = 0;
    };

    // The bottom state's clip is the whole target.
    FrameRecorder(int width, int height);
    ~FrameRecorder() override;

    void drawImage(engine::Surface* surface) override;
    void drawImage(engine::Surface* surface, float x, float y) override;
    void drawImage(engine::Surface* surface, const engine::Rect<int>& source, float x, float y) override;
    void drawRect(float w, float h) override;
    void drawRect(const engine::Rect<int>& rect) override;
    void fillRect(float w, float h) override;
    void fillRect(const engine::Rect<int>& rect) override;
    void drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to) override;
    void drawCircle(const engine::Vector2<float>& center, float radius) override;

    const std::vector<Op>& getOps() const { return m_ops; }
    // Room for this many operations: a frame records about as many as the
    // one before, without growing its list step by step.
    void reserve(size_t count) { m_ops.reserve(count); }
    // While it lives, a picture the scene drew and then changes within the
    // frame is copied first, and the list draws the copy where it drew the
    // picture: the list keeps drawing what the scene drew.
    class Watch {
    public:
        explicit Watch(FrameRecorder& recorder);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
    };
    // One frame of the scene, drawn by draw into a new recording with room
    // for as many operations as last had, its pictures watched meanwhile.
    template <class Draw>
    static RefPtr<FrameRecorder> record(int width, int height, const FrameRecorder* last, Draw draw)
    {
        RefPtr<FrameRecorder> frame = new FrameRecorder(width, height);
        if (last)
            frame->reserve(last->getOps().size());
        Watch watch(*frame);
        draw(frame.get());
        return frame;
    }
    // True when a picture changed after it was recorded (drawn into again in
    // the same frame) and could not be copied: the list no longer draws
    // what the scene drew.
    bool isStale() const;
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // Draws one operation into a context with its own state, the clip
    // narrowed to limit where it cuts exactly.
    static void replay(const Op& op, engine::DrawContext* dc, const engine::Rect<int>* limit);
    // Whether two operations draw the same pixels: both comparable and
    // alike in every argument, state, picture and box.
    static bool sameOp(const Op& a, const Op& b);
    // The pictures and blit effects go: the list stays only to be compared.
    void dropReferences();

private:
    void add(Op& op);
    void beforeChange(AbstractSurface& surface) override;

    int m_width;
    int m_height;
    std::vector<Op> m_ops;
    // Names this recording's watch.
    uint64_t m_watch;
};

} // namespace sdldriver
