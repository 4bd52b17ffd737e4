#include "objects/monsters/CloakZoog.h"

#include "KorvoShared/Selector.h"
#include "model/GameDefs.h"

CloakZoog::CloakZoog(Level* owner)
    : SimpleZoog(owner)
{
}

CloakZoog::~CloakZoog() = default;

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
