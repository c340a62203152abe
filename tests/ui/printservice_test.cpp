// Print when the printing service cannot be used: no socket, a socket that
// refuses the connection, and one that takes it and never answers. The
// service's client is pointed at a socket of the test's own through
// CUPS_SERVER.

#include "pdfcheck.h"
#include "uitest.h"

#include "classing/classing.h"
#include "import/importer.h"
#include "output/results.h"
#include "ui/printerlookup.h"
#include "ui/printing.h"
#include "ui/resultswindow.h"
#include "ui/widgets.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <memory>
#include <vector>

using namespace morvik;
using namespace morvik::ui;

namespace {

enum class Service { Missing, Refusing, Silent };

// What stands at the service's socket path: nothing, a socket nobody
// listens on, or one whose every connection is taken and left unanswered.
class FakeService {
  public:
    FakeService(const QString& path, Service kind) {
        if (kind == Service::Missing) return;
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        if (fd_ < 0 || static_cast<std::size_t>(native.size()) >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
        if (kind == Service::Refusing) {
            ::close(fd_); // the socket file stays; connecting to it is refused
            fd_ = -1;
            made_ = true;
            return;
        }
        if (::listen(fd_, 8) != 0) return;
        taker_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(taker_.get(), &QSocketNotifier::activated, [this] {
            const int taken = ::accept(fd_, nullptr, nullptr);
            if (taken >= 0) taken_.push_back(taken);
        });
        made_ = true;
    }
    ~FakeService() {
        taker_.reset();
        for (const int fd : taken_)
            ::close(fd);
        if (fd_ >= 0) ::close(fd_);
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    bool made(Service kind) const { return made_ || kind == Service::Missing; }
    std::size_t connections() const { return taken_.size(); }

  private:
    int fd_ = -1;
    bool made_ = false;
    std::vector<int> taken_;
    std::unique_ptr<QSocketNotifier> taker_;
};

// Points the printing service's client at path while it lives.
class ServicePath {
  public:
    explicit ServicePath(const QString& path)
        : had_(qEnvironmentVariableIsSet(NAME)), old_(qgetenv(NAME)) {
        qputenv(NAME, QFile::encodeName(path));
    }
    ~ServicePath() {
        if (had_)
            qputenv(NAME, old_);
        else
            qunsetenv(NAME);
    }
    ServicePath(const ServicePath&) = delete;
    ServicePath& operator=(const ServicePath&) = delete;

  private:
    static constexpr const char* NAME = "CUPS_SERVER";
    bool had_;
    QByteArray old_;
};

// The results of four states in two classes, shown.
ResultsWindow& showresults(Shell& sh) {
    loadrecords(*sh.state, {{"Wisconsin", 23}, {"Arkansas", 458}, {"Maine", 6732}, {"Ohio", -12.5}},
                "Not printed");
    return quantilesintwo(sh);
}

// The results shown, with the service as kind has it at a socket in a fresh
// folder, and the user answering Yes to the PDF file that Print offers,
// which goes into that folder.
struct PrintScene {
    explicit PrintScene(Service kind) : fake(socket, kind), pointed(socket) {
        sh.yesno = Reply::Yes;
        sh.nav.desktop().setfileanswerer([this](const FileQuestion&) { return pdf; });
        showresults(sh);
    }
    ResultsWindow& results() { return opened<ResultsWindow>(sh); }

    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    const FakeService fake;
    const ServicePath pointed;
    Shell sh;
    QString pdf = dir.filePath(QStringLiteral("report.pdf")); // the user's answer
};

// What a PDF target is laid out as; empty, or why this system cannot.
using LayOut = QString (*)(const QDir& dir, const QString& pdf);

QString earlier(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("earlier") != 7) return QStringLiteral("!");
    return {};
}

QString slurp(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

class printservicetest : public QObject {
    Q_OBJECT
  private slots:
    // Print says why there is no printer to use and offers the PDF file;
    // it is back within a few seconds, the windows answering meanwhile
    // under the busy pointer.
    void offerspdf_data() {
        QTest::addColumn<Service>("service");
        QTest::addColumn<QString>("why");
        QTest::newRow("no socket") << Service::Missing << QString::fromLatin1(SERVICE_DOWN);
        QTest::newRow("connection refused")
            << Service::Refusing << QString::fromLatin1(SERVICE_DOWN);
        QTest::newRow("never answers") << Service::Silent << QString::fromLatin1(SERVICE_SILENT);
    }
    void offerspdf() {
        QFETCH(Service, service);
        QFETCH(QString, why);
        PrintScene scene(service);
        QVERIFY(scene.dir.isValid());
        QVERIFY(scene.fake.made(service));
        ResultsWindow& results = scene.results();
        const Shell& sh = scene.sh;

        // Events that come while Print waits are served at once.
        bool served = false;
        Qt::CursorShape pointer = Qt::ArrowCursor;
        QTimer::singleShot(std::chrono::milliseconds(PRINTER_WAIT) / 4, [&] {
            served = true;
            if (const QCursor* c = QApplication::overrideCursor()) pointer = c->shape();
        });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(click(results, ResultsWindow::PRINT));
        QVERIFY(clock.elapsed() < std::chrono::milliseconds(PRINTER_WAIT).count() + 5000);
        if (service == Service::Silent) {
            QVERIFY(scene.fake.connections() > 0);
            QVERIFY(served);
            QCOMPARE(pointer, Qt::WaitCursor);
        }
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        QCOMPARE(sh.boxes.size(), std::size_t{1});
        QCOMPARE(sh.boxes[0].text, why + QStringLiteral("  ") + QString::fromLatin1(PDF_OFFER));
        QCOMPARE(sh.boxes[0].title, QStringLiteral("Print"));
        QCOMPARE(sh.boxes[0].style, BOX_YESNO);
        checkpdf(scene.pdf, qtexts(reportlines(*sh.state)));
    }

    // The PDF file is saved as the results file is: a FIFO, a device, a
    // file with a second name and a link another user planted in a shared
    // folder are refused with the failure box and left as they were.
    void pdftargets_data() {
        QTest::addColumn<LayOut>("layout");
        QTest::newRow("fifo") << LayOut([](const QDir&, const QString& pdf) {
            return ::mkfifo(QFile::encodeName(pdf).constData(), 0644) == 0 ? QString()
                                                                           : QStringLiteral("!");
        });
        QTest::newRow("device like /dev/null") << LayOut([](const QDir&, const QString& pdf) {
            struct stat null {};
            if (::stat("/dev/null", &null) != 0 ||
                ::mknod(QFile::encodeName(pdf).constData(), S_IFCHR | 0666, null.st_rdev) != 0)
                return QStringLiteral("making a device node needs root");
            return QString();
        });
        QTest::newRow("hard link") << LayOut([](const QDir& dir, const QString& pdf) {
            const QString other = dir.filePath(QStringLiteral("other.pdf"));
            const bool made =
                earlier(other).isEmpty() && ::link(QFile::encodeName(other).constData(),
                                                   QFile::encodeName(pdf).constData()) == 0;
            return made ? QString() : QStringLiteral("!");
        });
        QTest::newRow("link planted in a shared folder") << LayOut([](const QDir& dir,
                                                                      const QString& pdf) {
            // Root saving to /tmp/report.pdf that nobody made point at a file.
            const QString victim = dir.filePath(QStringLiteral("victim.pdf"));
            if (!earlier(victim).isEmpty() || !QFile::link(victim, pdf)) return QStringLiteral("!");
            if (::geteuid() != 0 || ::lchown(QFile::encodeName(pdf).constData(), 65534, 65534) != 0)
                return QStringLiteral("planting a link as another user needs root");
            return QString();
        });
    }
    void pdftargets() {
        QFETCH(LayOut, layout);
        PrintScene scene(Service::Missing);
        QVERIFY(scene.dir.isValid());
        QDir dir(scene.dir.path());
        QVERIFY(dir.mkdir(QStringLiteral("shared")));
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        scene.pdf = shared + QStringLiteral("/report.pdf");
        const QString why = layout(dir, scene.pdf);
        if (why == QStringLiteral("!")) QFAIL("the target could not be laid out");
        if (!why.isEmpty()) QSKIP(qPrintable(why));
        struct stat before {};
        QCOMPARE(::lstat(QFile::encodeName(scene.pdf).constData(), &before), 0);

        QVERIFY(click(scene.results(), ResultsWindow::PRINT));
        QCOMPARE(scene.sh.boxes.size(), std::size_t{2});
        QCOMPARE(scene.sh.boxes[1].text, QString::fromLatin1(PRINT_FAILED));
        struct stat after {};
        QCOMPARE(::lstat(QFile::encodeName(scene.pdf).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            QCOMPARE(slurp(dir.filePath(name)), QStringLiteral("earlier"));
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                        QDir::Hidden),
                 QStringList{QStringLiteral("report.pdf")});
    }

    // A name that turns the text right to left stays within its run on
    // paper too: its row's value and class keep their places after it.
    void printednamesisolated() {
        PrintScene scene(Service::Missing);
        QVERIFY(scene.dir.isValid());
        loadrecords(*scene.sh.state, {{"\u202EReversed", 1234}, {"Maine", 23}}, "Isolated");
        QVERIFY(click(quantilesintwo(scene.sh), ResultsWindow::PRINT));
        QCOMPARE(scene.sh.boxes.size(), std::size_t{1});
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QStringList rows;
        for (const QString& line : pdftext(scene.pdf).split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("eR")) || line.contains(QStringLiteral("Re")))
                rows << line.simplified();
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].endsWith(QStringLiteral(" 1234 2")), qPrintable(rows[0]));
    }

    // Without the service's client library, or with a library that is not
    // it, there is no service to ask: the look-up says so at once.
    void noclientlibrary_data() {
        QTest::addColumn<QString>("library");
        QTest::newRow("missing") << QStringLiteral("libmorvik-no-such-client.so.2");
        QTest::newRow("not the client") << QStringLiteral("libm.so.6");
    }
    void noclientlibrary() {
        QFETCH(QString, library);
        std::future<PrinterFound> pending = lookupprinter(PRINTER_WAIT, library.toStdString());
        QVERIFY(pending.wait_for(PRINTER_WAIT) == std::future_status::ready);
        const PrinterFound found = pending.get();
        QVERIFY(found.service == PrintService::NotRunning);
        QVERIFY(found.name.empty());
    }

    // Quit while Print waits for a silent service ends the program's loop
    // at once, with nothing printed and no box.
    void quitwhilewaiting() {
        PrintScene scene(Service::Silent);
        QVERIFY(scene.dir.isValid());
        QVERIFY(scene.fake.made(Service::Silent));
        ResultsWindow& results = scene.results();

        bool printed = false;
        QTimer::singleShot(0, [&] { printed = click(results, ResultsWindow::PRINT); });
        QTimer::singleShot(std::chrono::milliseconds(PRINTER_WAIT) / 8, [&] {
            if (!click(results, ResultsWindow::QUIT)) QApplication::exit(1);
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(clock.elapsed() < std::chrono::milliseconds(PRINTER_WAIT).count());
        QVERIFY(printed);
        QVERIFY(scene.sh.boxes.empty());
        QVERIFY(!QFileInfo::exists(scene.pdf));
    }
};

MORVIK_UI_TEST_MAIN(printservicetest)
#include "printservice_test.moc"
