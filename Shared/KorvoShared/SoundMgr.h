#pragma once

#include "KorvoShared/BaseDocHandler.h"

#include "Korvo/Object.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace simplesound {
class SoundHandle;
class SoundHandlePool;
} // namespace simplesound

// Named sound effects, each a pool of voices so an effect can overlap
// itself, and named random groups whose members are picked by weight each
// time the group is asked for. A name that is both a sound and a group is
// always taken as the sound.
class SoundMgr : public engine::Object {
public:
    // What a group member plays and the factors play() uses for it.
    struct RandomMember {
        std::string name;
        float pitch;
        float volume;
    };

    // Members with the running total of the weights after each one, so the
    // totals never decrease.
    struct RandomGroup {
        std::vector<std::pair<RandomMember, float>> members;
        float totalWeight = 0.0f;
    };

    // How many groups a name is resolved through before play and getSound
    // give up: a group that names itself must not recurse without end.
    static constexpr int MAX_GROUP_DEPTH = 16;
    // The most voices one effect gets: more than the sound system has sources
    // could never play together, and a count from a file must not make
    // millions of handles.
    static constexpr int MAX_VOICES = 64;

    SoundMgr();
    ~SoundMgr() override;

    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    // True when the sound exists already (the file is not read again) or was
    // loaded; false, with a warning on the debug output, when it cannot be.
    // The count is cut to MAX_VOICES.
    bool addSound(
        const std::string& name, const std::string& file, int count, float volume, float pitch, int group);
    // A weight that is not above 0 adds no member (it could never be picked,
    // and a negative one would break the running totals); the group is made
    // all the same. Always true.
    bool addRandomSound(
        const std::string& group, const std::string& member, float weight, float volume, float pitch);
    // A sound plays on a free voice (nothing when all are busy) and answers
    // true; a group plays one picked member with the member's factors in
    // place of the caller's. False for an unknown name or an empty group.
    bool play(const std::string& name, float volume, float pitch);
    // A free voice, not started, at the pool's volume and pitch; null when all
    // are busy or the name is unknown.
    simplesound::SoundHandle* getSound(const std::string& name);
    simplesound::SoundHandlePool* findPool(const std::string& name);
    const RandomMember* pickRandom(const std::string& group);
    int countPlaying();
    // Reads a sound-set file; false when parsing fails (what was added before
    // the error stays).
    bool load(const std::string& path);

private:
    bool play(const std::string& name, float volume, float pitch, int depth);
    simplesound::SoundHandle* getSound(const std::string& name, int depth);

    std::map<std::string, std::unique_ptr<simplesound::SoundHandlePool>> m_sounds;
    std::map<std::string, RandomGroup> m_randomGroups;
};

// Reads a sound-set file into a manager: "sound" elements add effects, or
// members when they stand inside a named "randomSound".
class SoundMgrDocHandler : public BaseDocHandler {
public:
    void setManager(SoundMgr* manager) { m_manager = manager; }

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;

private:
    SoundMgr* m_manager = nullptr; // the manager that parses; it outlives the parse
    std::string m_group;
};
