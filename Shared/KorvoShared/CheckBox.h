#pragma once

#include "KorvoShared/ButtonBase.h"

class Selector;

namespace engine {
class Surface;
}

// A button that toggles a checked flag on every click, before it tells its
// listeners, so that they read the new value.
class CheckBox : public ButtonBase {
public:
    CheckBox();
    ~CheckBox() override;

    std::string getClassName() const override;
    // Runs updateImage.
    void updateVisualState() override;
    // Toggles, shows the new look, then notifies.
    void notifyClicked() override;

    // False without the unchecked or the checked surface. A missing over
    // surface is replaced by its plain one. Leaves the box unchecked.
    virtual bool setImages(engine::Surface* unchecked, engine::Surface* uncheckedOver,
        engine::Surface* checked, engine::Surface* checkedOver);
    virtual bool isChecked() const { return m_checked; }
    // Notifies nobody.
    virtual void setChecked(bool checked);
    virtual void updateImage();

private:
    bool m_checked;
    // A child; the child list holds it.
    Selector* m_images;
};
