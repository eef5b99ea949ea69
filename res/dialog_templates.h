// The dialog templates of the three windows: title, size, font, style and every control with its
// id, kind, caption, style bits and position in dialog units, in template order.
#pragma once

#include <string>
#include <vector>

namespace res {

// Resource numbers that code uses to find templates and images.
constexpr int kMainWindowTemplate = 102;
constexpr int kAppIcon = 128;
constexpr int kConfigurationTemplate = 132;
constexpr int kCablingGeometryTemplate = 133;
constexpr int kCablingSketch = 134;

// Id of a control that code never looks up (labels, frames, the sketch).
constexpr int kUnnamed = -1;

enum class ControlKind {
    PushButton,
    Label,
    EditField,
    GroupBox,
    CheckBox,
    DropDownList,
    Trackbar,
    Picture,
    CustomControl,  // a placeholder that the owning window fills with its own widget
};

// Control style bits.
enum ControlStyle : unsigned {
    kDefaultButton = 1u << 0,
    kDisabled = 1u << 1,
    kRightAligned = 1u << 2,
    kCentred = 1u << 3,
    kReadOnly = 1u << 4,
    kAutoCheckBox = 1u << 5,
    kHorizontal = 1u << 7,
    kAutoTicks = 1u << 8,
    kTicksTop = 1u << 9,
};

// Window style bits.
enum DialogStyle : unsigned {
    kCaption = 1u << 0,
    kSystemMenu = 1u << 1,
    kSizingFrame = 1u << 2,
    kModalFrame = 1u << 3,
    kAppWindow = 1u << 4,
};

// A rectangle in dialog units.
struct DialogRect {
    int x;
    int y;
    int width;
    int height;
};

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string caption;
    unsigned style;
    DialogRect rect;                 // for a drop-down list the height includes the opened list
    std::vector<std::string> items;  // list items of a drop-down list, in order
    int image;                       // image resource of a picture, 0 otherwise

    bool Has(unsigned bits) const { return (style & bits) == bits; }
};

struct DialogTemplate {
    int id;
    std::string title;
    int width;
    int height;
    std::string fontFace;
    int fontPointSize;
    unsigned style;
    std::vector<ControlTemplate> controls;

    bool Has(unsigned bits) const { return (style & bits) == bits; }
    // The control with this id, or nullptr (kUnnamed finds nothing).
    const ControlTemplate* Find(int controlId) const;
};

// The template with this resource number; throws std::out_of_range for an unknown one.
const DialogTemplate& FindDialogTemplate(int templateId);

}  // namespace res
