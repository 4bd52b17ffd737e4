#include "objects/board/CageSpawner.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "KorvoShared/XMLWriter.h"
#include "model/GameGrid.h"
#include "objects/tail/BombMimble.h"
#include "objects/tail/FollowMimble.h"
#include "objects/tail/OneUpMimble.h"
#include "view/GameScreen.h"
#include "view/Theme.h"
#include "world/Level.h"
#include "world/LevelColorCheck.h"

CageSpawner::CageSpawner(Level* owner)
    : GameObj(owner)
    , m_color(MC_NONE)
    , m_type(TYPE_FOLLOWER)
{
}

CageSpawner::~CageSpawner()
{
    dropDisplayPart(m_image);
}

void CageSpawner::makeImage(const std::string& name)
{
    Theme* theme = m_owner->getMimbleTheme();
    engine::Surface* surface = theme && !name.empty() ? theme->getImage(name) : nullptr;
    m_image = new engine::Image(surface);
    if (GameGrid* grid = m_owner->getGrid(); grid && grid->isInside(m_cellLoc))
        m_image->setPosition(grid->getCellCenter(m_cellLoc));
}

std::string CageSpawner::editorPicture(int type, MimbleColor color)
{
    GameObj* (*held)(Level*) = nullptr;
    if (type == TYPE_FOLLOWER)
        held = &FollowMimble::create;
    else if (type == TYPE_BOMB)
        held = &BombMimble::create;
    else if (type == TYPE_ONE_UP)
        held = &OneUpMimble::create;
    if (!held)
        return std::string();
    std::string name = findKind(held).editorPicture;
    const size_t colour = name.find("%s");
    if (colour != std::string::npos)
        name.replace(colour, 2, mimbleColorName(color));
    return name;
}

void CageSpawner::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    makeImage(editorPicture(m_type, m_color));
    if (screen)
        screen->addToLayer(4, m_image.get());
    GameObj::attachEditorDisplay(screen);
}

void CageSpawner::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    makeImage("cage" + mimbleColorName(m_color));
    m_image->setScale(0.75f, 0.75f);
    m_image->setAlpha(0.4f);
    if (screen)
        screen->addToLayer(GameScreen::kDebugLayer, m_image.get());
    GameObj::attachGameDisplay(screen);
}

void CageSpawner::detachEditorDisplay()
{
    dropDisplayPart(m_image);
    GameObj::detachEditorDisplay();
}

void CageSpawner::detachGameDisplay()
{
    dropDisplayPart(m_image);
    GameObj::detachGameDisplay();
}

void CageSpawner::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    GameGrid* grid = m_owner->getGrid();
    if (m_image && grid)
        m_image->setPosition(grid->getCellCenter(cell));
}

void CageSpawner::writeXml(XMLWriter* writer)
{
    writer->openTag("cageSpawner");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->writeIntAttr("type", m_type);
    writer->writeStringAttr("color", mimbleColorName(m_color));
    writer->closeTag();
}

void CageSpawner::setup(MimbleColor color, int type)
{
    m_color = color;
    m_type = type;
}

int CageSpawner::getType() const
{
    return m_type == TYPE_BOMB || m_type == TYPE_ONE_UP ? m_type : TYPE_FOLLOWER;
}

void CageSpawner::readElement(const engine::Params& attributes, Level* gameMgr)
{
    const std::string colorName = attributes.getString("color", "none");
    RefPtr<CageSpawner> cage = new CageSpawner(gameMgr);
    const int type = attributes.getInt("type", TYPE_FOLLOWER);
    cage->setup(mimbleColorFromName(colorName), type);
    const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));

    engine::Engine* eng = engine::Engine::getInstance();
    const char* file = gameMgr->getLevelFile().c_str();
    if (cage->getType() != type) {
        eng->errorPrintf(
            "ERROR: level %s: cage at (%d,%d) has unknown type %d; it holds an ordinary creature\n", file,
            cell.x, cell.y, type);
    }
    // Bombs and extra lives need no colour; every other cage's creature is
    // freed at the home of its colour, and without one it never could be.
    reportLevelColor(attributes, "cage", cell, gameMgr, cage->getType() == TYPE_FOLLOWER);

    gameMgr->addObject(cage);
    cage->setCellLoc(cell);
}
