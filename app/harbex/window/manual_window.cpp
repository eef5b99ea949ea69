/*
 * Finds the installed Markdown manual and shows it in a text browser with Back and Contents
 * buttons. Open picks or makes the window that belongs to the caller's window; ShowSection loads
 * the text at first use, shows it, forces its layout and only then scrolls. A freshly loaded
 * document has neither heading anchors nor fitted pictures, so AnchorHeadings and FitPictures run
 * after a source is loaded and before a section is looked for. SectionInSight reads the same
 * anchors back from the scroll position.
 */
#include "window/manual_window.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Pictures wider than this are drawn smaller, so the text needs no sideways scrolling.
constexpr int kWidestPicture = 560;

// A heading's anchor as GitHub makes it: lower case, letters, digits, '-' and '_' kept, spaces
// become '-', everything else goes.
QString HeadingAnchor(const QString& heading) {
    // Spaces are replaced one by one and not merged: "Load / Save" gives "load--save", as the
    // stroke goes and both spaces stay.
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}

// A link followed within the manual loads it afresh, without the anchors and the pictures'
// sizes: `loaded` gives them again before the link's section is looked for.
class ManualBrowser : public QTextBrowser {
public:
    ManualBrowser(QWidget* parent, std::function<void()> loaded)
        : QTextBrowser(parent), m_loaded(std::move(loaded)) {}

protected:
    // The base class looks for the fragment while it loads, when the headings have no anchors yet,
    // so the scroll is done again once m_loaded has named them.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        QTextBrowser::doSetSource(name, type);
        m_loaded();
        if (name.hasFragment())
            scrollToAnchor(name.fragment());
    }

private:
    std::function<void()> m_loaded;
};

}  // namespace

CManualWindow::CManualWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("manualWindow"));
    setWindowTitle(tr("HARBEX manual"));
    // This can run twice for one load, from doSetSource and from sourceChanged. The second run
    // changes nothing: AnchorHeadings stops at a heading already named, and FitPictures works from
    // the files' sizes, not from those set before.
    const auto prepare = [this] {
        AnchorHeadings();
        FitPictures(QFileInfo(ManualFile()).absoluteDir());
    };
    m_browser = new ManualBrowser(this, prepare);
    // Back and Forward load it afresh too, past doSetSource.
    connect(m_browser, &QTextBrowser::sourceChanged, this, prepare);
    m_browser->setObjectName(QStringLiteral("manualText"));
    m_browser->setOpenExternalLinks(true);
    auto* back = new QPushButton(tr("Back"), this);
    back->setObjectName(QStringLiteral("manualBack"));
    back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    auto* contents = new QPushButton(tr("Contents"), this);
    contents->setObjectName(QStringLiteral("manualContents"));
    connect(contents, &QPushButton::clicked, this, [this] { ShowSection(QString()); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(kWidestPicture + 80, 800);
}

QString CManualWindow::ManualFile() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QLatin1String("/../share/harbex/manual/manual.md"));
}

void CManualWindow::Open(QWidget* from, const char* section) {
    // Turns null when its window is deleted, so the next call makes a new one instead of following
    // a dangling pointer.
    static QPointer<CManualWindow> ownerless;
    QWidget* owner = from ? from->window() : nullptr;
    // Direct children only, so that the manual of a dialog owned by this window is not taken for
    // the window's own.
    CManualWindow* manual =
        owner ? owner->findChild<CManualWindow*>(QString(), Qt::FindDirectChildrenOnly)
              : ownerless.data();
    if (!manual) {
        // Placed only when made: a later call leaves the window where the operator has moved it.
        manual = new CManualWindow(owner);
        if (owner)
            manual->PlaceBeside(*owner);
        else
            ownerless = manual;
    }
    manual->ShowSection(QString::fromUtf8(section));
}

void CManualWindow::PlaceBeside(const QWidget& owner) {
    // Right of the owner where the screen has room, else left of it, else at the screen's right
    // edge, so that the owner's left-hand controls stay in sight.
    const QScreen* screen = owner.screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect beside = owner.frameGeometry();
    // The height is cut first because std::clamp below needs its lower bound, top, to be no
    // greater than bottom + 1 - height.
    resize(width(), std::min(height(), free.height()));
    // QRect's right() is the last pixel inside. On a screen of 0 to 1919 with a width of 640, an
    // owner at 100 to 1099 gives x = 1100; one at 700 to 1699 has no room on the right and gives
    // 60; one filling the screen leaves 1280.
    int x = free.right() + 1 - width();
    if (beside.right() + width() <= free.right())
        x = beside.right() + 1;
    else if (beside.left() - width() >= free.left())
        x = beside.left() - width();
    move(x, std::clamp(beside.top(), free.top(), free.bottom() + 1 - height()));
}

void CManualWindow::ShowSection(const QString& section) {
    if (!m_loaded)
        Load();
    show();
    raise();
    activateWindow();
    // The anchor's place is known once the text is laid out at the window's width.
    m_browser->document()->documentLayout()->documentSize();
    if (section.isEmpty())
        m_browser->verticalScrollBar()->setValue(0);
    else
        m_browser->scrollToAnchor(section);
}

void CManualWindow::Load() {
    // Set even when the file turns out to be missing: this window then keeps the message and does
    // not look again.
    m_loaded = true;
    const QString file = ManualFile();
    if (!QFileInfo::exists(file)) {
        m_browser->setMarkdown(tr("# The manual is missing\n\nIt was looked for at `%1`; "
                                  "`cmake --install` puts it there.")
                                   .arg(QDir::toNativeSeparators(file)));
        return;
    }
    // As a source, so that its pictures are found beside it.
    m_browser->setSource(QUrl::fromLocalFile(file), QTextDocument::MarkdownResource);
}

void CManualWindow::FitPictures(const QDir& folder) {
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    // Collected first and changed afterwards, since a format change during the walk could upset
    // the block's fragment iterator. The positions stay good because formatting alone does not
    // move text.
    std::vector<Picture> wide;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            // A picture that cannot be read has an empty size and keeps its format as it is.
            const QSize size = QImageReader(folder.filePath(format.name())).size();
            if (size.isEmpty() || size.width() <= kWidestPicture)
                continue;
            format.setWidth(kWidestPicture);
            // A picture of 1120 x 600 becomes 560 x 300.
            format.setHeight(static_cast<double>(size.height()) * kWidestPicture / size.width());
            wide.push_back({fragment.position(), fragment.length(), format});
        }
    }
    for (const Picture& picture : wide) {
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

void CManualWindow::AnchorHeadings() {
    QSet<QString> taken;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text().isEmpty())
            continue;
        // One pass names the headings together, so the first one with text tells whether this
        // document has been done.
        if (!block.begin().fragment().charFormat().anchorNames().isEmpty())
            return;  // named already
        // A second heading of the same text gets "-1", a third "-2", as on GitHub.
        const QString base = HeadingAnchor(block.text());
        QString anchor = base;
        // The loop also steps past a heading whose own text already gave "load-1".
        for (int n = 1; taken.contains(anchor); ++n)
            anchor = base + QLatin1Char('-') + QString::number(n);
        taken.insert(anchor);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat named;
        named.setAnchor(true);
        named.setAnchorNames({anchor});
        // Merged rather than set, so the heading keeps its size and weight.
        cursor.mergeCharFormat(named);
    }
}

QString CManualWindow::SectionInSight() const {
    const int top = m_browser->verticalScrollBar()->value();
    QAbstractTextDocumentLayout* layout = m_browser->document()->documentLayout();
    QString section;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0)
            continue;
        // Blocks run downwards, so the first heading below the top ends the search. The 2 pixels
        // allow for rounding: scrolled to 500, a heading at 501.5 still counts and one at 503 does
        // not.
        if (layout->blockBoundingRect(block).top() > top + 2)
            break;
        const QStringList names = block.begin().fragment().charFormat().anchorNames();
        if (!names.isEmpty())
            section = names.first();
    }
    return section;
}
