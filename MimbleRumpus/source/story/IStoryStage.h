#pragma once

#include <string>

class Theme;

namespace engine {
class Container;
}

// What a story asks of the screen it plays on: the story screen implements
// it, and the sequence and its actions reach the screen only through it.
class IStoryStage {
public:
    virtual ~IStoryStage() = default;

    // What the story posts: "showMoreButton" and "dialogStart" (the
    // speaker's portrait); anything else is ignored.
    virtual void post(const std::string& event, const std::string& param) = 0;
    // The container of that name in which a story may show its pictures and
    // layouts; null when there is none, or when it may not be emptied.
    virtual engine::Container* findStoryPlace(const std::string& name) = 0;
    // Why a story's wait for the action could never be answered as the
    // screen stands; empty when a key or a button on show sends it.
    virtual std::string whyUnanswered(const std::string& action) const = 0;
    // Says once per story file and element why the story cannot play that
    // element as written.
    virtual void reportStoryElement(const std::string& element, const std::string& why) = 0;
    // The theme the story's sounds play on.
    virtual Theme* getMenuTheme() const = 0;
};
