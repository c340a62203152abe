#include "ui/printing.h"

#include "mapdraw/mapexport.h"
#include "output/results.h"
#include "ui/desktop.h"
#include "ui/widgets.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

namespace morvik::ui {

bool printreport(const QStringList& lines, QPagedPaintDevice& device) {
    // Room around the text, as a typed page has.
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The font's metrics must be those of the device's resolution.
    const QFont font(fixedpitch(10, false), &device);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const double step = metrics.lineSpacing();
    const double bottom = device.pageLayout().paintRectPixels(device.logicalDpiY()).height();
    double y = 0;
    for (const QString& line : lines) {
        if (y > 0 && y + step > bottom) {
            if (!device.newPage()) return false;
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += step;
    }
    return painter.end();
}

namespace {

bool ready(const std::future<PrinterFound>& pending) {
    return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Waits for the look-up with the busy pointer up while the windows go on
// answering. Given up after limit, and when the program ends meanwhile.
PrinterFound awaitprinter(std::future<PrinterFound> pending, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready(pending) || clock.hasExpired(limit.count())) loop.quit();
    });
    poll.start(20);
    Desktop::setallpointers(Pointer::Hourglass);
    loop.exec();
    Desktop::setallpointers(Pointer::Normal);
    if (ready(pending)) return pending.get();
    return {clock.hasExpired(limit.count()) ? PrintService::NoAnswer : PrintService::Abandoned, {}};
}

const char* whynoprinter(PrintService service) {
    switch (service) {
    case PrintService::NotRunning:
        return SERVICE_DOWN;
    case PrintService::NoAnswer:
        return SERVICE_SILENT;
    default:
        return NO_PRINTER;
    }
}

// The PDF file is written without the toolkit's printer, which would ask
// the printing service for its default printer first. It is made in memory
// and saved as the map exports are, whole or not at all, with the same
// checks of what the path names.
bool printtopdf(const PrintJob& job, const QString& path) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setTitle(job.name);
        if (!job.draw(writer)) return false;
    }
    return mapdraw::writeexport(path, bytes);
}

bool printon(const PrintJob& job, const std::string& name) {
    QPrinter printer(QPrinterInfo::printerInfo(qtext(name)), QPrinter::HighResolution);
    printer.setDocName(job.name);
    return job.draw(printer);
}

// With no printer to use: says why and offers a PDF file instead. False
// only when the chosen file could not be written.
bool offerpdf(const PrintJob& job, const QString& proposed, PrintService why, Desktop& desktop) {
    const QString offer = QString::fromLatin1(whynoprinter(why)) + QStringLiteral("  ") +
                          QString::fromLatin1(job.offer);
    if (desktop.msgbox(offer, QStringLiteral("Print"), BOX_YESNO) != Reply::Yes) return true;
    const QString path = desktop.asksavefile(job.savecaption, proposed, QStringLiteral("pdf"));
    return path.isEmpty() || printtopdf(job, path);
}

} // namespace

PrintDesk systemdesk() {
    PrintDesk desk;
    desk.findprinter = [] { return awaitprinter(lookupprinter(PRINTER_WAIT), PRINTER_WAIT); };
    desk.send = printon;
    return desk;
}

PrintJob reportjob(const QStringList& lines) {
    return {QStringLiteral("MORVIK Results"), PDF_OFFER, QStringLiteral("Save Report"),
            [lines](QPagedPaintDevice& device) { return printreport(lines, device); }};
}

QStringList printedreport(const AppState& s, const ClassTable& t) {
    const std::vector<std::string> lines = reportlines(s, t);
    // The observations' rows come last, one per observation.
    const std::size_t firstname = lines.size() - static_cast<std::size_t>(s.nobs);
    QStringList printed;
    printed.reserve(static_cast<qsizetype>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        printed.append(i >= firstname ? shownrow(lines[i]) : qtext(lines[i]));
    return printed;
}

QString printorsave(const PrintJob& job, const QString& proposedpdf, const PrintDesk& desk,
                    Desktop& desktop) {
    // A second Print while the first waits for the service is not taken.
    static bool waiting = false;
    if (waiting) return {};
    waiting = true;
    const PrinterFound found = desk.findprinter();
    waiting = false;
    if (found.service == PrintService::Abandoned) return {};
    const bool onprinter = found.service == PrintService::Found;
    const bool done =
        onprinter ? desk.send(job, found.name) : offerpdf(job, proposedpdf, found.service, desktop);
    if (!done) desktop.msgbox(qtext(PRINT_FAILED), QStringLiteral("ERROR"), BOX_OK);
    // Printing at once leaves nothing else to tell that the job went out.
    if (!done || !onprinter) return {};
    return QString::fromLatin1(SENT_TO).arg(qtext(found.name));
}

} // namespace morvik::ui
