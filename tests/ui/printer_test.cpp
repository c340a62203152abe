// Print in the results window through the real default printer. Runs where
// MORVIK_PRINTER_OUT names the folder into which the default queue writes
// its PDF files (scripts/printer sets up such a cups-pdf queue).

#include "pdfcheck.h"
#include "uitest.h"

#include "import/importer.h"
#include "output/results.h"
#include "ui/resultswindow.h"
#include "ui/widgets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSet>

using namespace morvik;
using namespace morvik::ui;

namespace {

QSet<QString> pdfsin(const QDir& dir) {
    const auto names = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return {names.begin(), names.end()};
}

// The first PDF that was not there before, once the queue has finished it.
QString awaitnewpdf(const QDir& dir, const QSet<QString>& before) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastsize = -1;
    while (clock.elapsed() < 120000) {
        const QSet<QString> fresh = pdfsin(dir) - before;
        if (!fresh.isEmpty()) {
            const QString path = dir.filePath(*fresh.begin());
            const qint64 size = QFileInfo(path).size();
            if (size > 0 && size == lastsize) return path;
            lastsize = size;
        }
        QTest::qWait(500);
    }
    return {};
}

} // namespace

class printertest : public QObject {
    Q_OBJECT
  private slots:
    void printsonthedefaultprinter() {
        const QString out = qEnvironmentVariable("MORVIK_PRINTER_OUT");
        if (out.isEmpty()) QSKIP("MORVIK_PRINTER_OUT is not set: no test printer");

        Shell sh;
        AppState& s = *sh.state;
        loadrecords(s, {{"Wisconsin", 23}, {"Arkansas", 458}, {"Maine", 6732}, {"Ohio", -12.5}},
                    "Printed on CUPS");
        ResultsWindow& results = quantilesintwo(sh);

        const QDir dir(out);
        const QSet<QString> before = pdfsin(dir);
        QVERIFY(click(results, ResultsWindow::PRINT));
        QVERIFY2(sh.boxes.empty(), sh.boxes.empty() ? "" : qPrintable(sh.boxes.front().text));
        QCOMPARE(labeltext(results, ResultsWindow::STATUS),
                 QStringLiteral("Sent to %1.").arg(QPrinterInfo::defaultPrinterName()));

        const QString pdf = awaitnewpdf(dir, before);
        QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF file");
        checkpdf(pdf, qtexts(reportlines(s)));
    }
};

MORVIK_UI_TEST_MAIN(printertest)
#include "printer_test.moc"
