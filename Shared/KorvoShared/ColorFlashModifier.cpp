#include "KorvoShared/ColorFlashModifier.h"

#include "Korvo/Component.h"
#include "Korvo/DrawContext.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Periodic.h"

ColorFlashModifier::ColorFlashModifier()
    : ColorFlashModifier(0, engine::Color(1, 1, 1, 1), 0)
{
}

ColorFlashModifier::ColorFlashModifier(float period, const engine::Color& color, float time)
    : m_period(period)
    , m_color(color)
    , m_time(time)
{
}

void ColorFlashModifier::modify(engine::UpdateContext* context, engine::Component* target)
{
    m_time += context->dt;
    const double s = periodic::wave(m_period, m_time);
    target->setColor(engine::Color(static_cast<float>(s * m_color.red), static_cast<float>(s * m_color.green),
        static_cast<float>(s * m_color.blue), 1));
    target->setColorMode(engine::COLORMODE_TINT);
}

void ColorFlashModifier::setFlash(float period, const engine::Color& color)
{
    m_period = period;
    m_color = color;
}
