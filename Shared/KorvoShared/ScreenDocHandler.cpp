#include "KorvoShared/ScreenDocHandler.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Image.h"
#include "Korvo/ListBox.h"
#include "Korvo/NumberText.h"
#include "Korvo/Params.h"
#include "Korvo/Table.h"
#include "KorvoShared/CheckBox.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/FadeContainer.h"
#include "KorvoShared/ImageButton.h"
#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/RadioGroup.h"
#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextButton.h"
#include "KorvoShared/TextItem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace {

engine::Engine& theEngine()
{
    engine::Engine* e = engine::Engine::getInstance();
    if (!e)
        throw engine::Exception("Screen layout read without an engine");
    return *e;
}

int xAlignOf(const std::string& text)
{
    if (text == "center")
        return ALIGN_CENTER;
    if (text == "right")
        return ALIGN_RIGHT;
    return ALIGN_LEFT;
}

int yAlignOf(const std::string& text)
{
    if (text == "middle")
        return ALIGN_MIDDLE;
    if (text == "bottom")
        return ALIGN_BOTTOM;
    return ALIGN_TOP;
}

// The low 8 bits of the truncated value; values no integer holds count as 0.
uint8_t thresholdByte(float value)
{
    if (!(std::fabs(value) < 2147483648.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(value) & 0xff);
}

int readInt(const std::string& text)
{
    const char* p = text.c_str();
    int value = 0;
    engine::scanInt(p, value);
    return value;
}

// Named images are obtained from the cache; an empty name names none (and a
// missing file throws, which ends the parse).
engine::Surface* imageOrNull(const std::string& name)
{
    return name.empty() ? nullptr : theEngine().getImage(name.c_str());
}

} // namespace

const char* ScreenDocHandler::fileName() const
{
    return m_fileChain.empty() ? "(unnamed)" : m_fileChain.back().c_str();
}

float ScreenDocHandler::clampReported(
    const char* name, float value, float fallback, float low, float high) const
{
    float result = value;
    if (std::isnan(value))
        result = fallback;
    else if (value < low)
        result = low;
    else if (value > high)
        result = high;
    if (result != value)
        theEngine().errorPrintf("Warning: screen layout %s: %s %g is outside %g to %g; %g used\n", fileName(),
            name, static_cast<double>(value), static_cast<double>(low), static_cast<double>(high),
            static_cast<double>(result));
    return result;
}

float ScreenDocHandler::bounded(
    const engine::Params& a, const char* name, float def, float low, float high) const
{
    return clampReported(name, a.getFloat(name, def), def, low, high);
}

int ScreenDocHandler::bounded(const engine::Params& a, const char* name, int def, int low, int high) const
{
    const int value = a.getInt(name, def);
    const int result = std::min(std::max(value, low), high);
    if (result != value)
        theEngine().errorPrintf("Warning: screen layout %s: %s %d is outside %d to %d; %d used\n", fileName(),
            name, value, low, high, result);
    return result;
}

engine::Vector2<float> ScreenDocHandler::boundedScale(const engine::Params& a, const char* name) const
{
    const engine::Vector2<float> v = a.getFloatPair(name, engine::Vector2<float>(1.0f, 1.0f));
    return engine::Vector2<float>(clampReported(name, v.x, 1.0f, -kMaxScale, kMaxScale),
        clampReported(name, v.y, 1.0f, -kMaxScale, kMaxScale));
}

void ScreenDocHandler::placeScaled(engine::Component* c, const engine::Params& a) const
{
    c->setPosition(a.getFloat("x", 0.0f), a.getFloat("y", 0.0f));
    c->setScale(
        bounded(a, "scaleX", 1.0f, -kMaxScale, kMaxScale), bounded(a, "scaleY", 1.0f, -kMaxScale, kMaxScale));
    c->setAlpha(a.getFloat("opacity", 1.0f));
}

ScreenDocHandler::ScreenDocHandler()
    : m_layout(nullptr)
{
}

ScreenDocHandler::~ScreenDocHandler() = default;

void ScreenDocHandler::setLayout(ScreenLayout* layout)
{
    m_layout = layout;
}

void ScreenDocHandler::startDocument()
{
    m_containerStack.push_back(m_layout);
}

void ScreenDocHandler::endDocument()
{
    if (!m_containerStack.empty())
        m_containerStack.pop_back();
}

void ScreenDocHandler::text(const std::string&)
{
}

engine::Container* ScreenDocHandler::top() const
{
    if (m_containerStack.empty())
        throw engine::Exception("Screen layout element outside a document");
    return m_containerStack.back();
}

void ScreenDocHandler::startElement(const std::string& tag, engine::Params& a)
{
    if (!m_layout)
        throw engine::Exception("Screen layout read without a layout");
    if (tag == "screen")
        readScreen(a);
    else if (tag == "image")
        readImage(a);
    else if (tag == "text")
        readText(a);
    else if (tag == "imageButton")
        readImageButton(a);
    else if (tag == "checkBox")
        readCheckBox(a);
    else if (tag == "textButton")
        readTextButton(a);
    else if (tag == "group")
        readGroup(a, false);
    else if (tag == "selector")
        readGroup(a, true);
    else if (tag == "particleSystem")
        readParticleSystem(a);
    else if (tag == "textSub")
        readTextSub(a);
    else if (tag == "editBox")
        readEditBox(a);
    else if (tag == "include")
        readInclude(a);
    else if (tag == "radioGroup")
        readRadioGroup(a);
    else if (tag == "listBox")
        readListBox(a);
    else if (tag == "table")
        readTable(a);
    else if (tag == "column" && m_table)
        readColumn(a);
    else if (tag == "keyAction")
        readKeyAction(a);
}

void ScreenDocHandler::endElement(const std::string& tag)
{
    if (tag == "group" || tag == "selector") {
        // Only the layout (or nothing) left: there is no group to close.
        if (m_containerStack.size() < 2)
            throw engine::Exception("Mis-matched end group");
        m_containerStack.pop_back();
    } else if (tag == "radioGroup") {
        if (m_radioGroup) {
            // The layout itself stays, even when a stray end tag already
            // closed the group.
            if (m_containerStack.size() > 1)
                m_containerStack.pop_back();
            // Connected first, so the initial selection reaches the listener
            // as an action while the layout loads.
            m_layout->addRadioGroup(m_radioGroup);
            m_radioGroup->setSelection(m_initialSelect);
        }
        m_radioGroup = nullptr;
        m_initialSelect.clear();
    } else if (tag == "table") {
        if (m_table) {
            m_table->updateBounds();
            m_table = nullptr;
        }
    }
}

void ScreenDocHandler::readScreen(const engine::Params& a)
{
    m_layout->setDefaultAction(a.getString("defaultAction", ""));
    m_layout->setCancelAction(a.getString("cancelAction", ""));
}

void ScreenDocHandler::readImage(const engine::Params& a)
{
    const std::string file = a.getString("file", "");
    const std::string name = a.getString("name", "_Image_");
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const float opacity = a.getFloat("opacity", 1.0f);
    const float scaleX = bounded(a, "scaleX", 1.0f, -kMaxScale, kMaxScale);
    const float scaleY = bounded(a, "scaleY", 1.0f, -kMaxScale, kMaxScale);
    const std::string alphaType = a.getString("alphaType", "");
    const float alphaThresh = a.getFloat("alphaThresh", 5.0f);
    const std::string pivot = a.getString("pivot", "");
    const std::string smoothType = a.getString("smoothType", "");
    if (file.empty())
        return;

    engine::Surface* surface = theEngine().getImage(file.c_str());
    if (!surface)
        return;
    // The cache shares the surface: these modes hold for every user of it.
    if (alphaType == "alphaTest")
        surface->setAlphaMode(1, thresholdByte(alphaThresh));
    else if (alphaType == "alphaBlend")
        surface->setAlphaMode(2, 0);
    else if (alphaType == "none")
        surface->setAlphaMode(0, 0);
    if (pivot == "center")
        surface->setPivotMode(1);
    else if (pivot == "upperleft")
        surface->setPivotMode(0);

    RefPtr<engine::Image> image = new engine::Image(surface);
    image->setPosition(x, y);
    image->setAlpha(opacity);
    image->setScale(scaleX, scaleY);
    image->setName(name);
    image->setSmoothing(smoothType == "smoothAll" ? 1 : 0);
    m_layout->addItem(image.get(), name);
    top()->addChild(image.get());
}

void ScreenDocHandler::readText(const engine::Params& a)
{
    const std::string text = a.getString("string", "");
    const std::string font = a.getString("font", "");
    const std::string name = a.getString("name", "_Text_");
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const float opacity = a.getFloat("opacity", 1.0f);
    const engine::Color color = a.getColor("color", engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    const std::string xAlign = a.getString("xAlign", "");
    const std::string yAlign = a.getString("yAlign", "");
    const std::string style = a.getString("style", "");
    const engine::Vector2<float> shadowOffset
        = a.getFloatPair("shadowOffset", engine::Vector2<float>(1.0f, 1.0f));
    const float shadowOpacity = a.getFloat("shadowOpacity", 1.0f);
    if ((text.empty() && name.empty()) || font.empty())
        return;

    RefPtr<TextItem> item = new TextItem;
    item->setFont(font);
    item->setString(text);
    // White glyphs take the colour by multiplication; white itself (whatever
    // its alpha) leaves them as they are.
    if (color.red != 1.0f || color.green != 1.0f || color.blue != 1.0f) {
        item->setColorMode(engine::COLORMODE_ADD);
        item->setColor(color);
    }
    item->setXAlign(xAlignOf(xAlign));
    item->setYAlign(yAlignOf(yAlign));
    uint8_t bits = 0;
    if (style.find("underline") != std::string::npos)
        bits |= TEXT_UNDERLINE;
    if (style.find("strikethrough") != std::string::npos)
        bits |= TEXT_STRIKETHROUGH;
    if (style.find("shadow") != std::string::npos)
        bits |= TEXT_SHADOW;
    item->setStyle(item->getStyle() | bits);
    item->setShadow(shadowOpacity, shadowOffset);
    item->setPosition(x, y);
    item->setAlpha(opacity);
    item->setName(name);
    m_layout->addItem(item.get(), name);
    top()->addChild(item.get());
}

void ScreenDocHandler::readImageButton(const engine::Params& a)
{
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const float opacity = a.getFloat("opacity", 1.0f);
    const float scaleX = bounded(a, "scaleX", 1.0f, -kMaxScale, kMaxScale);
    const float scaleY = bounded(a, "scaleY", 1.0f, -kMaxScale, kMaxScale);
    const std::string upImg = a.getString("upImg", "");
    const std::string overImg = a.getString("overImg", "");
    const std::string activeImg = a.getString("activeImg", "");
    const std::string name = a.getString("name", "_ImgButton_");
    const std::string action = a.getString("action", "defaultAction");
    const std::string overSound = a.getString("overSound", "");
    const std::string activeSound = a.getString("activeSound", "");
    const engine::Vector2<float> upScale = boundedScale(a, "upScale");
    const engine::Vector2<float> overScale = boundedScale(a, "overScale");
    const float scaleTime = a.getFloat("scaleTime", 0.5f);
    const std::string pivot = a.getString("pivot", "upperLeft");

    engine::Surface* up = imageOrNull(upImg);
    engine::Surface* over = imageOrNull(overImg);
    engine::Surface* active = imageOrNull(activeImg);
    if (!up)
        return;
    RefPtr<ImageButton> button = new ImageButton;
    if (pivot == "center")
        button->setPivot(1);
    if (!button->setImages(up, over, active))
        return;
    button->setPosition(x, y);
    button->setAlpha(opacity);
    button->setScale(scaleX, scaleY);
    button->setOverScale(overScale);
    button->setUpScale(upScale);
    button->setBaseScale(engine::Vector2<float>(scaleX, scaleY));
    button->setSounds(overSound, activeSound);
    button->setScaleTime(scaleTime);
    button->setName(name);
    m_layout->addButton(button, name, action);
    m_layout->addItem(button.get(), name);
    top()->addChild(button.get());
}

void ScreenDocHandler::readCheckBox(const engine::Params& a)
{
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const float opacity = a.getFloat("opacity", 1.0f);
    const float scaleX = bounded(a, "scaleX", 1.0f, -kMaxScale, kMaxScale);
    const float scaleY = bounded(a, "scaleY", 1.0f, -kMaxScale, kMaxScale);
    const std::string uncheckedImg = a.getString("uncheckedImg", "");
    const std::string uncheckedOverImg = a.getString("uncheckedOverImg", "");
    const std::string checkedImg = a.getString("checkedImg", "");
    const std::string checkedOverImg = a.getString("checkedOverImg", "");
    const std::string overSound = a.getString("overSound", "");
    const std::string activeSound = a.getString("activeSound", "");
    const std::string name = a.getString("name", "_ImgButton_");
    const std::string action = a.getString("action", "defaultAction");
    const std::string pivot = a.getString("pivot", "upperLeft");
    const bool startOn = a.getBool("startOn", false);

    engine::Surface* unchecked = imageOrNull(uncheckedImg);
    engine::Surface* checked = imageOrNull(checkedImg);
    engine::Surface* uncheckedOver = imageOrNull(uncheckedOverImg);
    engine::Surface* checkedOver = imageOrNull(checkedOverImg);
    if (!unchecked || !checked)
        return;
    RefPtr<CheckBox> box = new CheckBox;
    if (pivot == "center")
        box->setPivot(1);
    if (!box->setImages(unchecked, uncheckedOver, checked, checkedOver))
        return;
    box->setPosition(x, y);
    box->setAlpha(opacity);
    box->setScale(scaleX, scaleY);
    box->setSounds(overSound, activeSound);
    box->setName(name);
    // In a group the box reports to the group, which selects it by its name.
    if (m_radioGroup)
        m_radioGroup->addCheckBox(box);
    else
        m_layout->addButton(box, name, action);
    m_layout->addItem(box.get(), name);
    top()->addChild(box.get());
    box->setChecked(startOn);
}

void ScreenDocHandler::readTextButton(const engine::Params& a)
{
    const std::string text = a.getString("string", "");
    const std::string name = a.getString("name", "_Text_");
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const std::string xAlign = a.getString("xAlign", "");
    const std::string yAlign = a.getString("yAlign", "");
    const std::string font = a.getString("font", "");
    const std::string overFont = a.getString("overFont", "");
    const std::string activeFont = a.getString("activeFont", overFont);
    const std::string action = a.getString("action", "defaultAction");
    const std::string overSound = a.getString("overSound", "");
    const std::string activeSound = a.getString("activeSound", "");
    const engine::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    const engine::Color upColor = a.getColor("upAddColor", black);
    const engine::Color overColor = a.getColor("overAddColor", black);
    const engine::Color activeColor = a.getColor("activeAddColor", black);
    if (font.empty() || overFont.empty())
        return;

    RefPtr<TextButton> button = new TextButton;
    if (!button->setFonts(font, overFont, activeFont))
        return;
    button->setString(text);
    button->setXAlign(xAlignOf(xAlign));
    button->setYAlign(yAlignOf(yAlign));
    button->setPosition(x, y);
    button->setSounds(overSound, activeSound);
    button->setName(name);
    button->setAddColors(upColor, overColor, activeColor);
    m_layout->addButton(button, name, action);
    m_layout->addItem(button.get(), name);
    top()->addChild(button.get());
}

void ScreenDocHandler::readParticleSystem(const engine::Params& a)
{
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const std::string file = a.getString("file", "");
    const std::string name = a.getString("name", "ParticleSystem");
    const int warmup = a.getInt("warmup", 0);
    if (file.empty())
        return;

    RefPtr<ParticleSystem> system = new ParticleSystem;
    top()->addChild(system.get());
    // A definition that does not read leaves a system without streams.
    system->load(file);
    system->setPosition(x, y);
    system->start();
    system->setName(name);
    if (warmup > 0)
        system->advance(static_cast<float>(warmup));
}

void ScreenDocHandler::readEditBox(const engine::Params& a)
{
    const std::string name = a.getString("name", "_EditBox_");
    const std::string font = a.getString("font", "");
    const std::string bgImg = a.getString("bgImg", "");
    const std::string cursorImg = a.getString("cursorImg", "");
    const std::string action = a.getString("action", "");
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const float opacity = a.getFloat("opacity", 1.0f);
    const engine::Vector2<float> cursorOffset
        = a.getFloatPair("cursorOffset", engine::Vector2<float>(0.0f, 0.0f));
    const float cursorBlinkTime = a.getFloat("cursorBlinkTime", 1.0f);
    const engine::Vector2<float> textOffset
        = a.getFloatPair("textOffset", engine::Vector2<float>(0.0f, 0.0f));
    const int strLen = bounded(a, "strLen", 12, 0, kMaxTextLength);

    RefPtr<EditBox> box = new EditBox;
    top()->addChild(box.get());
    box->setImages(bgImg, cursorImg, font);
    box->setAction(action);
    box->setPosition(x, y);
    box->setAlpha(opacity);
    box->setCursorOffset(cursorOffset);
    box->setBlinkTime(cursorBlinkTime);
    box->setTextOffset(textOffset);
    box->setMaxLength(strLen);
    m_layout->addItem(box.get(), name);
}

void ScreenDocHandler::readRadioGroup(const engine::Params& a)
{
    // Groups do not nest.
    if (m_radioGroup)
        return;
    const std::string name = a.getString("name", "");
    const float width = bounded(a, "width", 0.0f, 0.0f, kMaxExtent);
    const float height = bounded(a, "height", 0.0f, 0.0f, kMaxExtent);
    const std::string initialSelect = a.getString("initialSelect", "");

    m_radioGroup = new RadioGroup;
    top()->addChild(m_radioGroup.get());
    placeScaled(m_radioGroup.get(), a);
    m_radioGroup->setName(name);
    m_radioGroup->setRect(0.0f, 0.0f, width, height);
    m_layout->addItem(m_radioGroup.get(), name);
    m_initialSelect = initialSelect;
    m_containerStack.push_back(m_radioGroup.get());
}

void ScreenDocHandler::readGroup(const engine::Params& a, bool selector)
{
    const std::string name = a.getString("name", selector ? "_Selector_" : "_Group_");
    const float width = bounded(a, "width", 0.0f, 0.0f, kMaxExtent);
    const float height = bounded(a, "height", 0.0f, 0.0f, kMaxExtent);

    RefPtr<engine::Container> group;
    if (selector)
        group = new Selector;
    else
        group = new FadeContainer;
    placeScaled(group.get(), a);
    group->setName(name);
    group->setRect(0.0f, 0.0f, width, height);
    if (!selector)
        group->updateBounds();
    top()->addChild(group.get());
    m_layout->addItem(group.get(), name);
    m_containerStack.push_back(group.get());
}

void ScreenDocHandler::readTextSub(const engine::Params& a)
{
    const std::string name = a.getString("name", "");
    const std::string text = a.getString("string", "");
    if (TextItem* item = dynamic_cast<TextItem*>(m_layout->findItem(name)))
        item->setString(text);
}

void ScreenDocHandler::readInclude(const engine::Params& a)
{
    // The engine opens the name as a C string: a NUL (&#0;) and what follows
    // it must not make the same file look new to the cycle check.
    const std::string file = a.getString("file", "").c_str();
    if (file.empty())
        return;
    engine::Engine& e = theEngine();
    // Archive look-ups ignore case and read "\\" as "/", so names that differ
    // only there are one file to the cycle check too.
    const auto sameFile = [&file](const std::string& other) {
        if (other.size() != file.size())
            return false;
        for (size_t i = 0; i < file.size(); ++i) {
            const char mine = file[i] == '\\' ? '/' : file[i];
            const char theirs = other[i] == '\\' ? '/' : other[i];
            if (std::tolower(static_cast<unsigned char>(mine))
                != std::tolower(static_cast<unsigned char>(theirs)))
                return false;
        }
        return true;
    };
    if (std::find_if(m_fileChain.begin(), m_fileChain.end(), sameFile) != m_fileChain.end()) {
        e.errorPrintf("Warning: screen layout %s includes itself; include skipped\n", file.c_str());
        return;
    }
    // The chain holds this reader's own file unless a caller parses without
    // one; either way an include is one level below this reader.
    const size_t depth = m_fileChain.empty() ? 1 : m_fileChain.size();
    if (depth > kMaxIncludeDepth) {
        e.errorPrintf("Warning: screen layout includes nested deeper than %u; %s skipped\n",
            static_cast<unsigned>(kMaxIncludeDepth), file.c_str());
        return;
    }

    RefPtr<ScreenDocHandler> handler = new ScreenDocHandler;
    handler->setLayout(m_layout);
    std::vector<std::string> chain = m_fileChain;
    chain.push_back(file);
    handler->setFileChain(std::move(chain));
    try {
        e.parseXml(file, handler.get());
    } catch (const engine::Exception&) {
        // What the included file built before its error stays.
    }
}

void ScreenDocHandler::readListBox(const engine::Params& a)
{
    RefPtr<engine::ListBox> box = new engine::ListBox;
    const std::string name = a.getString("name", "_ListBox_");
    const float width = bounded(a, "width", 0.0f, 0.0f, kMaxExtent);
    const float height = bounded(a, "height", 0.0f, 0.0f, kMaxExtent);
    const int indent = bounded(a, "indent", 0, 0, static_cast<int>(kMaxExtent));
    const engine::Color background = a.getColor("backgroundColor", box->getBackgroundColor());
    const engine::Color text = a.getColor("textColor", box->getTextColor());
    const engine::Color highlight = a.getColor("highlightColor", box->getHighlightColor());
    const engine::Color selection = a.getColor("selectionColor", box->getSelectionBackgroundColor());
    const engine::Color selectionBackground = a.getColor("selectionBackgroundColor", selection);
    const engine::Color selectionText = a.getColor("selectionTextColor", text);
    const engine::Color selectionHighlight = a.getColor("selectionHighlightColor", highlight);
    const std::string font = a.getString("font", "");

    placeScaled(box.get(), a);
    box->setName(name);
    box->setSize(width, height);
    box->setFont(theEngine().getFont(font.c_str()));
    box->setBackgroundColor(background);
    box->setTextColor(text);
    box->setHighlightColor(highlight);
    box->setSelectionBackgroundColor(selectionBackground);
    box->setSelectionTextColor(selectionText);
    box->setSelectionHighlightColor(selectionHighlight);
    box->setIndent(indent);
    box->updateBounds();
    top()->addChild(box.get());
    m_layout->addItem(box.get(), name);
}

void ScreenDocHandler::readTable(const engine::Params& a)
{
    RefPtr<engine::Table> table = new engine::Table;
    const std::string name = a.getString("name", "_Table_");
    const float x = a.getFloat("x", 0.0f);
    const float y = a.getFloat("y", 0.0f);
    const int rows = bounded(a, "rows", 10, 0, kMaxTableRows);
    const engine::Color background = a.getColor("backgroundColor", table->getBackgroundColor());
    const engine::Color text = a.getColor("textColor", table->getTextColor());
    const engine::Color selectionBackground = a.getColor("selectionBackgroundColor", background);
    const engine::Color selectionText = a.getColor("selectionTextColor", text);
    const std::string font = a.getString("font", "");

    // A table still open (its end tag missing) is let go.
    m_table = table;
    m_columnsCut = false;
    table->setName(name);
    table->setPosition(x, y);
    table->setFont(theEngine().getFont(font.c_str()));
    table->setVisibleRowCount(rows);
    table->setBackgroundColor(background);
    table->setTextColor(text);
    table->setSelectionBackgroundColor(selectionBackground);
    table->setSelectionTextColor(selectionText);
    top()->addChild(table.get());
    m_layout->addItem(table.get(), name);
}

void ScreenDocHandler::readColumn(const engine::Params& a)
{
    if (m_table->getColumns().size() >= static_cast<size_t>(kMaxTableColumns)) {
        if (m_columnsCut)
            return;
        m_columnsCut = true;
        theEngine().errorPrintf(
            "Warning: screen layout %s: a table has more than %d columns; the rest are skipped\n", fileName(),
            kMaxTableColumns);
        return;
    }
    const std::string title = a.getString("name", "");
    const int width = bounded(a, "width", 0, 0, static_cast<int>(kMaxExtent));
    const std::string align = a.getString("xAlign", "");
    const int index = m_table->addColumn();
    m_table->setColumnTitle(index, title);
    m_table->setColumnWidth(index, width);
    m_table->setColumnAlignment(index, align == "center" ? 1 : align == "right" ? 2 : 0);
}

void ScreenDocHandler::readKeyAction(const engine::Params& a)
{
    const std::string action = a.getString("action", "");
    const std::string type = a.getString("type", "ascii");
    const std::string key = a.getString("key", "");
    if (action.empty() || key.empty())
        return;
    // Letter keys arrive as their upper-case characters.
    const int code = type == "ascii" ? std::toupper(static_cast<unsigned char>(key[0])) : readInt(key);
    if (code <= 0)
        return;
    if (!m_layout->addKeyAction(code, action))
        theEngine().debugPrintf("Warning: duplicate action for key code: %d\n", code);
}
