// The drive, folder and file lists of the import and save windows and the
// paths that they compose.

#include "uitest.h"

#include "import/importer.h"
#include "output/results.h"
#include "ui/filelists.h"
#include "ui/importwindow.h"
#include "ui/mainwindow.h"
#include "ui/paths.h"
#include "ui/savewindow.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace morvik;
using namespace morvik::ui;

namespace {
// Test data folder, fixed when the test is built; the import, save and drive tests point their
// folder lists at it.
const QString FILES = QStringLiteral(MORVIK_UITESTDATA "/files");

// File, Import Data, with the format warning answered and forgotten.
ImportWindow& openimport(Shell& sh) {
    sh.nav.showmain();
    // A disabled Import Data leaves no window to test, so this stops the whole run instead of
    // failing one row.
    if (!trigger(opened<MainWindow>(sh), MainWindow::IMPORT)) qFatal("Import Data is off");
    // Import Data raises a format warning box first; clearing it lets each test count only the
    // boxes that its own steps raise, as drivethatfails and filelistrereads do.
    sh.boxes.clear();
    return opened<ImportWindow>(sh);
}

// The results window's Save.
SaveWindow& opensave(Shell& sh) {
    sh.nav.opensave();
    return opened<SaveWindow>(sh);
}

// An empty file and one that cannot be opened both give an empty array, so callers cannot tell
// them apart.
QByteArray contentof(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What stands at name in folder before a save: a file, a link to a file
// beside it, a FIFO or a folder. Returns the path whose content a save
// would replace; empty when it could not be made.
QString placetarget(const QString& folder, const QString& kind, const QString& name) {
    const QDir dir(folder);
    const QString path = dir.filePath(name);
    QString file = path;
    // For a link the content goes into linked.csv beside it, and path later becomes the link, so
    // the returned path is that of linked.csv, the file whose content a save through the link
    // would change.
    if (kind == QLatin1String("link")) file = dir.filePath(QStringLiteral("linked.csv"));
    // A FIFO is made with owner read and write only and gets no content; path is returned so
    // stillakind can check it afterwards.
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    if (kind == QLatin1String("folder")) return dir.mkdir(name) ? path : QString();
    QFile out(file);
    // A known content lets replace compare the file before and after the save.
    if (!out.open(QIODevice::WriteOnly) || out.write("old content\r\n") < 0) return {};
    out.close();
    // The link's target is the relative name linked.csv, so it resolves in the same folder as the
    // link; the link is made only after that file has been written.
    if (kind == QLatin1String("link") && !QFile::link(QStringLiteral("linked.csv"), path))
        return {};
    return file;
}

// Whether what placetarget made at path is still of its kind.
bool stillakind(const QString& path, const QString& kind) {
    // lstat does not follow links, so a link reports itself rather than the file it points at, and
    // a link that a save turned into a regular file makes this false.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    if (kind == QLatin1String("link")) return S_ISLNK(st.st_mode);
    if (kind == QLatin1String("fifo")) return S_ISFIFO(st.st_mode);
    if (kind == QLatin1String("folder")) return S_ISDIR(st.st_mode);
    // The kind "file", and any kind not named above, must be a regular file.
    return S_ISREG(st.st_mode);
}
} // namespace

// QtTest runs each private slot as a test, and a slot with the suffix _data supplies the rows that
// the slot of the same name reads with QFETCH.
class filewindowstest : public QObject {
    Q_OBJECT
  private slots:
    // A folder comes out with exactly one trailing separator: none is added to root, and none is
    // added to a folder that already ends in one.
    void folderprefix_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("folder") << "/home/data"
                                << "/home/data/";
        QTest::newRow("folder with separator") << "/home/data/"
                                               << "/home/data/";
    }
    void folderprefix() {
        QFETCH(QString, folder);
        QFETCH(QString, prefix);
        QCOMPARE(ui::folderprefix(folder), prefix);
    }

    void importpaths() {
        Shell sh;
        const QString before = QDir::currentPath();
        // The window's lists start in the working folder when the window is made, so FILES is made
        // current only for that step and the old folder is restored right after, leaving later
        // tests unaffected.
        QDir::setCurrent(FILES);
        ImportWindow& win = openimport(sh);
        QDir::setCurrent(before);
        auto* path = child<QLabel>(win, ImportWindow::PATH);
        auto* files = child<QListWidget>(win, FileChooser::FILES);
        auto* folders = child<FolderList>(win, FileChooser::FOLDERS);
        QVERIFY(path->text().isEmpty());
        // Before any folder change a click names the file alone.
        QVERIFY(clickitem(*files, QStringLiteral("states3.txt")));
        QCOMPARE(path->text(), QStringLiteral("states3.txt"));

        // Changing folders sets the label to the folder's prefix and records the folder in the
        // shared state, where the save window does not look.
        QVERIFY(folders->setpath(QStringLiteral("/")));
        QCOMPARE(path->text(), QStringLiteral("/"));
        QCOMPARE(sh.state->importfolder, std::string("/"));

        // Given with its own trailing slash, FILES still yields a single separator before the
        // clicked file name.
        QVERIFY(folders->setpath(FILES + QLatin1Char('/')));
        QCOMPARE(path->text(), FILES + QLatin1Char('/'));
        QVERIFY(clickitem(*files, QStringLiteral("refused.txt")));
        QCOMPARE(path->text(), FILES + QStringLiteral("/refused.txt"));
    }

    // The proposed name is the title's first eight characters plus ".csv": "Population 2020" gives
    // "Populati" and then "Populati.csv". The cut comes before slashes are replaced, so in
    // "Counties/2020" the slash is dropped, and blanks are kept as typed.
    void proposedname_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("long title") << "Population 2020"
                                    << "Populati.csv";
        // ".csv" alone would be a hidden file.
        QTest::newRow("empty title") << ""
                                     << "results.csv";
        QTest::newRow("eight characters") << "Counties"
                                          << "Counties.csv";
        QTest::newRow("characters, not bytes") << "Bevölkerung"
                                               << "Bevölker.csv";
        // A slash would name another folder, a NUL end the path.
        QTest::newRow("slash") << "1/2 of the states"
                               << "1_2 of t.csv";
        QTest::newRow("slashes only") << "//"
                                      << "__.csv";
        QTest::newRow("slash after eight characters") << "Counties/2020"
                                                      << "Counties.csv";
        QTest::newRow("NUL") << QStringLiteral("Pop") + QChar(QChar::Null) + QStringLiteral("2020")
                             << "Pop_2020.csv";
        QTest::newRow("blanks") << "   "
                                << "   .csv";
    }
    void proposedname() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        Shell sh;
        sh.state->title = title.toStdString();
        SaveWindow& win = opensave(sh);
        // The folder is given without a trailing separator; the check on savefolder shows that one
        // is added.
        QVERIFY(child<FolderList>(win, FileChooser::FOLDERS)->setpath(FILES));
        auto* path = child<QLineEdit>(win, SaveWindow::PATH);
        QCOMPARE(path->text(), FILES + QLatin1Char('/') + name);
        QCOMPARE(QString::fromStdString(sh.state->savefolder), FILES + QLatin1Char('/'));
        // A click on a file replaces the proposed name with that file's path.
        QVERIFY(
            clickitem(*child<QListWidget>(win, FileChooser::FILES), QStringLiteral("states3.txt")));
        QCOMPARE(path->text(), FILES + QStringLiteral("/states3.txt"));
    }

    // Import tells "not ready" apart from "cannot open" and shows nothing for the second case,
    // while save shows the same failure text for both.
    void drivethatfails_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("message"); // empty: no box
        QTest::newRow("import, not ready")
            << false << false << QStringLiteral("Disk drive not ready.  Please fix it.");
        QTest::newRow("import, cannot open") << false << true << QString();
        QTest::newRow("save, not ready") << true << false << qtext(SAVE_FAILED);
        QTest::newRow("save, cannot open") << true << true << qtext(SAVE_FAILED);
    }
    void drivethatfails() {
        QFETCH(bool, saving);
        QFETCH(bool, ready);
        QFETCH(QString, message);
        Shell sh;
        QWidget& win =
            saving ? static_cast<QWidget&>(opensave(sh)) : static_cast<QWidget&>(openimport(sh));
        auto* folders = child<FolderList>(win, FileChooser::FOLDERS);
        QVERIFY(folders->setpath(FILES));
        const int files = child<QListWidget>(win, FileChooser::FILES)->count();
        auto* drives = child<DriveList>(win, FileChooser::DRIVES);
        const QString gone = QStringLiteral(MORVIK_UITESTDATA "/no-such-drive");
        // The second volume names a folder that does not exist under the test data; the row
        // decides whether it reports itself ready.
        drives->setvolumes({{QStringLiteral("/"), QString(), true}, {gone, QString(), ready}});
        // Choosing the volume is what triggers the attempt to open it.
        drives->setCurrentIndex(1);
        if (message.isEmpty()) {
            QVERIFY(sh.boxes.empty());
        } else {
            QCOMPARE(sh.boxes.size(), std::size_t(1));
            QCOMPARE(sh.boxes[0].text, message);
            QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
            QCOMPARE(sh.boxes[0].style, BOX_RETRYCANCEL);
        }
        // After the failure the folder and file lists still show FILES, yet the drive list keeps
        // the failed choice.
        QCOMPARE(folders->path(), FILES);
        QCOMPARE(child<QListWidget>(win, FileChooser::FILES)->count(), files);
        QCOMPARE(drives->currentIndex(), 1);

        // Choosing the root volume again still works and moves the folder list there.
        drives->setCurrentIndex(0);
        QCOMPARE(folders->path(), QStringLiteral("/"));
    }

    // The file list shows the folder as it is now when the window is shown
    // again and after a failed import or save; the chosen file stays chosen
    // and the path stays as it was.
    void filelistrereads_data() {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("failing"); // else hidden and shown again
        QTest::newRow("import window shown again") << false << false;
        QTest::newRow("after a failed import") << false << true;
        QTest::newRow("save window shown again") << true << false;
        QTest::newRow("after a failed save") << true << true;
    }
    void filelistrereads() {
        QFETCH(bool, saving);
        QFETCH(bool, failing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The lambda is true only when the file was created and a nonempty write went through.
        const auto write = [&dir](const char* name) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            return f.open(QIODevice::WriteOnly) && f.write("no data here\n") > 0;
        };
        QVERIFY(write("chosen.txt") && write("gone.txt"));
        Shell sh;
        // Loaded records and a classing give the save window results to write, so a failed save
        // comes from the missing folder alone.
        loadrecords(*sh.state, {{"Maine", 6732}, {"Wisconsin", 23}}, "Two states");
        newclasstable(*sh.state, 1);
        QWidget& win =
            saving ? static_cast<QWidget&>(opensave(sh)) : static_cast<QWidget&>(openimport(sh));
        QVERIFY(child<FolderList>(win, FileChooser::FOLDERS)->setpath(dir.path()));
        auto* files = child<QListWidget>(win, FileChooser::FILES);
        QVERIFY(clickitem(*files, QStringLiteral("chosen.txt")));
        if (saving) // a path whose folder is missing
            child<QLineEdit>(win, SaveWindow::PATH)->setText(dir.filePath("missing/two.csv"));
        const auto path = [&win, saving] {
            return saving ? child<QLineEdit>(win, SaveWindow::PATH)->text()
                          : labeltext(win, ImportWindow::PATH);
        };
        const QString before = path();

        // The folder is changed after the list was read: one listed file goes and an unlisted one
        // comes.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("gone.txt"))));
        QVERIFY(write("new.txt"));
        if (failing) {
            QVERIFY(click(win, saving ? SaveWindow::OK : ImportWindow::START));
            QCOMPARE(sh.boxes.size(), std::size_t(1));
            QVERIFY(win.isVisible());
        } else {
            QVERIFY(click(win, saving ? SaveWindow::CANCEL : ImportWindow::CANCEL));
            // Cancel only hides the window, so the list still shows the folder as it was read.
            QCOMPARE(listitems(*files),
                     (QStringList{QStringLiteral("chosen.txt"), QStringLiteral("gone.txt")}));
            if (saving)
                opensave(sh);
            else
                openimport(sh);
        }
        // Here the list has been read again, whether by a new showing or by the failure.
        QCOMPARE(listitems(*files),
                 (QStringList{QStringLiteral("chosen.txt"), QStringLiteral("new.txt")}));
        QCOMPARE(files->selectedItems().size(), 1);
        QCOMPARE(files->selectedItems().front()->text(), QStringLiteral("chosen.txt"));
        QCOMPARE(path(), before);
    }

    void save_data() {
        QTest::addColumn<QString>("file");    // in a fresh folder; empty: no path at all
        QTest::addColumn<QString>("message"); // empty: saved without a box
        QTest::newRow("saved") << "two.csv" << QString();
        QTest::newRow("folder missing") << "gone/two.csv" << qtext(SAVE_FAILED);
        QTest::newRow("no path") << "" << qtext(SAVE_EMPTY_PATH);
    }
    void save() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const bool saved = message.isEmpty();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Shell sh;
        loadrecords(*sh.state, {{"Maine", 6732}, {"Wisconsin", 23}}, "Two states");
        newclasstable(*sh.state, 1);
        SaveWindow& win = opensave(sh);
        // An empty path must raise SAVE_EMPTY_PATH; QFileInfo::exists is false for an empty
        // string, so the check below still holds.
        const QString target = file.isEmpty() ? QString() : dir.filePath(file);
        child<QLineEdit>(win, SaveWindow::PATH)->setText(target);
        QVERIFY(click(win, SaveWindow::OK));
        QCOMPARE(QFileInfo::exists(target), saved);
        // The window hides only on a successful save and stays open with its box otherwise.
        QCOMPARE(win.isVisible(), !saved);
        if (saved) {
            QVERIFY(sh.boxes.empty());
        } else {
            QCOMPARE(sh.boxes.size(), std::size_t(1));
            QCOMPARE(sh.boxes[0].text, message);
            QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
            QCOMPARE(sh.boxes[0].style, BOX_RETRYCANCEL);
        }
    }

    // Save over what stands at the path: a file, or a link to one, is
    // replaced only when the user answers Yes to the question; anything else
    // goes to the save, which refuses it and leaves it as it was.
    void replace_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::newRow("file, No") << "file" << false << true;
        QTest::newRow("file, Yes") << "file" << true << true;
        QTest::newRow("link to a file, No") << "link" << false << true;
        QTest::newRow("link to a file, Yes") << "link" << true << true;
        QTest::newRow("FIFO") << "fifo" << true << false;
        QTest::newRow("folder") << "folder" << true << false;
    }
    void replace() {
        QFETCH(QString, kind);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = QStringLiteral("target.csv");
        // For a link, replaced names linked.csv, not the link.
        const QString replaced = placetarget(dir.path(), kind, name);
        QVERIFY(!replaced.isEmpty());
        Shell sh;
        // The reply the shell gives to a Yes/No question; it is left unused where no question is
        // asked.
        sh.yesno = yes ? Reply::Yes : Reply::No;
        loadrecords(*sh.state, {{"Maine", 6732}, {"Wisconsin", 23}}, "Two states");
        newclasstable(*sh.state, 1);
        sh.nav.showresults(); // Save writes the classing the results show
        SaveWindow& win = opensave(sh);
        QVERIFY(child<FolderList>(win, FileChooser::FOLDERS)->setpath(dir.path()));
        auto* path = child<QLineEdit>(win, SaveWindow::PATH);
        // Picked from the file list as the user would; a folder is not in it.
        if (kind == QLatin1String("folder"))
            path->setText(dir.filePath(name));
        else
            QVERIFY(clickitem(*child<QListWidget>(win, FileChooser::FILES), name));
        // Read after the click, so it holds the full path that the question must quote.
        const QString typed = path->text();
        // A FIFO is never opened: reading it would wait for a writer.
        const QByteArray before = asked ? contentof(replaced) : QByteArray();

        QVERIFY(click(win, SaveWindow::OK));
        // Only a file or a link, when answered Yes, is written.
        const bool saved = asked && yes;
        // There is always exactly one box: the question, or the failure for a FIFO or a folder. A
        // Yes that saves adds no second box.
        QCOMPARE(sh.boxes.size(), std::size_t(1));
        if (asked) {
            QCOMPARE(sh.boxes[0].text, typed + QStringLiteral(" already exists.  Replace it?"));
            QCOMPARE(sh.boxes[0].title, QStringLiteral("Save Results"));
            QCOMPARE(sh.boxes[0].style, BOX_YESNO);
        } else {
            QCOMPARE(sh.boxes[0].text, qtext(SAVE_FAILED));
        }
        if (asked)
            QCOMPARE(contentof(replaced),
                     saved ? QByteArray::fromStdString(resultsfile(*sh.state)) : before);
        QVERIFY(stillakind(dir.filePath(name), kind));
        QCOMPARE(win.isVisible(), !saved);
        QCOMPARE(path->text(), typed);
    }
};

// The test class has Q_OBJECT and is declared in this .cpp, so the moc output included below must
// be compiled with it.
MORVIK_UI_TEST_MAIN(filewindowstest)
#include "filewindows_test.moc"
