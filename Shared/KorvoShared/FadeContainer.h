#pragma once

#include "Korvo/Container.h"

// A container that fades its whole subtree in or out over a given time,
// optionally calls a function when a timed fade ends, and can take itself
// out of its parent at the end of a complete fade-out.
class FadeContainer : public engine::Container {
public:
    using Callback = void (*)(void*);

    FadeContainer();
    ~FadeContainer() override;

    std::string getClassName() const override;
    void update(engine::UpdateContext* context) override;

    // A fade in ends at alpha = target and shows the container first; a fade
    // out ends at alpha = 1 - target and, for a target of 1, hides it (and
    // removes it from its parent when asked). A duration of 0 or less
    // completes at once, without the callback.
    virtual void startFade(bool fadeIn, float duration, float target, bool removeWhenDone);
    // Called once at the end of every fade that runs over time.
    virtual void setCallback(Callback callback, void* argument);
    virtual void clearCallback();

    bool isFading() const { return m_fadeTimer > 0.0f; }

private:
    bool isShown() const { return (getMask() & engine::COMPONENT_MASK_HIDDEN) == 0; }
    // Hides the container after a complete fade-out and asks the parent to
    // drop it when that was requested.
    void finishFadeOut();

    float m_fadeTimer;
    float m_fadeTime;
    bool m_fadeIn;
    Callback m_callback;
    void* m_callbackArg;
    float m_targetAlpha;
    bool m_removeWhenDone;
};
