#pragma once

#include "Korvo/sdldriver/SystemPort.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

// A machine whose clock, event queue and input state the test sets. The
// loop's wait moves the clock to the time it waits for, or to the first
// queued event that comes due sooner; events can be held back until the
// clock reaches a given time.
class FakePort : public sdldriver::SystemPort {
public:
    struct Timed {
        int64_t at;
        SDL_Event event;
    };

    int64_t time = 0;
    // The loop's waits, each with the milliseconds it asked for.
    std::vector<int64_t> waits;
    std::deque<Timed> queue;
    std::vector<SDL_Event> pushed;
    std::set<int> keysDown;
    engine::Vector2<int> mouse { 0, 0 };
    SDL_Surface* videoSurface = nullptr;
    std::vector<engine::Vector2<int>> warps;
    int cursorVisible = -1;
    int inputGrabbed = -1;
    // Set by the test when pushed events should also join the queue.
    bool pushedJoinQueue = true;

    void post(const SDL_Event& event, int64_t at = 0) { queue.push_back(Timed { at, event }); }

    int64_t now() override { return time; }
    void waitForEvents(int64_t milliseconds) override
    {
        waits.push_back(milliseconds);
        int64_t until = time + std::max<int64_t>(milliseconds, 0);
        if (!queue.empty())
            until = std::max(time, std::min(until, queue.front().at));
        time = until;
    }
    bool pollEvent(SDL_Event& event) override
    {
        if (queue.empty() || queue.front().at > time)
            return false;
        event = queue.front().event;
        queue.pop_front();
        return true;
    }
    bool pushEvent(const SDL_Event& event) override
    {
        pushed.push_back(event);
        if (pushedJoinQueue)
            queue.push_back(Timed { 0, event });
        return true;
    }
    bool isKeyDown(SDLKey key) override { return keysDown.count(key) != 0; }
    engine::Vector2<int> getMouseState() override { return mouse; }
    void warpMouse(int x, int y) override
    {
        mouse = engine::Vector2<int>(x, y);
        warps.push_back(mouse);
    }
    void showCursor(bool visible) override { cursorVisible = visible ? 1 : 0; }
    void grabInput(bool grab) override { inputGrabbed = grab ? 1 : 0; }
    SDL_Surface* getVideoSurface() override { return videoSurface; }
};
