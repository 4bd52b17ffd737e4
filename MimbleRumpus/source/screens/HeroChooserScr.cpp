#include "screens/HeroChooserScr.h"

#include "screens/IScreenHost.h"

#include "Korvo/Component.h"
#include "Korvo/Engine.h"
#include "Korvo/Keys.h"
#include "Korvo/MouseEvent.h"
#include "KorvoShared/ButtonBase.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/TextTyper.h"
#include "io/TextFormat.h"
#include "model/HeroTable.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

namespace {

const char* const kChoosePrefix = "heroChoose";
const char* const kCancelAction = "heroChooseCancel";
const size_t kChoosePrefixLength = 10;

// A hidden component still takes the pointer unless its mouse flag goes too.
void showButton(engine::Component* button, bool shown)
{
    if (!button)
        return;
    button->setVisible(shown);
    button->setMouseEnabled(shown);
}

} // namespace

HeroChooserScr::HeroChooserScr(IScreenHost* host)
    : m_host(host)
{
}

HeroChooserScr::~HeroChooserScr() = default;

void HeroChooserScr::loadLayout(std::string path)
{
    if (!load(path) && engine::Engine::getInstance())
        engine::Engine::getInstance()->errorPrintf("Unable to load the screen layout %s\n", path.c_str());
}

void HeroChooserScr::refresh()
{
    m_descText = findItem("heroDescText");
    if (m_descText)
        m_descText->setVisible(false);

    if (!m_typer) {
        m_typer = new TextTyper;
        GameTheme* base = m_host ? m_host->getBaseTheme() : nullptr;
        if (engine::Font* font = base ? base->getFont("dialogFont") : nullptr)
            m_typer->setFont(font);
        m_typer->setTypingParams(375.0f, 800.0f, 0.0f);
        m_typer->setIndents(0.0f, 15.0f);
        auto* item = dynamic_cast<TextItem*>(m_descText.get());
        m_typedText = item ? item->getString() : std::string();
        m_typer->setText(m_typedText);
        if (m_descText)
            m_typer->setPosition(m_descText->getPosition());
        addChild(m_typer);
    }

    // The first hero's button is always there and is left alone.
    for (int i = 1; i < kHeroCount; ++i) {
        const HeroRow& row = kHeroTable[i];
        const bool locked = isLocked(row.name);
        // A padlock shares its hero's place: left visible under a freed hero
        // it would still take the pointer's hover and clicks.
        if (row.unlockCount > 0)
            showButton(findItem(std::string(row.name) + "LockedBtn"), locked);
        if (!row.chooserGroup) {
            showButton(findItem(row.chooserButton), !locked);
            continue;
        }
        // A grouped portrait shows once the hero before is free. Its group
        // is never a mouse target itself: its bounds run from the screen's
        // corner to the hero's button, and it would take the pointer over
        // every hero on the way.
        const bool revealed = !isHidden(row.name);
        if (engine::Component* group = findItem(row.chooserGroup)) {
            group->setVisible(revealed);
            group->clearFlags(engine::COMPONENT_MOUSE);
        }
        showButton(findItem(row.chooserButton), revealed && !locked);
    }

    // The box describes the hero last chosen (the first one until then)
    // before any button is hovered.
    std::string hero = m_host ? m_host->getHeroName() : std::string();
    if (hero.empty() || isLocked(hero))
        hero = kHeroTable[0].name;
    m_choice = hero;
    m_enterAction = kChoosePrefix + hero;
    typeText(hostString(kChoosePrefix + hero));
}

void HeroChooserScr::typeText(const std::string& text)
{
    m_typedText = text;
    m_typer->setText(text);
    m_typer->start();
}

void HeroChooserScr::onButtonOver(std::string action)
{
    if (!m_typer)
        return;
    m_typer->reset();
    if (action == kCancelAction) {
        m_enterAction = action;
        typeText(hostString("heroChooserBack"));
        return;
    }
    if (action.find(kChoosePrefix) == std::string::npos) {
        // Types the text it holds again from its first character.
        m_typer->start();
        return;
    }
    const std::string hero
        = action.size() > kChoosePrefixLength ? action.substr(kChoosePrefixLength) : std::string();
    // A portrait the keys lit goes out when the pointer takes another.
    ButtonBase* lit = placeButton(m_choice);
    if (lit && lit != placeButton(hero) && lit->getState() == BUTTON_OVER)
        lit->onMouseExit(engine::MouseEvent());
    m_choice = hero;
    m_enterAction = action;
    if (!isLocked(hero)) {
        if (Theme* menu = m_host ? m_host->getMenuTheme() : nullptr)
            menu->playSound(hero + "OverSound", 1.0f, 1.0f);
    }
    m_typer->reset();
    typeText(describe(hero));
}

void HeroChooserScr::onButtonOut(std::string)
{
    if (!m_typer)
        return;
    m_typer->stop();
    m_typer->reset();
    // The box goes back to the choice, which Enter starts.
    m_enterAction = kChoosePrefix + m_choice;
    typeText(describe(m_choice));
}

void HeroChooserScr::onKey(int code)
{
    if (!getListener())
        return;
    if (code == engine::KEY_ENTER) {
        if (!m_enterAction.empty())
            getListener()->onLayoutAction(m_enterAction);
    } else if (code == engine::KEY_LEFT) {
        moveChoice(-1);
    } else if (code == engine::KEY_RIGHT) {
        moveChoice(1);
    } else {
        GenericScreen::onKey(code);
    }
}

void HeroChooserScr::moveChoice(int step)
{
    int at = 0;
    while (at < kHeroCount && m_choice != kHeroTable[at].name)
        ++at;
    if (at == kHeroCount)
        at = 0;
    int next = at + step;
    while (next >= 0 && next < kHeroCount && !placeButton(kHeroTable[next].name))
        next += step;
    if (next < 0 || next >= kHeroCount)
        return;
    // As the pointer would: out of the old place, over the new one.
    const engine::MouseEvent event;
    ButtonBase* from = placeButton(m_choice);
    if (from && from->getState() == BUTTON_OVER)
        from->onMouseExit(event);
    ButtonBase* to = placeButton(kHeroTable[next].name);
    if (to->getState() == BUTTON_UP)
        to->onMouseEnter(event);
    else
        onButtonOver(std::string(kChoosePrefix) + kHeroTable[next].name);
}

std::string HeroChooserScr::describe(const std::string& hero) const
{
    if (isHidden(hero))
        return hostString("heroChooserDefText");
    if (!isLocked(hero))
        return hostString(kChoosePrefix + hero);
    return formatText(hostString("lockedHero" + hero), m_host ? m_host->getHeroUnlockMedals(hero) : 0);
}

ButtonBase* HeroChooserScr::placeButton(const std::string& hero) const
{
    const HeroRow* row = findHero(hero);
    std::string name = row ? row->chooserButton : hero + "Btn";
    // A hero who is always free has no padlock.
    if ((!row || row->unlockCount > 0) && isLocked(hero))
        name = hero + "LockedBtn";
    auto* button = dynamic_cast<ButtonBase*>(findItem(name));
    return button && button->isVisible() ? button : nullptr;
}

std::string HeroChooserScr::hostString(const std::string& key) const
{
    return m_host ? m_host->getString(key) : std::string();
}

bool HeroChooserScr::isLocked(const std::string& hero) const
{
    return m_host && m_host->isHeroLocked(hero);
}

bool HeroChooserScr::isHidden(const std::string& hero) const
{
    const HeroRow* row = findHero(hero);
    return row && row->chooserGroup && row > kHeroTable && isLocked(row[-1].name);
}
