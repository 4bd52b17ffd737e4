#include "objects/monsters/SimpleZoog.h"

#include "Korvo/Exception.h"
#include "Korvo/UpdateContext.h"
#include "io/MonsterManifestEntry.h"

SimpleZoog::SimpleZoog(Level* owner)
    : GenericZoog(owner)
{
}

SimpleZoog::~SimpleZoog() = default;

void SimpleZoog::createStates()
{
    if (!m_data->m_playState)
        m_data->m_playState = new PlayState(this, m_data.get());
    GenericZoog::createStates();
}

void SimpleZoog::PlayState::enter()
{
    const MonsterManifestEntry* definition = m_data->m_definition.get();
    if (!definition || definition->getMoveParamsCount() == 0)
        throw engine::Exception("Undefined movement type in monster definition encountered");
    startMover(definition->getMoveParams(0));
    m_bobTimer = 1.0f;
}

void SimpleZoog::PlayState::update(engine::UpdateContext* context)
{
    bob(context ? context->dt : 0.0f);
    // Paused, it keeps bobbing where it stands.
    if (m_data->m_paused)
        return;
    followMover(context);
}
