#include "objects/GameObjKind.h"
#include "objects/monsters/ArmorZoog.h"
#include "objects/monsters/BombShooterZoog.h"
#include "objects/monsters/BubbleProjectile.h"
#include "objects/monsters/CloakZoog.h"
#include "objects/monsters/FireZoog.h"
#include "objects/monsters/GenericZoog.h"
#include "objects/monsters/GrandMasterZoog.h"
#include "objects/monsters/GuardZoog.h"
#include "objects/monsters/ShooterZoog.h"
#include "objects/monsters/SimpleZoog.h"
#include "objects/monsters/TunnelZoog.h"
#include "objects/monsters/ZoogBomb.h"

// A level places monsters through spawners, never by element: a spawner's
// type names a monster manifest entry, whose AI class is made by name.
void addMonsterKinds(std::vector<const GameObjKind*>& kinds)
{
    // class name, create, category; element, reader, made by name; what it
    // takes by name from the themes and the archive, the kinds it makes; no
    // editor picture of its own (the monster manifest names one), no
    // power-up place, and the title the editor's palette shows
    static const GameObjKind s_kinds[] = {
        { { "GenericZoog", &GenericZoog::create, CAT_MONSTER }, nullptr, nullptr, true },
        { { "SimpleZoog", &SimpleZoog::create, CAT_MONSTER }, nullptr, nullptr, true, {}, {}, nullptr, 0,
            "Zoog" },
        { { "CloakZoog", &CloakZoog::create, CAT_MONSTER }, nullptr, nullptr, true, {}, {}, nullptr, 0,
            "Cloaked Zoog" },
        { { "ArmorZoog", &ArmorZoog::create, CAT_MONSTER }, nullptr, nullptr, true, {}, {}, nullptr, 0,
            "Armoured Zoog" },
        { { "FireZoog", &FireZoog::create, CAT_MONSTER }, nullptr, nullptr, true, {}, {}, nullptr, 0,
            "Fire Zoog" },
        { { "BombShooterZoog", &BombShooterZoog::create, CAT_MONSTER }, nullptr, nullptr, true,
            { { KindAsset::PICTURE, "bombShooterIceOver" }, { KindAsset::EFFECT, "zoogBombShoot" },
                { KindAsset::FRAMES, "res/monsters/bombShooter/bombShooter" } },
            { "ZoogBomb" }, nullptr, 0, "Bomb Shooter" },
        { { "TunnelZoog", &TunnelZoog::create, CAT_MONSTER }, nullptr, nullptr, true,
            { { KindAsset::EFFECT, "tunnelZoogDrillFx" }, { KindAsset::EFFECT, "tunnelZoogEmergeFx" },
                { KindAsset::FRAMES, "res/monsters/tunnelZoog/drillerN" },
                { KindAsset::FRAMES, "res/monsters/tunnelZoog/drillerE" },
                { KindAsset::FRAMES, "res/monsters/tunnelZoog/drillerS" },
                { KindAsset::FRAMES, "res/monsters/tunnelZoog/drillerW" } },
            {}, nullptr, 0, "Tunnel Zoog" },
        // Its parts are drawn straight from the archive.
        { { "GrandMasterZoog", &GrandMasterZoog::create, CAT_MONSTER }, nullptr, nullptr, true,
            { { KindAsset::EFFECT, "gmzTrailFx" }, { KindAsset::FILE, "res/monsters/gmZoog/gmzArmLEast.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzArmLNorth.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzArmLSouth.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzArmLWest.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzArmRNorth.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzArmRSouth.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzArmRWest.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzBodEast.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzBodNorth.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzBodSouth.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzBodWest.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzHeadEast.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzHeadNorth.jpg" },
                { KindAsset::FILE, "res/monsters/gmZoog/gmzHeadWest.jpg" } },
            {}, nullptr, 0, "Grand Master" },
        // Thrown by the bomb shooter, never named by data.
        { { "ZoogBomb", &ZoogBomb::create, CAT_PROJECTILE }, nullptr, nullptr, false,
            { { KindAsset::PICTURE, "zoogBomb" }, { KindAsset::EFFECT, "bombFuse" },
                { KindAsset::EFFECT, "zoogBombExplode" } } },
        { { "GuardZoog", &GuardZoog::create, CAT_MONSTER }, nullptr, nullptr, true, {}, {}, nullptr, 0,
            "Guard" },
        { { "ShooterZoog", &ShooterZoog::create, CAT_MONSTER }, nullptr, nullptr, true, {}, {}, nullptr, 0,
            "Shooter" },
        // The game makes its bubbles itself, never by name.
        { { "BubbleProjectile", &BubbleProjectile::create, CAT_PROJECTILE }, nullptr, nullptr, false },
    };
    for (const GameObjKind& kind : s_kinds)
        kinds.push_back(&kind);
}

bool isMonsterMoveType(const std::string& type)
{
    return GenericZoog::isMoveType(type);
}
