// The template builder: one widget per control, placed in dialog units of the dialog's font.
#include "config_ui/dialog_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>

#include "res/resource_images.h"

using res::ControlKind;
using res::ControlTemplate;
using res::DialogTemplate;

// Each call rounds on its own, halves away from zero, so X(a) + X(b) need not equal X(a + b): with
// horizontal 1.75, X(3) is 5 but X(6) is 11.
int DialogUnits::X(int units) const { return static_cast<int>(std::lround(units * horizontal)); }

int DialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * vertical)); }

QRect DialogUnits::ToPixels(const res::DialogRect& r) const {
    // Both edges are converted, so controls that touch in dialog units touch on the screen too.
    const int left = X(r.x);
    const int top = Y(r.y);
    // The size is the difference of two rounded edges. With horizontal 1.5, a control at x 1 and 1
    // wide runs from pixel 2 to 3, just where a neighbour at x 2 starts; converting the width
    // alone would give 2 and overlap it.
    return QRect(left, top, X(r.x + r.width) - left, Y(r.y + r.height) - top);
}

DialogUnits MeasureDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    // Integer arithmetic that rounds the average of the 52 letters: 340 pixels give 340 / 26 = 13,
    // then 14 / 2 = 7.
    units.baseWidth = (letters / 26 + 1) / 2;
    units.baseHeight = metrics.height();
    // Divided as floating point, so a base width of 7 keeps its 1.75 pixels per unit until X
    // rounds the product.
    units.horizontal = units.baseWidth / 4.0;
    units.vertical = units.baseHeight / 8.0;
    return units;
}

QFont TemplateFont(const DialogTemplate& dialogTemplate) {
    QFont font = QApplication::font();
    font.setPointSize(dialogTemplate.fontPointSize);
    return font;
}

// Each kind of widget is measured in its own way. One that matches no cast, such as an edit field
// or a slider, ends at 0, which WidenForCaptions takes as no demand on the width.
int CaptionWidth(const QWidget* control) {
    if (auto button = qobject_cast<const QPushButton*>(control)) {
        const QStyle* style = button->style();
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) +
                          style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
        return button->fontMetrics().horizontalAdvance(button->text()) +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) + 2 * frame;
    }
    if (auto label = qobject_cast<const QLabel*>(control)) {
        return label->pixmap().isNull() ? label->sizeHint().width() : 0;
    }
    if (auto box = qobject_cast<const QCheckBox*>(control)) {
        return box->sizeHint().width();
    }
    if (auto group = qobject_cast<const QGroupBox*>(control)) {
        // Where the style puts the title in a wide box, with the same margin on its right.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // Far wider than a title is likely to be, so that the style does not cut the title it is
        // asked to place.
        option.rect = QRect(0, 0, 100000, group->fontMetrics().height() * 4);
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        // QRect::right() is the last pixel inside, hence the 1: a title at 8 and 60 wide gives 67
        // + 1 + 8 = 76. The sum relies on a title at the left, the alignment CreateControl leaves.
        return label.isEmpty() ? 0 : label.right() + 1 + label.left();
    }
    if (auto list = qobject_cast<const QComboBox*>(control)) {
        return list->sizeHint().width();
    }
    return 0;
}

namespace {

Qt::Alignment HorizontalAlignment(const ControlTemplate& c) {
    // Right alignment wins when a control has both flags.
    if (c.Has(res::kRightAligned)) {
        return Qt::AlignRight;
    }
    if (c.Has(res::kCentred)) {
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

// The widget for one control, not yet placed. Pictures are drawn once the size is known.
QWidget* CreateControl(const ControlTemplate& c, QWidget* parent) {
    const QString caption = QString::fromStdString(c.caption);
    QWidget* widget = nullptr;
    // Every kind must set widget here, because the lines after the switch use it without a null
    // check.
    switch (c.kind) {
    case ControlKind::PushButton: {
        auto button = new QPushButton(caption, parent);
        // Like the platform's push buttons: Enter presses the focused button, else the default.
        button->setAutoDefault(true);
        button->setDefault(c.Has(res::kDefaultButton));
        widget = button;
        break;
    }
    case ControlKind::Label: {
        auto label = new QLabel(caption, parent);
        // Keeps a caption that looks like markup from being shown as rich text.
        label->setTextFormat(Qt::PlainText);
        // Static text starts at the top of its rectangle.
        label->setAlignment(HorizontalAlignment(c) | Qt::AlignTop);
        widget = label;
        break;
    }
    case ControlKind::EditField: {
        auto edit = new QLineEdit(parent);
        edit->setAlignment(HorizontalAlignment(c) | Qt::AlignVCenter);
        edit->setReadOnly(c.Has(res::kReadOnly));
        widget = edit;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(caption, parent);
        break;
    case ControlKind::CheckBox:
        // An automatic check box toggles itself on a click, as QCheckBox does.
        widget = new QCheckBox(caption, parent);
        break;
    case ControlKind::DropDownList: {
        // Only the selected index is ever read, so a typed text would be ignored: no list is
        // editable.
        auto list = new QComboBox(parent);
        list->setEditable(false);
        // The template's order matters, since dialogs such as CHBConfig store the selected index
        // itself as the parameter. The first item added is selected until the dialog chooses
        // another.
        for (const std::string& item : c.items) {
            list->addItem(QString::fromStdString(item));
        }
        widget = list;
        break;
    }
    case ControlKind::Trackbar: {
        // Trackbars of the templates are all horizontal.
        auto slider = new QSlider(Qt::Horizontal, parent);
        // The side flag counts only together with the automatic ticks; without those the slider
        // shows no ticks.
        if (c.Has(res::kAutoTicks)) {
            slider->setTickPosition(c.Has(res::kTicksTop) ? QSlider::TicksAbove
                                                          : QSlider::TicksBelow);
        }
        widget = slider;
        break;
    }
    case ControlKind::Picture: {
        auto picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = picture;
        break;
    }
    case ControlKind::CustomControl:
        // An empty placeholder that holds the position until ReplaceControl swaps in the real
        // widget.
        widget = new QWidget(parent);
        break;
    }
    if (c.Has(res::kDisabled)) {
        widget->setEnabled(false);
    }
    // Unnamed controls share one id, so they get no object name; Build leaves them out of the
    // lookup by id too.
    if (c.id != res::kUnnamed) {
        widget->setObjectName(QStringLiteral("control%1").arg(c.id));
    }
    widget->setProperty("controlId", c.id);
    return widget;
}

// Dialog units wide enough that every caption fits its rectangle.
DialogUnits WidenForCaptions(DialogUnits units, const DialogTemplate& t,
                             const std::vector<QWidget*>& controls) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const int width = t.controls[i].rect.width;
        const int needed = CaptionWidth(controls[i]);
        // Skipping zero widths also avoids a division by zero. A caption needing 83 pixels in 40
        // units asks for 84 / 40 = 2.1 pixels per unit. The largest demand wins and widens the
        // whole dialog, so the controls keep their proportions; the vertical unit stays.
        if (width > 0 && needed > 0) {
            // One pixel more for the rounding of the two edges.
            units.horizontal = std::max(units.horizontal, (needed + 1.0) / width);
        }
    }
    return units;
}

}  // namespace

TemplateDialog::TemplateDialog(int templateId, QWidget* parent)
    : TemplateDialog(templateId, TemplateFont(res::FindDialogTemplate(templateId)), parent) {}

// The template is kept by reference and must outlive the dialog. Build runs here, so a derived
// constructor can already look up controls, as CHBConfig does to connect its handlers.
TemplateDialog::TemplateDialog(int templateId, const QFont& font, QWidget* parent)
    : QDialog(parent), m_template(res::FindDialogTemplate(templateId)) {
    Build(font);
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::Build(const QFont& font) {
    const DialogTemplate& t = m_template;
    // Set before the controls are created, so that they inherit the font their captions are
    // measured in.
    setFont(font);
    setWindowTitle(QString::fromStdString(t.title));
    if (t.Has(res::kAppWindow)) {
        setWindowFlags(Qt::Window);
    }

    m_controls.reserve(t.controls.size());
    for (const ControlTemplate& c : t.controls) {
        QWidget* widget = CreateControl(c, this);
        // Settles the style and font now instead of at the first show, since CaptionWidth reads
        // both before then.
        widget->ensurePolished();
        m_controls.push_back(widget);
        // Should an id occur twice, the later control is the one found by id; both stay in
        // m_controls.
        if (c.id != res::kUnnamed) {
            m_byId.insert(c.id, widget);
        }
        // Push buttons 1 and 2 end the dialog. accept and reject are virtual, so an override such
        // as CHBConfig::accept runs on the click.
        if (c.kind == ControlKind::PushButton && c.id == 1) {
            connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
                    &QDialog::accept);
        } else if (c.kind == ControlKind::PushButton && c.id == 2) {
            connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
                    &QDialog::reject);
        }
    }

    // Needs all the controls, because one long caption changes the unit that places every one of
    // them.
    m_units = WidenForCaptions(MeasureDialogUnits(font), t, m_controls);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        QRect r = m_units.ToPixels(c.rect);
        if (c.kind == ControlKind::DropDownList) {
            // The template's height includes the opened list; closed, the list is one line high.
            r.setHeight(std::min(r.height(), m_controls[i]->sizeHint().height()));
        }
        m_controls[i]->setGeometry(r);
        if (c.kind == ControlKind::Picture) {
            static_cast<QLabel*>(m_controls[i])
                ->setPixmap(res::ResourcePixmap(c.image, r.size(), devicePixelRatioF()));
        }
    }

    // Frames go beneath the controls they frame, pictures beneath the frames.
    for (std::size_t i = m_controls.size(); i-- > 0;) {
        // Going backwards keeps the template's order among the frames: of A and B, B is lowered
        // first, then A, which ends beneath B.
        if (t.controls[i].kind == ControlKind::GroupBox) {
            m_controls[i]->lower();
        }
    }
    for (std::size_t i = m_controls.size(); i-- > 0;) {
        // A second pass, after the frames, because the widget lowered last lies undermost.
        if (t.controls[i].kind == ControlKind::Picture) {
            m_controls[i]->lower();
        }
    }

    const QSize size(m_units.X(t.width), m_units.Y(t.height));
    // Nothing in this class moves the controls when a sizable dialog is resized; they keep the
    // places given above.
    if (t.Has(res::kSizingFrame)) {
        resize(size);
    } else {
        setFixedSize(size);
    }
}

QWidget* TemplateDialog::ReplaceControl(int id, QWidget* widget) {
    QWidget* old = ControlWidget(id);
    // Without a control of that id, widget comes back unplaced and without this dialog as parent,
    // so it is still the caller's to own. A null widget leaves the placeholder in place.
    if (old == nullptr || widget == nullptr) {
        return widget;
    }
    // Comes first because stackUnder needs both widgets to have the same parent. Changing the
    // parent also hides the widget, hence the show() at the end.
    widget->setParent(this);
    widget->setGeometry(old->geometry());
    widget->stackUnder(old);
    widget->setObjectName(old->objectName());
    widget->setProperty("controlId", id);
    // Both lookups are switched over before the placeholder is deleted, so neither keeps a
    // dangling pointer; pointers to it fetched earlier become invalid.
    std::replace(m_controls.begin(), m_controls.end(), old, widget);
    m_byId.insert(id, widget);
    delete old;
    widget->show();
    return widget;
}

void TemplateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialised) {
        // Set before the call, so a show event raised during the initialisation cannot start it
        // again. Hiding and showing the dialog later does not refill its controls.
        m_initialised = true;
        OnInitDialog();
    }
}
