#pragma once

#include "Korvo/sdldriver/EngineSurface.h"

#include <cstdint>
#include <vector>

namespace sdldriver {

// The texture side for an image side: the smallest power of two that is at
// least `size` (1 below 2), halved while it exceeds `limit` (taken as at
// least 1). `halvings` receives the number of halvings.
int textureSide(int size, int limit, int* halvings);

// A textureWidth x textureHeight block, transparent black, holding every
// 2^halvingsX-th pixel of every 2^halvingsY-th row of the width x height
// image from its top-left corner on, packed at the block's top-left.
// `pixels` may be null (an image without pixels).
std::vector<Pixel> packTextureBlock(const Pixel* pixels, int width, int height, int textureWidth,
    int textureHeight, int halvingsX, int halvingsY);

// A surface of the OpenGL engine: the pixels stay the master copy, and a
// texture made from them when the surface is first drawn is thrown away as
// soon as anything touches them. Registers with the OpenGL engine so that a
// full-screen toggle can rebuild every texture.
class OpenGLSurface : public EngineSurface {
public:
    OpenGLSurface();
    ~OpenGLSurface() override;

    // Makes or refreshes the texture; nothing without a live GL context.
    void uploadTexture() override;
    // Deletes the texture. Without a live context only the name is
    // forgotten: the context that owned it is gone with its textures.
    void releaseTexture() override;

    // 0 when there is none.
    uint32_t getTexture() const { return m_texture; }

    // What the uploaded pixels hold, cell by cell of kCoverageCell square
    // pixels (the last row and column may be smaller): nothing visible,
    // some see-through pixels, or only opaque ones. A blit that maps pixels
    // one to one skips clear cells and draws opaque ones without blending.
    enum Coverage : uint8_t { COVERAGE_CLEAR, COVERAGE_MIXED, COVERAGE_OPAQUE };
    static constexpr int kCoverageCell = 16;
    // False while there is no texture, or when it is a down-sampled copy.
    bool hasCoverage() const { return !m_coverage.empty(); }
    Coverage coverageAt(int cellX, int cellY) const
    {
        return m_coverage[static_cast<size_t>(cellY) * static_cast<size_t>(m_coverageColumns) + cellX];
    }

protected:
    EngineSurface* makeEmpty() const override { return new OpenGLSurface; }

private:
    void measureCoverage();

    uint32_t m_texture = 0;
    std::vector<Coverage> m_coverage;
    int m_coverageColumns = 0;
};

} // namespace sdldriver
