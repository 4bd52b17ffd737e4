#pragma once

#include "model/GameObj.h"

#include <initializer_list>
#include <vector>

namespace engine {
class Params;
}

// Reads a level element of one kind: makes the object, files it with the
// manager and sets it up from the element's attributes.
using GameObjReader = void (*)(const engine::Params& attributes, Level* gameMgr);

// Something a kind takes by name: a picture or a particle effect from its
// level's theme (or the base theme above it), animation frames from the
// archive ("<name>0.jpg" on), or a file from the archive.
struct KindAsset {
    enum Type { PICTURE, EFFECT, FRAMES, FILE } type;
    const char* name;
};

// One kind of level object, registered once, as a row of its family's table
// (objects/pickups/PickupKinds.cpp, objects/monsters/MonsterKinds.cpp,
// objects/board/BoardKinds.cpp, the hero and the follower in
// objects/GameObjKinds.cpp). The row is the kind's class record: every
// object of the kind answers getClassInfo with it.
struct GameObjKind : GameObjClassInfo {
    // The element that names the kind in a level's object list, or null for
    // kinds that only play makes (the hero, a jewel, a follower).
    const char* element;
    // Reads that element; null exactly when element is.
    GameObjReader read;
    // GameObjRegistry::create makes the kind from its class name (the monster
    // manifest's AI classes, the pickups and warp holes).
    bool byName;
    // What a monster kind takes by name beyond what every level gets from
    // the base theme; the level checker asks each of a level's themes and
    // the archive for it.
    std::initializer_list<KindAsset> assets = {};
    // The kinds it makes in play (a thrown bomb), by class name: their
    // assets are its own too.
    std::initializer_list<const char*> makes = {};
    // The picture the editor shows for the kind in its palette, from the
    // theme the kind's pictures come from; a "%s" stands for the colour's
    // name. Null for a kind the editor never shows.
    const char* editorPicture = nullptr;
    // Its place in the editor's power-up palette, from 1; 0 for a kind the
    // palette does not offer.
    int palettePlace = 0;
    // What a player calls the kind, as the help pages name it; the editor's
    // palette shows it. Null for a kind the palette never names.
    const char* title = nullptr;
};

// Every kind, family by family. Built on first use from tables that the
// registry names, so nothing depends on the order of static initialisation
// or on the linker keeping an otherwise unreferenced object file.
const std::vector<const GameObjKind*>& gameObjKinds();
// The row whose element is tag, or null.
const GameObjKind* findKindByElement(const std::string& tag);
// The row of the class name (a monster type's AI class), or null.
const GameObjKind* findKindByName(const std::string& className);
// The row made by create; every kind declared with the macros below has one.
const GameObjKind& findKind(GameObj* (*create)(Level* owner));

// Making objects by class name: the registry holds the kinds whose rows say
// byName, and any class registered beside them (a test's double).
namespace GameObjRegistry {
// Replaces any earlier record of the name.
void registerClass(const std::string& name, const GameObjClassInfo* info);
// Registers the kinds whose rows say so.
void registerClasses();
// Fills the registry on first use. Throws engine::Exception
// "Construction Error (<name>)" for a name it does not hold.
const GameObjClassInfo& findClassInfo(const std::string& name);
GameObj* create(const std::string& name, Level* owner);
bool areClassesRegistered();
} // namespace GameObjRegistry

// The movement types a monster type's "moveParams" may name, case-sensitive:
// those the monster kinds make movers of.
bool isMonsterMoveType(const std::string& type);

// The family tables, each beside its kinds; only the registry calls these.
void addPickupKinds(std::vector<const GameObjKind*>& kinds);
void addMonsterKinds(std::vector<const GameObjKind*>& kinds);
void addBoardKinds(std::vector<const GameObjKind*>& kinds);

// The class-record members of a kind that makes itself in its own way
// (T::create is declared by the class): its name and record are its row.
#define GAME_OBJ_CLASS_RECORD(T)                                                                             \
    const std::string& getClassName() const override                                                         \
    {                                                                                                        \
        return getClassInfo().name;                                                                          \
    }                                                                                                        \
    const GameObjClassInfo& getClassInfo() const override                                                    \
    {                                                                                                        \
        static const GameObjKind& s_kind = findKind(&T::create);                                             \
        return s_kind;                                                                                       \
    }

// The class-record members of a kind, in the public part of its class:
// create makes a new T (count 0, the caller takes the first reference).
#define GAME_OBJ_KIND(T)                                                                                     \
    static GameObj* create(Level* owner)                                                                     \
    {                                                                                                        \
        return new T(owner);                                                                                 \
    }                                                                                                        \
    GAME_OBJ_CLASS_RECORD(T)
