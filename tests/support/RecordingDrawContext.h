#pragma once

#include "Korvo/Component.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Object.h"
#include "Korvo/Surface.h"

#include <vector>

namespace testsupport {

// A draw context that draws nothing and logs every drawing call together
// with the draw state it was made in. Image calls without a source rectangle
// are logged as the whole-surface blit they stand for.
class RecordingDrawContext : public engine::Object, public engine::DrawContext {
public:
    enum class Op { Image, Rect, FillRect, Line, Circle };

    struct Call {
        Op op;
        engine::Surface* surface; // Image
        engine::Rect<int> rect; // Image: source; Rect, FillRect: the rectangle
        engine::Vector2<float> at; // Image: offset; Line: from; Circle: centre
        engine::Vector2<float> to; // Line
        float radius; // Circle
        engine::DrawState state;
    };

    // The clip of the bottom state becomes the bounds of a width x height target.
    RecordingDrawContext(int width = 640, int height = 480);

    void drawImage(engine::Surface* surface) override;
    void drawImage(engine::Surface* surface, float x, float y) override;
    void drawImage(engine::Surface* surface, const engine::Rect<int>& source, float x, float y) override;
    void drawRect(float w, float h) override;
    void drawRect(const engine::Rect<int>& rect) override;
    void fillRect(float w, float h) override;
    void fillRect(const engine::Rect<int>& rect) override;
    void drawLine(const engine::Vector2<float>& from, const engine::Vector2<float>& to) override;
    void drawCircle(const engine::Vector2<float>& center, float radius) override;

    const std::vector<Call>& calls() const { return m_calls; }
    // Draws a component in its own draw state, as its parent would, shown
    // or not.
    void drawComponent(engine::Component* component);
    // The pictures drawn at another size than their own (mirrored ones
    // count as their own size), and those of them drawn without smoothing:
    // the software renderer samples their nearest texels, jagged where
    // OpenGL filters.
    std::vector<Call> stretchedImages() const;
    std::vector<Call> jaggedStretches() const;
    void clear() { m_calls.clear(); }

private:
    Call& log(Op op);

    std::vector<Call> m_calls;
};

} // namespace testsupport
