#pragma once

#include "KorvoShared/Selector.h"

#include <cstdint>

// A selector whose children are the numbered frames of an animation,
// played at a frame rate, once or looping, over a range of frames.
class AnimImage : public Selector {
public:
    AnimImage();
    ~AnimImage() override;

    std::string getClassName() const override;
    void update(engine::UpdateContext* context) override;

    // Appends the images prefix + N + extension for N = first, first + 1,
    // ... up to the first one missing. Without an extension, ".jpg" when the
    // first frame exists as one, else ".png". Answers the number of frames.
    virtual int32_t load(const char* prefix, const char* extension, int32_t first);
    // Surface::setPivotMode on every frame's surface.
    virtual void setPivot(int mode);
    virtual int32_t getFrameCount() const { return getCount(); }
    virtual void setFrameRate(float framesPerSecond) { m_frameRate = framesPerSecond; }
    virtual float getFrameRate() const { return m_frameRate; }
    virtual int32_t getCurrentFrame() const;
    virtual void play() { m_playing = true; }
    virtual bool isPlaying() const { return m_playing; }
    virtual void setLoop(bool loop) { m_loop = loop; }
    virtual bool isLooping() const { return m_loop; }
    // The shown frame stays.
    virtual void stop() { m_playing = false; }
    // An index outside the frames means the last frame. Shown by the next
    // update while playing.
    virtual void setFrame(int32_t index);
    // Both bounds are clamped to the frames; a reversed range is put in order.
    virtual void setFrameRange(int32_t first, int32_t last);
    virtual void resetFrameRange();

    int32_t getFirstFrame() const { return m_firstFrame; }
    int32_t getLastFrame() const { return m_lastFrame; }

private:
    float m_frameRate;
    float m_framePos;
    bool m_playing;
    bool m_loop;
    int32_t m_firstFrame;
    int32_t m_lastFrame;
};
