#pragma once

#include "Korvo/RefPtr.h"

namespace simplesound {
class SoundHandle;
}
class Theme;

// The fall-in pickup's phase: for 25 s the tail closes up under a looping
// shrink sound of the level theme, and a warning loop joins over its last
// 3 s. The loops are taken from the theme at each level start.
class FallInPhase {
public:
    FallInPhase();
    ~FallInPhase();

    FallInPhase(const FallInPhase&) = delete;
    FallInPhase& operator=(const FallInPhase&) = delete;

    // Takes the two loops from the theme (looping, not yet playing),
    // stopping and dropping those of an earlier level.
    void takeSounds(Theme* theme);
    void dropSounds();
    void start();
    // One play frame of a running phase: true once the time has run out,
    // the phase still running until finish.
    bool countDown(float dt);
    // The phase is over: the warning and the shrink loop stop.
    void finish();
    // The loops stop (the shrink loop first); the phase, if any, ends.
    void stop();
    void stopLoops();

    bool isRunning() const { return m_running; }
    float getTimeLeft() const { return m_timeLeft; }
    simplesound::SoundHandle* getLoop() const { return m_loop; }
    simplesound::SoundHandle* getWarningLoop() const { return m_warningLoop; }

private:
    bool m_running;
    float m_timeLeft;
    // Handles of the theme's sound pools: the theme they came from is held
    // while they are, so they stay valid however the theme is replaced.
    simplesound::SoundHandle* m_loop;
    simplesound::SoundHandle* m_warningLoop;
    RefPtr<Theme> m_theme;
};
