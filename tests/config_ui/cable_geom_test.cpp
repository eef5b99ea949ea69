// The cabling geometry dialog: the geometry shown read-only, stiffness and damping shown on opening
// and taken over as typed, at most 19 characters of them read.
#include <QPushButton>

#include "config_ui/cable_geom.h"
#include "dialog_test_support.h"

namespace {

// The tests open a CCableGeom on the global theCraneParameters, act on its fields by control id
// and compare both the text and the parameters. The fixture puts the parameters back to their
// defaults before each test, so a test that needs other values sets them before it builds the
// dialog. Stiffness and damping reach the parameters while the text changes, so closing by OK or
// Cancel makes no difference to them.
class CablingDialog : public DialogTest {};

QLineEdit* Field(CCableGeom& dialog, int id) { return dialog.Control<QLineEdit>(id); }

struct Shown {
    int id;
    const char* text;
};

}  // namespace

TEST_F(CablingDialog, DefaultGeometryInThreeDigits) {
    CCableGeom dialog;
    dialog.show();
    for (const Shown s : {Shown{1034, "1.3"}, Shown{1035, "5.78"}, Shown{1036, "5.38"},
                          Shown{1039, "0.8"}, Shown{1037, "5.55"}, Shown{1038, "5.35"}}) {
        EXPECT_EQ(Field(dialog, s.id)->text(), s.text) << s.id;
    }
}

TEST_F(CablingDialog, GeometryFieldsAreReadOnly) {
    // 5.7849 shows as 5.78. Had the dialog read its own text back, a23 would become 5.78 and the
    // snapshot comparison after accept would fail.
    theCraneParameters.a23 = 5.7849;
    CCableGeom dialog;
    dialog.show();
    const std::vector<double> before = Snapshot();
    for (int id : {1034, 1035, 1036, 1037, 1038, 1039}) {
        QLineEdit* field = Field(dialog, id);
        EXPECT_TRUE(field->isReadOnly()) << id;
        const QString shown = field->text();
        field->setFocus();
        QTest::keyClicks(field, "12");
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), shown) << id;
    }
    EXPECT_EQ(Field(dialog, 1035)->text(), "5.78");
    dialog.accept();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CablingDialog, OpeningShowsStiffnessAndDampingAndLeavesThemExact) {
    // The value has more digits than the field shows, so the exact comparison below fails if
    // opening writes 12345678.9 back into ks.
    theCraneParameters.ks = 1.23456789012345e7;
    theCraneParameters.ds = 2.0e6;
    CCableGeom dialog;
    dialog.show();
    EXPECT_EQ(Field(dialog, 1040)->text(), "12345678.9");
    EXPECT_EQ(Field(dialog, 1041)->text(), "2000000.");
    EXPECT_EQ(theCraneParameters.ks, 1.23456789012345e7);
    EXPECT_EQ(theCraneParameters.ds, 2.0e6);
}

TEST_F(CablingDialog, TypingStiffnessTakesEveryStateAndCancelKeepsIt) {
    CCableGeom dialog;
    dialog.show();
    QLineEdit* stiffness = Field(dialog, 1040);
    SelectAll(stiffness);
    std::vector<double> seen;
    // The texts read are "2", "2e" and "2e7". An exponent without digits is left out, so the
    // middle state still gives 2.
    for (const char* key : {"2", "e", "7"}) {
        QTest::keyClicks(stiffness, key);
        seen.push_back(theCraneParameters.ks);
    }
    EXPECT_EQ(seen, (std::vector<double>{2.0, 2.0, 2.0e7}));
    QTest::mouseClick(dialog.Control<QPushButton>(2), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(theCraneParameters.ks, 2.0e7);
}

TEST_F(CablingDialog, ClearingDampingSetsZero) {
    CCableGeom dialog;
    dialog.show();
    QLineEdit* damping = Field(dialog, 1041);
    SelectAll(damping);
    // Backspace deletes the whole selection. An empty text counts as 0, and so does "abc" below,
    // which has no number at its start.
    QTest::keyClick(damping, Qt::Key_Backspace);
    EXPECT_EQ(damping->text(), "");
    EXPECT_EQ(theCraneParameters.ds, 0.0);
    QTest::keyClicks(damping, "abc");
    EXPECT_EQ(theCraneParameters.ds, 0.0);
}

TEST_F(CablingDialog, OnlyTheFirstNineteenCharactersAreRead) {
    struct Case {
        int id;
        double CraneParameters::*parameter;
        const char* text;
        double value;
    };
    // Leading blanks count towards the 19. In the last case two blanks, sixteen characters of
    // number and the "e" use them up, so 1.5 is read and not 1500.
    const Case cases[] = {
        {1040, &CraneParameters::ks, "2000000000000000000", 2.0e18},   // 19 digits: all read
        {1040, &CraneParameters::ks, "20000000000000000000", 2.0e18},  // the 20th is not
        {1041, &CraneParameters::ds, "0.00000000000000000123", 0.0},   // cut before the digits
        {1041, &CraneParameters::ds, "  1.50000000000000e3", 1.5},     // cut after the "e"
    };
    CCableGeom dialog;
    dialog.show();
    for (const Case& c : cases) {
        Field(dialog, c.id)->setText(c.text);
        EXPECT_EQ(theCraneParameters.*c.parameter, c.value) << c.text;
    }
    // The field itself keeps everything typed.
    EXPECT_EQ(Field(dialog, 1041)->text(), "  1.50000000000000e3");
}

TEST_F(CablingDialog, OkEndsTheRunLikeCancel) {
    CCableGeom dialog;
    dialog.show();
    SelectAll(Field(dialog, 1041));
    QTest::keyClicks(Field(dialog, 1041), "5e5");
    QTest::mouseClick(dialog.Control<QPushButton>(1), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(theCraneParameters.ds, 5e5);
}

TEST_F(CablingDialog, NumbersAreTheSameOnAGermanDesktop) {
    // Declared before the dialog, so it is destroyed after it and the locale stays German for the
    // dialog's whole life. A reader that expects a decimal comma would stop at the point and take
    // 1 from "1.5e7".
    GermanDesktop german;
    CCableGeom dialog;
    dialog.show();
    EXPECT_EQ(Field(dialog, 1035)->text(), "5.78");
    SelectAll(Field(dialog, 1040));
    QTest::keyClicks(Field(dialog, 1040), "1.5e7");
    EXPECT_EQ(theCraneParameters.ks, 1.5e7);
}

TEST_F(CablingDialog, StiffnessOrDampingThatRunAwayAreMarkedAndTaken) {
    CCableGeom dialog;
    dialog.show();
    QLineEdit* stiffness = Field(dialog, 1040);
    QLineEdit* damping = Field(dialog, 1041);
    EXPECT_FALSE(stiffness->property("runsAway").toBool());
    EXPECT_FALSE(damping->property("runsAway").toBool());
    struct Typed {
        const char* text;
        bool runsAway;
    };
    // 1e999 is beyond the range of a double. The good value comes last to show that the mark goes
    // away again, and it leaves the 3e7 checked at the end.
    for (const Typed t :
         {Typed{"0", true}, Typed{"-5", true}, Typed{"1e999", true}, Typed{"3e7", false}}) {
        SelectAll(stiffness);
        QTest::keyClicks(stiffness, t.text);
        EXPECT_EQ(stiffness->property("runsAway").toBool(), t.runsAway) << t.text;
        EXPECT_EQ(stiffness->toolTip().contains("unstable"), t.runsAway) << t.text;
        EXPECT_FALSE(damping->property("runsAway").toBool()) << t.text;
    }
    SelectAll(damping);
    QTest::keyClicks(damping, "0");
    EXPECT_TRUE(damping->property("runsAway").toBool());
    EXPECT_EQ(theCraneParameters.ds, 0.0);  // marked, not refused
    EXPECT_EQ(theCraneParameters.ks, 3e7);
}
