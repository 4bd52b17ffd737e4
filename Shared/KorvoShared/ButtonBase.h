#pragma once

#include "KorvoShared/IButtonListener.h"

#include "Korvo/Container.h"
#include "Korvo/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simplesound {
class SoundHandle;
}

using ButtonState = int32_t;
enum : int32_t {
    BUTTON_UP = 0, // the mouse is elsewhere
    BUTTON_OVER = 1, // over the button, nothing pressed
    BUTTON_PRESSED_OUTSIDE = 2, // pressed on the button, then the mouse left it
    BUTTON_PRESSED = 3, // pressed and over it
};

using ScalePhase = int32_t;
enum : int32_t {
    SCALE_AT_OVER = 0,
    SCALE_GROWING = 1,
    SCALE_SHRINKING = 2,
    SCALE_AT_UP = 3,
};

// The base of every clickable thing: turns the mouse events the scene
// routes to it into four states, shows each (updateVisualState), plays an
// over and an active sound, grows and shrinks between an up and an over
// scale, can flash, and tells its listeners about every change. A click is
// a press and a release over the button; the button captures the mouse
// while pressed so that it sees the release wherever it happens.
class ButtonBase : public engine::Container {
public:
    ButtonBase();
    ~ButtonBase() override;

    // Input routing: the mask bit that keeps the scene's mouse events away.
    // Enabling asks the scene to look where the pointer rests.
    void enableInput() override;
    // Forgets hover and press: shows the up look and size (without
    // notifying) and lets the scene forget the button before the mouse is
    // cut off.
    void disableInput() override;
    void update(engine::UpdateContext* context) override;

    // The button's mouse events emit no component signals.
    using engine::Container::onLeftDown;
    using engine::Container::onLeftUp;
    using engine::Container::onMouseEnter;
    using engine::Container::onMouseExit;
    using engine::Container::onMouseMove;
    void onLeftDown(const engine::MouseEvent& event) override;
    void onLeftUp(const engine::MouseEvent& event) override;
    void onMouseMove(const engine::MouseEvent& event) override;
    void onMouseEnter(const engine::MouseEvent& event) override;
    void onMouseExit(const engine::MouseEvent& event) override;

    // The button's own scale, which the up and over scales multiply.
    virtual void setBaseScale(const engine::Vector2<float>& scale);
    virtual void setUpScale(const engine::Vector2<float>& scale);
    virtual void setOverScale(const engine::Vector2<float>& scale);
    virtual void setScaleTime(float seconds);
    // The listener is not owned; the same one may be added several times.
    virtual void addListener(IButtonListener* listener, const std::string& action);
    // Sound resources loaded under their own names; an empty name or a sound
    // that does not load leaves that event silent.
    virtual void setSounds(const std::string& overSound, const std::string& activeSound);
    // Seconds of one half of the flash cycle; 0 stops it where it is.
    virtual void setFlashTime(float seconds);
    // Surface pivot mode for the images set after it.
    virtual void setPivot(int pivot);
    virtual void updateVisualState() = 0;
    virtual void notifyOver();
    virtual void notifyOut();
    virtual void notifyPressed();
    virtual void notifyReleased();
    virtual void notifyClicked();

    // Stops flashing at full alpha.
    void stopFlash();
    // Every registration of the listener; for listeners that go before the
    // button.
    void removeListener(IButtonListener* listener);
    // Whether a click tells the listener the action.
    bool sendsAction(const IButtonListener* listener, const std::string& action) const;

    ButtonState getState() const { return m_state; }
    bool isFlashing() const { return m_flashing; }

protected:
    struct ListenerRecord {
        IButtonListener* listener; // not owned
        std::string action;
    };

    using Notification = void (IButtonListener::*)(std::string);
    void notifyAll(Notification notification);
    // The scale change turns to the other direction from where it stands.
    void startScale(ScalePhase phase);
    void restartFlash();
    // Scales only when the up and over scales differ, and then asks for
    // smoothing.
    void enableScaling();

    std::vector<ListenerRecord> m_listeners;
    // Both made by the sound system and handed back to it with destroy().
    simplesound::SoundHandle* m_overSound;
    simplesound::SoundHandle* m_activeSound;
    ButtonState m_state;
    bool m_scaleEnabled;
    engine::Vector2<float> m_upScale;
    engine::Vector2<float> m_overScale;
    engine::Vector2<float> m_baseScale;
    float m_scaleTimer;
    float m_scaleTime;
    ScalePhase m_scalePhase;
    float m_flashTimer;
    float m_flashTime;
    bool m_flashFadingOut;
    bool m_flashing;
    int32_t m_pivot;
};
