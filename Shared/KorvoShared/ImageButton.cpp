#include "KorvoShared/ImageButton.h"

#include "KorvoShared/Selector.h"

#include "Korvo/DrawContext.h"
#include "Korvo/Image.h"

namespace {

engine::Image* addImage(Selector* selector, engine::Surface* surface, int pivot)
{
    surface->setPivotMode(pivot);
    RefPtr<engine::Image> image = new engine::Image(surface);
    selector->addChild(image);
    image->updateBounds();
    return image;
}

// The up image again, brighter by the tint that adds `amount` to every
// colour channel.
void addBrightened(Selector* selector, engine::Surface* up, float amount)
{
    RefPtr<engine::Image> image = new engine::Image(up);
    image->setColorMode(engine::COLORMODE_TINT);
    image->setColor(amount, amount, amount);
    selector->addChild(image);
    image->updateBounds();
}

} // namespace

ImageButton::ImageButton()
    : m_images(nullptr)
{
}

ImageButton::~ImageButton() = default;

std::string ImageButton::getClassName() const
{
    return "ImageButton";
}

bool ImageButton::setImages(engine::Surface* up, engine::Surface* over, engine::Surface* active)
{
    if (!up)
        return false;
    if (m_images) {
        m_images->removeAllChildren();
    } else {
        RefPtr<Selector> images = new Selector;
        addChild(images);
        m_images = images;
    }
    engine::Image* upImage = addImage(m_images, up, m_pivot);
    setBounds(upImage->getBounds());

    if (over)
        addImage(m_images, over, m_pivot);
    else
        addBrightened(m_images, up, 0.3f);

    if (active)
        addImage(m_images, active, m_pivot);
    else if (over)
        addImage(m_images, over, m_pivot);
    else
        addBrightened(m_images, up, 0.4f);

    setFlags(engine::COMPONENT_MOUSE);
    m_images->select(0, 0.0f, false);
    return true;
}

void ImageButton::updateVisualState()
{
    if (!m_images)
        return;
    switch (m_state) {
    case BUTTON_OVER:
        m_images->select(1, 0.0f, false);
        break;
    case BUTTON_PRESSED:
        m_images->select(2, 0.0f, false);
        break;
    default:
        m_images->select(0, 0.0f, false);
        break;
    }
}
