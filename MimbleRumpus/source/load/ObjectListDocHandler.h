#pragma once

#include "KorvoShared/SubDocHandler.h"

#include <set>

namespace engine {
class Params;
}

class Level;

// Reads an "objectList" element: a child named by a kind's level element is
// read by that kind's reader (objects/GameObjKind.h), which creates the
// object and hands it to the level. Children of other names create nothing.
//
// A level holds at most kMaxCages cages, kMaxMonsterSpawners monster
// spawners and kMaxObjects objects in all besides its player spawner: a
// 640 x 480 screen has 192 cells of the usual 40 pixels, and every object
// stands in a cell. Objects beyond a limit are reported once and skipped
// before anything is made of them.
class ObjectListDocHandler : public SubDocHandler {
public:
    static constexpr int kMaxCages = 64;
    static constexpr int kMaxMonsterSpawners = 16;
    static constexpr int kMaxObjects = 256;

    ObjectListDocHandler(const std::string& tagName, MasterDocHandler* master, Level* level);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    // Whether the level has room for one more object of the category;
    // reports the first refusal of each limit.
    bool hasRoomFor(int category, const engine::Params& attributes);

    // The level being loaded outlives the parse.
    Level* m_level;
    // The limits already reported, by category (-1 for the total).
    std::set<int> m_reported;
};
