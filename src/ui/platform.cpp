/*
 * Wraps the desktop services the windows use: message boxes, pointer shapes, files in the data
 * folder, fonts and window placement. msgbox passes its text, title and style to answer_ when one
 * is set instead of showing anything; otherwise it runs a modal QMessageBox over the active
 * window. msgbox and setallpointers both work on Qt's stack of application-wide override cursors.
 */
#include "ui/platform.h"

#include "state/textfile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace morvik::ui {

platform::platform(QString folder) : folder_(std::move(folder)) {}

void platform::msgbox(const QString& text, const QString& title, int style) {
    if (answer_) {
        answer_({text, title, style});
        return;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    // Plain text makes any markup show literally; withbreaks turns each CR LF or lone CR into LF.
    box.setText(withbreaks(text));
    box.setWindowTitle(title);
    switch (style) {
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
    // Pushes an arrow on top of the override stack for the box's lifetime, then pops it so the
    // hourglass returns.
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy) QApplication::restoreOverrideCursor();
}

namespace {
Qt::CursorShape shapeof(pointer p) {
    switch (p) {
    case pointer::arrow:
        return Qt::ArrowCursor;
    case pointer::ibeam:
        return Qt::IBeamCursor;
    case pointer::hourglass:
        return Qt::WaitCursor;
    case pointer::normal:
        break;
    }
    // pointer::normal reaches this fallback; the setters never pass it here, because they unset
    // the cursor instead.
    return Qt::ArrowCursor;
}
} // namespace

void platform::setpointer(QWidget& w, pointer p) {
    if (p == pointer::normal)
        w.unsetCursor();
    else
        w.setCursor(shapeof(p));
}

void platform::setallpointers(pointer p) {
    // Qt stacks override cursors, so a single restore would undo only the latest one; after this
    // loop at most one is set.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    if (p != pointer::normal) QApplication::setOverrideCursor(shapeof(p));
}

QString platform::datafile(const QString& name) const {
    return folder_ + QLatin1Char('/') + name;
}

QString platform::helptext(const QString& name, std::size_t n) const {
    // encodeName gives the path in the local file-name encoding; a failed read yields an empty
    // string.
    const auto text = readfirstchars(QFile::encodeName(datafile(name)).toStdString(), n);
    return text ? QString::fromStdString(*text) : QString();
}

QString withbreaks(const QString& text) {
    QString shown = text;
    // CR LF is replaced first; otherwise each CR would become its own LF and a Windows line end
    // would break twice.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QFont serifbold(double points) {
    // Static, so the font families are looked up only once, on the first call.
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
    // With no primary screen, the window stays where it is.
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // across and down are fractions of the available area; with 0.5 and 0.5 on a 1920 by 1040 area
    // at the origin, the centre is (960, 520), and a 400 by 300 window moves to (760, 370).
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

QString programdatafolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/velder");
}

} // namespace morvik::ui
