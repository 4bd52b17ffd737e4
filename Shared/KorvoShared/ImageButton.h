#pragma once

#include "KorvoShared/ButtonBase.h"

class Selector;

namespace engine {
class Surface;
}

// A button shown by an up, an over and an active image. Missing over and
// active images are made from the up image, brightened by a tint.
class ImageButton : public ButtonBase {
public:
    ImageButton();
    ~ImageButton() override;

    std::string getClassName() const override;
    void updateVisualState() override;

    // False without an up surface, changing nothing.
    virtual bool setImages(engine::Surface* up, engine::Surface* over, engine::Surface* active);

    Selector* getImages() const { return m_images; }

private:
    // A child; the child list holds it.
    Selector* m_images;
};
