#include "Korvo/sdldriver/OpenGLSurface.h"

#include "Korvo/sdldriver/OpenGLBatch.h"
#include "Korvo/sdldriver/OpenGLImpl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>

namespace sdldriver {

namespace {

// Used when the implementation does not answer the query.
const int kDefaultTextureLimit = 512;
// The largest power of two an int holds; no texture is near it.
const int64_t kLargestSide = int64_t(1) << 30;

} // namespace

int textureSide(int size, int limit, int* halvings)
{
    limit = std::max(limit, 1);
    int64_t side = 1;
    while (side < size && side < kLargestSide)
        side *= 2;
    int count = 0;
    while (side > limit) {
        side /= 2;
        ++count;
    }
    if (halvings)
        *halvings = count;
    return static_cast<int>(side);
}

std::vector<Pixel> packTextureBlock(const Pixel* pixels, int width, int height, int textureWidth,
    int textureHeight, int halvingsX, int halvingsY)
{
    std::vector<Pixel> block(
        static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight), Pixel(0, 0, 0, 0));
    if (!pixels || width < 1 || height < 1)
        return block;
    for (int row = 0; row < textureHeight; ++row) {
        const int64_t y = int64_t(row) << halvingsY;
        if (y >= height)
            break;
        const Pixel* source = pixels + y * width;
        Pixel* target = block.data() + static_cast<size_t>(row) * static_cast<size_t>(textureWidth);
        for (int column = 0; column < textureWidth; ++column) {
            const int64_t x = int64_t(column) << halvingsX;
            if (x >= width)
                break;
            target[column] = source[x];
        }
    }
    return block;
}

OpenGLSurface::OpenGLSurface()
{
    if (OpenGLImpl* engine = OpenGLImpl::s_glInstance)
        engine->addSurface(this);
}

OpenGLSurface::~OpenGLSurface()
{
    releaseTexture();
    if (OpenGLImpl* engine = OpenGLImpl::s_glInstance)
        engine->removeSurface(this);
}

void OpenGLSurface::releaseTexture()
{
    if (m_texture == 0)
        return;
    if (OpenGLImpl::hasContext()) {
        // Queued draws may still name it.
        OpenGLBatch::flushPending();
        glBindTexture(GL_TEXTURE_2D, 0);
        GLuint name = m_texture;
        glDeleteTextures(1, &name);
    }
    m_texture = 0;
    m_coverage.clear();
}

void OpenGLSurface::uploadTexture()
{
    if (!OpenGLImpl::hasContext())
        return;
    if (m_texture == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        if (name == 0)
            return;
        m_texture = name;
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // Queued draws must see the old pixels.
        OpenGLBatch::flushPending();
        glBindTexture(GL_TEXTURE_2D, m_texture);
    }

    GLint answer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &answer);
    const int limit = answer > 0 ? answer : kDefaultTextureLimit;

    const int width = getWidth();
    const int height = getHeight();
    int halvingsX = 0;
    int halvingsY = 0;
    const int textureWidth = textureSide(width, limit, &halvingsX);
    const int textureHeight = textureSide(height, limit, &halvingsY);
    const Pixel* pixels = pixelData();
    m_coverage.clear();
    if (pixels && halvingsX == 0 && halvingsY == 0)
        measureCoverage();

    // BGRA with the reversed 8-8-8-8 type reads the pixels' memory order
    // blue, green, red, alpha as it is.
    if (pixels && textureWidth == width && textureHeight == height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_BGRA,
            GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        return;
    }
    const std::vector<Pixel> block
        = packTextureBlock(pixels, width, height, textureWidth, textureHeight, halvingsX, halvingsY);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_BGRA,
        GL_UNSIGNED_INT_8_8_8_8_REV, block.data());
}

void OpenGLSurface::measureCoverage()
{
    const int width = getWidth();
    const int height = getHeight();
    const Pixel* pixels = pixelData();
    if (!pixels || width < 1 || height < 1)
        return;
    m_coverageColumns = (width + kCoverageCell - 1) / kCoverageCell;
    const int rows = (height + kCoverageCell - 1) / kCoverageCell;
    // Per cell: whether any pixel shows, whether all are opaque.
    std::vector<uint8_t> anyVisible(static_cast<size_t>(m_coverageColumns) * rows, 0);
    std::vector<uint8_t> allOpaque(anyVisible.size(), 1);
    for (int y = 0; y < height; ++y) {
        const Pixel* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        const size_t cellRow
            = static_cast<size_t>(y / kCoverageCell) * static_cast<size_t>(m_coverageColumns);
        for (int x0 = 0; x0 < width; x0 += kCoverageCell) {
            const int x1 = std::min(width, x0 + kCoverageCell);
            uint8_t lowest = 255;
            uint8_t highest = 0;
            for (int x = x0; x < x1; ++x) {
                lowest = std::min(lowest, row[x].a);
                highest = std::max(highest, row[x].a);
            }
            const size_t cell = cellRow + static_cast<size_t>(x0 / kCoverageCell);
            anyVisible[cell] |= highest != 0;
            allOpaque[cell] &= lowest == 255;
        }
    }
    m_coverage.resize(anyVisible.size());
    for (size_t i = 0; i < m_coverage.size(); ++i)
        m_coverage[i] = allOpaque[i] ? COVERAGE_OPAQUE : anyVisible[i] ? COVERAGE_MIXED : COVERAGE_CLEAR;
}

} // namespace sdldriver
