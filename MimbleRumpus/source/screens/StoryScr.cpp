#include "screens/StoryScr.h"

#include "screens/IScreenHost.h"
#include "story/StorySequence.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/Keys.h"
#include "Korvo/StringUtil.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/MasterDocHandler.h"
#include "KorvoShared/NonUniformScaleInterpolator.h"
#include "KorvoShared/PositionInterpolator.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/TextTyper.h"
#include "KorvoShared/TimeDriver.h"
#include "io/TextFormat.h"
#include "progress/UserGameData.h"
#include "view/Theme.h"

namespace {

using Vec = engine::Vector2<float>;

// A key that moves at an even speed into and out of its time; the main
// screen's keys arrive at rest.
template <class Curve> void addKey(Curve& curve, float time, const Vec& value, float outSpeed = 1.0f)
{
    curve.addKey({ time, value, 0.0f, 1.0f, 0.0f, outSpeed });
}

engine::Engine* theEngine()
{
    return engine::Engine::getInstance();
}

} // namespace

const float StoryScr::INTRO_SECONDS = 1.8f;

StoryScr::StoryScr(IScreenHost* host)
    : m_host(host)
    , m_state(IDLE)
    , m_introClock(new TimeDriver)
    , m_mainScreenCurve(new PositionInterpolator)
    , m_sideScreenCurve(new PositionInterpolator)
    , m_hoseCurve(new PositionInterpolator)
    , m_heroCurve(new PositionInterpolator)
    , m_heroScaleCurve(new NonUniformScaleInterpolator)
{
    m_introClock->set(INTRO_SECONDS, 1.0f);
}

StoryScr::~StoryScr()
{
    dropSequence();
}

void StoryScr::dropSequence()
{
    if (!m_sequence)
        return;
    // Cleared before it goes: its actions hold it.
    RefPtr<StorySequence> sequence = m_sequence;
    m_sequence = nullptr;
    sequence->stop();
    sequence->clear();
}

Theme* StoryScr::getMenuTheme() const
{
    return m_host ? m_host->getMenuTheme() : nullptr;
}

float StoryScr::getClockValue() const
{
    return m_introClock->getValue();
}

engine::Component* StoryScr::requireItem(const char* name)
{
    engine::Component* item = findItem(name);
    if (!item && m_reportedItems.insert(name).second && theEngine())
        theEngine()->errorPrintf("Story screen: the layout has no item \"%s\"\n", name);
    return item;
}

bool StoryScr::setStoryFile(const std::string& file)
{
    const std::string hero = m_host ? m_host->getHeroName() : std::string();
    const std::string path = "res/story/" + hero + "/" + file;
    if (!theEngine() || !theEngine()->exists(path.c_str()))
        return false;
    m_storyPath = path;
    return true;
}

void StoryScr::initLayout()
{
    m_mainScreenParent = requireItem("mainScreenParent");
    m_sideScreenParent = requireItem("sideScreenParent");
    m_mainScreen = requireItem("mainScreen");
    m_hero = requireItem("hero");
    m_hose = requireItem("hose");
    m_dialogPortrait = requireItem("dialogPortrait");
    // The layout shrinks the speaker's portrait: filtered, it stays smooth.
    if (m_dialogPortrait)
        m_dialogPortrait->setSmoothing(1);
    m_dlgMoreBtn = requireItem("dlgMoreBtn");
    emptyContainer(m_dialogPortrait.get());

    auto* placeholder = dynamic_cast<TextItem*>(requireItem("placeholderText"));
    auto* dialogText = dynamic_cast<engine::Container*>(requireItem("dialogText"));

    if (m_typer && m_typer->getParent())
        m_typer->getParent()->removeChild(m_typer.get());
    m_typer = new TextTyper;
    if (placeholder) {
        m_typer->setPosition(placeholder->getPosition());
        m_typer->setFont(placeholder->getFont());
        m_typer->setColor(placeholder->getColor());
        m_typer->setColorMode(placeholder->getColorMode());
        placeholder->setString(std::string());
    }
    m_typer->setTypingParams(575.0f, 80.0f, 0.0f);
    m_typer->setIndents(25.0f, 0.0f);
    if (dialogText)
        dialogText->addChild(m_typer.get());
    else
        addChild(m_typer.get());

    buildIntroCurves();
    m_state = IDLE;
}

void StoryScr::buildIntroCurves()
{
    m_introClock->set(INTRO_SECONDS, 1.0f);
    for (PositionInterpolator* curve :
        { m_mainScreenCurve.get(), m_sideScreenCurve.get(), m_hoseCurve.get(), m_heroCurve.get() })
        curve->clear();
    m_heroScaleCurve->clear();

    if (m_hose) {
        const Vec p = m_hose->getPosition();
        const struct {
            float time, dy;
        } keys[] = { { 0.0f, -150.0f }, { 0.12f, 0.0f }, { 0.19f, 0.0f }, { 0.23f, -40.0f }, { 0.29f, 30.0f },
            { 0.38f, 0.0f }, { 0.45f, 0.0f }, { 0.55f, -150.0f } };
        for (const auto& k : keys)
            addKey(*m_hoseCurve, k.time, Vec(p.x, p.y + k.dy));
    }
    if (m_mainScreenParent) {
        const Vec p = m_mainScreenParent->getPosition();
        addKey(*m_mainScreenCurve, 0.0f, Vec(p.x, -150.0f), 0.0f);
        addKey(*m_mainScreenCurve, 0.65f, Vec(p.x, -150.0f), 0.0f);
        addKey(*m_mainScreenCurve, 0.75f, Vec(p.x, p.y + 20.0f), 0.0f);
        addKey(*m_mainScreenCurve, 0.8f, p, 0.0f);
    }
    if (m_sideScreenParent) {
        const Vec p = m_sideScreenParent->getPosition();
        addKey(*m_sideScreenCurve, 0.9f, Vec(-200.0f, p.y));
        addKey(*m_sideScreenCurve, 0.95f, Vec(p.x + 30.0f, p.y));
        addKey(*m_sideScreenCurve, 1.0f, p);
    }
    if (m_hero) {
        const Vec p = m_hero->getPosition();
        addKey(*m_heroCurve, 0.0f, Vec(p.x, p.y - 130.0f));
        addKey(*m_heroCurve, 0.28f, Vec(p.x, p.y - 130.0f));
        addKey(*m_heroCurve, 0.36f, Vec(p.x, p.y + 30.0f));
        addKey(*m_heroCurve, 0.39f, p);
        const struct {
            float time, x, y;
        } scales[] = { { 0.0f, 0.0f, 0.0f }, { 0.28f, 0.0f, 0.0f }, { 0.285f, 0.2f, 0.2f },
            { 0.32f, 0.4f, 0.8f }, { 0.34f, 0.4f, 1.0f }, { 0.375f, 1.3f, 0.6f }, { 0.4f, 1.0f, 1.0f } };
        for (const auto& k : scales)
            addKey(*m_heroScaleCurve, k.time, Vec(k.x, k.y));
    }
}

void StoryScr::applyIntro()
{
    const float v = m_introClock->getValue();
    if (m_mainScreenParent)
        m_mainScreenCurve->modify(v, m_mainScreenParent.get());
    if (m_sideScreenParent)
        m_sideScreenCurve->modify(v, m_sideScreenParent.get());
    if (m_hero) {
        m_heroCurve->modify(v, m_hero.get());
        m_heroScaleCurve->modify(v, m_hero.get());
    }
    if (m_hose)
        m_hoseCurve->modify(v, m_hose.get());
}

bool StoryScr::holdsLayoutItems(const engine::Container* container) const
{
    for (engine::Component* child : container->getChildren()) {
        if (findItem(child->getName()) == child)
            return true;
        auto* inner = dynamic_cast<const engine::Container*>(child);
        if (inner && holdsLayoutItems(inner))
            return true;
    }
    return false;
}

engine::Container* StoryScr::findStoryPlace(const std::string& name)
{
    auto* container = dynamic_cast<engine::Container*>(findItem(name));
    if (!container || !holdsLayoutItems(container))
        return container;
    if (theEngine())
        theEngine()->errorPrintf("Story %s: \"%s\" holds the story screen's own items; nothing shown there\n",
            m_storyPath.c_str(), name.c_str());
    return nullptr;
}

std::string StoryScr::whyUnanswered(const std::string& action) const
{
    if (action.empty())
        return "it waits for no action";
    // Any key hurries the story; a button on show answers with its action
    // (the more button, and a key while it is shown, with "dlgMoreClick").
    if (action == "fastForwardStep" || showsButtonFor(action))
        return std::string();
    if (action == "dlgMoreClick")
        return m_dlgMoreBtn ? "the more button is not shown" : "the story screen has no more button";
    return "no key or button of the story screen sends \"" + action + "\"";
}

void StoryScr::reportStoryElement(const std::string& element, const std::string& why)
{
    if (m_reportedElements.insert(m_storyPath + "\n" + element).second && theEngine())
        theEngine()->errorPrintf(
            "Story %s: %s: %s; the story goes on\n", m_storyPath.c_str(), element.c_str(), why.c_str());
}

void StoryScr::emptyContainer(engine::Component* item)
{
    if (auto* container = dynamic_cast<engine::Container*>(item))
        container->removeAllChildren();
}

void StoryScr::showHeroImage(engine::Component* group, const std::string& name)
{
    auto* container = dynamic_cast<engine::Container*>(group);
    if (!container)
        return;
    Theme* heroTheme = m_host ? m_host->getHeroTheme() : nullptr;
    RefPtr<engine::Image> image = new engine::Image(heroTheme ? heroTheme->getImage(name) : nullptr);
    container->addChild(image.get());
}

void StoryScr::setMoreButtonVisible(bool visible)
{
    if (m_dlgMoreBtn)
        m_dlgMoreBtn->setVisible(visible);
}

void StoryScr::resetScene()
{
    m_introClock->reset();
    setMoreButtonVisible(false);
    if (m_typer) {
        m_typer->reset();
        m_typer->stop();
    }
    emptyContainer(m_dialogPortrait.get());
    emptyContainer(m_hero.get());
    if (m_host && m_host->getHeroTheme())
        showHeroImage(m_hero.get(), "heroStoryPortraitLg");
    emptyContainer(m_mainScreen.get());
    applyIntro();
}

void StoryScr::updatePlayerInfo()
{
    UserGameData* user = m_host ? m_host->getUserGameData() : nullptr;
    if (auto* caption = dynamic_cast<TextItem*>(findItem("playerCaption"))) {
        const std::string format = m_host ? m_host->getString("storyPlayerCaptionFormat") : std::string();
        caption->setString(formatText(format, user ? user->getUserName() : std::string()));
    }
    static const char* const kMedalTexts[]
        = { "bronzeCountText", "silverCountText", "goldCountText", "platinumCountText" };
    for (int medal = 1; medal <= 4; ++medal) {
        auto* text = dynamic_cast<TextItem*>(requireItem(kMedalTexts[medal - 1]));
        if (!text)
            continue;
        const int count = user ? user->countMedals(0, medal) + user->countMedals(1, medal) : 0;
        std::string shown;
        engine::stringPrintf(shown, "x%02d", count);
        text->setString(shown);
    }
}

void StoryScr::beginIn()
{
    resetScene();
    updatePlayerInfo();
    GenericScreen::beginIn();
}

void StoryScr::enableInput()
{
    startIntro();
    ScreenLayout::enableInput();
}

void StoryScr::startIntro()
{
    resetScene();
    if (m_typer)
        m_typer->reset();
    m_state = INTRO;
}

void StoryScr::startOutro()
{
    m_state = OUTRO;
}

void StoryScr::clearStory()
{
    emptyContainer(m_mainScreen.get());
    if (m_sequence)
        m_sequence->clear();
}

void StoryScr::playStory()
{
    dropSequence();
    RefPtr<StorySequence> sequence;
    std::string problem;
    {
        RefPtr<MasterDocHandler> master = new MasterDocHandler;
        RefPtr<StorySequence::StorySequenceDocHandler> reader
            = new StorySequence::StorySequenceDocHandler("story", master.get());
        master->pushHandler(reader.get());
        try {
            theEngine()->parseXml(m_storyPath, master.get());
            sequence = reader->getSequence();
            if (!sequence)
                problem = "no sequence";
        } catch (const engine::Exception& e) {
            problem = e.what();
        }
    }
    if (!problem.empty()) {
        // Played as a story that has ended: the exit runs once and the
        // screen says it is done, instead of reading the file every frame.
        theEngine()->errorPrintf("Story %s: %s; skipped\n", m_storyPath.c_str(), problem.c_str());
        startOutro();
        return;
    }
    m_sequence = sequence;
    m_sequence->init(this, m_typer.get());
    m_sequence->start();
    m_state = STORY;
}

void StoryScr::fastForward()
{
    if (m_sequence)
        m_sequence->onEvent("fastForwardStep");
}

void StoryScr::update(engine::UpdateContext* context)
{
    switch (m_state) {
    case INTRO:
        m_introClock->update(context->dt);
        applyIntro();
        if (m_introClock->isDone())
            playStory();
        break;
    case STORY:
        if (m_sequence) {
            m_sequence->update(context);
            if (m_sequence->isDone())
                startOutro();
        }
        break;
    case OUTRO:
        m_introClock->update(-context->dt);
        applyIntro();
        if (m_introClock->getValue() == 0.0f) {
            m_state = IDLE;
            onLayoutAction("storyDone");
        }
        break;
    default:
        break;
    }
    GenericScreen::update(context);
}

void StoryScr::onLayoutAction(std::string action)
{
    if (action == "dlgMoreClick")
        setMoreButtonVisible(false);
    // Held: the story may be dropped by whoever hears the action.
    if (RefPtr<StorySequence> sequence = m_sequence)
        sequence->onEvent(action);
    GenericScreen::onLayoutAction(action);
}

void StoryScr::onKey(int code)
{
    if (code == engine::KEY_ESCAPE) {
        onLayoutAction("storyDone");
        m_state = IDLE;
        beginIn();
        return;
    }
    if (!m_sequence) {
        ScreenLayout::onKey(code);
        return;
    }
    RefPtr<StorySequence> sequence = m_sequence;
    sequence->onEvent("fastForwardStep");
    if (m_dlgMoreBtn && m_dlgMoreBtn->isVisible()) {
        sequence->onEvent("dlgMoreClick");
        setMoreButtonVisible(false);
    }
}

void StoryScr::post(const std::string& event, const std::string& param)
{
    if (event == "showMoreButton") {
        setMoreButtonVisible(true);
    } else if (event == "dialogStart") {
        emptyContainer(m_dialogPortrait.get());
        showHeroImage(m_dialogPortrait.get(), param + "StoryPortrait");
    }
}
