#pragma once

#include "Korvo/Color.h"
#include "Korvo/Component.h"
#include "Korvo/RefPtr.h"
#include "Korvo/TableModel.h"
#include "Korvo/sigslot.h"

#include <string>
#include <vector>

namespace engine {

// The cells of a table model in columns: a window of visible rows from the
// top row, the model's highlight row kept in view, and the model's status
// text while it is not ready. The texts come from the model on every draw.
class Table : public Component, public sigslot::HasSlots {
public:
    struct Column {
        // Also the key under which the model answers the column's cells.
        std::string title;
        int32_t width = 0;
        // ALIGN_LEFT, ALIGN_CENTER or ALIGN_RIGHT.
        int32_t alignment = 0;
        // The text anchor inside the table, set by updateBounds.
        float x = 0.0f;
    };

    Table();
    ~Table() override;

    void draw(DrawContext* dc) override;
    // Follows the model's highlight row; neither the absolute position nor
    // the modifiers are refreshed.
    void update(UpdateContext* context) override;
    void updateBounds() override;

    // The new column's index.
    int addColumn();
    // These ignore an index out of range.
    void setColumnTitle(int index, const std::string& title);
    void setColumnWidth(int index, int width);
    void setColumnAlignment(int index, int alignment);
    const std::vector<Column>& getColumns() const { return m_columns; }

    void setVisibleRowCount(int rows);
    int getVisibleRowCount() const { return m_visibleRows; }
    // Stored as given; callers keep it in range.
    void setTopRow(int row) { m_topRow = row; }
    int getTopRow() const { return m_topRow; }

    void setBackgroundColor(const Color& color) { m_backgroundColor = color; }
    const Color& getBackgroundColor() const { return m_backgroundColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    const Color& getTextColor() const { return m_textColor; }
    void setSelectionBackgroundColor(const Color& color) { m_selectionBackgroundColor = color; }
    void setSelectionTextColor(const Color& color) { m_selectionTextColor = color; }

    void setModel(TableModel* model);
    TableModel* getModel() const { return m_model.get(); }
    int getRowCount() const;

private:
    void onModelChanged() { }
    bool validColumn(int index) const { return index >= 0 && static_cast<size_t>(index) < m_columns.size(); }

    RefPtr<TableModel> m_model;
    std::vector<Column> m_columns;
    int32_t m_visibleRows;
    int32_t m_topRow;
    int32_t m_highlightRow;
    Color m_backgroundColor;
    Color m_textColor;
    Color m_selectionBackgroundColor;
    Color m_selectionTextColor;
};

} // namespace engine
