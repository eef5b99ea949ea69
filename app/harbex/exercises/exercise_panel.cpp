/*
 * Shows a running exercise's instruction, clock and goal figures in a panel over the view, with
 * three buttons that are passed on as signals. The caller hands Show() a full set of figures each
 * time; it rebuilds the text, sets which buttons can be used, and then places and raises the
 * panel. Between those calls an event filter on the view keeps the panel in position.
 */
#include "exercises/exercise_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "params/number_text.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

QString Fixed(double value, int decimals) {
    return QString::fromStdString(FormatFixed(value, 0, decimals));
}

// "Trolley: 12.30 m (window 3.30 to 3.90 m)", green inside the window.
QString WindowLine(const QString& what, double value, const Window& window, const QString& unit) {
    // The colour is judged on the exact value but the text is rounded to two decimals, so 3.904
    // against a maximum of 3.90 reads "3.90" and is still red.
    const QString colour =
        window.Holds(value) ? QStringLiteral("#106010") : QStringLiteral("#a02000");
    // All the texts go into one arg() call, which fills the places in a single pass; %4, the unit,
    // is used twice.
    return CExercisePanel::tr(
               "<br>%1: <b><span style='color:%2'>%3%4</span></b> (window %5 to %6%4)")
        .arg(what, colour, Fixed(value, 2), unit, Fixed(window.min, 2), Fixed(window.max, 2));
}

}  // namespace

CExercisePanel::CExercisePanel(QWidget* window, QWidget* scene)
    : QFrame(window), m_window(window), m_scene(scene) {
    setObjectName(QStringLiteral("exercisePanel"));
    setStyleSheet(QStringLiteral(
        "#exercisePanel { background-color: rgb(240, 255, 240); border: 1px solid #2a7a2a; }"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("exerciseText"));
    // Word wrap makes the label's height depend on its width, which Place() relies on when it asks
    // the layout for heightForWidth().
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::RichText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_finish = new QPushButton(tr("Finish now"), this);
    m_finish->setObjectName(QStringLiteral("exerciseFinish"));
    m_finish->setToolTip(tr("End the run here and score it as it stands"));
    m_again = new QPushButton(tr("Try again"), this);
    m_again->setObjectName(QStringLiteral("exerciseAgain"));
    m_again->setToolTip(tr("The same exercise from its start again"));
    m_showMe = new QPushButton(tr("Show me"), this);
    m_showMe->setObjectName(QStringLiteral("exerciseShowMe"));
    m_showMe->setToolTip(tr("Watch the exercise done from the keys, from its start"));
    // Clicking a button must leave the keys to the view.
    for (QPushButton* button : {m_finish, m_again, m_showMe})
        button->setFocusPolicy(Qt::NoFocus);
    connect(m_finish, &QPushButton::clicked, this, &CExercisePanel::FinishNowClicked);
    connect(m_again, &QPushButton::clicked, this, &CExercisePanel::TryAgainClicked);
    connect(m_showMe, &QPushButton::clicked, this, &CExercisePanel::ShowMeClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_finish);
    buttons->addWidget(m_again);
    buttons->addWidget(m_showMe);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    // The 3-D view may be a window of its own inside the main window (scene_control.cpp); only a
    // window of its own shows above it.
    setAttribute(Qt::WA_NativeWindow);
    hide();
    // Without a scene there is nothing to follow, and the panel is placed over the window on each
    // Show() only.
    if (m_scene)
        m_scene->installEventFilter(this);
}

QString CExercisePanel::Text() const { return m_text->text(); }

void CExercisePanel::Show(const Exercise& e, const Figures& f) {
    // The title and the instruction come from the exercise's data and the label renders rich text,
    // so they are escaped to keep a "<" or "&" from being read as markup.
    QString text = QStringLiteral("<b>%1</b><br>%2<br>")
                       .arg(QString::fromStdString(e.title).toHtmlEscaped(),
                            QString::fromStdString(e.instruction).toHtmlEscaped());
    if (f.demonstration)
        text += tr("<i>Demonstration: the keys wait until it ends</i><br>");
    if (f.waiting)
        text += tr("Clock: <b>waiting</b> for your first drive input, then %1 s")
                    .arg(Fixed(f.limit, 0));
    else
        text += tr("Clock: <b>%1 s</b> of %2 s").arg(Fixed(f.time, 2), Fixed(f.limit, 0));
    // Without a row there is no measured position to judge, so the window lines are left out; with
    // one, only the windows that the goal sets are shown.
    if (f.row) {
        if (e.goal.trolley)
            text += WindowLine(tr("Trolley"), f.row->trolley, *e.goal.trolley, tr(" m"));
        if (e.goal.hoistLength)
            text += WindowLine(tr("Hoist"), f.row->hoistLength, *e.goal.hoistLength, tr(" m"));
        // The row holds the skew in radians and the goal's window is in degrees: 0.05 rad is shown
        // as 2.86 degrees.
        if (e.goal.skewDeg)
            text += WindowLine(tr("Skew"), f.row->skew * kDegreesPerRadian, *e.goal.skewDeg,
                               tr(" degrees"));
    }
    // A residual equal to the band counts as inside.
    const bool inBand = f.residual <= e.goal.band;
    text +=
        tr("<br>Residual sway: <b><span style='color:%1'>%2 m</span></b> (band %3 m, largest %4 m)")
            .arg(inBand ? QStringLiteral("#106010") : QStringLiteral("#a02000"),
                 Fixed(f.residual, 3), Fixed(e.goal.band, 3), Fixed(f.largest, 3));
    if (f.slowDownZones)
        text += tr("<br>Slow-down zones on");
    // `passed` has three states: empty while the exercise runs, then true or false. Testing it
    // without the star asks whether the exercise has ended, not how.
    if (f.passed) {
        text += tr("<br><b>Ended: %1</b> (the score sheet has the figures)")
                    .arg(*f.passed ? tr("passed") : tr("not passed"));
    }
    m_text->setText(text);
    // There is something to finish only in the trainee's own run, once its clock has started and
    // before it has ended.
    m_finish->setEnabled(!f.passed && !f.waiting && !f.demonstration);
    m_showMe->setVisible(f.canShow);
    // A demonstration cannot be started again while it plays, but can be once it has ended.
    m_showMe->setEnabled(!f.demonstration || f.passed.has_value());
    // Placed after the text is set, because the panel's height follows from the wrapped text.
    Place();
    show();
    raise();
}

void CExercisePanel::Place() {
    // The scene's geometry is relative to the scene's parent, so it fits the panel only if both
    // sit directly in the same window.
    const QRect area = m_scene ? m_scene->geometry() : m_window->rect();
    // The panel leaves 8 pixels on either side within limits: an area 1000 wide gives 440, 300
    // gives 284, and 100 gives the least width of 160, which then reaches past the area.
    const int width = std::min(440, std::max(160, area.width() - 16));
    // The style sheet's border is not in the label's own measure.
    setGeometry(area.x() + 8, area.y() + 8, width, layout()->heightForWidth(width) + 2);
}

bool CExercisePanel::eventFilter(QObject* watched, QEvent* event) {
    // A hidden panel is left alone, since Show() places it anyway. The event is passed on below,
    // so the view still handles it.
    if (watched == m_scene && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange)) {
        Place();
        raise();
    }
    return QFrame::eventFilter(watched, event);
}
