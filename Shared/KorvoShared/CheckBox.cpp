#include "KorvoShared/CheckBox.h"

#include "KorvoShared/Selector.h"

#include "Korvo/Image.h"

CheckBox::CheckBox()
    : m_checked(false)
    , m_images(nullptr)
{
}

CheckBox::~CheckBox() = default;

std::string CheckBox::getClassName() const
{
    return "Checkbox";
}

bool CheckBox::setImages(engine::Surface* unchecked, engine::Surface* uncheckedOver, engine::Surface* checked,
    engine::Surface* checkedOver)
{
    if (!unchecked || !checked)
        return false;
    // A second call replaces the images instead of stacking another set.
    if (m_images)
        removeChild(m_images);
    RefPtr<Selector> images = new Selector;
    addChild(images);
    m_images = images;
    engine::Surface* const surfaces[] = { unchecked, uncheckedOver ? uncheckedOver : unchecked, checked,
        checkedOver ? checkedOver : checked };
    for (engine::Surface* surface : surfaces) {
        surface->setPivotMode(m_pivot);
        RefPtr<engine::Image> image = new engine::Image(surface);
        m_images->addChild(image);
    }
    setFlags(engine::COMPONENT_MOUSE);
    m_images->select(0, 0.0f, false);
    m_images->updateBounds();
    updateBounds();
    setChecked(false);
    return true;
}

void CheckBox::setChecked(bool checked)
{
    m_checked = checked;
    updateImage();
}

void CheckBox::updateImage()
{
    if (!m_images)
        return;
    const bool over = m_state == BUTTON_OVER || m_state == BUTTON_PRESSED;
    m_images->select(m_checked ? (over ? 3 : 2) : (over ? 1 : 0), 0.0f, false);
}

void CheckBox::updateVisualState()
{
    updateImage();
}

void CheckBox::notifyClicked()
{
    m_checked = !m_checked;
    updateImage();
    ButtonBase::notifyClicked();
}
