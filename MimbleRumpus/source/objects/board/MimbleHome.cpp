#include "objects/board/MimbleHome.h"

#include "Korvo/Params.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/XMLWriter.h"
#include "model/CollisionSquare.h"
#include "model/GameGrid.h"
#include "view/GameScreen.h"
#include "view/GameTheme.h"
#include "world/Level.h"
#include "world/LevelColorCheck.h"

MimbleHome::MimbleHome(Level* owner)
    : GameObj(owner)
    , m_color(MC_NONE)
    , m_active(false)
    , m_minCount(0)
{
    m_collisionObj = new CollisionSquare(kCollisionSide);
}

MimbleHome::~MimbleHome()
{
    dropDisplay();
}

void MimbleHome::buildDisplay(GameScreen* screen, bool withActive)
{
    Theme* creatures = m_owner->getMimbleTheme();
    const std::string& colorName = mimbleColorName(m_color);
    auto picture = [creatures](const std::string& name) {
        return new engine::Image(creatures ? creatures->getImage(name) : nullptr);
    };
    m_root = new engine::Container();
    m_selector = new Selector();
    m_root->addChild(m_selector.get());
    m_idleImage = picture("home" + colorName);
    m_selector->addChild(m_idleImage.get());
    if (withActive) {
        m_activeContainer = new engine::Container();
        m_activeImage = picture("homeActive" + colorName);
        m_activeContainer->addChild(m_activeImage.get());
        m_selector->addChild(m_activeContainer.get());
    }
    m_selector->setPosition(0.0f, 4.0f);
    m_selector->select(0, 0.0f, false);

    m_label = new TextItem();
    m_root->addChild(m_label.get());
    GameTheme* theme = m_owner->getTheme();
    m_label->setFont(theme ? theme->getFont("splatFont") : nullptr);
    m_label->setXAlign(engine::ALIGN_CENTER);
    m_label->setYAlign(ALIGN_MIDDLE);
    m_label->setPosition(0.0f, 14.0f);
    refreshLabel();

    GameGrid* grid = m_owner->getGrid();
    if (grid && grid->isInside(m_cellLoc))
        m_root->setPosition(grid->getCellCenter(m_cellLoc));
    if (screen)
        screen->addToLayer(4, m_root.get());
}

void MimbleHome::dropDisplay()
{
    if (!m_selector)
        return;
    dropDisplayPart(m_root);
    m_label = nullptr;
    m_idleImage = nullptr;
    m_activeImage = nullptr;
    m_selector = nullptr;
    m_activeContainer = nullptr;
}

void MimbleHome::refreshLabel()
{
    if (!m_label)
        return;
    // A count of 0 asks for nothing: the editor shows it as play does,
    // not as a mark that means nothing there.
    if (m_minCount != 0)
        m_label->setNumber(m_minCount, std::string());
    else
        m_label->setString(std::string());
}

void MimbleHome::attachEditorDisplay(GameScreen* screen)
{
    detachEditorDisplay();
    buildDisplay(screen, false);
    GameObj::attachEditorDisplay(screen);
}

void MimbleHome::attachGameDisplay(GameScreen* screen)
{
    detachGameDisplay();
    buildDisplay(screen, true);
    GameObj::attachGameDisplay(screen);
}

void MimbleHome::detachEditorDisplay()
{
    dropDisplay();
    GameObj::detachEditorDisplay();
}

void MimbleHome::detachGameDisplay()
{
    dropDisplay();
    GameObj::detachGameDisplay();
}

void MimbleHome::setCellLoc(const engine::Vector2<int>& cell)
{
    GameObj::setCellLoc(cell);
    GameGrid* grid = m_owner->getGrid();
    if (!grid)
        return;
    if (m_root)
        m_root->setPosition(grid->getCellCenter(cell));
    m_collisionObj->setPosition(grid->getCellCenter(cell));
    grid->setCellFlag(cell, CELL_FLAG_HOME);
}

void MimbleHome::writeXml(XMLWriter* writer)
{
    writer->openTag("mimbleHome");
    writer->writeIntPairAttr("cellLoc", m_cellLoc);
    writer->writeStringAttr("color", mimbleColorName(m_color));
    writer->writeIntAttr("minCount", m_minCount);
    writer->closeTag();
}

engine::Params* MimbleHome::getParams()
{
    engine::Params* params = new engine::Params();
    params->setInt("minCount", m_minCount);
    return params;
}

void MimbleHome::setParams(const engine::Params& params)
{
    m_minCount = params.getInt("minCount", m_minCount);
    refreshLabel();
}

void MimbleHome::setColor(MimbleColor color)
{
    m_color = color;
}

void MimbleHome::setActive(bool active)
{
    m_active = active;
    if (m_selector && m_activeImage)
        m_selector->select(active ? 1 : 0, 0.0f, false);
}

bool MimbleHome::isActive() const
{
    return m_active;
}

int MimbleHome::getMinCount() const
{
    return m_minCount;
}

void MimbleHome::setMinCount(int count)
{
    m_minCount = count;
}

void MimbleHome::readElement(const engine::Params& attributes, Level* gameMgr)
{
    const std::string colorName = attributes.getString("color", "none");
    RefPtr<MimbleHome> home = new MimbleHome(gameMgr);
    home->setColor(mimbleColorFromName(colorName));
    home->setMinCount(attributes.getInt("minCount", 0));
    const engine::Vector2<int> cell = attributes.getIntPair("cellLoc", engine::Vector2<int>(0, 0));
    reportLevelColor(attributes, "home", cell, gameMgr, true);
    gameMgr->addObject(home);
    home->setCellLoc(cell);
}
