#pragma once

#include "Korvo/Image.h"
#include "Korvo/sigslot.h"

#include <string>

namespace engine {
struct MouseEvent;
}

class Deco;
class XMLWriter;

// Told when a decoration of the edited level is pressed.
class IDecoListener {
public:
    virtual ~IDecoListener() = default;
    virtual void onDecoPressed(Deco* deco, const engine::MouseEvent& event) = 0;
};

// A named picture of the level theme at a free pixel position on the board.
// A decoration whose name the theme lacks shows the placeholder picture and
// still keeps (and writes back) its own name.
class Deco : public engine::Image, public sigslot::HasSlots {
public:
    Deco(const std::string& name, engine::Surface* surface, bool missing);
    ~Deco() override;

    std::string getClassName() const override;

    // Wall decorations are baked row by row among the walls, the others
    // before them: a name with "wall" in it (exactly so) is one.
    bool isWallDeco() const { return m_wallDeco != 0; }
    bool isPlaced() const { return m_placed; }
    void setPlaced(bool placed) { m_placed = placed; }

    // Switches mouse input on; presses go to the listener (not held: the
    // editor outlives its decorations).
    virtual void setEditorListener(IDecoListener* listener);
    virtual void onMouseDown(const engine::MouseEvent& event);
    // The "deco" element of a level.
    virtual void writeXml(XMLWriter* writer);
    // The theme name, which is also the component's name.
    const std::string& getName() const override;
    virtual bool hasImage() const;

private:
    std::string m_decoName;
    bool m_missing;
    bool m_placed;
    int m_wallDeco;
    IDecoListener* m_listener;
};
