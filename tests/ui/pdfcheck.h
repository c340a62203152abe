#pragma once
// Reading back what was printed to a PDF file.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

inline QString pdftext(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(60000)) return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

// Every report line is a line of the PDF's text; the text extraction keeps
// the words and their order, not the width of the gaps between them.
inline void checkpdf(const QString& pdf, const QStringList& lines) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QStringList found;
    for (const QString& line : pdftext(pdf).split(QLatin1Char('\n')))
        found.append(QString(line).remove(QLatin1Char('\f')).simplified());
    for (const QString& line : lines)
        QVERIFY2(found.contains(line.simplified()), qPrintable(line));
}
