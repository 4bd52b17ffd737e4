#pragma once

#include "gameObjects/GenericZoog.h"

#include <string>

namespace testsupport {

// A stand-in monster class for manifests in tests, registered under
// kTestZoogClass, until the real monster kinds exist.
class TestZoog : public GenericZoog {
public:
    explicit TestZoog(GameMgrBase* owner);

    const std::string& getClassName() const override;
    const GameObjClassInfo& getClassInfo() const override;

    static GameObj* create(GameMgrBase* owner);
    static const GameObjClassInfo s_classInfo;
};

extern const char* const kTestZoogClass;

// Registers TestZoog with the object registry (idempotent).
void registerTestMonsters();

// The text of a manifest of the types "Blob" (two movement sets, weights 1
// and 3) and "Guard" (one set), both of the TestZoog class.
const char* testManifestXml();

} // namespace testsupport
