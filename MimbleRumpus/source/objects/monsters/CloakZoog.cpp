#include "objects/monsters/CloakZoog.h"

#include "KorvoShared/Selector.h"
#include "model/GameDefs.h"

const GameObjClassInfo CloakZoog::s_classInfo = { "CloakZoog", &CloakZoog::create, CAT_MONSTER };

GameObj* CloakZoog::create(GameMgrBase* owner)
{
    return new CloakZoog(owner);
}

CloakZoog::CloakZoog(GameMgrBase* owner)
    : SimpleZoog(owner)
{
}

CloakZoog::~CloakZoog() = default;

const std::string& CloakZoog::getClassName() const
{
    return s_classInfo.name;
}

const GameObjClassInfo& CloakZoog::getClassInfo() const
{
    return s_classInfo;
}

void CloakZoog::attachGameDisplay(GameScreen* screen)
{
    static const char* const kNames[4]
        = { "cloakZoogNorth", "cloakZoogEast", "cloakZoogSouth", "cloakZoogWest" };
    m_sprites = beginSpriteDisplay(screen, kNames);
    finishDisplay(screen);
}

void CloakZoog::showFacing(int dir)
{
    if (m_sprites)
        m_sprites->select(dir >= DIR_NORTH && dir <= DIR_WEST ? dir : DIR_SOUTH, 0.0f, true);
}
