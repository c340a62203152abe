#pragma once
// A map page as PNG, PDF and SVG bytes, made without a window, and written
// whole or not at all.

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

namespace morvik::mapdraw {

class MapScene;

enum class ExportFormat { Png, Pdf, Svg };

inline constexpr int DEFAULT_DPI = 300;
inline constexpr const char* MAP_NOTWRITTEN = "The map could not be written to \"%1\".";
inline constexpr int MIN_DPI = 36;
inline constexpr int MAX_DPI = 600;

// The page of exportsize at dpi pixels per inch, which the file records.
// Empty when the image cannot be made (too large for the memory).
QByteArray pngbytes(const MapScene& scene, int dpi);

// One page of exportsize, the features and the legend as vector paths.
QByteArray pdfbytes(const MapScene& scene);

// The map and its legend on one landscape page of a printer or PDF writer,
// within its margins. False when the device cannot be opened.
bool printmap(const MapScene& scene, QPagedPaintDevice& device);

// The page of exportsize in points. Each feature is one path whose data-key
// holds its join key and data-class its class (0 for "No data"), filled with
// its class colour or the "No data" hatching.
QByteArray svgbytes(const MapScene& scene);

// The page in the format: dpi counts for PNG alone. Empty when it cannot be
// made.
QByteArray exportbytes(const MapScene& scene, ExportFormat format, int dpi);

// The file name suffix of the format, without its dot: "png", "pdf", "svg".
QString exportsuffix(ExportFormat format);

// Writes the bytes through a temporary file in the target's folder, so that
// a failure leaves nothing, or the earlier file, behind. False when bytes
// is empty or the file cannot be written.
bool writeexport(const QString& path, const QByteArray& bytes);

} // namespace morvik::mapdraw
