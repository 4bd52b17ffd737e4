#include "Korvo/sdldriver/OpenGLBatch.h"

#include "Korvo/sdldriver/OpenGLImpl.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>

namespace sdldriver {

uint64_t OpenGLBatch::s_drawCalls = 0;

namespace {

bool sameColor(const float (&a)[4], const float (&b)[4])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

} // namespace

bool OpenGLBatch::Key::sameState(const Key& other) const
{
    if (texture != other.texture || lines != other.lines || tint != other.tint || alphaTest != other.alphaTest
        || nearest != other.nearest || opaque != other.opaque)
        return false;
    return !tint || (sameColor(plus, other.plus) && sameColor(minus, other.minus));
}

OpenGLBatch& OpenGLBatch::shared()
{
    static OpenGLBatch batch;
    return batch;
}

void OpenGLBatch::flushPending()
{
    shared().flush();
}

void OpenGLBatch::add(const Key& key, const Vertex* vertices, int count)
{
    if (count <= 0)
        return;
    if (!m_vertices.empty() && !m_key.sameState(key))
        flush();
    if (m_vertices.empty())
        m_key = key;
    m_vertices.insert(m_vertices.end(), vertices, vertices + count);
}

void OpenGLBatch::flush()
{
    if (m_vertices.empty())
        return;
    if (!OpenGLImpl::hasContext()) {
        m_vertices.clear();
        return;
    }
    const Key& key = m_key;
    const bool textured = key.texture != 0;
    if (textured) {
        glBindTexture(GL_TEXTURE_2D, key.texture);
        if (key.tint) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, key.plus);
            OpenGLImpl::activeTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, key.texture);
            glEnable(GL_TEXTURE_2D);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, key.minus);
            OpenGLImpl::activeTexture(GL_TEXTURE0);
        }
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    if (key.alphaTest >= 0) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, static_cast<float>(key.alphaTest) / 255.0f);
    }
    if (key.nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    if (key.opaque) {
        glDisable(GL_BLEND);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }

    const GLsizei stride = sizeof(Vertex);
    const Vertex* first = m_vertices.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, &first->x);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, stride, &first->r);
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, &first->u);
    }
    glDrawArrays(key.lines ? GL_LINES : GL_QUADS, 0, static_cast<GLsizei>(m_vertices.size()));
    ++s_drawCalls;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    if (textured)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // The colour array leaves the current colour undefined.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    if (key.opaque) {
        glEnable(GL_BLEND);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    if (key.nearest) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    if (key.alphaTest >= 0)
        glDisable(GL_ALPHA_TEST);
    if (!textured) {
        glEnable(GL_TEXTURE_2D);
    } else if (key.tint) {
        OpenGLImpl::activeTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        OpenGLImpl::activeTexture(GL_TEXTURE0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    m_vertices.clear();
}

} // namespace sdldriver
