#include "KorvoShared/RadioGroup.h"
#include "KorvoShared/CheckBox.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class SelectionLog : public sigslot::HasSlots {
public:
    void onSelection(const std::string& name)
    {
        log.push_back(name);
        if (during)
            during();
    }
    Log log;
    std::function<void()> during;
};

// A group of boxes named a, b and c, children of the group as a layout
// builds them.
class RadioGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        group = new RadioGroup;
        for (const char* name : { "a", "b", "c" })
            boxes.push_back(addBox(name));
        group->m_selectionSignal.connect(&receiver, &SelectionLog::onSelection);
    }

    CheckBox* addBox(const std::string& name)
    {
        auto* box = new CheckBox;
        box->setName(name);
        group->addChild(box);
        group->addCheckBox(box);
        return box;
    }

    std::string checked() const
    {
        std::string s;
        for (const CheckBox* box : boxes)
            s += box->isChecked() ? box->getName() : "-";
        return s;
    }

    testsupport::TestEngine e;
    SelectionLog receiver;
    RefPtr<RadioGroup> group;
    std::vector<CheckBox*> boxes;
};

TEST_F(RadioGroupTest, AClickChecksOnlyThatBoxAndAnnouncesItEveryTime)
{
    boxes[0]->setChecked(true);
    boxes[1]->notifyClicked();
    EXPECT_EQ(checked(), "-b-");
    EXPECT_EQ(receiver.log, Log { "b" });
    boxes[1]->notifyClicked(); // toggles itself off, the group checks it again
    EXPECT_EQ(checked(), "-b-");
    EXPECT_EQ(receiver.log, (Log { "b", "b" }));
    EXPECT_EQ(group->getSelection(), "b");
    EXPECT_EQ(group->getClassName(), "RadioGroup");
}

TEST_F(RadioGroupTest, SetSelectionChecksByExactNameOrFallsBackToTheFirst)
{
    group->setSelection("c");
    EXPECT_EQ(checked(), "--c");
    EXPECT_EQ(receiver.log, Log { "c" });
    EXPECT_EQ(e.debug(), "");

    receiver.log.clear();
    group->setSelection("C");
    EXPECT_EQ(checked(), "a--");
    EXPECT_TRUE(receiver.log.empty());
    EXPECT_EQ(e.debug(), "WARNING: unable to find selection 'C' for radio box\n");

    RefPtr<RadioGroup> empty = new RadioGroup;
    empty->setSelection("x");
    EXPECT_EQ(empty->getSelection(), "");
}

TEST_F(RadioGroupTest, BoxesOfTheSameNameAreCheckedTogether)
{
    boxes.push_back(addBox("b"));
    group->setSelection("b");
    EXPECT_EQ(checked(), "-b-b");
    EXPECT_EQ(receiver.log, (Log { "b", "b" }));
}

TEST_F(RadioGroupTest, NothingCheckedReadsAsAnEmptySelection)
{
    group->setSelection("a");
    boxes[0]->setChecked(false);
    EXPECT_EQ(group->getSelection(), "");
}

TEST_F(RadioGroupTest, ReceiversSeeLaterBoxesInTheirOldState)
{
    group->setSelection("c");
    std::string seen;
    receiver.during = [&] { seen = checked(); };
    boxes[0]->notifyClicked();
    EXPECT_EQ(seen, "a-c");
    EXPECT_EQ(checked(), "a--");
}

TEST_F(RadioGroupTest, ABoxThatOutlivesItsGroupNoLongerCallsIt)
{
    RefPtr<CheckBox> kept = boxes[1];
    boxes.clear();
    group = nullptr;
    kept->notifyClicked(); // the group is gone: no call into it
    EXPECT_TRUE(kept->isChecked());
    EXPECT_TRUE(receiver.log.empty());
}

} // namespace
