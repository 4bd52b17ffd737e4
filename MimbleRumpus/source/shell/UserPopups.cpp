#include "shell/UserPopups.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/ListBox.h"
#include "KorvoShared/EditBox.h"
#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/TextItem.h"
#include "KorvoShared/UserMgr.h"

#include <algorithm>
#include <cstdint>

namespace UserPopups {

const char* const kUserSelectLayout = "res/screenLayouts/userSelect.xml";
const char* const kUserEntryLayout = "res/screenLayouts/userEntry.xml";

namespace {

constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;
const char* const kTitleFont = "res/fonts/menuTitle.xml";
const char* const kTextFont = "res/fonts/menuText.xml";

bool onScreen(const engine::Component& item)
{
    const engine::Vector2<float>& at = item.getPosition();
    return at.x >= 0.0f && at.x < kScreenWidth && at.y >= 0.0f && at.y < kScreenHeight;
}

bool hasKeyFor(const GenericScreen& screen, const std::string& action)
{
    for (const auto& entry : screen.getKeyActions())
        if (entry.second == action)
            return true;
    return false;
}

// A font the archive may lack: the popup then works without its texts.
engine::Font* optionalFont(const char* name)
{
    try {
        return engine::Engine::getInstance()->getFont(name);
    } catch (const engine::Exception&) {
        return nullptr;
    }
}

TextItem* addText(GenericScreen& screen, const char* font, const std::string& text, float y)
{
    RefPtr<TextItem> item = new TextItem;
    item->engine::Component::setFont(optionalFont(font));
    item->setString(text);
    item->setXAlign(ALIGN_CENTER);
    item->setPosition(kScreenWidth / 2.0f, y);
    screen.addChild(item.get());
    return item.get();
}

EditBox* nameEntry(const GenericScreen& screen)
{
    return dynamic_cast<EditBox*>(screen.findItem("nameEntry"));
}

} // namespace

std::string missingForUserSelect(const GenericScreen& screen)
{
    const auto* list = dynamic_cast<const engine::ListBox*>(screen.findItem("userList"));
    if (!list)
        return "has no list box \"userList\"";
    if (list->getVisibleRowCount() < 1 || !onScreen(*list))
        return "shows no row of its list box \"userList\" on the screen";
    if (screen.getDefaultAction() != "userSelectOk")
        return "does not choose the player with Enter (defaultAction \"userSelectOk\")";
    if (screen.getCancelAction().empty())
        return "has no action for Escape (cancelAction)";
    if (!hasKeyFor(screen, "newUser"))
        return "has no key for a new player (a keyAction \"newUser\")";
    return std::string();
}

std::string missingForUserEntry(const GenericScreen& screen)
{
    const EditBox* box = nameEntry(screen);
    if (!box)
        return "has no edit box \"nameEntry\"";
    if (box->getMaxLength() < 1 || !onScreen(*box))
        return "has no edit box \"nameEntry\" on the screen that takes a name";
    const auto* reason = dynamic_cast<const TextItem*>(screen.findItem("reasonText"));
    if (!reason || !onScreen(*reason))
        return "has no text \"reasonText\" on the screen to say why a name is refused";
    if (screen.getDefaultAction() != "userEntryDone")
        return "does not take the name with Enter (defaultAction \"userEntryDone\")";
    if (screen.getCancelAction() != "userEntryCancel")
        return "does not go back with Escape (cancelAction \"userEntryCancel\")";
    return std::string();
}

void buildUserSelect(GenericScreen& screen)
{
    addText(screen, kTitleFont, "Who Is Playing?", 90.0f);
    RefPtr<engine::ListBox> list = new engine::ListBox;
    list->setPosition(200.0f, 130.0f);
    list->setSize(240.0f, 160.0f);
    list->setIndent(8);
    list->setFont(optionalFont(kTextFont));
    list->setBackgroundColor(engine::Color(0.05f, 0.05f, 0.2f, 1.0f));
    list->setSelectionBackgroundColor(engine::Color(0.9f, 0.7f, 0.1f, 1.0f));
    list->setSelectionTextColor(engine::Color(0.05f, 0.05f, 0.2f, 1.0f));
    list->updateBounds();
    screen.addChild(list.get());
    screen.addItem(list.get(), "userList");
    addText(screen, kTextFont, "Enter: OK   N: New Player   D: Delete", 330.0f);
    screen.setDefaultAction("userSelectOk");
    screen.setCancelAction("userSelectOk");
    screen.addKeyAction('N', "newUser");
    screen.addKeyAction('D', "deleteUser");
}

void buildUserEntry(GenericScreen& screen)
{
    addText(screen, kTitleFont, "New Player", 90.0f);
    addText(screen, kTextFont, "Type your name:", 150.0f);
    RefPtr<EditBox> box = new EditBox;
    screen.addChild(box.get());
    box->setImages("res/menuAssets/editField.png", "res/menuAssets/editCursor.png", kTextFont);
    box->setPosition(200.0f, 190.0f);
    box->setTextOffset(engine::Vector2<float>(12.0f, 8.0f));
    box->setCursorOffset(engine::Vector2<float>(12.0f, 6.0f));
    box->setBlinkTime(0.5f);
    box->setMaxLength(UserMgr::kMaxNameLength);
    screen.addItem(box.get(), "nameEntry");
    screen.addItem(addText(screen, kTextFont, std::string(), 240.0f), "reasonText");
    addText(screen, kTextFont, "Enter: OK   Escape: Cancel", 280.0f);
    screen.setDefaultAction("userEntryDone");
    screen.setCancelAction("userEntryCancel");
}

void fitNameEntry(GenericScreen& screen)
{
    if (EditBox* box = nameEntry(screen))
        box->setMaxLength(std::min(box->getMaxLength(), static_cast<int32_t>(UserMgr::kMaxNameLength)));
}

void showNameEntryReason(GenericScreen& screen, const std::string& reason)
{
    if (auto* text = dynamic_cast<TextItem*>(screen.findItem("reasonText")))
        text->setString(reason);
}

std::string nameEntryFullReason(const GenericScreen& screen)
{
    const EditBox* box = nameEntry(screen);
    const int32_t most = box ? box->getMaxLength() : UserMgr::kMaxNameLength;
    return "A name has at most " + std::to_string(most) + " characters.";
}

} // namespace UserPopups
