/*
 * Watches the application's events and turns keys meant for the main window into presses and
 * releases on the keyboard drive. OnKey sorts each key in a fixed order: the view's keys, F1, then
 * driving keys, which give way to text editing and to the ignored state. Returning true ends the
 * event there; returning false lets it go on to its receiver.
 */
#include "driving/drive_key_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// X11 and Wayland key codes of the digit row 1..4, whatever the layout makes of Shift+digit.
constexpr quint32 kFirstDigitScanCode = 10;

std::optional<DriveKey> ButtonKey(const QKeyEvent& event) {
    const int key = event.key();
    // Qt's digit key codes are consecutive, and the four button values of DriveKey must be as
    // well: Key_3 gives kButton1 + 2.
    if (key >= Qt::Key_1 && key <= Qt::Key_4)
        return static_cast<DriveKey>(static_cast<int>(DriveKey::kButton1) + key - Qt::Key_1);
    const QString platform = QGuiApplication::platformName();
    // The physical key decides here, so the digit row works on layouts such as French, where the
    // unshifted row types other signs. Scan code 12 gives kButton1 + 2. The range test comes
    // before the unsigned subtraction.
    if ((platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) &&
        event.nativeScanCode() >= kFirstDigitScanCode &&
        event.nativeScanCode() < kFirstDigitScanCode + 4 &&
        !(event.modifiers() & Qt::KeypadModifier))
        return static_cast<DriveKey>(
            static_cast<int>(DriveKey::kButton1) +
            static_cast<int>(event.nativeScanCode() - kFirstDigitScanCode));
    // Shift+1..4 on common layouts, where the key code is the shifted sign.
    switch (key) {
    case Qt::Key_Exclam:
        return DriveKey::kButton1;
    case Qt::Key_At:
    // Shift+2 is @ on a US layout and a double quote on a German one; likewise Shift+3 is # or the
    // section sign.
    case Qt::Key_QuoteDbl:
        return DriveKey::kButton2;
    case Qt::Key_NumberSign:
    case Qt::Key_section:
        return DriveKey::kButton3;
    case Qt::Key_Dollar:
        return DriveKey::kButton4;
    default:
        return std::nullopt;
    }
}

bool IsViewKey(int key) {
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home;
}

}  // namespace

std::optional<DriveKey> DriveKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Right:
    case Qt::Key_D:
        return DriveKey::kTrolleyOut;
    case Qt::Key_Left:
    case Qt::Key_A:
        return DriveKey::kTrolleyIn;
    case Qt::Key_Up:
    case Qt::Key_W:
        return DriveKey::kHoistUp;
    case Qt::Key_Down:
    case Qt::Key_S:
        return DriveKey::kHoistDown;
    case Qt::Key_Q:
        return DriveKey::kSkewLeft;
    case Qt::Key_E:
        return DriveKey::kSkewRight;
    case Qt::Key_N:
        return DriveKey::kNotches;
    case Qt::Key_0:
        return DriveKey::kNotchZero;
    default:
        return ButtonKey(event);
    }
}

bool EditingText(const QWidget* focus) {
    // A read-only field does not count as editing, so driving keys still work while it has the
    // focus.
    if (const auto* line = qobject_cast<const QLineEdit*>(focus))
        return !line->isReadOnly() && line->isEnabled();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(focus))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus))
        return !text->isReadOnly();
    // QPlainTextEdit does not derive from QTextEdit, so it needs its own test.
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    return false;
}

CDriveKeyFilter::CDriveKeyFilter(QWidget* mainWindow, QWidget* view, KeyboardDrive& keys,
                                 std::function<void()> toggleLegend, QObject* parent)
    : QObject(parent),
      m_window(mainWindow),
      m_view(view),
      m_keys(keys),
      m_toggleLegend(std::move(toggleLegend)) {
    qApp->installEventFilter(this);
}

CDriveKeyFilter::~CDriveKeyFilter() {
    // qApp is null once the application object is gone, which can happen before this filter is
    // destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool CDriveKeyFilter::InMainWindow(QObject* watched) const {
    // An application filter also sees key events on their way to objects that are not widgets,
    // such as the native window. Those fail the cast and pass on, so the key is handled when it
    // reaches a widget.
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == m_window;
}

bool CDriveKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (InMainWindow(watched))
            return OnKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        break;
    case QEvent::WindowDeactivate:
        // Releases go to whichever window has the keyboard now: let nothing stay held.
        if (watched == m_window)
            ReleaseDriveKeys(m_keys);
        break;
    case QEvent::MouseButtonPress:
        // A click into the view gives it the keyboard back from a text field.
        if (watched == m_view && m_view)
            m_view->setFocus(Qt::MouseFocusReason);
        break;
    default:
        break;
    }
    // Focus and deactivation events are only observed; they still reach their receiver.
    return false;
}

bool CDriveKeyFilter::OnKey(QWidget* receiver, QKeyEvent* key) {
    const bool press = key->type() == QEvent::KeyPress;
    // Tested ahead of text editing, so a plain Home goes to the view even from a text field.
    if (IsViewKey(key->key()) && key->modifiers() == Qt::NoModifier) {
        // Once there (or on its way up from there, unused) it goes its own way.
        if (!m_view || receiver == m_view || m_forwarding)
            return false;
        // sendEvent delivers before it returns, so the copy can live on the stack and m_forwarding
        // covers just the nested pass through this filter. Without the flag, a key the view leaves
        // unused would climb to its parent and be sent to the view again, without end.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
        m_forwarding = true;
        QCoreApplication::sendEvent(m_view, &copy);
        m_forwarding = false;
        return true;
    }
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        if (press && !key->isAutoRepeat() && m_toggleLegend)
            m_toggleLegend();
        // The release and the repeats are taken too, though only the first press toggles the
        // legend.
        return true;
    }
    const std::optional<DriveKey> drive = DriveKeyOf(*key);
    if (!drive)
        return false;
    // Shift is let through because it is handed to PressDriveKey below, and the keypad flag
    // because it only says where the key sits.
    const Qt::KeyboardModifiers others =
        key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier)
        return false;  // Ctrl+A and the like belong to the widgets
    // X11 can report a held key as repeated release and press pairs; acting on such a release
    // would let go of a key that is still down.
    if (!press && key->isAutoRepeat())
        return true;
    // Keys go to the focus widget; a text field there is being edited.
    if (press && EditingText(receiver))
        return false;
    // Comes after the text check, so typing into a field still works while driving keys are
    // ignored.
    if (m_ignored)
        return true;
    if (press) {
        if (!key->isAutoRepeat())
            PressDriveKey(m_keys, *drive, (key->modifiers() & Qt::ShiftModifier) != 0);
    } else {
        // Only presses are checked for text editing, so a key held while the focus moves into a
        // text field is still released here.
        ReleaseDriveKey(m_keys, *drive);
    }
    return true;
}
