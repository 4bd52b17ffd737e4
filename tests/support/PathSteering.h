#pragma once

#include "Korvo/Vector2.h"
#include "level/GameMgr.h"
#include "level/LevelStates.h"
#include "objects/hero/HeroMimble.h"

#include <vector>

namespace testsupport {

// Walks the hero of a real game manager along a fixed path of neighbouring
// cells by holding arrow keys, for level tests that script a route by hand.
class PathSteering {
public:
    using V2i = engine::Vector2<int>;

    // The arrow key of a step between neighbouring cells.
    static int arrowKey(const V2i& from, const V2i& to)
    {
        if (to.y < from.y)
            return 38;
        if (to.x > from.x)
            return 39;
        if (to.y > from.y)
            return 40;
        return 37;
    }

    // Holds the arrow towards the next cell of the path after the one the
    // hero is heading for, so that it turns there; lets go at the path's end
    // and outside play.
    void steer(GameMgr* mgr, const std::vector<V2i>& path)
    {
        int key = 0;
        HeroMimble* hero = mgr->getHero();
        if (hero && dynamic_cast<LevelStates::PlayState*>(mgr->getStateMgr().getCurrentState())) {
            for (size_t i = 0; i + 1 < path.size(); ++i)
                if (path[i] == hero->getTargetCell())
                    key = arrowKey(path[i], path[i + 1]);
        }
        if (key == m_held)
            return;
        if (m_held)
            mgr->onKeyUp(m_held);
        if (key)
            mgr->onKeyDown(key);
        m_held = key;
    }

    // Frames at 1/30 s (steering along the path before each) until the
    // condition holds; false when it never did within the time.
    template <class Frame, class Condition>
    bool playUntil(
        GameMgr* mgr, const std::vector<V2i>& path, Frame frame, Condition condition, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 30) {
            if (condition())
                return true;
            steer(mgr, path);
            frame();
        }
        return condition();
    }

private:
    int m_held = 0;
};

} // namespace testsupport
