#include "fx/BurstingStringFx.h"

#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/WaveModifier.h"
#include "fx/BurstingLetterFx.h"

BurstingStringFx::BurstingStringFx()
    : m_spacing(0.0f)
{
}

BurstingStringFx::~BurstingStringFx() = default;

void BurstingStringFx::setText(const std::string& text, float delayStep, float spacing, engine::Font* font,
    ParticleSystemDef* burstDef, float firstDelay)
{
    for (size_t i = 0; i < text.size(); ++i) {
        RefPtr<BurstingLetterFx> letter = new BurstingLetterFx;
        addChild(letter);
        letter->setLetter(text[i], font, burstDef, firstDelay + static_cast<float>(i) * delayStep);

        // Each letter bobs 5 pixels up and down at its own pace and phase.
        RefPtr<WaveModifier> wave = new WaveModifier(0.0f, engine::randomFloat(2.5f, 3.5f), 0.0f, 5.0f, 0.0f);
        engine::UpdateContext warmUp;
        warmUp.dt = engine::randomFloat(0.0f, 2.0f);
        wave->modify(&warmUp, letter);
        letter->addModifier(wave);

        m_letters.push_back(letter);
    }
    m_spacing = spacing;
    setSmoothing(1);
}

void BurstingStringFx::start(const engine::Vector2<float>& position)
{
    setPosition(position);
    for (size_t k = 0; k < m_letters.size(); ++k)
        m_letters[k]->start(engine::Vector2<float>(static_cast<float>(k + 1) * m_spacing, 0.0f));
}

void BurstingStringFx::burst()
{
    for (const RefPtr<BurstingLetterFx>& letter : m_letters)
        letter->burst();
}
