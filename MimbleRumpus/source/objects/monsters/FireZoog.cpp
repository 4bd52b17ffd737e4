#include "objects/monsters/FireZoog.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/Random.h"
#include "KorvoShared/Selector.h"
#include "model/GameDefs.h"

FireZoog::FireZoog(Level* owner)
    : SimpleZoog(owner)
{
    m_data->m_freezeTime = engine::Range<float>(kFreezeTime, kFreezeTime);
}

FireZoog::~FireZoog() = default;

void FireZoog::attachGameDisplay(GameScreen* screen)
{
    beginDisplay(screen);
    addFrontEyesAndTrail("fireZoogBlobTrail");
    m_data->m_blobs = new engine::Container();
    m_data->m_body->addChild(m_data->m_blobs.get());
    // The side horns behind the blobs, the north horns in front; all of them
    // squash and stretch with the blobs.
    m_horns = new Selector();
    for (const char* name : { "fireHornsEast", "fireHornsSouth", "fireHornsWest" }) {
        RefPtr<engine::Image> horns = makeImage(name);
        horns->setPosition(0.0f, -10.0f);
        m_horns->addChild(horns.get());
    }
    m_data->m_blobs->addChild(m_horns.get());
    addBlobs("fireZoogBlob");
    m_northHorns = makeImage("fireHornsNorth");
    m_data->m_blobs->addChild(m_northHorns.get());
    addEyes();
    finishDisplay(screen);
}

void FireZoog::spawn(Level* mgr, MonsterSpawner* spawner, bool startPaused)
{
    SimpleZoog::spawn(mgr, spawner, startPaused);
}

void FireZoog::onUnfreeze()
{
    playSound("zoogNyaNya", 1.0f, engine::randomFloat(0.8f, 1.1f));
}

void FireZoog::showFacing(int dir)
{
    SimpleZoog::showFacing(dir);
    const int d = dir == DIR_NONE ? DIR_SOUTH : dir;
    const bool north = d == DIR_NORTH;
    if (m_horns) {
        m_horns->select(d - 1, 0.0f, true);
        m_horns->setVisible(!north);
    }
    if (m_northHorns)
        m_northHorns->setVisible(north);
}

void FireZoog::showDazed()
{
    SimpleZoog::showDazed();
    if (m_northHorns)
        m_northHorns->setVisible(false);
    if (m_horns)
        m_horns->setVisible(false);
}

void FireZoog::onDazed()
{
}
