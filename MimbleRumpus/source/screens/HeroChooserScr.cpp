#include "screens/HeroChooserScr.h"

#include "screens/IScreenHost.h"

#include "Korvo/Component.h"
#include "Korvo/Engine.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/TextTyper.h"
#include "io/TextFormat.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

namespace {

const char* const kChoosePrefix = "heroChoose";
const size_t kChoosePrefixLength = 10;

} // namespace

HeroChooserScr::HeroChooserScr(IScreenHost* host)
    : m_host(host)
{
}

HeroChooserScr::~HeroChooserScr() = default;

int HeroChooserScr::unlockMedals(const std::string& hero)
{
    if (hero == "Zuzar")
        return 25;
    if (hero == "Rezu")
        return 40;
    if (hero == "Vaz")
        return 50;
    return 0;
}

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

    static const char* const kHeroButtons[][2]
        = { { "VurovBtn", "Vurov" }, { "ZuzarBtn", "Zuzar" }, { "RezuBtn", "Rezu" } };
    for (const auto& row : kHeroButtons) {
        if (engine::Component* button = findItem(row[0]))
            button->setVisible(!isLocked(row[1]));
    }

    engine::Component* docGroup = findItem("docGrp");
    if (!docGroup)
        return;
    if (!isLocked("Rezu")) {
        docGroup->setVisible(true);
        docGroup->setFlags(engine::COMPONENT_MOUSE);
        if (engine::Component* vaz = findItem("DocBtn"))
            vaz->setVisible(!isLocked("Vaz"));
    } else {
        docGroup->setVisible(false);
        docGroup->clearFlags(engine::COMPONENT_MOUSE);
    }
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
    if (action == "heroChooseCancel") {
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
    if (hero == "Vaz" && isLocked("Rezu")) {
        onButtonOut(action);
        return;
    }
    std::string text;
    if (!isLocked(hero)) {
        text = hostString("heroChoose" + hero);
        if (Theme* menu = m_host ? m_host->getMenuTheme() : nullptr)
            menu->playSound(hero + "OverSound", 1.0f, 1.0f);
    } else {
        text = formatText(hostString("lockedHero" + hero), unlockMedals(hero));
    }
    typeText(text);
}

void HeroChooserScr::onButtonOut(std::string)
{
    if (!m_typer)
        return;
    m_typer->stop();
    m_typer->reset();
    typeText(hostString("heroChooserDefText"));
}

std::string HeroChooserScr::hostString(const std::string& key) const
{
    return m_host ? m_host->getString(key) : std::string();
}

bool HeroChooserScr::isLocked(const std::string& hero) const
{
    return m_host && m_host->isHeroLocked(hero);
}
