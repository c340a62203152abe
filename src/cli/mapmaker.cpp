#include "cli/mapmaker.h"

#include "boundaries/boundaries.h"
#include "map/join.h"
#include "mapdraw/mapexport.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>

namespace morvik::cli {

namespace {

// QGuiApplication keeps argc by reference and may take arguments out of argv.
char ARG0[] = "morvik-classify-map";
char PLATFORM[] = "-platform";
char OFFSCREEN[] = "offscreen";
char* ARGV[] = {ARG0, PLATFORM, OFFSCREEN, nullptr};

// The command says what went wrong in its own words; Qt's notes on its
// setting up (no runtime folder, say) would only blur them.
void quietnotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

mapdraw::ExportFormat exportformat(MapFormat format) {
    switch (format) {
    case MapFormat::Png:
        return mapdraw::ExportFormat::Png;
    case MapFormat::Pdf:
        return mapdraw::ExportFormat::Pdf;
    case MapFormat::Svg:
        break;
    }
    return mapdraw::ExportFormat::Svg;
}

std::string fieldnames(const std::vector<TextColumn>& fields) {
    std::string names;
    for (const TextColumn& c : fields)
        names += (names.empty() ? "" : ", ") + c.name;
    return names;
}

// The field named by --key, or else the one with the most matches.
std::optional<std::size_t> keyfield(const AppState& s, const BoundaryLayer& layer,
                                    const std::string& key) {
    if (key.empty()) return defaultfield(s, layer.fields, false);
    const auto named = std::find_if(layer.fields.begin(), layer.fields.end(),
                                    [&key](const TextColumn& c) { return c.name == key; });
    if (named == layer.fields.end()) return std::nullopt;
    return static_cast<std::size_t>(named - layer.fields.begin());
}

} // namespace

OffscreenGui::OffscreenGui() : argc_(3) {
    qInstallMessageHandler(quietnotes);
    app_ = std::make_unique<QGuiApplication>(argc_, ARGV);
}

OffscreenGui::~OffscreenGui() = default;

Outcome SceneMaker::make(const AppState& s, const MapOptions& m, std::ostream& err) {
    const LoadResult loaded = loadlayer(m.boundary, 0);
    if (!loaded.error.empty()) return Failure{EXIT_UNREADABLE, loaded.error};
    const BoundaryLayer& layer = loaded.layer;
    const std::optional<std::size_t> field = keyfield(s, layer, m.key);
    if (!field)
        return Failure{EXIT_USAGE, "--key: the layer \"" + layer.name + "\" has no text field \"" +
                                       m.key + "\"; its text fields: " + fieldnames(layer.fields)};
    const TextColumn& column = layer.fields[*field];
    scene_ = mapdraw::MapScene(layer);
    const JoinResult join = mapdraw::joinscene(scene_, s, column.texts, false);
    mapdraw::MapColours colours;
    colours.scheme = m.palette;
    mapdraw::colourscene(scene_, s, join, colours);
    err << "Joined by the field \"" << column.name << "\".\n";
    for (const std::string& line : joinreport(join, s, column.texts, layer.skipped))
        err << line << "\n";
    return std::nullopt;
}

Outcome SceneMaker::exports(const MapOptions& m, Outputs& outputs) {
    for (const MapFile& f : m.files) {
        const QString path = QFile::decodeName(f.path.c_str());
        const QByteArray bytes =
            mapdraw::exportbytes(scene_, exportformat(f.format), mapdraw::DEFAULT_DPI);
        const std::string failure =
            QString::fromLatin1(mapdraw::MAP_NOTWRITTEN).arg(path).toStdString();
        // Empty when the page cannot be made, as a PNG too large for the memory.
        if (bytes.isEmpty()) return Failure{EXIT_UNWRITABLE, failure};
        outputs.add(f.path, bytes.toStdString(), failure);
    }
    return std::nullopt;
}

} // namespace morvik::cli
