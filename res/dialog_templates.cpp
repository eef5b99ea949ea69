// The three dialog templates as data, each control in template order.
#include "res/dialog_templates.h"

#include <stdexcept>

namespace res {
namespace {

// The builders from here to Custom fill ControlTemplate by position: id, kind, caption, style,
// rect, items, image. A field added to or moved in that struct has to be matched in each of them,
// as two fields of like type could trade places without an error.
ControlTemplate Button(int id, const char* caption, unsigned style, DialogRect r) {
    return {id, ControlKind::PushButton, caption, style, r, {}, 0};
}

// Labels pass kUnnamed except "Mass" in the main window, whose id 1016 lets Find reach it.
ControlTemplate Label(int id, const char* caption, unsigned style, DialogRect r) {
    return {id, ControlKind::Label, caption, style, r, {}, 0};
}

// The caption stays empty, so a template carries no initial text for a field.
ControlTemplate Edit(int id, unsigned style, DialogRect r) {
    return {id, ControlKind::EditField, "", style, r, {}, 0};
}

// Takes no id, so Find cannot return a frame.
ControlTemplate Group(const char* caption, DialogRect r) {
    return {kUnnamed, ControlKind::GroupBox, caption, 0, r, {}, 0};
}

// The style is fixed, so a check box that starts disabled would need a style parameter here.
ControlTemplate Check(int id, const char* caption, DialogRect r) {
    return {id, ControlKind::CheckBox, caption, kAutoCheckBox, r, {}, 0};
}

// The button choice lists of the controllers: no button, or joystick button 1 to 4.
ControlTemplate ButtonChoiceList(int id, DialogRect r) {
    // The position in the list equals the button number: index 0 is "no" and index 3 is "3".
    // Reordering the items would break that match.
    return {id, ControlKind::DropDownList, "", 0, r, {"no", "1", "2", "3", "4"}, 0};
}

ControlTemplate Trackbar(int id, unsigned style, DialogRect r) {
    return {id, ControlKind::Trackbar, "", style, r, {}, 0};
}

// Known by its image number alone; with no id, Find cannot return it.
ControlTemplate Picture(int image, DialogRect r) {
    return {kUnnamed, ControlKind::Picture, "", 0, r, {}, image};
}

ControlTemplate Custom(int id, DialogRect r) {
    return {id, ControlKind::CustomControl, "", 0, r, {}, 0};
}

// All three templates pair this face with 8 points. Dialog units are by definition fractions of
// the dialog font's character size, so the font and the rectangles belong together.
const char* const kDialogFont = "MS Sans Serif";

// Labels and fields are not listed side by side; they pair up by their y position. "Trolley" at y
// 57 belongs to field 1007 at 57, and "Swing" at 89 to field 1004 at 86. The view spans x 80 to
// 475 and y 7 to 322, which leaves a margin of 7 units in the 482 by 329 window.
DialogTemplate MainWindow() {
    // Window and control styles reuse the same bit values: kCaption and kDefaultButton are both
    // bit 0. Window bits therefore belong in the template's own style and control bits in its
    // controls, never mixed.
    return {
        kMainWindowTemplate,
        "Velko Crane Animation",
        482,
        329,
        kDialogFont,
        8,
        kCaption | kSystemMenu | kSizingFrame | kAppWindow,
        {
            Button(1, "Exit", kDefaultButton, {7, 231, 67, 14}),
            Label(kUnnamed, "Wagon", kRightAligned, {7, 73, 25, 10}),
            Edit(1001, 0, {37, 101, 35, 12}),
            Custom(1002, {80, 7, 395, 315}),  // the 3-D view of the crane
            Edit(1004, 0, {37, 86, 35, 12}),
            Edit(1005, 0, {37, 72, 35, 12}),
            Edit(1006, kRightAligned, {7, 15, 63, 12}),
            Label(kUnnamed, "Simulation Time:", 0, {7, 7, 54, 8}),
            Label(kUnnamed, "Swing", kRightAligned, {8, 89, 25, 10}),
            Label(kUnnamed, "Skew", kRightAligned, {7, 103, 25, 10}),
            Label(kUnnamed, "Trolley", kRightAligned, {7, 57, 25, 10}),
            Edit(1007, 0, {37, 57, 35, 12}),
            Label(kUnnamed, "Length", kRightAligned, {7, 42, 25, 10}),
            Edit(1008, 0, {37, 42, 35, 12}),
            Group("Simulation Output:", {7, 30, 68, 86}),
            Edit(1003, 0, {37, 131, 35, 12}),
            Edit(1009, 0, {37, 146, 35, 12}),
            Label(kUnnamed, "CG_Z", kRightAligned, {7, 132, 25, 10}),
            Label(1016, "Mass", kRightAligned, {7, 146, 25, 10}),
            Group("Settings:", {7, 119, 68, 43}),
            Button(1012, "Help", kDisabled, {7, 215, 67, 14}),
            Button(1017, "Reset", 0, {7, 200, 67, 13}),
            Trackbar(1021, kHorizontal | kAutoTicks | kTicksTop, {7, 162, 68, 20}),
            Button(1018, "Configure", 0, {7, 185, 67, 13}),
        },
    };
}

// Field ids run along the rows of the grid, 1024 to 1032, then go on at 1034 because 1033 is the
// "Keep Changes" box. The choice lists are 44 units high with the opened list counted in, so their
// rectangles overlap the rows below, which are only 15 or 16 units apart.
DialogTemplate Configuration() {
    // The drive grid: columns Trolley, Hoisting, Wagons at x 65, 105, 145; rows at y 34, 49, 64, 79.
    // Its labels sit centred above the columns and left of the rows.
    return {
        kConfigurationTemplate,
        "Velko Container Crane Configurations",
        196,
        241,
        kDialogFont,
        8,
        kCaption | kSystemMenu | kModalFrame,
        {
            Group("Drive Design - Max Rating", {7, 7, 182, 89}),
            Label(kUnnamed, "Trolley", kCentred, {65, 22, 35, 8}),
            Label(kUnnamed, "Hoisting", kCentred, {105, 22, 35, 8}),
            Label(kUnnamed, "Wagons", kCentred, {145, 22, 35, 8}),
            Label(kUnnamed, "Acceleration", 0, {14, 36, 48, 8}),
            Edit(1024, 0, {65, 34, 35, 12}),
            Edit(1025, 0, {105, 34, 35, 12}),
            Edit(1026, 0, {145, 34, 35, 12}),
            Label(kUnnamed, "Velocity", 0, {14, 51, 48, 8}),
            Edit(1027, 0, {65, 49, 35, 12}),
            Edit(1028, 0, {105, 49, 35, 12}),
            Edit(1029, 0, {145, 49, 35, 12}),
            Label(kUnnamed, "Max Position", 0, {14, 66, 48, 8}),
            Edit(1030, 0, {65, 64, 35, 12}),
            Edit(1031, 0, {105, 64, 35, 12}),
            Edit(1032, 0, {145, 64, 35, 12}),
            Label(kUnnamed, "Min Position", 0, {14, 81, 48, 8}),
            Edit(1034, 0, {65, 79, 35, 12}),
            Edit(1035, 0, {105, 79, 35, 12}),
            Edit(1036, kDisabled, {145, 79, 35, 12}),  // wxMin is shown, never edited
            Group("Automatic Controllers", {7, 100, 182, 63}),
            Label(kUnnamed, "Sway Control", 0, {39, 115, 42, 8}),
            ButtonChoiceList(1048, {84, 112, 40, 44}),
            Check(1046, "Default Off", {130, 113, 59, 11}),
            Label(kUnnamed, "Skew Control", 0, {38, 130, 43, 8}),
            ButtonChoiceList(1049, {84, 127, 40, 44}),
            Check(1047, "Default Off", {130, 129, 59, 11}),
            Label(kUnnamed, "Swing Control", 0, {36, 144, 44, 8}),
            ButtonChoiceList(1051, {84, 143, 40, 44}),
            Check(1050, "Default Off", {130, 145, 59, 11}),
            Group("Geometric Design", {7, 164, 182, 35}),
            Button(1023, "Cabling Geometry", 0, {20, 180, 158, 13}),
            Check(1033, "Keep Changes", {7, 203, 65, 13}),
            Button(1, "OK", kDefaultButton, {7, 220, 50, 14}),
            Button(9, "Help", 0, {76, 220, 50, 14}),
            Button(2, "Cancel", 0, {139, 220, 50, 14}),
        },
    };
}

// Ids 1034 to 1036 also occur in the configuration template for other fields, so an id means
// something only together with its template.
DialogTemplate CablingGeometry() {
    // The six geometry fields lie on the dimension arrows of the sketch; nothing reads their
    // edits, so they are read-only.
    return {
        kCablingGeometryTemplate,
        "Velko Container Crane Cabling Geometry",
        258,
        229,
        kDialogFont,
        8,
        kCaption | kSystemMenu | kModalFrame,
        {
            Button(1, "OK", kDefaultButton, {7, 208, 50, 14}),
            Button(2, "Cancel", 0, {201, 208, 50, 14}),
            Picture(kCablingSketch, {7, 7, 244, 154}),
            Group("Trolley Cabling Geometry", {7, 7, 244, 79}),
            Group("Spreader Cabling Geometry", {7, 87, 244, 71}),
            Edit(1034, kReadOnly, {108, 45, 40, 12}),
            Edit(1035, kReadOnly, {68, 26, 40, 12}),
            Edit(1036, kReadOnly, {67, 67, 40, 12}),
            Edit(1037, kReadOnly, {67, 101, 40, 12}),
            Edit(1038, kReadOnly, {67, 141, 40, 12}),
            Edit(1039, kReadOnly, {108, 121, 40, 12}),
            Label(kUnnamed, "Stiffness", 0, {50, 175, 28, 8}),
            Label(kUnnamed, "Damping", 0, {49, 188, 29, 8}),
            Edit(1040, 0, {83, 172, 104, 12}),
            Edit(1041, 0, {83, 186, 104, 12}),
            Label(kUnnamed, "N/m", 0, {192, 174, 15, 8}),
            Label(kUnnamed, "N/ms", 0, {191, 188, 18, 8}),
            Group("Cable Dynamic Characteristics", {7, 161, 244, 43}),
        },
    };
}

}  // namespace

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    // Many controls share kUnnamed, so without this test a search for it would return whichever
    // comes first.
    if (controlId == kUnnamed) {
        return nullptr;
    }
    // A linear search in template order, where the first match wins. The pointer leads into the
    // controls vector, so it holds only while the template lives and the vector is left unchanged.
    for (const ControlTemplate& control : controls) {
        if (control.id == controlId) {
            return &control;
        }
    }
    return nullptr;
}

const DialogTemplate& FindDialogTemplate(int templateId) {
    // The first call builds all three templates, whichever one is asked for, and later calls reuse
    // them. They last until the program ends, so callers may keep the reference and pointers from
    // Find.
    static const DialogTemplate mainWindow = MainWindow();
    static const DialogTemplate configuration = Configuration();
    static const DialogTemplate cablingGeometry = CablingGeometry();
    switch (templateId) {
    case kMainWindowTemplate:
        return mainWindow;
    case kConfigurationTemplate:
        return configuration;
    case kCablingGeometryTemplate:
        return cablingGeometry;
    default:
        // Image numbers such as kAppIcon and kCablingSketch share the numbering but name no
        // dialog, so they end here too.
        throw std::out_of_range("no dialog template " + std::to_string(templateId));
    }
}

}  // namespace res
