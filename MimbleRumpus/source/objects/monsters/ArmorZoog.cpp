#include "objects/monsters/ArmorZoog.h"

#include "Korvo/Random.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/Selector.h"
#include "model/GameDefs.h"

#include <string>

ArmorZoog::ArmorZoog(Level* owner)
    : SimpleZoog(owner)
    , m_laughTimer(10.0f)
{
}

ArmorZoog::~ArmorZoog() = default;

void ArmorZoog::update(engine::UpdateContext* context)
{
    m_laughTimer += context ? context->dt : 0.0f;
    SimpleZoog::update(context);
}

void ArmorZoog::attachGameDisplay(GameScreen* screen)
{
    static const char* const kNames[4]
        = { "armorZoogNorth", "armorZoogEast", "armorZoogSouth", "armorZoogWest" };
    m_sprites = beginSpriteDisplay(screen, kNames);
    finishDisplay(screen);
}

void ArmorZoog::zap()
{
    if (m_laughTimer <= kLaughCoolDown)
        return;
    m_laughTimer = 0.0f;
    playSound("armorZoogZapped", 1.0f, 1.0f);
    playSound("zoogLaugh" + std::to_string(engine::randomInt(1, 5)), 1.0f, 1.0f);
}

void ArmorZoog::showFacing(int dir)
{
    if (m_sprites)
        m_sprites->select(dir >= DIR_NORTH && dir <= DIR_WEST ? dir : DIR_SOUTH, 0.0f, true);
}
