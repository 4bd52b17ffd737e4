#pragma once

#include "KorvoShared/GenericScreen.h"

#include "Korvo/RefPtr.h"

#include <string>

class ButtonBase;
class IScreenHost;
class TextTyper;

namespace engine {
class Component;
} // namespace engine

// The hero chooser: a button per hero ("heroChoose<Name>") and a cancel
// button ("heroChooseCancel"). It shows the buttons of the heroes the
// player has unlocked, and types a description into its text area as the
// mouse moves over the buttons: the hero's text and sound when unlocked,
// what frees the hero when locked. The hero last pointed at is the choice:
// Left and Right move it over the heroes' places as the pointer does, the
// box describes it once the pointer leaves a button, and Enter sends what
// the box describes.
class HeroChooserScr : public GenericScreen {
public:
    // The host answers the texts, themes and hero locks; null leaves the
    // texts empty and every hero open.
    explicit HeroChooserScr(IScreenHost* host);
    ~HeroChooserScr() override;

    void onButtonOver(std::string action) override;
    void onButtonOut(std::string action) override;
    virtual void loadLayout(std::string path);
    // Shows the buttons by the unlock rules as they stand now; the first
    // call makes the typer.
    virtual void refresh();
    // Enter, Left and Right; any other key as the layout says.
    void onKey(int code) override;

    TextTyper* getTyper() const { return m_typer.get(); }
    // The text the typer was last given.
    const std::string& getTypedText() const { return m_typedText; }

private:
    void typeText(const std::string& text);
    std::string hostString(const std::string& key) const;
    bool isLocked(const std::string& hero) const;
    // A grouped portrait is hidden while the hero before is locked.
    bool isHidden(const std::string& hero) const;
    // The text that describes the hero: its own, what frees it, or the
    // default text for a hidden hero.
    std::string describe(const std::string& hero) const;
    // The button that stands at the hero's place now: the hero's own or
    // its padlock.
    ButtonBase* placeButton(const std::string& hero) const;
    void moveChoice(int step);

    IScreenHost* m_host; // the application; it outlives the screen

    RefPtr<engine::Component> m_descText;
    RefPtr<TextTyper> m_typer;
    std::string m_typedText;
    // The hero the choice rests on, and what Enter sends.
    std::string m_choice;
    std::string m_enterAction;
};
