#include "objects/board/MonsterSpawner.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "KorvoShared/XMLWriter.h"
#include "io/MonsterManifest.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/Level.h"

#include <cassert>

MonsterSpawner::MonsterSpawner(Level* owner)
    : GameObj(owner)
{
}

MonsterSpawner::~MonsterSpawner()
{
    dropDisplayPart(m_image);
}

void MonsterSpawner::makeImage()
{
    GameTheme* theme = m_owner->getTheme();
    engine::Surface* surface
        = theme && m_manifestEntry ? theme->getImage(m_manifestEntry->getEditorImg()) : nullptr;
    if (surface)
        surface->setPivotMode(engine::Surface::PIVOT_CENTER);
    m_image = new engine::Image(surface);
    if (GameGrid* grid = m_owner->getGrid(); grid && grid->isInside(m_cellLoc))
        m_image->setPosition(grid->getCellCenter(m_cellLoc));
}

void MonsterSpawner::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    makeImage();
    if (screen)
        screen->addToLayer(7, m_image.get());
    GameObj::attachEditorDisplay(screen);
}

void MonsterSpawner::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    makeImage();
    m_image->setAlpha(0.4f);
    m_image->setScale(0.8f, 0.8f);
    if (screen)
        screen->addToLayer(GameScreen::kDebugLayer, m_image.get());
    GameObj::attachGameDisplay(screen);
}

void MonsterSpawner::detachEditorDisplay()
{
    dropDisplayPart(m_image);
    GameObj::detachEditorDisplay();
}

void MonsterSpawner::detachGameDisplay()
{
    dropDisplayPart(m_image);
    GameObj::detachGameDisplay();
}

void MonsterSpawner::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    GameGrid* grid = m_owner->getGrid();
    if (m_image && grid)
        m_image->setPosition(grid->getCellCenter(cell));
}

void MonsterSpawner::writeXml(XMLWriter* writer)
{
    assert(m_manifestEntry);
    writer->openTag("monsterSpawner");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->writeStringAttr("type", m_manifestEntry->getName());
    writer->writeStringAttr("spawnParams", m_spawnParams);
    writer->closeTag();
}

engine::Params* MonsterSpawner::getParams()
{
    engine::Params* params = new engine::Params();
    params->set("spawnParams", m_spawnParams);
    return params;
}

void MonsterSpawner::setParams(const engine::Params& params)
{
    m_spawnParams = params.getString("spawnParams", m_spawnParams);
}

void MonsterSpawner::setManifestEntry(MonsterManifestEntry* entry)
{
    m_manifestEntry = entry;
}

void MonsterSpawner::readElement(const engine::Params& attributes, Level* gameMgr)
{
    const std::string typeName = attributes.getString("type", "");
    MonsterManifest* manifest = gameMgr->getMonsterManifest();
    MonsterManifestEntry* entry = manifest ? manifest->findEntry(typeName) : nullptr;
    if (!entry) {
        engine::Engine::getInstance()->errorPrintf("SKIPPING UNKNOWN MONSTER TYPE: %s (level %s)\n",
            typeName.c_str(), gameMgr->getLevelFile().c_str());
        return;
    }
    RefPtr<MonsterSpawner> spawner = new MonsterSpawner(gameMgr);
    spawner->setManifestEntry(entry);
    const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
    gameMgr->addObject(spawner);
    spawner->setCellLoc(cell);
    spawner->m_spawnParams = attributes.getString("spawnParams", "");
}
