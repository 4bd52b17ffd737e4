#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

class ParticleSystem;
class ParticleSystemDef;
class TextItem;

namespace engine {
class Font;
}

// One glyph of a title: it waits for its delay, grows from nothing to full
// size and, on request, bursts into particles.
class BurstingLetterFx : public engine::Container {
public:
    enum : int {
        STATE_GROWING = 0,
        STATE_WAITING = 1,
        STATE_SHOWN = 2,
        STATE_IDLE = 4,
    };

    BurstingLetterFx();
    ~BurstingLetterFx() override;

    // Builds the glyph and the (stopped) burst effect; the letter stays
    // hidden until start. A null definition gives a burst without particles.
    void setLetter(char letter, engine::Font* font, ParticleSystemDef* burstDef, float delay);
    // A space never shows.
    void start(const engine::Vector2<float>& position);
    // Only a growing or shown letter bursts; a waiting one ignores it.
    void burst();
    void update(engine::UpdateContext* context) override;

    int getState() const { return m_state; }
    bool isBlank() const { return m_blank; }
    TextItem* getGlyph() const { return m_glyph.get(); }
    ParticleSystem* getBurstEffect() const { return m_burstFx.get(); }

private:
    RefPtr<ParticleSystem> m_burstFx;
    RefPtr<TextItem> m_glyph;
    float m_timer;
    float m_growTime;
    float m_delay;
    bool m_blank;
    int m_state;
};
