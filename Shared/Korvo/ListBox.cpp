#include "Korvo/ListBox.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "SimpleSound/SoundHandle.h"

namespace engine {

namespace {

// Restarts a sound that may still be playing.
void restart(simplesound::SoundHandle* sound)
{
    if (!sound)
        return;
    if (sound->isPlaying())
        sound->stop();
    sound->play();
}

} // namespace

ListBox::ListBox()
    : m_size(0.0f, 0.0f)
    , m_backgroundColor(0.0f, 0.0f, 0.0f, 1.0f)
    , m_textColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_highlightColor(1.0f, 1.0f, 0.0f, 1.0f)
    , m_selectionBackgroundColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_selectionTextColor(0.0f, 0.0f, 0.0f, 1.0f)
    , m_selectionHighlightColor(0.0f, 0.0f, 1.0f, 1.0f)
    , m_indent(0)
    , m_highlightRow(-1)
    , m_selection(-1)
    , m_highlightSound(nullptr)
    , m_selectSound(nullptr)
{
    setFlags(COMPONENT_DRAWABLE | COMPONENT_MOUSE);
}

ListBox::~ListBox() = default;

void ListBox::setSize(float width, float height)
{
    m_size.set(width, height);
}

void ListBox::setModel(ListModel* model)
{
    m_model = model;
    if (model)
        model->m_changedSignal.connect(this, &ListBox::onModelChanged);
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void ListBox::onModelChanged()
{
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

int ListBox::getRowCount() const
{
    return m_model ? m_model->getRowCount() : 0;
}

float ListBox::rowHeight() const
{
    // A font of no height from its file would divide by zero.
    const int height = m_font ? m_font->getHeight() : 1;
    return height > 0 ? static_cast<float>(height) : 1.0f;
}

int ListBox::getVisibleRowCount() const
{
    return static_cast<int>(m_size.y / rowHeight());
}

int ListBox::rowAt(const Vector2<float>& point) const
{
    if (!m_model)
        return -1;
    const float y = point.y - m_position.y;
    if (y < 0.0f || !(y < m_bounds.getHeight()))
        return -1;
    // Compared before the conversion: a box sized by its layout file far
    // beyond any int would otherwise turn into a bogus negative row, which
    // a click would select and report.
    const float row = y / rowHeight();
    return row < static_cast<float>(m_model->getRowCount()) ? static_cast<int>(row) : -1;
}

void ListBox::setSounds(const std::string& highlightSound, const std::string& selectSound)
{
    Engine* engine = Engine::getInstance();
    if (!engine)
        return;
    if (!highlightSound.empty()) {
        engine->loadSound(highlightSound, highlightSound);
        m_highlightSound = engine->createSound(highlightSound, true, 0);
    }
    if (!selectSound.empty()) {
        engine->loadSound(selectSound, selectSound);
        m_selectSound = engine->createSound(selectSound, true, 0);
    }
}

void ListBox::onLeftDown(const MouseEvent& event)
{
    const int row = rowAt(event.position);
    if (row == m_selection)
        return;
    m_selection = row;
    if (row == -1)
        return;
    m_selectionSignal.emit(row);
    restart(m_selectSound);
}

void ListBox::onMouseMove(const MouseEvent& event)
{
    const int row = rowAt(event.position);
    const bool changed = row != m_highlightRow;
    m_highlightRow = row;
    if (changed && row != -1)
        restart(m_highlightSound);
}

void ListBox::onMouseExit(const MouseEvent&)
{
    m_highlightRow = -1;
}

void ListBox::updateBounds()
{
    setBounds(Rect<float>(m_position.x, m_position.y, m_position.x + m_size.x, m_position.y + m_size.y));
    lowerFlags(COMPONENT_BOUNDS_DIRTY);
}

void ListBox::draw(DrawContext* dc)
{
    dc->setColor(m_backgroundColor);
    dc->fillRect(m_size.x, m_size.y);

    const float fontHeight = dc->getFont() ? static_cast<float>(dc->getFont()->getHeight()) : 0.0f;
    // Held: a model may be replaced by code the draw calls.
    const RefPtr<ListModel> model = m_model;
    if (!model)
        return;
    const int rows = model->getRowCount();
    for (int r = 0; r < rows; ++r) {
        const float y = static_cast<float>(r) * fontHeight;
        const Color* text;
        if (r == m_selection) {
            dc->setColor(m_selectionBackgroundColor);
            dc->setColorMode(COLORMODE_NONE);
            dc->fillRect(Rect<int>(
                0, static_cast<int>(y), static_cast<int>(m_size.x), static_cast<int>(y + fontHeight)));
            text = r == m_highlightRow ? &m_selectionHighlightColor : &m_selectionTextColor;
        } else {
            text = r == m_highlightRow ? &m_highlightColor : &m_textColor;
        }
        dc->setColor(*text);
        dc->setColorMode(COLORMODE_ADD);
        dc->setHorizontalAlignment(ALIGN_LEFT);
        dc->drawText(model->getRowText(r).c_str(), static_cast<float>(m_indent), y);
    }
}

} // namespace engine
