// The three templates hold the controls of the windows: ids, kinds, captions, styles, positions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "res/dialog_templates.h"

using res::ControlKind;
using res::DialogTemplate;
using res::FindDialogTemplate;

namespace {

// One expected control. Rows match the template's controls by index, because captions and group
// boxes share id -1 and only their position tells them apart. The caption pointer is borrowed, so
// whatever string it points into must outlive the row.
struct Row {
    int id;
    ControlKind kind;
    const char* caption;
};

constexpr ControlKind kButton = ControlKind::PushButton;
constexpr ControlKind kLabel = ControlKind::Label;
constexpr ControlKind kEdit = ControlKind::EditField;
constexpr ControlKind kGroup = ControlKind::GroupBox;
constexpr ControlKind kCheck = ControlKind::CheckBox;
constexpr ControlKind kList = ControlKind::DropDownList;

// The count is asserted before the loop because the loop indexes both lists with the same i. A
// failed assertion leaves this helper only: the calling test carries on with its other checks.
void ExpectControls(const DialogTemplate& t, const std::vector<Row>& rows) {
    ASSERT_EQ(t.controls.size(), rows.size()) << "template " << t.id;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("template " + std::to_string(t.id) + " control " + std::to_string(i));
        EXPECT_EQ(t.controls[i].id, rows[i].id);
        EXPECT_EQ(t.controls[i].kind, rows[i].kind);
        EXPECT_EQ(t.controls[i].caption, rows[i].caption);
    }
}

// Compares in the template's own units, in the order x, y, width, height. An id that the template
// lacks ends the helper before the pointer is used.
void ExpectRect(const DialogTemplate& t, int id, res::DialogRect r) {
    const res::ControlTemplate* c = t.Find(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(c->rect.x, r.x) << id;
    EXPECT_EQ(c->rect.y, r.y) << id;
    EXPECT_EQ(c->rect.width, r.width) << id;
    EXPECT_EQ(c->rect.height, r.height) << id;
}

}  // namespace

TEST(DialogTemplates, MainWindowControlsInTemplateOrder) {
    const DialogTemplate& t = FindDialogTemplate(102);
    EXPECT_EQ(t.title, "Velko Crane Animation");
    EXPECT_EQ(t.width, 482);
    EXPECT_EQ(t.height, 329);
    EXPECT_EQ(t.fontFace, "MS Sans Serif");
    EXPECT_EQ(t.fontPointSize, 8);
    EXPECT_TRUE(t.Has(res::kCaption | res::kSystemMenu | res::kSizingFrame | res::kAppWindow));
    // The main window has a sizing frame and no modal frame, the reverse of the configuration
    // dialog in the next test.
    EXPECT_FALSE(t.Has(res::kModalFrame));
    // The Mass label carries an id of its own, 1016, where the other labels have -1. That is what
    // lets Find reach it for the alignment check below.
    ExpectControls(t, {
                          {1, kButton, "Exit"},
                          {-1, kLabel, "Wagon"},
                          {1001, kEdit, ""},
                          {1002, ControlKind::CustomControl, ""},
                          {1004, kEdit, ""},
                          {1005, kEdit, ""},
                          {1006, kEdit, ""},
                          {-1, kLabel, "Simulation Time:"},
                          {-1, kLabel, "Swing"},
                          {-1, kLabel, "Skew"},
                          {-1, kLabel, "Trolley"},
                          {1007, kEdit, ""},
                          {-1, kLabel, "Length"},
                          {1008, kEdit, ""},
                          {-1, kGroup, "Simulation Output:"},
                          {1003, kEdit, ""},
                          {1009, kEdit, ""},
                          {-1, kLabel, "CG_Z"},
                          {1016, kLabel, "Mass"},
                          {-1, kGroup, "Settings:"},
                          {1012, kButton, "Help"},
                          {1017, kButton, "Reset"},
                          {1021, ControlKind::Trackbar, ""},
                          {1018, kButton, "Configure"},
                      });
    // The custom control ends at 80 + 395 = 475 and 7 + 315 = 322, which leaves a margin of 7 to
    // the window's 482 by 329. The left column must stay under x = 80: the trackbar ends at 7 + 68
    // = 75.
    ExpectRect(t, 1002, {80, 7, 395, 315});
    ExpectRect(t, 1021, {7, 162, 68, 20});
    ExpectRect(t, 1017, {7, 200, 67, 13});
    EXPECT_TRUE(t.Find(1)->Has(res::kDefaultButton));
    EXPECT_TRUE(t.Find(1012)->Has(res::kDisabled));
    EXPECT_TRUE(t.Find(1006)->Has(res::kRightAligned));
    EXPECT_TRUE(t.Find(1016)->Has(res::kRightAligned));
    EXPECT_TRUE(t.Find(1021)->Has(res::kHorizontal | res::kAutoTicks | res::kTicksTop));
}

// The first twenty controls, twelve cells and eight captions, are checked by id or caption
// whatever their order among themselves. The sixteen after them are compared in order.
TEST(DialogTemplates, ConfigurationControls) {
    const DialogTemplate& t = FindDialogTemplate(132);
    EXPECT_EQ(t.title, "Velko Container Crane Configurations");
    EXPECT_EQ(t.width, 196);
    EXPECT_EQ(t.height, 241);
    EXPECT_TRUE(t.Has(res::kCaption | res::kSystemMenu | res::kModalFrame));
    EXPECT_FALSE(t.Has(res::kSizingFrame));

    // The drive grid: every cell 35 by 12 at its column and row.
    const int columns[] = {65, 105, 145};
    const int rows[] = {34, 49, 64, 79};
    // Indexed as cells[row][column]: cells[2][1] is 1031 and must lie at x 105, y 64. The ids skip
    // 1033 between the third and fourth row, since that one is the Keep Changes box.
    const int cells[4][3] = {
        {1024, 1025, 1026}, {1027, 1028, 1029}, {1030, 1031, 1032}, {1034, 1035, 1036}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            ExpectRect(t, cells[r][c], {columns[c], rows[r], 35, 12});
            EXPECT_EQ(t.Find(cells[r][c])->kind, kEdit);
            // Comparing two booleans checks both directions at once: 1036 must be disabled and the
            // other eleven cells must not be.
            EXPECT_EQ(t.Find(cells[r][c])->Has(res::kDisabled), cells[r][c] == 1036);
        }
    }
    // These captions have id -1, so they are searched by text instead of with Find. A count of
    // exactly one catches a missing caption as well as a doubled one.
    for (const char* caption : {"Trolley", "Hoisting", "Wagons", "Acceleration", "Velocity",
                                "Max Position", "Min Position", "Drive Design - Max Rating"}) {
        int found = 0;
        for (const res::ControlTemplate& c : t.controls) {
            found += c.caption == caption && c.id == -1 ? 1 : 0;
        }
        EXPECT_EQ(found, 1) << caption;
    }

    // After the grid's 20 controls, the rest in template order.
    ASSERT_GE(t.controls.size(), 20u);
    // The size is unsigned, so without the assertion above a template of fewer than 20 controls
    // would wrap this subtraction to a huge length.
    std::vector<Row> tail(t.controls.size() - 20);
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const res::ControlTemplate& c = t.controls[20 + i];
        // The row borrows the caption's characters from the template, which t keeps reachable
        // until the test ends.
        tail[i] = {c.id, c.kind, c.caption.c_str()};
    }
    // "Default Off" occurs three times, so only id and position tie each box to its list. The
    // pairs are 1048 with 1046, 1049 with 1047 and 1051 with 1050; the last does not follow the
    // numbering of the first two.
    const std::vector<Row> expected = {
        {-1, kGroup, "Automatic Controllers"},
        {-1, kLabel, "Sway Control"},
        {1048, kList, ""},
        {1046, kCheck, "Default Off"},
        {-1, kLabel, "Skew Control"},
        {1049, kList, ""},
        {1047, kCheck, "Default Off"},
        {-1, kLabel, "Swing Control"},
        {1051, kList, ""},
        {1050, kCheck, "Default Off"},
        {-1, kGroup, "Geometric Design"},
        {1023, kButton, "Cabling Geometry"},
        {1033, kCheck, "Keep Changes"},
        {1, kButton, "OK"},
        {9, kButton, "Help"},
        {2, kButton, "Cancel"},
    };
    ASSERT_EQ(tail.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tail[i].id, expected[i].id) << i;
        EXPECT_EQ(tail[i].kind, expected[i].kind) << i;
        // Both captions are plain char pointers here, so EXPECT_EQ would compare addresses;
        // EXPECT_STREQ compares the text.
        EXPECT_STREQ(tail[i].caption, expected[i].caption) << i;
    }

    ExpectRect(t, 1048, {84, 112, 40, 44});
    ExpectRect(t, 1050, {130, 145, 59, 11});
    ExpectRect(t, 1023, {20, 180, 158, 13});
    ExpectRect(t, 2, {139, 220, 50, 14});
    for (int id : {1048, 1049, 1051}) {
        // With "no" in front, an entry's index equals the number it shows: index 3 is "3".
        const std::vector<std::string> items = {"no", "1", "2", "3", "4"};
        EXPECT_EQ(t.Find(id)->items, items) << id;
    }
    for (int id : {1046, 1047, 1050, 1033}) {
        EXPECT_TRUE(t.Find(id)->Has(res::kAutoCheckBox)) << id;
    }
    EXPECT_TRUE(t.Find(1)->Has(res::kDefaultButton));
    EXPECT_FALSE(t.Find(9)->Has(res::kDefaultButton));
    // Help is enabled in this dialog, while the main window's Help button, 1012, is disabled.
    EXPECT_FALSE(t.Find(9)->Has(res::kDisabled));
}

TEST(DialogTemplates, CablingGeometryControls) {
    // Ids are unique only within one template: 1034 to 1036 are drive cells in template 132 and
    // read-only geometry fields here.
    const DialogTemplate& t = FindDialogTemplate(133);
    EXPECT_EQ(t.title, "Velko Container Crane Cabling Geometry");
    EXPECT_EQ(t.width, 258);
    EXPECT_EQ(t.height, 229);
    EXPECT_TRUE(t.Has(res::kModalFrame));
    ExpectControls(t, {
                          {1, kButton, "OK"},
                          {2, kButton, "Cancel"},
                          {-1, ControlKind::Picture, ""},
                          {-1, kGroup, "Trolley Cabling Geometry"},
                          {-1, kGroup, "Spreader Cabling Geometry"},
                          {1034, kEdit, ""},
                          {1035, kEdit, ""},
                          {1036, kEdit, ""},
                          {1037, kEdit, ""},
                          {1038, kEdit, ""},
                          {1039, kEdit, ""},
                          {-1, kLabel, "Stiffness"},
                          {-1, kLabel, "Damping"},
                          {1040, kEdit, ""},
                          {1041, kEdit, ""},
                          {-1, kLabel, "N/m"},
                          {-1, kLabel, "N/ms"},
                          {-1, kGroup, "Cable Dynamic Characteristics"},
                      });
    // The picture has id -1, so it can only be reached by its index in the list checked above.
    EXPECT_EQ(t.controls[2].image, res::kCablingSketch);
    EXPECT_EQ(t.controls[2].rect.width, 244);
    EXPECT_EQ(t.controls[2].rect.height, 154);
    ExpectRect(t, 1034, {108, 45, 40, 12});
    ExpectRect(t, 1039, {108, 121, 40, 12});
    ExpectRect(t, 1041, {83, 186, 104, 12});
    for (int id : {1034, 1035, 1036, 1037, 1038, 1039}) {
        EXPECT_TRUE(t.Find(id)->Has(res::kReadOnly)) << id;
    }
    // Stiffness and damping are the two fields of this dialog that take input; the six geometry
    // fields above only show values.
    EXPECT_FALSE(t.Find(1040)->Has(res::kReadOnly));
    EXPECT_FALSE(t.Find(1041)->Has(res::kReadOnly));
}

TEST(DialogTemplates, UnknownTemplateAndUnnamedIds) {
    // An unknown template throws, whereas an unknown control id gives a null pointer.
    EXPECT_THROW(FindDialogTemplate(103), std::out_of_range);
    // Template 133 has several controls with id -1, and Find still returns none of them. Id 1024
    // exists in template 132 only, so the next line shows that a search stays within its own
    // template.
    EXPECT_EQ(FindDialogTemplate(133).Find(-1), nullptr);
    EXPECT_EQ(FindDialogTemplate(133).Find(1024), nullptr);
}
