#pragma once

#include "Korvo/Color.h"
#include "Korvo/Object.h"
#include "Korvo/PixelFx.h"
#include "Korvo/Surface.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// A surface of width x height pixels in a plain byte vector (blue, green,
// red, alpha per pixel), for tests of code that only sees engine::Surface.
class MemorySurface : public engine::Object, public engine::Surface {
public:
    MemorySurface(int width, int height);

    int getWidth() override { return m_width; }
    int getHeight() override { return m_height; }
    void setPivot(int x, int y) override { m_pivot.set(x, y); }
    void setPivotMode(int mode) override;
    const engine::Vector2<int>& getPivot() override { return m_pivot; }
    void setAlphaMode(int mode, uint8_t threshold) override;
    int getAlphaMode() override { return m_alphaMode; }
    uint8_t getAlphaThreshold() const { return m_threshold; }
    void fill(const engine::Color& color) override;
    void applyPixelFx(engine::PixelFx* fx) override;

    // Byte 0 blue, 1 green, 2 red, 3 alpha.
    uint8_t* pixel(int x, int y) { return &m_bytes[(static_cast<size_t>(y) * m_width + x) * 4]; }

private:
    int m_width;
    int m_height;
    engine::Vector2<int> m_pivot { 0, 0 };
    int m_alphaMode = 0;
    uint8_t m_threshold = 0;
    std::vector<uint8_t> m_bytes;
};

} // namespace testsupport
