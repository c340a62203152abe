/*
 * Does the map part for the command. OffscreenGui sets up a Qt application on the offscreen
 * platform. SceneMaker::attributes reads a layer's attribute table into attributes_. make loads
 * the layer, joins its features to observations by a key column, colours scene_ and, when a layer
 * is to be written, stores each attribute row's class in rows_. exports then writes the map files
 * and the layer package from scene_, index_ and rows_, so it needs make to have succeeded first.
 */
#include "cli/mapmaker.h"

#include "boundaries/boundaries.h"
#include "map/join.h"
#include "mapdraw/mapexport.h"
#include "output/results.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <utility>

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
    // Only critical and fatal messages reach standard error; debug, info and warning messages are
    // dropped.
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
        // The break falls through to the Svg return after the switch.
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
    // With no --key, defaultfield makes the choice.
    if (key.empty()) return defaultfield(s, layer.fields, false);
    const auto named = std::find_if(layer.fields.begin(), layer.fields.end(),
                                    [&key](const TextColumn& c) { return c.name == key; });
    // An unknown name gives nullopt, which make reports together with the layer's text fields.
    if (named == layer.fields.end()) return std::nullopt;
    return static_cast<std::size_t>(named - layer.fields.begin());
}

// The layer named, or the first; the message when there is none of the name.
std::optional<std::string> layerindex(const std::string& path, const std::string& name,
                                      std::size_t& index) {
    // Index 0 is the first layer. With no name given, the layer list is never read.
    index = 0;
    if (name.empty()) return std::nullopt;
    const LayerList list = listlayers(path);
    if (!list.error.empty()) return list.error;
    std::string names;
    for (std::size_t i = 0; i < list.layers.size(); ++i) {
        if (list.layers[i].name == name) {
            index = i;
            return std::nullopt;
        }
        names += (names.empty() ? "" : ", ") + list.layers[i].name;
    }
    // The message lists every layer name, separated by commas.
    return "--layer-name: " + path + " has no layer \"" + name + "\"; its layers: " + names;
}

std::string hexcolour(Rgb c) {
    static const char digits[] = "0123456789abcdef";
    std::string hex = "#";
    for (const std::uint8_t part : {c.r, c.g, c.b}) {
        // Each channel gives two lowercase hex digits, high nibble first, e.g. r 255, g 128, b 0
        // gives "#ff8000".
        hex += digits[part >> 4];
        hex += digits[part & 15];
    }
    return hex;
}

// Per attribute row, the class and colour its feature was drawn with; a row
// with no feature drawn, or a feature with no data, has none.
std::vector<FeatureClassing> layerclasses(const AppState& s, const BoundaryLayer& layer,
                                          const JoinResult& join, const Palette& palette,
                                          std::size_t rows) {
    std::vector<FeatureClassing> classes(rows);
    for (std::size_t i = 0; i < layer.features.size(); ++i) {
        const int obs = join.featurerow[i];
        const std::size_t row = layer.features[i].row;
        // A featurerow of 0 means no observation was joined. A feature whose row lies beyond the
        // table is skipped too.
        if (obs == 0 || row >= rows) continue;
        FeatureClassing& c = classes[row];
        c.hasvalue = true;
        c.value = s.obsvalue[obs];
        c.cls = s.obsclass[obs];
        // A class outside 1..the number of palette colours gets cls 0 and no colour, e.g. class 5
        // with 4 colours; hasvalue and value stay set.
        if (c.cls >= 1 && static_cast<std::size_t>(c.cls) <= palette.colours.size())
            c.colour = hexcolour(palette.colours[static_cast<std::size_t>(c.cls) - 1]);
        else
            c.cls = 0;
    }
    return classes;
}

// Each feature's text of the key column of its own attribute row.
std::vector<std::string> rowkeys(const BoundaryLayer& layer, const TableColumn& keys) {
    std::vector<std::string> texts;
    texts.reserve(layer.features.size());
    for (const BoundaryFeature& f : layer.features)
        texts.push_back(f.row < keys.cells.size() ? keys.cells[f.row] : std::string());
    return texts;
}

} // namespace

TableRead SceneMaker::attributes(const std::string& path, const std::string& layername) {
    std::size_t index = 0;
    // On a bad layer name the result carries only the path and the message, and attributes_ keeps
    // its earlier contents.
    if (auto fault = layerindex(path, layername, index)) return {{path, {}, {}}, *fault};
    attributes_ = readattributes(path, index);
    return attributes_;
}

// argc_ is a member so it lives as long as app_, which keeps a reference to it. 3 counts the
// entries of ARGV before its null.
OffscreenGui::OffscreenGui() : argc_(3) {
    qInstallMessageHandler(quietnotes);
    app_ = std::make_unique<QGuiApplication>(argc_, ARGV);
}

OffscreenGui::~OffscreenGui() = default;

Outcome SceneMaker::make(const AppState& s, const MapOptions& m, std::ostream& err) {
    // index_ is kept for exports, which passes it to layerpackage.
    if (auto fault = layerindex(m.boundary, m.layername, index_))
        return Failure{EXIT_USAGE, *fault};
    const LoadResult loaded = loadlayer(m.boundary, index_);
    if (!loaded.error.empty()) return Failure{EXIT_UNREADABLE, loaded.error};
    const BoundaryLayer& layer = loaded.layer;
    TextColumn column;
    const auto keys =
        std::find_if(attributes_.table.columns.begin(), attributes_.table.columns.end(),
                     [&m](const TableColumn& c) { return c.name == m.key; });
    // Keys by row come from the --key column of the table attributes read earlier. If that column
    // is absent, the key is taken from the layer's own text fields.
    if (m.byrow && keys != attributes_.table.columns.end()) {
        column = {keys->name, rowkeys(layer, *keys)};
    } else {
        const std::optional<std::size_t> field = keyfield(s, layer, m.key);
        if (!field)
            return Failure{EXIT_USAGE, "--key: the layer \"" + layer.name +
                                           "\" has no text field \"" + m.key +
                                           "\"; its text fields: " + fieldnames(layer.fields)};
        column = layer.fields[*field];
    }
    scene_ = mapdraw::MapScene(layer);
    const JoinResult join = mapdraw::joinscene(scene_, s, column.texts, false);
    mapdraw::MapColours colours;
    colours.scheme = m.palette;
    const Palette palette = mapdraw::colourscene(scene_, s, join, colours);
    err << "Joined by the field \"" << column.name << "\".\n";
    for (const std::string& line : joinreport(join, s, column.texts, layer.skipped))
        err << line << "\n";
    if (!m.writelayer.empty()) {
        // With keys by row the attribute table is already in attributes_. Otherwise it is read
        // again here, only to learn its row count.
        std::size_t rows = attributes_.table.rows();
        if (!m.byrow) {
            const TableRead read = readattributes(m.boundary, index_);
            if (!read.error.empty()) return Failure{EXIT_UNREADABLE, read.error};
            rows = read.table.rows();
        }
        // rows_ keeps one entry per attribute row for exports to package.
        rows_ = layerclasses(s, layer, join, palette, rows);
    }
    return std::nullopt;
}

Outcome SceneMaker::exports(const MapOptions& m, Outputs& outputs) {
    for (const MapFile& f : m.files) {
        const QString path = QFile::decodeName(f.path.c_str());
        const QByteArray bytes =
            mapdraw::exportbytes(scene_, exportformat(f.format), mapdraw::DEFAULT_DPI);
        // The message is built before the export so that this failure and the one given to
        // outputs.add say the same thing.
        const std::string failure =
            QString::fromLatin1(mapdraw::MAP_NOTWRITTEN).arg(path).toStdString();
        // Empty when the page cannot be made, as a PNG too large for the memory.
        if (bytes.isEmpty()) return Failure{EXIT_UNWRITABLE, failure};
        outputs.add(f.path, bytes.toStdString(), failure);
    }
    if (!m.writelayer.empty()) {
        std::string bytes;
        // layerpackage fills bytes, and a non-empty return is the fault message.
        const std::string fault = layerpackage(m.boundary, index_, rows_, bytes);
        if (!fault.empty()) return Failure{EXIT_UNWRITABLE, fault};
        outputs.add(m.writelayer, std::move(bytes), m.writelayer + ": " + std::string(SAVE_FAILED));
    }
    return std::nullopt;
}

} // namespace morvik::cli
