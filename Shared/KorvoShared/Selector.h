#pragma once

#include "Korvo/Container.h"

#include <cstdint>

// A container that shows one child at a time and can cross-fade from the
// shown child to another. Only the shown child (and the incoming one during
// a cross-fade) is drawn, however many children there are.
class Selector : public engine::Container {
public:
    Selector();
    ~Selector() override;

    std::string getClassName() const override;
    void draw(engine::DrawContext* dc) override;
    void update(engine::UpdateContext* context) override;
    // The selected child's bounds together with the point (0, 0), scaled and
    // moved by this selector's transform.
    void updateBounds() override;

    // A fade time of 0 shows the child at once; otherwise the new child
    // fades in over the shown one (fadeInNew) or the shown one fades out
    // under it. Selecting past the last child shows the last.
    virtual void select(int32_t index, float fadeTime, bool fadeInNew);
    virtual int32_t getSelectedIndex() const { return m_selected; }
    virtual engine::Component* getSelectedChild() const;
    virtual int32_t getCurrentIndex() const { return m_selected; }
    virtual int32_t getCount() const { return static_cast<int32_t>(m_children.size()); }

protected:
    engine::Component* childAt(int32_t index) const;

    int32_t m_selected;
    int32_t m_next;
    float m_fadeTimer;
    float m_fadeTime;
    bool m_fadeInNew;
};
