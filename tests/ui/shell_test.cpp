// The main window, its menus and texts, Import Data and the window rules.

#include "uitest.h"

#include "import/importer.h"
#include "ui/filelists.h"
#include "ui/importwindow.h"
#include "ui/mainwindow.h"
#include "ui/textwindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

using namespace morvik;
using namespace morvik::ui;

namespace {

// Folder of the import test files; importroad_data reads refused.txt from it, and the import tests
// pass it to importthrough or copy states3.txt out of it.
const QString FILES = QStringLiteral(MORVIK_UITESTDATA "/files");

// The main window shown as at program start.
MainWindow& started(Shell& sh) {
    // The shell is told to show the main window before it is looked up, so the reference returned
    // is the window the program opens at start.
    sh.nav.showmain();
    return opened<MainWindow>(sh);
}

} // namespace

// Each slot builds its own Shell, so boxes, imported data and windows from one slot never reach
// the next.
class shelltest : public QObject {
    Q_OBJECT
  private slots:
    // Before any import, the four listed items are on while View and Class stay off; importroad
    // checks that a successful import turns those two on.
    void mainwindow() {
        Shell sh;
        MainWindow& main = started(sh);
        QCOMPARE(main.windowTitle(), QStringLiteral("MORVIK1"));
        QVERIFY(main.isMaximized());
        QCOMPARE(labeltext(main, MainWindow::TITLE), QStringLiteral("MORVIK for WINDOWS"));
        QCOMPARE(child<QLabel>(main, MainWindow::TITLE)->font().pointSizeF(), 24.0);
        auto* text = child<QLabel>(main, MainWindow::TEXT);
        // The label must run to the INTRO-END marker yet hold nothing marked NOT SHOWN.
        QVERIFY(text->text().endsWith(QStringLiteral("INTRO-END")));
        QVERIFY(!text->text().contains(QStringLiteral("NOT SHOWN")));
        QCOMPARE(text->font().pointSizeF(), 13.5);
        QVERIFY(text->font().bold());
        QVERIFY(!child<QLabel>(main, MainWindow::PICTURE)->pixmap().isNull());
        // QVERIFY2 passes the object name along, so a failure names the item that was off.
        for (const char* item :
             {MainWindow::IMPORT, MainWindow::ABOUT, MainWindow::BIBLIO, MainWindow::EXIT})
            QVERIFY2(enabled(main, item), item);
        QVERIFY(!enabled(main, MainWindow::VIEWMENU));
        QVERIFY(!enabled(main, MainWindow::CLASS));
    }

    // With a data folder that does not exist, the main window still opens with a blank text and no
    // picture, and About still opens its window with an empty text rather than failing.
    void missingdatafolder() {
        Shell sh(QStringLiteral(MORVIK_UITESTDATA "/nothing-here"));
        MainWindow& main = started(sh);
        QVERIFY(labeltext(main, MainWindow::TEXT).isEmpty());
        QVERIFY(child<QLabel>(main, MainWindow::PICTURE)->pixmap().isNull());
        QVERIFY(trigger(main, MainWindow::ABOUT));
        QVERIFY(shown<TextWindow>(sh));
        QVERIFY(labeltext(opened<TextWindow>(sh), TextWindow::TEXT).isEmpty());
    }

    // The build folder holds velder beside the program, an installed tree in
    // share/morvik; the folder beside wins when both are there.
    void datafolder_data() {
        // Each row lists the folders made under a temporary root and the folder datafolderof must
        // return. In the "neither" row the installed path comes back even though nothing exists
        // there.
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("found");
        QTest::newRow("build folder") << QStringList{"bin/velder"} << "bin/velder";
        QTest::newRow("installed") << QStringList{"share/morvik/velder"} << "share/morvik/velder";
        QTest::newRow("both") << QStringList{"bin/velder", "share/morvik/velder"} << "bin/velder";
        QTest::newRow("neither") << QStringList{} << "share/morvik/velder";
    }
    void datafolder() {
        QFETCH(QStringList, made);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // bin is made in every row because it stands for the program's own folder, the first
        // argument below.
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
        for (const QString& folder : made)
            QVERIFY(QDir(root.path()).mkpath(folder));
        // The expected path is root joined with the row's folder, so in the "installed" row
        // root/bin/../share/morvik must come back as root/share/morvik, with the ".." resolved.
        QCOMPARE(
            datafolderof(root.filePath(QStringLiteral("bin")), QStringLiteral("../share/morvik")),
            root.filePath(found));
    }

    // chosen lists the items triggered in order; the last one decides the ending marker and point
    // size the text window must show.
    void helptexts_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<double>("points");
        // The menu object names are char pointers; they become QStrings to fit the list column and
        // go back through qPrintable in helptexts.
        const QString about = QString::fromLatin1(MainWindow::ABOUT);
        const QString biblio = QString::fromLatin1(MainWindow::BIBLIO);
        QTest::newRow("about") << QStringList{about} << "ABOUT-END" << 12.0;
        // The bibliography's lines end with CR LF, two characters each.
        QTest::newRow("bibliography") << QStringList{biblio} << "BIBLIO-END" << 9.75;
        // The two-item rows check that choosing a second text replaces the first's words and font
        // size, whichever order they come in.
        QTest::newRow("about after bibliography")
            << QStringList{biblio, about} << "ABOUT-END" << 12.0;
        QTest::newRow("bibliography after about")
            << QStringList{about, biblio} << "BIBLIO-END" << 9.75;
    }
    void helptexts() {
        QFETCH(QStringList, chosen);
        QFETCH(QString, ending);
        QFETCH(double, points);
        Shell sh;
        MainWindow& main = started(sh);
        // qPrintable turns the name back into the char pointer trigger takes; its buffer lives
        // only for this call.
        for (const QString& item : chosen)
            QVERIFY(trigger(main, qPrintable(item)));
        QVERIFY(shown<TextWindow>(sh));
        TextWindow& form = opened<TextWindow>(sh);
        QCOMPARE(form.windowTitle(), QStringLiteral("About MORVIK"));
        auto* text = child<QLabel>(form, TextWindow::TEXT);
        // On failure the message shows the last 40 characters, where the ending marker should be.
        QVERIFY2(text->text().endsWith(ending), qPrintable(text->text().right(40)));
        QVERIFY(!text->text().contains(QStringLiteral("NOT SHOWN")));
        // No carriage return may reach the label, whichever text is shown.
        QVERIFY(!text->text().contains(QLatin1Char('\r')));
        QCOMPARE(text->font().pointSizeF(), points);
        QVERIFY(text->font().bold());
        // form is still read after OK, so OK must hide the window, not delete it.
        QVERIFY(click(form, TextWindow::OK));
        QVERIFY(!form.isVisible());
    }

    // Import is triggered twice to show the warning box and the import window come back on every
    // use, not only the first.
    void warningtext() {
        Shell sh;
        MainWindow& main = started(sh);
        for (std::size_t times = 1; times <= 2; ++times) {
            QVERIFY(trigger(main, MainWindow::IMPORT));
            // times is a size_t so it has the same type as boxes.size(), which QCOMPARE requires.
            QCOMPARE(sh.boxes.size(), times);
            const ShownBox& box = sh.boxes.back();
            // Comparing Latin-1 bytes makes every CR and LF count, including the lone CR after
            // "begin with" and the CR LF pairs elsewhere.
            QCOMPARE(box.text.toLatin1(),
                     QByteArray("You may only import comma-separated ASCII data files that "
                                "begin with\r"
                                "object names followed by numerical data values in the "
                                "following format:\r\n\r\n"
                                "Arkansas, 458\r\nMaine, 6732\r\nWisconsin, 23\r\n. . .\r\n\r\n"
                                "Only 1 name and data value per line."));
            QCOMPARE(box.title, QStringLiteral("WARNING"));
            QCOMPARE(box.style, BOX_EXCLAMATION);
            QVERIFY(shown<ImportWindow>(sh));
        }
    }

    // One row per outcome: the file under FILES (empty for none chosen), whether the import
    // succeeds, and the text, title and style of the outcome box.
    void importroad_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("style");
        QTest::newRow("data file")
            << "states3.txt" << true << QString::fromUtf8(IMPORT_OK.data()) << "OK" << BOX_OK;
        QTest::newRow("no file chosen")
            << "" << false << QString::fromUtf8(IMPORT_CANNOT_OPEN.data()) << "ERROR"
            << BOX_RETRYCANCEL;
        // The refused row's message comes from running parsedatafile on the same file, so the
        // window must pass the parser's error through word for word.
        QFile bad(FILES + QStringLiteral("/refused.txt"));
        QVERIFY(bad.open(QIODevice::ReadOnly));
        const std::string refusal = parsedatafile(bad.readAll().toStdString()).error;
        // Guards that the file really is refused; otherwise the row would expect an empty message.
        QVERIFY(!refusal.empty());
        QTest::newRow("refused file") << "refused.txt" << false << QString::fromStdString(refusal)
                                      << "ERROR" << BOX_RETRYCANCEL;
    }
    void importroad() {
        QFETCH(QString, file);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, style);
        Shell sh;
        MainWindow& main = started(sh);
        // importthrough drives an import of file from FILES under the title States and returns the
        // import window.
        ImportWindow& win = importthrough(sh, FILES, file, QStringLiteral("States"));
        QCOMPARE(sh.boxes.size(), std::size_t(2)); // the warning, then the outcome
        QCOMPARE(sh.boxes[1].text, message);
        QCOMPARE(sh.boxes[1].title, title);
        QCOMPARE(sh.boxes[1].style, style);
        // Success closes the import window; failure leaves it open for Retry.
        QCOMPARE(win.isVisible(), !succeeds);
        // After either outcome the progress label is hidden again and no override cursor is left
        // on the application.
        QVERIFY(!child<QLabel>(win, ImportWindow::PROGRESS)->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(enabled(main, MainWindow::VIEWMENU), succeeds);
        QCOMPARE(enabled(main, MainWindow::CLASS), succeeds);
        // nobs is an int16_t, so the expected value is cast to match: 3 observations after
        // states3.txt, 0 when nothing was imported.
        QCOMPARE(sh.state->nobs, std::int16_t(succeeds ? 3 : 0));
        if (succeeds) QCOMPARE(sh.state->title, std::string("States"));
    }

    // A refused import after a good one keeps the good one's count, maximum and menus; only the
    // import window stays open.
    void failedimportafterasuccess() {
        Shell sh;
        MainWindow& main = started(sh);
        importthrough(sh, FILES, QStringLiteral("states3.txt"), QStringLiteral("States"));
        ImportWindow& win =
            importthrough(sh, FILES, QStringLiteral("refused.txt"), QStringLiteral("Other"));
        QCOMPARE(sh.boxes.back().title, QStringLiteral("ERROR"));
        QVERIFY(win.isVisible());
        QVERIFY(enabled(main, MainWindow::VIEWMENU));
        QVERIFY(enabled(main, MainWindow::CLASS));
        QCOMPARE(sh.state->nobs, std::int16_t(3));
        QCOMPARE(sh.state->maxval, 6732.0);
    }

    // The chosen file changes between its click and Import: the earlier
    // data, title and menus stay, and the import window stays open.
    void filechangesbeforeimport_data() {
        // Each row names what takes the chosen file's place between choosing it and pressing
        // Import.
        QTest::addColumn<QString>("fault");
        QTest::newRow("removed") << "removed";
        QTest::newRow("now a pipe") << "pipe";
        QTest::newRow("now a folder") << "folder";
        QTest::newRow("unreadable") << "unreadable";
    }
    void filechangesbeforeimport() {
        QFETCH(QString, fault);
        Shell sh;
        MainWindow& main = started(sh);
        // A good import first gives earlier data that must survive the failed one.
        importthrough(sh, FILES, QStringLiteral("states3.txt"), QStringLiteral("States"));
        // The file is copied into a temporary folder so it can be removed and replaced without
        // touching FILES.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("moving.txt"));
        QVERIFY(QFile::copy(FILES + QStringLiteral("/states3.txt"), file));

        QVERIFY(trigger(main, MainWindow::IMPORT));
        ImportWindow& win = opened<ImportWindow>(sh);
        // The folder list is pointed at the temporary folder, so moving.txt is the file clicked
        // below.
        child<FolderList>(win, FileChooser::FOLDERS)->setpath(dir.path());
        QVERIFY(
            clickitem(*child<QListWidget>(win, FileChooser::FILES), QStringLiteral("moving.txt")));
        // Every row removes the file; the "removed" row stops here.
        QVERIFY(QFile::remove(file));
        // A named pipe at the same path must be refused with the cannot-open message instead of
        // being read.
        if (fault == QLatin1String("pipe")) QCOMPARE(::mkfifo(QFile::encodeName(file), 0600), 0);
        if (fault == QLatin1String("folder")) QVERIFY(QDir().mkdir(file));
        if (fault == QLatin1String("unreadable")) {
            QVERIFY(QFile::copy(FILES + QStringLiteral("/states3.txt"), file));
            // With no permissions the file should not open; a user who can still read it, such as
            // a superuser, makes this row meaningless, so it is skipped.
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
            QFile probe(file);
            if (probe.open(QIODevice::ReadOnly)) QSKIP("this user reads files without permission");
        }
        // The boxes are cleared, so the earlier import's boxes and the warning from Import are not
        // counted; only the outcome of Start is.
        sh.boxes.clear();
        // A new title is typed so that state->title still reading States proves nothing from this
        // attempt was taken.
        retype(*child<QLineEdit>(win, ImportWindow::TITLE), QStringLiteral("Other"));
        QVERIFY(click(win, ImportWindow::START));

        QCOMPARE(sh.boxes.size(), std::size_t(1));
        QCOMPARE(sh.boxes[0].text, QString::fromUtf8(IMPORT_CANNOT_OPEN.data()));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QCOMPARE(sh.boxes[0].style, BOX_RETRYCANCEL);
        QVERIFY(win.isVisible());
        QCOMPARE(sh.state->nobs, std::int16_t(3));
        QCOMPARE(sh.state->title, std::string("States"));
        QVERIFY(enabled(main, MainWindow::CLASS));
    }

    void hiddenorclosed_data() {
        QTest::addColumn<bool>("throughframe");
        QTest::newRow("Cancel hides") << false;
        QTest::newRow("frame discards") << true;
    }
    void hiddenorclosed() {
        QFETCH(bool, throughframe);
        Shell sh;
        MainWindow& main = started(sh);
        QVERIFY(trigger(main, MainWindow::IMPORT));
        // A QPointer turns null if closing through the frame deletes the window, so first is never
        // read after it is gone.
        QPointer<ImportWindow> first = &opened<ImportWindow>(sh);
        QTest::keyClicks(child<QLineEdit>(*first, ImportWindow::TITLE), QStringLiteral("Typed"));
        if (throughframe)
            first->close();
        else
            QVERIFY(click(*first, ImportWindow::CANCEL));
        QVERIFY(!first || !first->isVisible());
        // Deferred deletions are run here, so a window scheduled for deletion is really gone
        // before isNull is checked.
        flushdeletes();
        // Closing through the frame destroys the window; Cancel only hides it.
        QCOMPARE(first.isNull(), throughframe);
        QVERIFY(shown<MainWindow>(sh));

        QVERIFY(trigger(main, MainWindow::IMPORT));
        QVERIFY(shown<ImportWindow>(sh));
        ImportWindow& again = opened<ImportWindow>(sh);
        // A hidden window comes back with the title typed before; a destroyed one is replaced by a
        // fresh one with an empty title.
        QCOMPARE(child<QLineEdit>(again, ImportWindow::TITLE)->text(),
                 throughframe ? QString() : QStringLiteral("Typed"));
        QVERIFY(!child<QLabel>(again, ImportWindow::PROGRESS)->isVisible());
    }

    void endingtheprogram_data() {
        QTest::addColumn<bool>("throughframe");
        QTest::newRow("File, Quit") << false;
        QTest::newRow("main window's frame") << true;
    }
    void endingtheprogram() {
        QFETCH(bool, throughframe);
        Shell sh;
        MainWindow& main = started(sh);
        // About is opened first, so quitting must end the program even with a second window open.
        QVERIFY(trigger(main, MainWindow::ABOUT));
        // The quit is queued to run once exec starts the event loop below; if Exit cannot be
        // triggered, exit code 2 makes the comparison fail.
        QTimer::singleShot(0, &main, [&] {
            if (throughframe)
                main.close();
            else if (!trigger(main, MainWindow::EXIT))
                QCoreApplication::exit(2);
        });
        // A program that would not end fails here instead of hanging.
        QTimer guard;
        // After 20 seconds the guard ends the loop with code 1.
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(20000);
        // exec returns 0 only when the program ends through the quit; 1 means the guard fired, 2
        // that Exit was off.
        QCOMPARE(QApplication::exec(), 0);
    }
};

MORVIK_UI_TEST_MAIN(shelltest)
#include "shell_test.moc"
