// The template builder: widgets of the right kind, placed in the dialog font's units so that no
// caption is cut and no two controls overlap, whatever the font.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <cctype>
#include <ostream>
#include <string>

#include "config_ui/dialog_builder.h"

using res::ControlKind;

namespace {

struct FontCase {
    int templateId;
    const char* family;
    int pointSize;
};

// GoogleTest finds this by argument-dependent lookup and prints a readable case instead of the
// struct's raw bytes.
void PrintTo(const FontCase& c, std::ostream* out) {
    *out << "template " << c.templateId << " in " << c.family << " " << c.pointSize << " pt";
}

// Test names may hold only letters, digits and underscores, so any other character is replaced:
// template 102 in "DejaVu Sans" at 8 points becomes 102_DejaVu_Sans_8.
std::string Name(const testing::TestParamInfo<FontCase>& info) {
    std::string name = std::to_string(info.param.templateId) + "_" + info.param.family + "_" +
                       std::to_string(info.param.pointSize);
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

QFont MakeFont(const FontCase& c) {
    QFont font(QString::fromLatin1(c.family));
    // A size in points turns into pixels by the screen's resolution, so the checks measure the
    // font rather than expect fixed pixel sizes.
    font.setPointSize(c.pointSize);
    return font;
}

// The text a control shows is not cut: the caption's room in the widget, as the style draws it.
void ExpectCaptionUncut(const QWidget* w, const std::string& caption) {
    // The template's caption only labels a failure; the text measured below is the widget's own.
    SCOPED_TRACE(caption);
    const QFontMetrics fm = w->fontMetrics();
    if (auto button = qobject_cast<const QPushButton*>(w)) {
        // The style option is filled by hand because the button's initStyleOption is protected.
        // The auto-default feature is set since a style may reserve extra room around such a
        // button, which leaves less for the text.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.features = QStyleOptionButton::AutoDefaultButton;
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(fm.horizontalAdvance(button->text()), contents.width());
        EXPECT_LE(fm.height(), button->height());
    } else if (auto label = qobject_cast<const QLabel*>(w)) {
        EXPECT_LE(label->sizeHint().width(), label->width());
        EXPECT_LE(label->sizeHint().height(), label->height());
    } else if (auto box = qobject_cast<const QCheckBox*>(w)) {
        // The size hint's width includes the tick box and its gap. The height is held only to the
        // text, so a check box lower than its hint still passes.
        EXPECT_LE(box->sizeHint().width(), box->width());
        EXPECT_LE(fm.height(), box->height());
    } else if (auto group = qobject_cast<const QGroupBox*>(w)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        EXPECT_LE(fm.horizontalAdvance(group->title()), label.width());
        // The title can start some way in from the frame, so its right edge is checked against the
        // box as well as its width.
        EXPECT_LE(label.right(), group->width());
    } else if (auto list = qobject_cast<const QComboBox*>(w)) {
        EXPECT_LE(list->sizeHint().width(), list->width());
    }
}

bool IsFrame(ControlKind kind) {
    return kind == ControlKind::GroupBox || kind == ControlKind::Picture;
}

class BuilderLayout : public testing::TestWithParam<FontCase> {};

}  // namespace

TEST_P(BuilderLayout, CaptionsUncutAndNoControlsOverlap) {
    TemplateDialog dialog(GetParam().templateId, MakeFont(GetParam()));
    const res::DialogTemplate& t = dialog.Template();
    const std::vector<QWidget*>& controls = dialog.ControlsInOrder();
    // Both lists are indexed by the same i below, so a difference in length has to end the test
    // here.
    ASSERT_EQ(controls.size(), t.controls.size());

    // The units come from the font: an eighth of its height down, at least a quarter of its
    // average character width across.
    const DialogUnits base = MeasureDialogUnits(dialog.font());
    // With a font 16 pixels high, for example, one vertical unit is 2 pixels.
    EXPECT_DOUBLE_EQ(dialog.Units().vertical, QFontMetrics(dialog.font()).height() / 8.0);
    EXPECT_GE(dialog.Units().horizontal, base.baseWidth / 4.0);

    // Control geometry is relative to the dialog, so the client rectangle starts at 0,0 and not at
    // the dialog's place on the screen.
    const QRect client(QPoint(0, 0), dialog.size());
    EXPECT_EQ(dialog.size(), QSize(dialog.Units().X(t.width), dialog.Units().Y(t.height)));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(t.controls[i].id));
        EXPECT_TRUE(client.contains(controls[i]->geometry()));
        ExpectCaptionUncut(controls[i], t.controls[i].caption);
        // Starting at i + 1 tests each pair once and never a control against itself: three
        // controls give 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            // A group box surrounds other controls and a picture may lie behind them, so a pair
            // with either is allowed to overlap.
            if (IsFrame(t.controls[i].kind) || IsFrame(t.controls[j].kind)) {
                continue;
            }
            // Controls that merely touch pass: one covering pixels 0 to 9 does not intersect one
            // that starts at 10.
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << "overlaps control " << j << " id " << t.controls[j].id;
        }
    }
}

// Each of the three templates runs in each of the three fonts, which gives nine cases.
INSTANTIATE_TEST_SUITE_P(
    Fonts, BuilderLayout,
    testing::Values(FontCase{102, "DejaVu Sans", 8}, FontCase{132, "DejaVu Sans", 8},
                    FontCase{133, "DejaVu Sans", 8}, FontCase{102, "Nimbus Sans Narrow", 8},
                    FontCase{132, "Nimbus Sans Narrow", 8}, FontCase{133, "Nimbus Sans Narrow", 8},
                    FontCase{102, "DejaVu Serif", 12}, FontCase{132, "DejaVu Serif", 12},
                    FontCase{133, "DejaVu Serif", 12}),
    Name);

TEST(Builder, WidgetKindsAndStylesFollowTheTemplate) {
    TemplateDialog dialog(102);
    const res::DialogTemplate& t = dialog.Template();
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const QWidget* w = dialog.ControlsInOrder()[i];
        switch (t.controls[i].kind) {
        case ControlKind::PushButton:
            EXPECT_NE(qobject_cast<const QPushButton*>(w), nullptr) << i;
            break;
        case ControlKind::Label:
            EXPECT_NE(qobject_cast<const QLabel*>(w), nullptr) << i;
            break;
        case ControlKind::EditField:
            EXPECT_NE(qobject_cast<const QLineEdit*>(w), nullptr) << i;
            break;
        case ControlKind::GroupBox:
            EXPECT_NE(qobject_cast<const QGroupBox*>(w), nullptr) << i;
            break;
        case ControlKind::Trackbar:
            EXPECT_NE(qobject_cast<const QSlider*>(w), nullptr) << i;
            break;
        // Kinds without a case pass here; the drop-down list is checked on template 132 further
        // down.
        default:
            break;
        }
    }
    EXPECT_TRUE(dialog.Control<QPushButton>(1)->isDefault());
    EXPECT_FALSE(dialog.Control<QPushButton>(1017)->isDefault());
    EXPECT_FALSE(dialog.Control<QPushButton>(1012)->isEnabled());
    EXPECT_TRUE(dialog.Control<QLineEdit>(1006)->alignment() & Qt::AlignRight);
    EXPECT_TRUE(dialog.Control<QLabel>(1016)->alignment() & Qt::AlignRight);
    EXPECT_EQ(dialog.Control<QLabel>(1016)->text(), "Mass");
    QSlider* slider = dialog.Control<QSlider>(1021);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->tickPosition(), QSlider::TicksAbove);
    // The typed lookup gives null for an existing control of another kind, so callers must ask for
    // the right widget class.
    EXPECT_EQ(dialog.Control<QLineEdit>(1021), nullptr);  // wrong kind
    EXPECT_EQ(dialog.ControlWidget(4711), nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Velko Crane Animation");
    // The main window can be resized; the configuration dialogs cannot.
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
    TemplateDialog configuration(132);
    // Equal minimum and maximum sizes are what fix a dialog's size.
    EXPECT_EQ(configuration.minimumSize(), configuration.maximumSize());
    QComboBox* list = configuration.Control<QComboBox>(1048);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    // The count is asserted first because the entries at 0 and 4 are read next.
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemText(0), "no");
    EXPECT_EQ(list->itemText(4), "4");
    EXPECT_EQ(configuration.Control<QLineEdit>(1036)->isEnabled(), false);
}

TEST(Builder, FramesAndPicturesLieBeneathTheControls) {
    TemplateDialog dialog(133);
    const QObjectList& stack = dialog.children();  // bottom first
    const auto at = [&](const QWidget* w) { return stack.indexOf(const_cast<QWidget*>(w)); };
    const res::DialogTemplate& t = dialog.Template();
    // The start values lie outside any real index, so the first control of a kind replaces them. A
    // kind the template lacks keeps its start value, and the comparisons on it hold.
    int lastPicture = -1;
    int firstFrame = 1 << 30;
    int lastFrame = -1;
    int firstControl = 1 << 30;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const int index = at(dialog.ControlsInOrder()[i]);
        switch (t.controls[i].kind) {
        case ControlKind::Picture:
            lastPicture = std::max(lastPicture, index);
            break;
        case ControlKind::GroupBox:
            firstFrame = std::min(firstFrame, index);
            lastFrame = std::max(lastFrame, index);
            break;
        default:
            firstControl = std::min(firstControl, index);
            break;
        }
    }
    // With a picture at 0, frames at 1 to 3 and controls from 4, the checks are 0 < 1 and 3 < 4.
    // Together they also put pictures beneath the controls.
    EXPECT_LT(lastPicture, firstFrame);
    EXPECT_LT(lastFrame, firstControl);
}

TEST(Builder, ButtonOneAcceptsButtonTwoAndEscapeReject) {
    struct Case {
        int button;  // 0: the Esc key
        int result;
    };
    for (const Case c :
         {Case{1, QDialog::Accepted}, Case{2, QDialog::Rejected}, Case{0, QDialog::Rejected}}) {
        // Each case closes its dialog, so each gets a new one.
        TemplateDialog dialog(133);
        dialog.show();
        // The spy must exist before the click, because finished is emitted while the event is
        // being handled.
        QSignalSpy finished(&dialog, &QDialog::finished);
        if (c.button == 0) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog.Control<QPushButton>(c.button), Qt::LeftButton);
        }
        ASSERT_EQ(finished.count(), 1) << c.button;
        EXPECT_EQ(dialog.result(), c.result) << c.button;
    }
}

TEST(Builder, EnterInAFieldPressesTheDefaultButton) {
    TemplateDialog dialog(133);
    dialog.show();
    QLineEdit* stiffness = dialog.Control<QLineEdit>(1040);
    // Focus in a field matters: an auto-default button that had the focus would take over as the
    // default button.
    stiffness->setFocus();
    QSignalSpy finished(&dialog, &QDialog::finished);
    // The line edit leaves Return unaccepted, so it travels up to the dialog, which clicks its
    // default button.
    QTest::keyClick(stiffness, Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(Builder, ReplaceControlPutsTheWidgetInThePlaceholdersPlace) {
    TemplateDialog dialog(102);
    QWidget* placeholder = dialog.ControlWidget(1002);
    ASSERT_NE(placeholder, nullptr);
    // The rectangle is a copy, so the comparison after the swap needs nothing more from the
    // placeholder.
    const QRect where = placeholder->geometry();
    // Created without a parent; the replacement makes it the dialog's child, and the dialog then
    // deletes it.
    auto view = new QLabel(QStringLiteral("scene"));
    EXPECT_EQ(dialog.ReplaceControl(1002, view), view);
    EXPECT_EQ(dialog.ControlWidget(1002), view);
    EXPECT_EQ(view->parentWidget(), &dialog);
    EXPECT_EQ(view->geometry(), where);
    // The replacement also takes the placeholder's slot in the ordered list, so indices still
    // match the template's controls.
    EXPECT_EQ(dialog.ControlsInOrder()[3], view);
}
