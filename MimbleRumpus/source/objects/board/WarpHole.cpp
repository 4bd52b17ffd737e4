#include "objects/board/WarpHole.h"

#include "Korvo/Image.h"
#include "Korvo/Params.h"
#include "Korvo/StringUtil.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionCircle.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/Level.h"

WarpHole::WarpHole(Level* owner)
    : GameObj(owner)
    , m_id(0)
    , m_placed(false)
    , m_emergeDir(DIR_NORTH)
    , m_partner(nullptr)
{
    m_collisionObj = new CollisionCircle(kCollisionRadius);
}

WarpHole::~WarpHole()
{
    dropDisplay();
}

void WarpHole::buildDisplay(GameScreen* screen, bool withLabel)
{
    GameTheme* theme = m_owner->getTheme();
    m_root = new engine::Container();
    RefPtr<engine::Image> image = new engine::Image(theme ? theme->getImage("warpHoleBase") : nullptr);
    m_root->addChild(image.get());
    if (withLabel) {
        m_label = new TextItem();
        m_label->setFont(theme ? theme->getFont("editorFont") : nullptr);
        m_label->setXAlign(engine::ALIGN_CENTER);
        m_label->setYAlign(ALIGN_MIDDLE);
        refreshLabel();
        m_root->addChild(m_label.get());
    }
    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_root->setPosition(grid->getCellCenter(m_cellLoc));
    if (screen)
        screen->addToLayer(4, m_root.get());
}

void WarpHole::dropDisplay()
{
    dropDisplayPart(m_root);
    m_label = nullptr;
}

void WarpHole::refreshLabel()
{
    if (!m_label)
        return;
    // The backslash and the n stay two characters: the text item breaks
    // the line there.
    std::string text;
    engine::stringPrintf(text, "id:%d\\n(%s)", m_id, directionName(m_emergeDir).c_str());
    m_label->setString(text);
}

void WarpHole::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen, true);
    GameObj::attachEditorDisplay(screen);
}

void WarpHole::attachGameDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen, false);
    GameObj::attachGameDisplay(screen);
}

void WarpHole::detachEditorDisplay()
{
    dropDisplay();
    GameObj::detachEditorDisplay();
}

void WarpHole::detachGameDisplay()
{
    dropDisplay();
    GameObj::detachGameDisplay();
}

void WarpHole::setCellLoc(const engine::Vector2<int>& cell)
{
    GameGrid* grid = m_owner->getGrid();
    if (m_placed && grid)
        grid->clearCellFlag(m_cellLoc, CELL_FLAG_WARP_HOLE);
    GameObj::setCellLoc(cell);
    if (grid) {
        m_collisionObj->setPosition(grid->getCellCenter(cell));
        grid->setCellFlag(cell, CELL_FLAG_WARP_HOLE);
        if (m_root)
            m_root->setPosition(grid->getCellCenter(cell));
    }
    m_placed = true;
}

void WarpHole::writeXml(XMLWriter* writer)
{
    writer->openTag("warpHole");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->writeIntAttr("id", m_id);
    writer->writeIntAttr("emergeDir", m_emergeDir);
    writer->closeTag();
}

engine::Params* WarpHole::getParams()
{
    engine::Params* params = new engine::Params();
    params->setInt("id", m_id);
    params->setInt("emergeDir", m_emergeDir);
    return params;
}

void WarpHole::setParams(const engine::Params& params)
{
    m_id = params.getInt("id", m_id);
    // Reduced so that a negative value lands on a direction too (-1 is West).
    const int dir = params.getInt("emergeDir", m_emergeDir) % 4;
    m_emergeDir = dir < 0 ? dir + 4 : dir;
    refreshLabel();
}

void WarpHole::setGameMgr(Level* gameMgr)
{
    GameObj::setGameMgr(gameMgr);
    m_partner = gameMgr ? findPartner(this, gameMgr->getObjects()) : nullptr;
}

int WarpHole::getId() const
{
    return m_id;
}

Direction WarpHole::getEmergeDir() const
{
    return m_emergeDir;
}

WarpHole* WarpHole::getPartner() const
{
    return m_partner;
}

WarpHole* WarpHole::findPartner(const WarpHole* hole, const std::vector<RefPtr<GameObj>>& objects)
{
    for (const RefPtr<GameObj>& obj : objects) {
        auto* other = dynamic_cast<WarpHole*>(obj.get());
        if (other && other != hole && other->getId() == hole->getId())
            return other;
    }
    return nullptr;
}

void WarpHole::readElement(const engine::Params& attributes, Level* gameMgr)
{
    RefPtr<WarpHole> hole = new WarpHole(gameMgr);
    const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
    gameMgr->addObject(hole);
    hole->setParams(attributes);
    hole->setCellLoc(cell);
}
