/*
 * Desktop sends each modal question (message box, file dialog, list choice) to its installed
 * answerer when there is one, and otherwise to a Qt dialog parented to the active window. It also
 * sets the mouse pointer, builds paths within the data folder and keeps per-topic choices. The
 * free functions show and place windows, normalise line ends, pick type faces and find the data
 * folder beside or relative to the program.
 */
#include "ui/desktop.h"

#include "state/textfile.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace morvik::ui {

Desktop::Desktop(QString folder) : folder_(std::move(folder)) {}

namespace {
// Any button not listed, Ok included, counts as Ok.
Reply replyof(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Reply::Yes;
    case QMessageBox::No:
        return Reply::No;
    case QMessageBox::Retry:
        return Reply::Retry;
    case QMessageBox::Cancel:
        return Reply::Cancel;
    default:
        return Reply::Ok;
    }
}
} // namespace

Reply Desktop::msgbox(const QString& text, const QString& title, int style) {
    // The answerer replaces the box entirely; the pointer is left as it is.
    if (answer_) return answer_({text, title, style});
    QMessageBox box(QApplication::activeWindow());
    // Plain text, so markup in a message is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(withbreaks(text));
    box.setWindowTitle(title);
    // BOX_OK and any unknown style get a lone OK with no icon; Retry and Cancel get no icon
    // either.
    switch (style) {
    case BOX_YESNO:
        box.setIcon(QMessageBox::Question);
        // Enter answers No, the answer that changes nothing.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case BOX_RETRYCANCEL:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    case BOX_EXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // An hourglass over all windows must not hide the box's buttons.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // The arrow is pushed onto the override stack and popped after the box closes, leaving the
    // hourglass beneath it in place.
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int button = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    return replyof(button);
}

QString Desktop::askfile(const FileQuestion& q) {
    if (fileanswer_) return fileanswer_(q);
    QWidget* parent = QApplication::activeWindow();
    // Cancelling either dialog gives an empty string.
    return q.save ? QFileDialog::getSaveFileName(parent, q.caption, q.start, q.filter)
                  : QFileDialog::getOpenFileName(parent, q.caption, q.start, q.filter);
}

QString Desktop::asksavefile(const QString& caption, const QString& start, const QString& suffix) {
    // For suffix "pdf": dotted is ".pdf" and the filter "PDF files (*.pdf)"; "report" becomes
    // "report.pdf", while "Report.PDF" is kept, and a cancelled empty path stays empty.
    const QString dotted = QLatin1Char('.') + suffix;
    const QString filter =
        suffix.toUpper() + QStringLiteral(" files (*") + dotted + QLatin1Char(')');
    QString path = askfile({caption, start, filter, true});
    // The dialog takes a bare name as typed.
    if (!path.isEmpty() && !path.endsWith(dotted, Qt::CaseInsensitive)) path += dotted;
    return path;
}

int Desktop::askchoice(const ChoiceQuestion& q) {
    if (choiceanswer_) return choiceanswer_(q);
    bool ok = false;
    const QString item = QInputDialog::getItem(QApplication::activeWindow(), q.caption, q.label,
                                               q.items, 0, false, &ok);
    // The dialog is not editable and starts at item 0; indexOf gives the first match, so duplicate
    // items always answer the first index.
    return ok ? static_cast<int>(q.items.indexOf(item)) : -1;
}

namespace {
Qt::CursorShape shapeof(Pointer p) {
    switch (p) {
    case Pointer::IBeam:
        return Qt::IBeamCursor;
    case Pointer::Hourglass:
        return Qt::WaitCursor;
    case Pointer::Normal:
        break;
    }
    // Normal gives the arrow.
    return Qt::ArrowCursor;
}
} // namespace

void Desktop::setpointer(QWidget& w, Pointer p) {
    // Unsetting, rather than setting an arrow, lets the widget show its parent's pointer again.
    if (p == Pointer::Normal)
        w.unsetCursor();
    else
        w.setCursor(shapeof(p));
}

void Desktop::setallpointers(Pointer p) {
    // Pops every override, so after several Hourglass calls one Normal restores the pointer, and
    // at most one override is ever left.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    if (p != Pointer::Normal) QApplication::setOverrideCursor(shapeof(p));
}

QString Desktop::datafile(const QString& name) const {
    return folder_ + QLatin1Char('/') + name;
}

QString Desktop::samplesfolder() const {
    // absolutePath drops the last component: "/opt/x/velder" gives "/opt/x/samples".
    return QDir::cleanPath(QFileInfo(folder_).absolutePath() + QStringLiteral("/samples"));
}

QString Desktop::helptext(const QString& name, std::size_t n) const {
    // The path is encoded in the local file-name encoding for the std::string reader, which
    // returns nothing when the file cannot be read.
    const auto text = readfirstchars(QFile::encodeName(datafile(name)).toStdString(), n);
    return text ? qtext(*text) : QString();
}

void present(QWidget& w) {
    w.show();
    // raise and activate bring an already shown window out from behind others.
    w.raise();
    w.activateWindow();
}

QString withbreaks(const QString& text) {
    QString shown = text;
    // CR LF goes first; replacing lone CRs first would turn each CR LF into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QFont serifbold(double points) {
    // Static, so the font list is searched only on the first call.
    static const QString family =
        QFontDatabase::families().contains(QStringLiteral("Times New Roman"))
            ? QStringLiteral("Times New Roman")
            : QStringLiteral("serif");
    QFont font(family);
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

void placeat(QWidget& w, double across, double down) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // For an available area of 1920 by 1040 at the origin and fractions 0.5, the centre is (960,
    // 520), and a 1000 by 560 window moves to (460, 240); with no primary screen nothing moves.
    const QPoint centre(area.left() + static_cast<int>(area.width() * across),
                        area.top() + static_cast<int>(area.height() * down));
    w.move(centre - QPoint(w.width() / 2, w.height() / 2));
}

QFont fixedpitch(double points, bool bold) {
    QFont font = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    font.setPointSizeF(points);
    return font;
}

QString datafolderof(const QString& programdir, const QString& installed) {
    QString beside = programdir + QStringLiteral("/velder");
    if (QFileInfo(beside).isDir()) return beside;
    // For programdir "/usr/bin" and installed "../share" this gives "/usr/share/velder".
    return QDir::cleanPath(programdir + QLatin1Char('/') + installed + QStringLiteral("/velder"));
}

QString programdatafolder() {
    // The relative path is a string-literal macro set at build time.
    return datafolderof(QCoreApplication::applicationDirPath(),
                        QStringLiteral(MORVIK_DATA_FROM_BIN));
}

} // namespace morvik::ui
