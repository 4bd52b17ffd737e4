#pragma once

#include "Korvo/Application.h"

// The framework's application base: brings up the sound system, remembers
// whether sound and music can be used at all, and switches the effects and
// music groups on and off. The game implements the application operations.
class GenericApplication : public engine::Application {
public:
    GenericApplication();
    ~GenericApplication() override;

    // Installs the OpenAL sound system in the engine. Without an audio device
    // none is installed and both flags stay false: the game runs silent.
    void startSound();
    // Uninstalls the sound system this application started and closes the
    // audio device; the destructor does it too, after the game's own
    // members (its sounds among them) are gone.
    void stopSound();
    bool isSoundAvailable() { return m_soundAvailable; }
    bool isMusicAvailable() { return m_musicAvailable; }
    // Volume 1 or 0 for the music or effects group; nothing without a sound
    // system. Sounds already playing keep running at the new volume. With
    // both off the sound device is paused, and resumed when either is on.
    void setMusicEnabled(bool on);
    void setSoundEnabled(bool on);

protected:
    bool m_soundAvailable;
    bool m_musicAvailable;

private:
    bool m_soundStarted = false;
};
