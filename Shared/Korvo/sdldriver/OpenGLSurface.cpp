#include "Korvo/sdldriver/OpenGLSurface.h"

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
        glBindTexture(GL_TEXTURE_2D, 0);
        GLuint name = m_texture;
        glDeleteTextures(1, &name);
    }
    m_texture = 0;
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

} // namespace sdldriver
