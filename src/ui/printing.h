#pragma once
// The printed report: its lines go to the default printer, or, with no
// printer installed, to a PDF file the user names.

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

namespace morvik::ui {

class Desktop;

// Prints the lines one under another in a fixed-pitch font, as one document,
// starting a new page when one is full. False when the printer could not be
// opened.
bool printreport(const QStringList& lines, QPrinter& printer);

// What Print asks of the desktop; tests put stand-ins in its place.
struct PrintDesk {
    // The default printer's name; empty when none is installed.
    std::function<QString()> defaultprinter;
    // With no printer: says so and asks whether, and where, to save the
    // report as a PDF file instead. Empty when the user declines.
    std::function<QString(const QString& proposed)> pdfpath;
};
PrintDesk systemdesk();

// The whole Print action: the default printer, else the offered PDF file. A
// failure is reported in a box; nothing else changes.
void printorsave(const QStringList& lines, const QString& proposedpdf, const PrintDesk& desk,
                 Desktop& desktop);

inline constexpr const char* PRINT_FAILED = "The report could not be printed.";

} // namespace morvik::ui
