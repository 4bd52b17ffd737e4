#pragma once

#include "KorvoShared/IButtonListener.h"

#include "Korvo/Container.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sigslot.h"

#include <string>
#include <vector>

class CheckBox;

// Makes a set of check boxes exclusive: clicking one checks it, unchecks
// the others and announces its name. Boxes are told apart by their
// component names, which they must have before they are added.
class RadioGroup : public engine::Container, public IButtonListener {
public:
    RadioGroup();
    ~RadioGroup() override;

    std::string getClassName() const override;

    // Holds the box and listens to it under its current name.
    virtual void addCheckBox(CheckBox* box);
    // Checks the boxes of that name and emits it once per box; with no such
    // box, logs a warning and checks the first box without emitting.
    virtual void setSelection(const std::string& name);

    void onButtonOver(std::string action) override;
    void onButtonOut(std::string action) override;
    void onButtonPressed(std::string action) override;
    void onButtonReleased(std::string action) override;
    // Selects the clicked box by its name.
    void onButtonClicked(std::string action) override;

    // The name of the first checked box; empty when none is checked.
    std::string getSelection() const;

    // The name of the box that has just been selected.
    sigslot::signal1<const std::string&> m_selectionSignal;

private:
    // Checks every box named `name`, emitting as each one is checked, and
    // unchecks the rest. True when any box matched.
    bool selectByName(const std::string& name);

    std::vector<RefPtr<CheckBox>> m_boxes;
};
