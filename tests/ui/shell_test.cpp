// The main window, its menus and texts, Import Data and the window rules.

#include "uitest.h"

#include "import/importer.h"
#include "ui/aboutform.h"
#include "ui/filelists.h"
#include "ui/importer.h"
#include "ui/intro.h"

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

const QString FILES = QStringLiteral(MORVIK_UITESTDATA "/files");

bool enabled(intro& main, const char* action) {
    return child<QAction>(main, action)->isEnabled();
}

} // namespace

class shelltest : public QObject {
    Q_OBJECT
  private slots:
    void mainwindow() {
        shell sh;
        sh.nav.start();
        intro& main = sh.nav.get<intro>();
        QCOMPARE(main.windowTitle(), QStringLiteral("MORVIK1"));
        QVERIFY(main.isMaximized());
        QCOMPARE(child<QLabel>(main, "introtext2")->text(), QStringLiteral("MORVIK for WINDOWS"));
        QCOMPARE(child<QLabel>(main, "introtext2")->font().pointSizeF(), 24.0);
        auto* text = child<QLabel>(main, "introtext1");
        QVERIFY(text->text().endsWith(QStringLiteral("INTRO-END")));
        QVERIFY(!text->text().contains(QStringLiteral("NOT SHOWN")));
        QCOMPARE(text->font().pointSizeF(), 13.5);
        QVERIFY(text->font().bold());
        QVERIFY(!child<QLabel>(main, "Image1")->pixmap().isNull());
        for (const char* item : {"import", "about", "biblio", "exit"})
            QVERIFY2(enabled(main, item), item);
        QVERIFY(!enabled(main, "view"));
        QVERIFY(!enabled(main, "class"));
    }

    void missingdatafolder() {
        shell sh(QStringLiteral(MORVIK_UITESTDATA "/nothing-here"));
        sh.nav.start();
        intro& main = sh.nav.get<intro>();
        QVERIFY(child<QLabel>(main, "introtext1")->text().isEmpty());
        QVERIFY(child<QLabel>(main, "Image1")->pixmap().isNull());
        child<QAction>(main, "about")->trigger();
        QVERIFY(sh.nav.get<aboutform>().isVisible());
        QVERIFY(child<QLabel>(sh.nav.get<aboutform>(), "text1")->text().isEmpty());
    }

    void helptexts_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<double>("points");
        QTest::newRow("about") << QStringList{"about"} << "ABOUT-END" << 12.0;
        // The bibliography's lines end with CR LF, two characters each.
        QTest::newRow("bibliography") << QStringList{"biblio"} << "BIBLIO-END" << 9.75;
        QTest::newRow("about after bibliography")
            << QStringList{"biblio", "about"} << "ABOUT-END" << 12.0;
        QTest::newRow("bibliography after about")
            << QStringList{"about", "biblio"} << "BIBLIO-END" << 9.75;
    }
    void helptexts() {
        QFETCH(QStringList, chosen);
        QFETCH(QString, ending);
        QFETCH(double, points);
        shell sh;
        sh.nav.start();
        for (const QString& item : chosen)
            child<QAction>(sh.nav.get<intro>(), qPrintable(item))->trigger();
        aboutform& form = sh.nav.get<aboutform>();
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowTitle(), QStringLiteral("About MORVIK"));
        auto* text = child<QLabel>(form, "text1");
        QVERIFY2(text->text().endsWith(ending), qPrintable(text->text().right(40)));
        QVERIFY(!text->text().contains(QStringLiteral("NOT SHOWN")));
        QVERIFY(!text->text().contains(QLatin1Char('\r')));
        QCOMPARE(text->font().pointSizeF(), points);
        QVERIFY(text->font().bold());
        QTest::mouseClick(child<QPushButton>(form, "ok"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    void warningtext() {
        shell sh;
        sh.nav.start();
        for (int shown = 1; shown <= 2; ++shown) {
            child<QAction>(sh.nav.get<intro>(), "import")->trigger();
            QCOMPARE(sh.boxes.size(), std::size_t(shown));
            const shownbox& box = sh.boxes.back();
            QCOMPARE(box.text.toLatin1(),
                     QByteArray("You may only import comma-separated ASCII data files that "
                                "begin with\r"
                                "object names followed by numerical data values in the "
                                "following format:\r\n\r\n"
                                "Arkansas, 458\r\nMaine, 6732\r\nWisconsin, 23\r\n. . .\r\n\r\n"
                                "Only 1 name and data value per line."));
            QCOMPARE(box.title, QStringLiteral("WARNING"));
            QCOMPARE(box.style, BOX_EXCLAMATION);
            QVERIFY(sh.nav.get<importer>().isVisible());
        }
    }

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
        QFile bad(FILES + QStringLiteral("/refused.txt"));
        QVERIFY(bad.open(QIODevice::ReadOnly));
        const std::string refusal = parsedatafile(bad.readAll().toStdString()).error;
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
        shell sh;
        sh.nav.start();
        importer& win = importthrough(sh, FILES, file, QStringLiteral("States"));
        QCOMPARE(sh.boxes.size(), std::size_t(2)); // the warning, then the outcome
        QCOMPARE(sh.boxes[1].text, message);
        QCOMPARE(sh.boxes[1].title, title);
        QCOMPARE(sh.boxes[1].style, style);
        QCOMPARE(win.isVisible(), !succeeds);
        QVERIFY(!child<QLabel>(win, "Label2")->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        intro& main = sh.nav.get<intro>();
        QCOMPARE(enabled(main, "view"), succeeds);
        QCOMPARE(enabled(main, "class"), succeeds);
        QCOMPARE(sh.state->nobs, std::int16_t(succeeds ? 3 : 0));
        if (succeeds) QCOMPARE(sh.state->title, std::string("States"));
    }

    void failedimportafterasuccess() {
        shell sh;
        sh.nav.start();
        importthrough(sh, FILES, QStringLiteral("states3.txt"), QStringLiteral("States"));
        importer& win =
            importthrough(sh, FILES, QStringLiteral("refused.txt"), QStringLiteral("Other"));
        QCOMPARE(sh.boxes.back().title, QStringLiteral("ERROR"));
        QVERIFY(win.isVisible());
        intro& main = sh.nav.get<intro>();
        QVERIFY(enabled(main, "view"));
        QVERIFY(enabled(main, "class"));
        QCOMPARE(sh.state->nobs, std::int16_t(3));
        QCOMPARE(sh.state->maxval, 6732.0);
    }

    // The chosen file changes between its click and Import: the earlier
    // data, title and menus stay, and the import window stays open.
    void filechangesbeforeimport_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("removed") << "removed";
        QTest::newRow("now a pipe") << "pipe";
        QTest::newRow("now a folder") << "folder";
        QTest::newRow("unreadable") << "unreadable";
    }
    void filechangesbeforeimport() {
        QFETCH(QString, fault);
        shell sh;
        sh.nav.start();
        importthrough(sh, FILES, QStringLiteral("states3.txt"), QStringLiteral("States"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("moving.txt"));
        QVERIFY(QFile::copy(FILES + QStringLiteral("/states3.txt"), file));

        child<QAction>(sh.nav.get<intro>(), "import")->trigger();
        importer& win = sh.nav.get<importer>();
        child<folderlist>(win, "Dir1")->setpath(dir.path());
        QVERIFY(clickitem(*child<QListWidget>(win, "File1"), QStringLiteral("moving.txt")));
        QVERIFY(QFile::remove(file));
        if (fault == QLatin1String("pipe")) QCOMPARE(::mkfifo(QFile::encodeName(file), 0600), 0);
        if (fault == QLatin1String("folder")) QVERIFY(QDir().mkdir(file));
        if (fault == QLatin1String("unreadable")) {
            QVERIFY(QFile::copy(FILES + QStringLiteral("/states3.txt"), file));
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
            QFile probe(file);
            if (probe.open(QIODevice::ReadOnly)) QSKIP("this user reads files without permission");
        }
        sh.boxes.clear();
        auto* title = child<QLineEdit>(win, "Text1");
        title->clear();
        QTest::keyClicks(title, QStringLiteral("Other"));
        QTest::mouseClick(child<QPushButton>(win, "start"), Qt::LeftButton);

        QCOMPARE(sh.boxes.size(), std::size_t(1));
        QCOMPARE(sh.boxes[0].text, QString::fromUtf8(IMPORT_CANNOT_OPEN.data()));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QCOMPARE(sh.boxes[0].style, BOX_RETRYCANCEL);
        QVERIFY(win.isVisible());
        QCOMPARE(sh.state->nobs, std::int16_t(3));
        QCOMPARE(sh.state->title, std::string("States"));
        QVERIFY(enabled(sh.nav.get<intro>(), "class"));
    }

    void hiddenorclosed_data() {
        QTest::addColumn<bool>("throughframe");
        QTest::newRow("Cancel hides") << false;
        QTest::newRow("frame discards") << true;
    }
    void hiddenorclosed() {
        QFETCH(bool, throughframe);
        shell sh;
        sh.nav.start();
        auto* import = child<QAction>(sh.nav.get<intro>(), "import");
        import->trigger();
        QPointer<importer> first = &sh.nav.get<importer>();
        QTest::keyClicks(child<QLineEdit>(*first, "Text1"), QStringLiteral("Typed"));
        if (throughframe)
            first->close();
        else
            QTest::mouseClick(child<QPushButton>(*first, "cancel"), Qt::LeftButton);
        QVERIFY(!first || !first->isVisible());
        flushdeletes();
        QCOMPARE(first.isNull(), throughframe);
        QVERIFY(sh.nav.get<intro>().isVisible());

        import->trigger();
        importer& again = sh.nav.get<importer>();
        QVERIFY(again.isVisible());
        QCOMPARE(child<QLineEdit>(again, "Text1")->text(),
                 throughframe ? QString() : QStringLiteral("Typed"));
        QVERIFY(!child<QLabel>(again, "Label2")->isVisible());
    }

    void endingtheprogram_data() {
        QTest::addColumn<bool>("throughframe");
        QTest::newRow("File, Quit") << false;
        QTest::newRow("main window's frame") << true;
    }
    void endingtheprogram() {
        QFETCH(bool, throughframe);
        shell sh;
        sh.nav.start();
        intro& main = sh.nav.get<intro>();
        child<QAction>(main, "about")->trigger();
        QTimer::singleShot(0, &main, [&] {
            if (throughframe)
                main.close();
            else
                child<QAction>(main, "exit")->trigger();
        });
        // A program that would not end fails here instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(20000);
        QCOMPARE(QApplication::exec(), 0);
    }
};

MORVIK_UI_TEST_MAIN(shelltest)
#include "shell_test.moc"
