#pragma once

#include "Korvo/RefPtr.h"
#include "Korvo/Vector2.h"
#include "KorvoShared/BaseDocHandler.h"

#include <string>
#include <vector>

class RadioGroup;
class ScreenLayout;

namespace engine {
class Component;
class Container;
class Params;
class Table;
} // namespace engine

// Reads a screen-layout file into a layout: one widget per element,
// positioned, named, registered in the layout under its name, wired to the
// layout's action road and added to the container open at that point of the
// document. Groups and selectors open containers; tables and radio groups
// are open until their end tags; "include" reads another file into the same
// layout with a reader of its own.
//
// Sizes and counts are bounded by what a 640x480 screen can show, with room
// to spare; a value beyond them (or one that is no number) is reported,
// naming the file and the attribute, and clamped.
class ScreenDocHandler : public BaseDocHandler {
public:
    // Includes nested deeper than this are skipped.
    static const size_t kMaxIncludeDepth = 8;
    // Widths, heights, indents and column widths, in pixels: six screens.
    static constexpr float kMaxExtent = 4096.0f;
    // Scale factors either way: stretching a one-pixel image over the
    // screen takes 640.
    static constexpr float kMaxScale = 1024.0f;
    // Visible table rows (480 pixels of 5-pixel text) and columns per table;
    // columns beyond the last are skipped.
    static constexpr int kMaxTableRows = 100;
    static constexpr int kMaxTableColumns = 32;
    // Characters an edit box takes.
    static constexpr int kMaxTextLength = 256;

    ScreenDocHandler();
    ~ScreenDocHandler() override;

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;
    void startDocument() override;
    void endDocument() override;
    void text(const std::string& text) override;
    // Not owned.
    virtual void setLayout(ScreenLayout* layout);

    // The files being read, outermost first, this reader's own last: an
    // include that names one of them would never end.
    void setFileChain(std::vector<std::string> files) { m_fileChain = std::move(files); }

private:
    engine::Container* top() const;
    // The attribute's value clamped into [low, high]; fallback stands for a
    // value that is no number. A value that changed is reported.
    float bounded(const engine::Params& a, const char* name, float def, float low, float high) const;
    int bounded(const engine::Params& a, const char* name, int def, int low, int high) const;
    float clampReported(const char* name, float value, float fallback, float low, float high) const;
    engine::Vector2<float> boundedScale(const engine::Params& a, const char* name) const;
    // Position, scale and alpha, as most elements take them.
    void placeScaled(engine::Component* c, const engine::Params& a) const;
    const char* fileName() const;

    void readScreen(const engine::Params& a);
    void readImage(const engine::Params& a);
    void readText(const engine::Params& a);
    void readImageButton(const engine::Params& a);
    void readCheckBox(const engine::Params& a);
    void readTextButton(const engine::Params& a);
    void readParticleSystem(const engine::Params& a);
    void readEditBox(const engine::Params& a);
    void readRadioGroup(const engine::Params& a);
    void readGroup(const engine::Params& a, bool selector);
    void readTextSub(const engine::Params& a);
    void readInclude(const engine::Params& a);
    void readListBox(const engine::Params& a);
    void readTable(const engine::Params& a);
    void readColumn(const engine::Params& a);
    void readKeyAction(const engine::Params& a);

    ScreenLayout* m_layout;
    // No references: the containers belong to the layout's tree.
    std::vector<engine::Container*> m_containerStack;
    std::string m_initialSelect;
    RefPtr<RadioGroup> m_radioGroup;
    RefPtr<engine::Table> m_table;
    // Whether the open table's skipped columns were reported.
    bool m_columnsCut = false;
    std::vector<std::string> m_fileChain;
};
