#pragma once

#include "world/Level.h"

namespace testsupport {

// The smallest concrete level holder: a manager base with its own empty grid
// and a plain deco list, for tests of objects and readers that need an owner.
class TestGameMgr : public Level {
public:
    TestGameMgr();

    void addDeco(Deco* deco) override;
    void removeDeco(Deco* deco) override;
};

} // namespace testsupport
