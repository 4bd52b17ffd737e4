#pragma once

#include <string>

namespace engine {
class Params;
}
class GameObj;
class Level;

// The settings of placed objects that the editor's dialog edits, one row
// each: the label the dialog shows, the most characters the value may have
// (the dialog's box holds that many), and what a changed value must be for
// the game to play it as written.
namespace objectsettings {

// The label of the setting; the name itself for one the table lacks.
std::string label(const std::string& name);
// The most characters the setting's value may have.
int maxLength(const std::string& name);
// Why the value is refused for the object's setting on the level, as the
// dialog shows it ("Route: ..."); empty when the value is accepted.
std::string check(const std::string& name, const std::string& value, GameObj& obj, Level& level);
// check for every setting of the changes, in name order: the first refusal,
// its setting's name in which; empty when all are accepted.
std::string checkAll(const engine::Params& changes, GameObj& obj, Level& level, std::string* which = nullptr);

} // namespace objectsettings
