#pragma once

#include <cstdint>
#include <vector>

namespace sdldriver {

// The frame's pending primitives, drawn together. The OpenGL contexts
// append each image, rectangle and line here instead of issuing it at once;
// consecutive primitives that need the same GL state (texture, tint
// colours, alpha test, kind of primitive) go out as one vertex-array draw,
// in the order they came. Vertices are placed on the CPU, so no matrix
// changes between them. Anything that reads the frame or changes a texture
// flushes first (flushPending).
class OpenGLBatch {
public:
    // What a run of primitives needs from GL besides the vertices.
    struct Key {
        uint32_t texture = 0; // 0: untextured
        bool lines = false; // GL_LINES, else GL_QUADS
        bool tint = false; // the two-unit signed tint combiner
        float plus[4] = { 0, 0, 0, 0 }; // tint: unit 0's constant colour
        float minus[4] = { 0, 0, 0, 0 }; // tint: unit 1's constant colour
        int alphaTest = -1; // threshold byte of GL_GREATER, -1 for none
        // Texels mapped one to one onto pixels, each sampled at its centre:
        // the nearest texel is what filtering gives there, and cheaper.
        bool nearest = false;
        // Opaque texels mapped one to one onto pixels at full alpha: copied
        // as they are (no blending, no filtering), which is what blending
        // them would give, and which the rasteriser does much faster.
        bool opaque = false;

        bool sameState(const Key& other) const;
    };

    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };

    // The batch of the one GL context a process has.
    static OpenGLBatch& shared();
    // Draws whatever is pending in the shared batch.
    static void flushPending();

    // Appends primitives (4 vertices a quad, 2 a line) under key, flushing
    // the run before when it needs another state.
    void add(const Key& key, const Vertex* vertices, int count);
    // Issues the pending run and leaves GL in its resting state (unit 0
    // active in GL_MODULATE, unit 1 off, texturing on, no alpha test,
    // blending on, white colour, no client arrays).
    void flush();
    // Forgets what is pending: its context (and textures) are gone.
    void discard() { m_vertices.clear(); }
    bool empty() const { return m_vertices.empty(); }
    // Primitive runs issued since the process started; for tests and
    // measurements of how well frames batch.
    static uint64_t drawCalls() { return s_drawCalls; }

private:
    Key m_key;
    std::vector<Vertex> m_vertices;
    static uint64_t s_drawCalls;
};

} // namespace sdldriver
