#pragma once

#include "Korvo/Color.h"
#include "Korvo/Component.h"
#include "Korvo/ListModel.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"

#include <string>

namespace simplesound {
class SoundHandle;
}

namespace engine {

// The rows of a list model one under the other, one font height each, the
// row under the mouse highlighted and a row selected by a click. The texts
// come from the model on every draw. The box neither scrolls nor clips.
class ListBox : public Component, public sigslot::HasSlots {
public:
    ListBox();
    ~ListBox() override;

    using Component::onLeftDown;
    using Component::onMouseExit;
    using Component::onMouseMove;

    void draw(DrawContext* dc) override;
    void updateBounds() override;
    // These three emit none of the component's mouse signals.
    void onLeftDown(const MouseEvent& event) override;
    void onMouseMove(const MouseEvent& event) override;
    void onMouseExit(const MouseEvent& event) override;

    void setSize(float width, float height);
    const Vector2<float>& getSize() const { return m_size; }
    void setIndent(int indent) { m_indent = indent; }
    int getIndent() const { return m_indent; }
    void setBackgroundColor(const Color& color) { m_backgroundColor = color; }
    const Color& getBackgroundColor() const { return m_backgroundColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    const Color& getTextColor() const { return m_textColor; }
    void setHighlightColor(const Color& color) { m_highlightColor = color; }
    const Color& getHighlightColor() const { return m_highlightColor; }
    void setSelectionBackgroundColor(const Color& color) { m_selectionBackgroundColor = color; }
    const Color& getSelectionBackgroundColor() const { return m_selectionBackgroundColor; }
    void setSelectionTextColor(const Color& color) { m_selectionTextColor = color; }
    void setSelectionHighlightColor(const Color& color) { m_selectionHighlightColor = color; }

    // The box follows the model's changes from then on.
    void setModel(ListModel* model);
    ListModel* getModel() const { return m_model.get(); }
    // Stored as given: no signal, no range check.
    void setSelection(int row) { m_selection = row; }
    int getSelection() const { return m_selection; }
    int getHighlightRow() const { return m_highlightRow; }
    int getRowCount() const;
    // Whole rows of the component's font that fit the height.
    int getVisibleRowCount() const;
    // The row under a point in the parent's coordinates, or -1.
    int rowAt(const Vector2<float>& point) const;
    // Empty names leave the sound as it is.
    void setSounds(const std::string& highlightSound, const std::string& selectSound);

    // Emitted with the newly selected row.
    sigslot::signal1<int> m_selectionSignal;

private:
    void onModelChanged();
    // The component font's height, 1 without a usable font.
    float rowHeight() const;

    Vector2<float> m_size;
    Color m_backgroundColor;
    Color m_textColor;
    Color m_highlightColor;
    Color m_selectionBackgroundColor;
    Color m_selectionTextColor;
    Color m_selectionHighlightColor;
    int32_t m_indent;
    RefPtr<ListModel> m_model;
    int32_t m_highlightRow;
    int32_t m_selection;
    // Owned by the sound system.
    simplesound::SoundHandle* m_highlightSound;
    simplesound::SoundHandle* m_selectSound;
};

} // namespace engine
