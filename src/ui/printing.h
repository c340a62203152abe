#pragma once
// The printed report: its lines go to the default printer, or, with no
// printer to use, to a PDF file the user names.

#include "ui/printerlookup.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <string>

class QPagedPaintDevice;

namespace morvik {
struct AppState;
struct ClassTable;
} // namespace morvik

namespace morvik::ui {

class Desktop;

// Prints the lines one under another in a fixed-pitch font, as one document,
// starting a new page when one is full. False when the printer or the file
// could not be opened.
bool printreport(const QStringList& lines, QPagedPaintDevice& device);

// How long Print waits for the printing service before it offers a PDF file.
inline constexpr std::chrono::seconds PRINTER_WAIT{4};

// What Print puts on paper: the document's name, the offer made when there
// is no printer, the caption of the dialog that then asks for the PDF file,
// and the drawing, the same on a printer's pages as in a PDF file. The
// drawing is false when the device could not be opened.
struct PrintJob {
    QString name;
    const char* offer;
    QString savecaption;
    std::function<bool(QPagedPaintDevice&)> draw;
};
// The results report as printreport lays it out.
PrintJob reportjob(const QStringList& lines);

// The report's lines as Print puts them on paper: each name an isolated run,
// as the lists show it, so that its text direction cannot reorder its row.
QStringList printedreport(const AppState& s, const ClassTable& t);

// What Print asks of the printing service; tests put stand-ins in its place.
struct PrintDesk {
    // The default printer, or why there is none.
    std::function<PrinterFound()> findprinter;
    // The job drawn on the named printer's pages; false when it could not be.
    std::function<bool(const PrintJob& job, const std::string& printer)> send;
};
// The printing service, looked up for at most PRINTER_WAIT with the windows
// answering meanwhile, and the printer it names.
PrintDesk systemdesk();

// The whole Print action: the default printer, else, when the user accepts
// the offer, a PDF file, asked of the desktop's file dialog. A failure is
// reported in a box; nothing else changes. Gives what the window's status
// line says then: SENT_TO with the printer's name when the job went to a
// printer, else nothing.
QString printorsave(const PrintJob& job, const QString& proposedpdf, const PrintDesk& desk,
                    Desktop& desktop);

inline constexpr const char* SENT_TO = "Sent to %1.";
inline constexpr const char* PRINT_FAILED = "The report could not be printed.";
// Why there is no printer to use, each followed by the job's offer.
inline constexpr const char* NO_PRINTER = "No printer is installed.";
inline constexpr const char* SERVICE_DOWN = "The printing service is not running.";
inline constexpr const char* SERVICE_SILENT = "The printing service does not answer.";
inline constexpr const char* PDF_OFFER = "Save the report as a PDF file instead?";
inline constexpr const char* MAP_PDF_OFFER = "Save the map as a PDF file instead?";

} // namespace morvik::ui
