#pragma once

#include "Korvo/RefPtr.h"
#include "model/TimedInterpolator.h"
#include "objects/tail/FollowMimbleStates.h"

#include <string>

namespace simplesound {
class SoundHandle;
}
class BombMimble;
class OneUpMimble;
class Theme;

// The states of the bonus level's bomb and one-up mimbles: both pop in,
// blink between their face and their cage, and peek out of the cage now
// and then; the bomb's fuse and the one-up's leaving are their own.
namespace FollowMimbleStates {

// Grows in from three times its size showing its face, then blinks between
// face and cage ever faster (0.4 s, then twice each 0.2 down to 0.05 s) and
// ends caged.
class SpecialSpawnState : public FollowMimbleState {
public:
    // The pop-in lasts popTime; the face holds its full size from
    // popTime - 0.15 on, after an overshoot.
    SpecialSpawnState(FollowMimble* owner, float popTime);
    void enter() override;
    void update(engine::UpdateContext* context) override;

    bool isBlinking() const { return m_blinking; }
    int getBlinkCount() const { return m_blinkCount; }

protected:
    // Once while the face grows, as the scale curve passes time.
    virtual void onGrowing(float) { }
    // When the pop-in is over and the blinking begins.
    virtual void onPoppedIn() { }
    // At every switch between face and cage.
    virtual void onBlink() { }

private:
    TimedInterpolator<float> m_scale;
    TimedInterpolator<float> m_alpha;
    float m_blinkTimeLeft = 0.0f;
    int m_blinkCount = 0;
    bool m_blinking = false;
};

// The cage state, with the face peeking out for 0.5 s every 3.5 to 6 s,
// independently of the caged look's blinking eyes.
class PeekingCageState : public CageState {
public:
    using CageState::CageState;
    void enter() override;
    void update(engine::UpdateContext* context) override;

    float getPeekTimeLeft() const { return m_peekTimeLeft; }
    bool isPeeking() const { return m_peeking; }

private:
    float m_peekTimeLeft = 0.0f;
    bool m_peeking = false;
};

class BombSpawnState : public SpecialSpawnState {
public:
    explicit BombSpawnState(BombMimble* bomb);
    std::string getName() const override { return "bomb spawn state"; }

protected:
    void onGrowing(float time) override;
    void onBlink() override;

private:
    bool m_spawnSoundPlayed = false;
};

class BombCageState : public PeekingCageState {
public:
    explicit BombCageState(BombMimble* bomb);
    std::string getName() const override { return "bomb cage state"; }
    // Lights the fuse, whether or not the hero stepped away first.
    void touchedByHero(HeroMimble* hero) override;

private:
    BombMimble* m_bomb; // the owner
};

// The fuse burns m_fuseTicks pulses of m_fusePeriod; then the bomb explodes,
// is done, and tells the level. Lit, it ignores touches and lights no more.
class BombFreeState : public FollowMimbleState {
public:
    explicit BombFreeState(BombMimble* bomb);
    ~BombFreeState() override;
    std::string getName() const override { return "bomb bree state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;

    float getFuseTimeLeft() const { return m_fuseTimeLeft; }
    bool hasExploded() const { return m_exploded; }

private:
    void stopWarning();

    simplesound::SoundHandle* m_warningLoop = nullptr;
    RefPtr<Theme> m_warningTheme; // keeps the loop's sound while it plays
    BombMimble* m_bomb; // the owner
    float m_fuseTimeLeft = 0.0f;
    bool m_exploded = false;
};

class OneUpSpawnState : public SpecialSpawnState {
public:
    explicit OneUpSpawnState(OneUpMimble* oneUp);
    std::string getName() const override { return "OneUp spawn state"; }

protected:
    void onPoppedIn() override;
};

class OneUpCageState : public PeekingCageState {
public:
    explicit OneUpCageState(OneUpMimble* oneUp);
    std::string getName() const override { return "OneUp cage state"; }
    // Collects the one-up, whether or not the hero stepped away first.
    void touchedByHero(HeroMimble* hero) override;

private:
    OneUpMimble* m_oneUp; // the owner
};

// Collected: the life is given and the one-up is done at once. Let go: it
// grows to twice its size while it fades out over 1.5 s, once.
class OneUpFreeState : public FollowMimbleState {
public:
    static constexpr float kFadeTime = 1.5f;

    explicit OneUpFreeState(OneUpMimble* oneUp);
    std::string getName() const override { return "OneUp bree state"; }
    void enter() override;
    void update(engine::UpdateContext* context) override;

    float getFadeTimeLeft() const { return m_fadeTimeLeft; }

private:
    OneUpMimble* m_oneUp; // the owner
    float m_fadeTimeLeft = kFadeTime;
};

} // namespace FollowMimbleStates
