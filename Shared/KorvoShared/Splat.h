#pragma once

#include "Korvo/Color.h"
#include "Korvo/Container.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"

#include <string>

// A short-lived image or line of text that flies off, scales and fades over
// its life; its factory removes it once the life is over. When it dies its
// callback runs, then its death signal is emitted, both only once.
class Splat : public engine::Container {
public:
    using Callback = void (*)(void* argument);

    Splat();
    ~Splat() override;

    std::string getClassName() const override;
    using engine::Container::setPosition;
    // Stores the position without marking the bounds dirty.
    void setPosition(float x, float y) override;
    void update(engine::UpdateContext* context) override;

    // A centred text item in the splat's font and colour replaces the
    // content; the splat is then kept inside the display horizontally. An
    // empty text changes nothing.
    void setText(const std::string& text);
    void setStartPosition(float x, float y);
    // The splat then moves in a straight line to the point over its life.
    void setDestination(float x, float y);
    void setCallback(Callback callback, void* argument);
    void setTextShadow(bool on, float opacity, const engine::Vector2<float>& offset);
    // Replaces all children by this one.
    void setContent(engine::Component* content);
    bool isDead() const { return m_lifeLeft < 0.0f; }
    void die();

    void setVelocity(const engine::Vector2<float>& velocity) { m_velocity = velocity; }
    void setAccel(float accel) { m_accel = accel; }
    void setScaleRange(float startScale, float endScale, float scaleStart, float scaleEnd);
    void setOpacityRange(float startOpacity, float endOpacity);
    void setForce(const engine::Vector2<float>& force) { m_force = force; }
    void setFontName(const std::string& font) { m_font = font; }
    void setTextColor(const engine::Color& color) { m_textColor = color; }
    void setLifeTime(float seconds);

    const engine::Vector2<float>& getVelocity() const { return m_velocity; }
    const engine::Vector2<float>& getStartPosition() const { return m_startPosition; }
    const engine::Vector2<float>& getDestination() const { return m_destination; }
    bool hasDestination() const { return m_hasDestination; }
    float getAccel() const { return m_accel; }
    float getLifeTime() const { return m_lifeTime; }
    float getLifeLeft() const { return m_lifeLeft; }
    bool hasDied() const { return m_died; }

    // Emitted once, after the callback, with the splat's value (always 0).
    sigslot::signal1<int> m_deathSignal;

private:
    engine::Vector2<float> m_velocity;
    float m_accel;
    float m_startScale;
    float m_endScale;
    float m_scaleStart;
    float m_scaleEnd;
    float m_startOpacity;
    float m_endOpacity;
    engine::Vector2<float> m_force;
    engine::Vector2<float> m_startPosition;
    engine::Vector2<float> m_destination;
    std::string m_font;
    engine::Color m_textColor;
    float m_lifeTime;
    float m_lifeLeft;
    bool m_hasDestination;
    Callback m_callback;
    void* m_callbackArgument;
    int m_value;
    bool m_textShadow;
    float m_textShadowOpacity;
    engine::Vector2<float> m_textShadowOffset;
    // Set by the first die(): a splat killed and then removed dies once.
    bool m_died;
};
