#include "TestMonsters.h"

namespace testsupport {

const char* const kTestZoogClass = "TestZoog";

const GameObjClassInfo TestZoog::s_classInfo = { kTestZoogClass, &TestZoog::create, CAT_MONSTER };

TestZoog::TestZoog(GameMgrBase* owner)
    : GenericZoog(owner)
{
}

const std::string& TestZoog::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& TestZoog::getClassInfo() const
{
    return s_classInfo;
}

GameObj* TestZoog::create(GameMgrBase* owner)
{
    return new TestZoog(owner);
}

void registerTestMonsters()
{
    GameObj::registerClass(kTestZoogClass, &TestZoog::s_classInfo);
}

const char* testManifestXml()
{
    return "<monsterManifest>"
           "<monsterType name='Blob' aiClass='TestZoog' editorImg='blobEd' moveChangeFreq='(2,5)'>"
           "<moveParams kind='wander' weight='1'/><moveParams kind='chase' weight='3'/>"
           "<fleeParams kind='flee'/><classParams hp='3'/>"
           "</monsterType>"
           "<monsterType name='Guard' aiClass='TestZoog' moveChangeFreq='3'><moveParams kind='patrol'/></monsterType>"
           "</monsterManifest>";
}

} // namespace testsupport
