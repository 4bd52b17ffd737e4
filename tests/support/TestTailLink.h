#pragma once

#include "objects/MimbleBase.h"

namespace testsupport {

// A tail link of one colour that stays where it is put: a stand-in follower
// for tests of the chain and of the hero.
class TestTailLink : public MimbleBase {
public:
    explicit TestTailLink(MimbleColor color = MC_GREEN, Level* owner = nullptr);

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;
    void move(engine::UpdateContext* context) override;
    MimbleColor getColor() const override { return m_color; }
    bool requestFree(float delay, int indexInRun, int runLength) override;

    // Calls of move so far.
    int moves = 0;

    static const GameObjClassInfo s_classInfo;

private:
    MimbleColor m_color;
};

} // namespace testsupport
