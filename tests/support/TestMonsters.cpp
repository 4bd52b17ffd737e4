#include "TestMonsters.h"

#include "objects/GameObjKind.h"
#include "objects/board/MonsterSpawner.h"

namespace testsupport {

const char* const kTestZoogClass = "TestZoog";

const GameObjClassInfo TestZoog::s_classInfo = { kTestZoogClass, &TestZoog::create, CAT_MONSTER };

TestZoog::TestZoog(Level* owner)
    : GenericZoog(owner)
{
}

void TestZoog::spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused)
{
    m_data->m_gameMgr = mgr;
    m_data->m_spawner = spawner;
    m_data->m_startPaused = startPaused;
    if (spawner)
        GameObj::setCellLoc(spawner->getCellLoc());
    m_data->m_spawned = true;
}

const std::string& TestZoog::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& TestZoog::getClassInfo() const
{
    return s_classInfo;
}

GameObj* TestZoog::create(Level* owner)
{
    return new TestZoog(owner);
}

void registerTestMonsters()
{
    GameObjRegistry::registerClass(kTestZoogClass, &TestZoog::s_classInfo);
}

const char* testManifestXml()
{
    return "<monsterManifest>"
           "<monsterType name='Blob' aiClass='TestZoog' editorImg='blobEd' moveChangeFreq='(2,5)'>"
           "<moveParams type='Wander' kind='wander' weight='1'/><moveParams type='SimpleChase' kind='chase' "
           "weight='3'/>"
           "<fleeParams kind='flee'/><classParams hp='3'/>"
           "</monsterType>"
           "<monsterType name='Guard' aiClass='TestZoog' moveChangeFreq='3'><moveParams type='Slide' "
           "kind='patrol'/></monsterType>"
           "</monsterManifest>";
}

} // namespace testsupport
