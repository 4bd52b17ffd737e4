#pragma once

#include "Korvo/Container.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/OpacityInterpolator.h"
#include "KorvoShared/PositionInterpolator.h"
#include "KorvoShared/TimeDriver.h"
#include "KorvoShared/UniformScaleInterpolator.h"

// A container that animates itself in and out through scale, opacity and
// position curves, optionally holding in between, and that can remove
// itself from its container when its out phase ends.
class InOutFx : public engine::Container {
public:
    using FloatKey = KeyInterpolator<float>::Key;
    using VectorKey = KeyInterpolator<engine::Vector2<float>>::Key;

    enum : int {
        STATE_READY = 0,
        STATE_IN = 1,
        STATE_SHOWN = 2,
        STATE_HOLDING = 3,
        STATE_IN_THEN_OUT = 4,
        STATE_OUT = 5,
        STATE_FINISHED = 6,
    };

    InOutFx();
    ~InOutFx() override;

    void addInScaleKey(const FloatKey& key);
    void addOutScaleKey(const FloatKey& key);
    void addInOpacityKey(const FloatKey& key);
    void addOutOpacityKey(const FloatKey& key);
    void addInPositionKey(const VectorKey& key);
    void addOutPositionKey(const VectorKey& key);

    // Back to the in phase's look at time 0, nothing running.
    void reset();
    // With the done flag set the effect leaves its container once out.
    void resetWithDoneFlag(bool done);
    void playIn();
    void playInHoldOut(float holdTime);
    // During the in phase the out phase follows it.
    void playOut();
    bool isFinished() const { return m_state == STATE_FINISHED; }
    void update(engine::UpdateContext* context) override;

    int getState() const { return m_state; }

private:
    void beginIn();
    void beginOut();
    void applyIn();
    void applyOut();
    // Restarts the in phase unless it is ready or running.
    void startIn();

    UniformScaleInterpolator m_inScale;
    UniformScaleInterpolator m_outScale;
    OpacityInterpolator m_inOpacity;
    OpacityInterpolator m_outOpacity;
    PositionInterpolator m_inPosition;
    PositionInterpolator m_outPosition;
    // Which curves hold keys: a curve without keys is never applied.
    enum : unsigned {
        IN_SCALE = 1,
        OUT_SCALE = 2,
        IN_OPACITY = 4,
        OUT_OPACITY = 8,
        IN_POSITION = 16,
        OUT_POSITION = 32,
    };
    unsigned m_keyed;
    TimeDriver m_driver;
    float m_holdTime;
    bool m_hold;
    int m_state;
    bool m_done;
};
