#include "ui/printing.h"

#include "ui/desktop.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace morvik::ui {

bool printreport(const QStringList& lines, QPrinter& printer) {
    // Room around the text, as a typed page has.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The font's metrics must be those of the printer's resolution.
    const QFont font(fixedpitch(10, false), &printer);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double step = metrics.lineSpacing();
    const double bottom = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    double y = 0;
    for (const QString& line : lines) {
        if (y > 0 && y + step > bottom) {
            if (!printer.newPage()) return false;
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += step;
    }
    return painter.end();
}

PrintDesk systemdesk() {
    PrintDesk desk;
    desk.defaultprinter = [] { return QPrinterInfo::defaultPrinter().printerName(); };
    desk.pdfpath = [](const QString& proposed) {
        const auto answer = QMessageBox::question(
            QApplication::activeWindow(), QStringLiteral("Print"),
            QStringLiteral("No printer is installed.  Save the report as a PDF file instead?"));
        if (answer != QMessageBox::Yes) return QString();
        return QFileDialog::getSaveFileName(QApplication::activeWindow(),
                                            QStringLiteral("Save Report"), proposed,
                                            QStringLiteral("PDF files (*.pdf)"));
    };
    return desk;
}

void printorsave(const QStringList& lines, const QString& proposedpdf, const PrintDesk& desk,
                 Desktop& desktop) {
    const QString name = desk.defaultprinter();
    QPrinter printer(QPrinter::HighResolution);
    if (!name.isEmpty()) {
        printer.setPrinterName(name);
    } else {
        const QString path = desk.pdfpath(proposedpdf);
        if (path.isEmpty()) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }
    printer.setDocName(QStringLiteral("MORVIK Results"));
    if (!printreport(lines, printer))
        desktop.msgbox(qtext(PRINT_FAILED), QStringLiteral("ERROR"), BOX_OK);
}

} // namespace morvik::ui
