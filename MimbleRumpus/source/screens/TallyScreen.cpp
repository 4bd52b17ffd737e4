#include "screens/TallyScreen.h"

#include "screens/IScreenHost.h"

#include "Korvo/Container.h"
#include "Korvo/Image.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/TextItem.h"
#include "level/GameMgr.h"
#include "progress/GameStats.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <algorithm>

namespace {

void play(Theme* theme, const std::string& name)
{
    if (theme)
        theme->playSound(name, 1.0f, 1.0f);
}

} // namespace

TallyScreen::TallyScreen(IScreenHost* host)
    : m_host(host)
    , m_bonus(0)
{
}

TallyScreen::~TallyScreen() = default;

void TallyScreen::init(const std::string& layoutPath)
{
    load(layoutPath);
    m_actionSignal.connect(this, &TallyScreen::onAction);
}

void TallyScreen::update(engine::UpdateContext* context)
{
    GenericScreen::update(context);
    if (m_gameMgr)
        m_stateMgr.update(context);
}

void TallyScreen::holdGame(GameMgr* mgr)
{
    m_gameMgr = mgr;
    m_stats = mgr ? mgr->getStats() : nullptr;
}

Theme* TallyScreen::getMenuTheme() const
{
    return m_host ? m_host->getMenuTheme() : nullptr;
}

void TallyScreen::playMenuSound(const std::string& name)
{
    play(getMenuTheme(), name);
}

void TallyScreen::playMimbleSound(const std::string& name)
{
    play(m_gameMgr ? m_gameMgr->getMimbleTheme() : nullptr, name);
}

void TallyScreen::playLevelSound(const std::string& name)
{
    play(m_gameMgr ? m_gameMgr->getTheme() : nullptr, name);
}

void TallyScreen::showNumber(TextItem* item, int value)
{
    if (item)
        item->setNumberPadded(static_cast<uint32_t>(std::max(value, 0)), 0);
}

void TallyScreen::showItem(engine::Component* item, bool visible)
{
    if (item)
        item->setVisible(visible);
}

engine::Component* TallyScreen::addImage(engine::Container* group, engine::Surface* surface)
{
    if (!group || !surface)
        return nullptr;
    RefPtr<engine::Image> image = new engine::Image(surface);
    group->addChild(image);
    return image.get();
}

void TallyScreen::RollUp::begin(int from, int to)
{
    m_timer.left = 0.4f;
    m_shown = from;
    m_target = to;
}

bool TallyScreen::RollUp::update(TallyScreen* screen, TextItem* total, float dt)
{
    if (m_shown < m_target && m_timer.due(dt)) {
        const int gap = m_target - m_shown;
        if (gap > 1000)
            m_shown += 500;
        else if (gap > 500)
            m_shown += 100;
        else if (gap > 100)
            m_shown += 50;
        else
            m_shown += 10;
        screen->playMenuSound("menuClick");
        m_shown = std::min(m_shown, m_target);
        showNumber(total, m_shown);
        m_timer.left = 0.01f;
    }
    return m_shown >= m_target;
}
