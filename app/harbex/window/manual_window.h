// The operator's manual (share/harbex/manual/manual.md, Markdown with its pictures beside it) in a
// window of its own, opened at a section: what the Help buttons show.
#pragma once

#include <QString>
#include <QWidget>

class QDir;
class QTextBrowser;

// The manual's sections that the window's parts open it at: a heading's anchor, made from its text
// as GitHub makes it ("The main window" is "the-main-window").
namespace manual_section {
inline constexpr char kMainWindow[] = "the-main-window";
}  // namespace manual_section

class CManualWindow : public QWidget {
    Q_OBJECT

public:
    // A window of its own that stays over `owner` (may be null) and goes with it.
    explicit CManualWindow(QWidget* owner = nullptr);

    // Shows the window, raised, with the section's heading at the top; an unknown section shows
    // the manual's beginning.
    void ShowSection(const QString& section);
    // The section whose heading is the last one at or above the top of the text in sight; empty
    // above the first heading.
    QString SectionInSight() const;
    QTextBrowser* Browser() const { return m_browser; }

    // The manual installed with the program: share/harbex/manual/manual.md beside bin/.
    static QString ManualFile();
    // The Help of `from` (any widget of a window): that window's own manual window, made the first
    // time, at `section`. A dialog running modally gets one of its own, which it does not block.
    static void Open(QWidget* from, const char* section);

private:
    void Load();
    void PlaceBeside(const QWidget& owner);
    // Gives every heading an anchor named as its section, so that links to it and
    // ShowSection find it; nothing when they have one.
    void AnchorHeadings();
    // Draws the pictures wider than the text narrower, at their own proportions.
    void FitPictures(const QDir& folder);

    QTextBrowser* m_browser = nullptr;
    bool m_loaded = false;
};
