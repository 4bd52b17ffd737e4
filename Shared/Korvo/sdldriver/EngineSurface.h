#pragma once

#include "Korvo/sdldriver/AbstractSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sdldriver {

// A surface whose pixels live in one block of main memory, row after row
// without padding (pitch = width). The software renderer reads and writes it;
// a derived surface may keep a copy elsewhere and drops it in
// releaseTexture, which runs before anything touches the pixels.
class EngineSurface : public AbstractSurface {
public:
    EngineSurface();
    ~EngineSurface() override;

    int getWidth() override { return m_width; }
    int getHeight() override { return m_height; }
    virtual void uploadTexture() { }
    virtual void releaseTexture() { }

    // Stores the sizes as given; only when both are 1 or more does the
    // surface get a block, zeroed (transparent black).
    void allocate(int width, int height);
    void freePixels();

    LockInfo* Lock() override;
    LockInfo* Lock(const engine::Rect<int>& rect) override;
    LockInfo* LockForReading(const engine::Rect<int>& rect) override;
    void Unlock() override;
    // Made on first use and kept until the pixels are written.
    const uint8_t* whiteCoverage() override;
    bool tracksContent() const override { return true; }
    void fill(const engine::Color& color) override;
    void applyPixelFx(engine::PixelFx* fx) override;
    AbstractSurface* copyPicture() override;

protected:
    // An empty surface of this kind.
    virtual EngineSurface* makeEmpty() const { return new EngineSurface; }
    // The pixels for a copy made elsewhere: unlike Lock, keeps that copy.
    const Pixel* pixelData() const { return m_pixels.get(); }

private:
    int32_t m_width;
    int32_t m_height;
    std::unique_ptr<Pixel[]> m_pixels;
    // Moves on whenever the pixels may have been written.
    uint32_t m_revision;
    // The white coverage of the pixels at m_coverageRevision, empty when
    // they were not white.
    std::vector<uint8_t> m_coverage;
    uint32_t m_coverageRevision;
    bool m_coverageMade;
};

} // namespace sdldriver
