// The table roads of the windows: the results written as a tidy table.

#include "uitest.h"

#include "import/importer.h"
#include "map/join.h"
#include "ui/resultswindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>

#include <unistd.h>

using namespace morvik;
using namespace morvik::ui;

namespace {

// A shell whose file dialogs are answered from a queue.
struct Answered : Loaded {
    std::deque<QString> files;
    std::vector<FileQuestion> asked;

    explicit Answered(const std::vector<Record>& rows) : Loaded(rows) {
        nav.desktop().setfileanswerer([this](const FileQuestion& q) {
            asked.push_back(q);
            if (files.empty()) return QString();
            const QString path = files.front();
            files.pop_front();
            return path;
        });
    }
};

QByteArray filebytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tablestest : public QObject {
    Q_OBJECT
  private slots:
    // Save Table writes the classing shown, a row per observation in the
    // order the data were read, under a name with the table's suffix.
    void savesthetidytable() {
        Answered sh({{"Texas", 29.1}, {"Alaska", 0.7}, {"Ohio", 11.8}, {"Maine", 1.4}});
        ResultsWindow& w = quantilesintwo(sh);
        const AppState& s = *sh.state;
        const QTemporaryDir dir;
        sh.files.push_back(dir.filePath(QStringLiteral("classes")));
        QVERIFY(click(w, ResultsWindow::SAVETABLE));
        QCOMPARE(sh.asked.size(), std::size_t{1});
        QCOMPARE(sh.asked[0].caption, QStringLiteral("Save Table"));
        QVERIFY2(sh.asked[0].start.endsWith(QStringLiteral(".csv")), qPrintable(sh.asked[0].start));
        QVERIFY(sh.boxes.empty());

        const QList<QByteArray> lines =
            filebytes(dir.filePath(QStringLiteral("classes.csv"))).split('\n');
        QCOMPARE(lines.size(), 6); // the header, four rows, the last line end
        QCOMPARE(lines[0], QByteArray("key,value,class,low,high"));
        QCOMPARE(lines[5], QByteArray());
        const char* order[] = {"Texas", "Alaska", "Ohio", "Maine"};
        for (int i = 0; i < 4; ++i) {
            const QList<QByteArray> f = lines[i + 1].split(',');
            QCOMPARE(f.size(), 5);
            QCOMPARE(f[0], QByteArray(order[i]));
            int row = 1;
            while (observationkey(s.obsname[row]) != order[i])
                ++row;
            QCOMPARE(f[1].toDouble(), s.obsvalue[row]);
            const int cls = s.obsclass[row];
            QVERIFY(cls >= 1);
            QCOMPARE(f[2].toInt(), cls);
            QCOMPARE(f[3].toDouble(), s.classlow[cls]);
            QCOMPARE(f[4].toDouble(), s.classhigh[cls]);
        }
    }

    // A table that cannot be written says so and leaves what stood there.
    void savetablefailureslosenothing() {
        Answered sh({{"Texas", 29.1}, {"Alaska", 0.7}});
        ResultsWindow& w = quantilesintwo(sh);
        const QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone/classes.csv"));
        sh.files.push_back(missing);
        QVERIFY(click(w, ResultsWindow::SAVETABLE));
        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].title, QStringLiteral("ERROR"));
        QCOMPARE(sh.boxes[0].text, QString::fromLatin1(TABLE_NOTWRITTEN).arg(missing));
        QVERIFY(!QFileInfo::exists(missing));

        // One with a second hard link is not replaced.
        const QString earlier = dir.filePath(QStringLiteral("classes.csv"));
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
        f.close();
        QCOMPARE(::link(QFile::encodeName(earlier).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("link.csv"))).constData()),
                 0);
        sh.files.push_back(earlier);
        QVERIFY(click(w, ResultsWindow::SAVETABLE));
        QCOMPARE(sh.boxes.size(), std::size_t{2});
        QCOMPARE(filebytes(earlier), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("classes.csv"), QStringLiteral("link.csv")}));
    }
};

MORVIK_UI_TEST_MAIN(tablestest)
#include "tables_test.moc"
