#include "fx/BurstingLetterFx.h"

#include "Korvo/Font.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/TextItem.h"

BurstingLetterFx::BurstingLetterFx()
    : m_timer(0.0f)
    , m_growTime(0.2f)
    , m_delay(0.0f)
    , m_blank(false)
    , m_state(STATE_IDLE)
{
}

BurstingLetterFx::~BurstingLetterFx() = default;

void BurstingLetterFx::setLetter(char letter, engine::Font* font, ParticleSystemDef* burstDef, float delay)
{
    m_glyph = new TextItem;
    addChild(m_glyph);
    m_glyph->setFont(font);
    m_glyph->setXAlign(ALIGN_CENTER);
    m_glyph->setYAlign(ALIGN_MIDDLE);
    m_glyph->setString(std::string(1, letter));
    m_glyph->setPosition(-3.0f, 0.0f);

    m_burstFx = new ParticleSystem;
    if (burstDef)
        m_burstFx->init(burstDef);
    addChild(m_burstFx);

    setVisible(false);
    m_delay = delay;
    m_blank = letter == ' ';
}

void BurstingLetterFx::start(const engine::Vector2<float>& position)
{
    if (m_blank)
        return;
    setPosition(position);
    setFlags(engine::COMPONENT_MODIFIERS);
    if (m_glyph)
        m_glyph->setVisible(true);
    setScale(0.0f, 0.0f);
    setVisible(true);
    if (m_delay > 0.0f) {
        m_timer = m_delay;
        m_state = STATE_WAITING;
    } else {
        m_timer = m_growTime;
        m_state = STATE_GROWING;
    }
}

void BurstingLetterFx::update(engine::UpdateContext* context)
{
    switch (m_state) {
    case STATE_GROWING: {
        m_timer -= context->dt;
        if (m_timer < 0.0f)
            m_timer = 0.0f;
        const float s = 1.0f - m_timer / m_growTime;
        setScale(s, s);
        if (m_timer == 0.0f)
            m_state = STATE_SHOWN;
        break;
    }
    case STATE_WAITING:
        m_timer -= context->dt;
        // The growth starts with the next update; the overshoot is dropped.
        if (m_timer < 0.0f) {
            m_timer = m_growTime;
            m_state = STATE_GROWING;
        }
        break;
    default:
        break;
    }
    engine::Container::update(context);
}

void BurstingLetterFx::burst()
{
    if (m_blank || (m_state != STATE_GROWING && m_state != STATE_SHOWN))
        return;
    if (m_burstFx) {
        m_burstFx->stop();
        m_burstFx->start();
    }
    if (m_glyph)
        m_glyph->setVisible(false);
    m_state = STATE_IDLE;
}
