#pragma once

#include <string>

class GenericScreen;

// The two popups a player must get through before the menu: the player list
// and the new player's name. Their looks are layout files; what makes them
// usable is checked here, and a plain stand-in is built in code for a layout
// that lacks it, so that a broken file never leaves the player at a popup
// with no way on.
namespace UserPopups {

extern const char* const kUserSelectLayout;
extern const char* const kUserEntryLayout;

// Empty when the player list has a list box "userList" that shows at least
// one row on the screen, Enter choosing the player ("userSelectOk"), an
// Escape action and a key for "newUser"; otherwise what it lacks.
std::string missingForUserSelect(const GenericScreen& screen);
// Empty when the name entry has an edit box "nameEntry" on the screen that
// takes at least one character, a text "reasonText" to say why a name is
// refused, Enter for "userEntryDone" and Escape for "userEntryCancel";
// otherwise what it lacks.
std::string missingForUserEntry(const GenericScreen& screen);

// The name entry's box takes no longer a name than a player may have, so
// that nothing typed is cut afterwards.
void fitNameEntry(GenericScreen& screen);
// Puts the reason on the name entry's "reasonText"; empty clears it.
void showNameEntryReason(GenericScreen& screen, const std::string& reason);
// Why the name entry's box took no more characters.
std::string nameEntryFullReason(const GenericScreen& screen);

// Fill an empty screen with a plain, keyboard-driven popup of the kind: a
// list or an edit box, a title and a line that names the keys.
void buildUserSelect(GenericScreen& screen);
void buildUserEntry(GenericScreen& screen);

} // namespace UserPopups
