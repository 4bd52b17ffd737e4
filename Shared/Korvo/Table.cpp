#include "Korvo/Table.h"

#include "Korvo/DrawContext.h"
#include "Korvo/StringUtil.h"

#include <algorithm>

namespace engine {

Table::Table()
    : m_visibleRows(0)
    , m_topRow(0)
    , m_highlightRow(-1)
    // A table with no colours set shows its font's own colours over what is
    // behind it, and the highlighted row on a light band in a warm colour,
    // so that its text is readable on any background without a layout's
    // help.
    , m_backgroundColor(0.0f, 0.0f, 0.0f, 0.0f)
    , m_textColor(1.0f, 1.0f, 1.0f, 1.0f)
    , m_selectionBackgroundColor(1.0f, 1.0f, 1.0f, 0.25f)
    , m_selectionTextColor(1.0f, 0.8f, 0.2f, 1.0f)
{
    setFlags(COMPONENT_DRAWABLE | COMPONENT_MODIFIERS);
}

Table::~Table() = default;

int Table::addColumn()
{
    m_columns.emplace_back();
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
    return static_cast<int>(m_columns.size()) - 1;
}

void Table::setColumnTitle(int index, const std::string& title)
{
    if (validColumn(index))
        m_columns[static_cast<size_t>(index)].title = title;
}

void Table::setColumnWidth(int index, int width)
{
    if (!validColumn(index))
        return;
    m_columns[static_cast<size_t>(index)].width = width;
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void Table::setColumnAlignment(int index, int alignment)
{
    if (validColumn(index))
        m_columns[static_cast<size_t>(index)].alignment = alignment;
}

void Table::setVisibleRowCount(int rows)
{
    m_visibleRows = rows;
    raiseFlags(COMPONENT_BOUNDS_DIRTY);
}

void Table::setModel(TableModel* model)
{
    if (m_model)
        m_model->m_changedSignal.disconnect(this);
    m_model = model;
    if (model)
        model->m_changedSignal.connect(this, &Table::onModelChanged);
}

int Table::getRowCount() const
{
    return m_model ? m_model->getRowCount() : 0;
}

void Table::update(UpdateContext*)
{
    if (!m_model || !m_model->isReady())
        return;
    const int h = m_model->getHighlightRow();
    if (h == m_highlightRow && m_topRow < m_model->getRowCount())
        return;
    m_highlightRow = h;
    // The highlighted row becomes the last visible one, or the table starts
    // at the top.
    m_topRow = h >= m_visibleRows ? h - m_visibleRows + 1 : 0;
}

void Table::updateBounds()
{
    float x = 0.0f;
    for (Column& column : m_columns) {
        const float width = static_cast<float>(column.width);
        switch (column.alignment) {
        case ALIGN_LEFT:
            column.x = x;
            break;
        case ALIGN_CENTER:
            column.x = x + width / 2.0f;
            break;
        case ALIGN_RIGHT:
            column.x = x + width;
            break;
        default:
            break;
        }
        x += width;
    }
    const float rowHeight = m_font ? static_cast<float>(m_font->getHeight()) : 10.0f;
    setBounds(Rect<float>(m_position.x, m_position.y, m_position.x + x,
        m_position.y + static_cast<float>(m_visibleRows) * rowHeight));
    lowerFlags(COMPONENT_BOUNDS_DIRTY);
}

void Table::draw(DrawContext* dc)
{
    const float width = m_bounds.getWidth();
    const float height = m_bounds.getHeight();
    dc->setColor(m_backgroundColor);
    dc->pushState();
    dc->fillRect(width, height);
    dc->popState();

    const float h = dc->getFont() ? static_cast<float>(dc->getFont()->getHeight()) : 0.0f;
    // Held: code the draw calls may replace the model.
    const RefPtr<TableModel> model = m_model;

    if (!model) {
        // Placeholder cells show the layout before a model is attached.
        std::string text;
        for (int r = 0; r < m_visibleRows; ++r) {
            for (size_t c = 0; c < m_columns.size(); ++c) {
                text.clear();
                stringPrintf(text, "Data(%d,%d)", r, static_cast<int>(c));
                dc->setHorizontalAlignment(m_columns[c].alignment);
                dc->drawText(text.c_str(), m_columns[c].x, static_cast<float>(r) * h);
            }
        }
        return;
    }

    if (!model->isReady()) {
        dc->setColor(m_textColor);
        dc->setColorMode(COLORMODE_ADD);
        dc->setHorizontalAlignment(ALIGN_CENTER);
        dc->setVerticalAlignment(ALIGN_CENTER);
        dc->drawText(model->getStatusText().c_str(), width / 2.0f, height / 2.0f);
        return;
    }

    const int count = model->getRowCount();
    // A top row below 0 would ask the model for rows that do not exist.
    const int first = std::max(0, std::min(m_topRow, count));
    const int last = static_cast<int>(
        std::min<int64_t>(static_cast<int64_t>(first) + std::max(0, m_visibleRows), count));
    for (int r = first; r < last; ++r) {
        const float y = static_cast<float>(r - first) * h;
        if (r == m_highlightRow) {
            dc->setColor(m_selectionBackgroundColor);
            dc->setColorMode(COLORMODE_NONE);
            dc->fillRect(Rect<int>(0, static_cast<int>(y), static_cast<int>(width), static_cast<int>(y + h)));
            dc->setColor(m_selectionTextColor);
        } else {
            dc->setColor(m_textColor);
        }
        dc->setColorMode(COLORMODE_ADD);
        for (const Column& column : m_columns) {
            dc->setHorizontalAlignment(column.alignment);
            dc->drawText(model->getCellText(r, column.title).c_str(), column.x, y);
        }
    }
}

} // namespace engine
