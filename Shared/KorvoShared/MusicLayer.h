#pragma once

#include "Korvo/Object.h"
#include "Korvo/Range.h"

#include <string>
#include <vector>

namespace engine {
struct UpdateContext;
}
namespace simplesound {
class SoundHandle;
}

// One strand of background music: a rotation of clips picked at random, at
// random but never the same twice running, in sequence, or one clip looped
// until another is requested; pauses between clips, an optional start,
// final and bridge clip, and a stop policy. The owner drives it with update.
// A layer without clips (every file failed to load) does nothing.
class MusicLayer : public engine::Object {
public:
    enum Sequence {
        SEQUENCE_RANDOM = 0,
        SEQUENCE_RANDOM_NOT_LAST = 1,
        SEQUENCE_SEQUENTIAL = 2,
        SEQUENCE_LOOP = 3
    };
    enum StopPolicy { STOP_IMMEDIATE = 0, STOP_FADE_OUT = 1, STOP_PLAY_FINAL = 2 };

    MusicLayer();
    // Destroys every handle the layer made, rotation and special clips alike.
    ~MusicLayer() override;

    MusicLayer(const MusicLayer&) = delete;
    MusicLayer& operator=(const MusicLayer&) = delete;

    // A clip joining the rotation: looping off, no fades, the layer's volume.
    simplesound::SoundHandle* addClip(const std::string& path, const std::string& name, int group);
    // A clip outside the rotation (start, final or bridge clip). Null, with an
    // error line on the debug output, when the file cannot be registered or
    // yields no handle.
    simplesound::SoundHandle* createClip(const std::string& path, const std::string& name, int group);

    void update(engine::UpdateContext* context);
    void start();
    void stop();
    void pause();
    void stopAll();
    void setVolume(float volume);
    void requestClip(int index, bool immediately);
    void pickNext();
    void startCurrent();

    void setSequence(int sequence) { m_sequence = sequence; }
    void setDelay(const engine::Range<float>& delay) { m_delay = delay; }
    void setInitialDelay(const engine::Range<float>& delay) { m_initialDelay = delay; }
    void setFadeInTime(float seconds) { m_fadeInTime = seconds; }
    void setFadeOutTime(float seconds) { m_fadeOutTime = seconds; }
    void setStopPolicy(int policy) { m_stopPolicy = policy; }
    void setName(const std::string& name) { m_name = name; }
    void setStartClip(simplesound::SoundHandle* clip) { m_startClip = clip; }
    void setFinalClip(simplesound::SoundHandle* clip) { m_finalClip = clip; }
    void setBridgeClip(simplesound::SoundHandle* clip) { m_bridgeClip = clip; }

    int getSequence() const { return m_sequence; }
    const engine::Range<float>& getDelay() const { return m_delay; }
    const engine::Range<float>& getInitialDelay() const { return m_initialDelay; }
    float getFadeInTime() const { return m_fadeInTime; }
    float getFadeOutTime() const { return m_fadeOutTime; }
    float getVolume() const { return m_volume; }
    float getTimer() const { return m_timer; }
    int getStopPolicy() const { return m_stopPolicy; }
    const std::string& getName() const { return m_name; }
    bool isPlaying() const { return m_playing; }
    int getIndex() const { return m_index; }
    int getRequested() const { return m_requested; }
    simplesound::SoundHandle* getCurrent() const { return m_current; }
    simplesound::SoundHandle* getStartClip() const { return m_startClip; }
    simplesound::SoundHandle* getFinalClip() const { return m_finalClip; }
    simplesound::SoundHandle* getBridgeClip() const { return m_bridgeClip; }
    const std::vector<simplesound::SoundHandle*>& getClips() const { return m_clips; }

private:
    std::vector<simplesound::SoundHandle*> m_clips;
    int m_sequence = SEQUENCE_RANDOM;
    engine::Range<float> m_delay;
    engine::Range<float> m_initialDelay;
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_volume = 1.0f;
    float m_timer = 0.0f;
    simplesound::SoundHandle* m_startClip = nullptr;
    simplesound::SoundHandle* m_finalClip = nullptr;
    simplesound::SoundHandle* m_bridgeClip = nullptr;
    simplesound::SoundHandle* m_current = nullptr;
    int m_index = 0;
    int m_stopPolicy = STOP_FADE_OUT;
    bool m_playing = false;
    int m_requested = -1;
    std::string m_name;
    // Set once a rotation clip has played, so that m_index names a previous clip.
    bool m_rotationStarted = false;
    // Clips made by createClip, outside the rotation; destroyed with the layer.
    std::vector<simplesound::SoundHandle*> m_extraClips;
};
