#pragma once

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"

#include <string>
#include <vector>

class BurstingLetterFx;
class ParticleSystemDef;

namespace engine {
class Font;
}

// A title of bursting letters that appear one after another, bob gently out
// of step with each other and burst together.
class BurstingStringFx : public engine::Container {
public:
    BurstingStringFx();
    ~BurstingStringFx() override;

    // Letter i waits firstDelay + i * delayStep before growing. Adds to the
    // letters already present; callers set the text once.
    void setText(const std::string& text, float delayStep, float spacing, engine::Font* font,
        ParticleSystemDef* burstDef, float firstDelay);
    // Letter k (from 1) stands k spacings right of the position.
    void start(const engine::Vector2<float>& position);
    void burst();

    size_t getLetterCount() const { return m_letters.size(); }
    BurstingLetterFx* getLetter(size_t index) const { return m_letters[index].get(); }

private:
    std::vector<RefPtr<BurstingLetterFx>> m_letters;
    float m_spacing;
};
