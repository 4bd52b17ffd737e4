#pragma once

#include "objects/monsters/GenericZoog.h"

#include <string>

namespace testsupport {

// A stand-in monster class for manifests and game-manager tests, registered
// under kTestZoogClass: it takes its spawner's cell, counts as spawned at
// once and never moves, so a test needs no grid or theme for it.
class TestZoog : public GenericZoog {
public:
    explicit TestZoog(Level* owner);

    void spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused) override;

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;

    static GameObj* create(Level* owner);
    static const GameObjClassInfo s_classInfo;
};

extern const char* const kTestZoogClass;

// Registers TestZoog with the object registry (idempotent).
void registerTestMonsters();

// The text of a manifest of the types "Blob" (two movement sets, Wander and
// SimpleChase, weights 1 and 3) and "Guard" (one Slide set), both of the
// TestZoog class.
const char* testManifestXml();

} // namespace testsupport
