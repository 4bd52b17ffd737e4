#include "KorvoShared/GenericApplication.h"

#include "Korvo/Engine.h"
#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/SimpleSoundOpenAL/SimpleSoundOpenAL.h"

GenericApplication::GenericApplication()
    : m_soundAvailable(false)
    , m_musicAvailable(false)
{
}

GenericApplication::~GenericApplication()
{
    stopSound();
}

void GenericApplication::startSound()
{
    simplesoundopenal::SimpleSoundOpenAL* sound = simplesoundopenal::SimpleSoundOpenAL::getInstance();
    engine::Engine::getInstance()->setSoundSystem(sound);
    m_soundAvailable = sound != nullptr;
    m_musicAvailable = sound != nullptr;
    m_soundStarted = sound != nullptr;
}

void GenericApplication::stopSound()
{
    if (!m_soundStarted)
        return;
    m_soundStarted = false;
    m_soundAvailable = false;
    m_musicAvailable = false;
    if (!simplesoundopenal::SimpleSoundOpenAL::hasInstance())
        return;
    engine::Engine* engine = engine::Engine::getInstance();
    if (engine && engine::Engine::getSoundSystem() == simplesoundopenal::SimpleSoundOpenAL::getInstance())
        engine->setSoundSystem(nullptr);
    simplesoundopenal::SimpleSoundOpenAL::destroyInstance();
}

namespace {

// With effects and music both off nothing can be heard: the device sleeps
// rather than mix silence many times a second.
void pauseWhenSilent(simplesound::SimpleSound* sound)
{
    sound->setDevicePaused(sound->getGroupVolume(simplesound::SOUND_GROUP_EFFECTS) == 0.0f
        && sound->getGroupVolume(simplesound::SOUND_GROUP_MUSIC) == 0.0f);
}

} // namespace

void GenericApplication::setMusicEnabled(bool on)
{
    if (simplesound::SimpleSound* sound = engine::Engine::getSoundSystem()) {
        sound->setGroupVolume(simplesound::SOUND_GROUP_MUSIC, on ? 1.0f : 0.0f);
        pauseWhenSilent(sound);
    }
}

void GenericApplication::setSoundEnabled(bool on)
{
    if (simplesound::SimpleSound* sound = engine::Engine::getSoundSystem()) {
        sound->setGroupVolume(simplesound::SOUND_GROUP_EFFECTS, on ? 1.0f : 0.0f);
        pauseWhenSilent(sound);
    }
}
