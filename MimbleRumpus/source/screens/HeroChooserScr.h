#pragma once

#include "KorvoShared/GenericScreen.h"

#include "Korvo/RefPtr.h"

#include <string>

class IScreenHost;
class TextTyper;

namespace engine {
class Component;
} // namespace engine

// The hero chooser: a button per hero ("heroChoose<Name>") and a cancel
// button ("heroChooseCancel"). It shows the buttons of the heroes the
// player has unlocked, and types a description into its text area as the
// mouse moves over the buttons: the hero's text and sound when unlocked,
// what frees the hero when locked.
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

    TextTyper* getTyper() const { return m_typer.get(); }
    // The text the typer was last given.
    const std::string& getTypedText() const { return m_typedText; }

private:
    void typeText(const std::string& text);
    std::string hostString(const std::string& key) const;
    bool isLocked(const std::string& hero) const;

    IScreenHost* m_host; // the application; it outlives the screen

    RefPtr<engine::Component> m_descText;
    RefPtr<TextTyper> m_typer;
    std::string m_typedText;
};
