/*
 * Runs the map window: it loads a boundary layer on a background LayerLoad polled by a timer,
 * joins its features to the observations through a chosen attribute field, colours them from the
 * current classing and draws them in a MapView, and it can export, print or save the layer with
 * its classing. shown_ is a copy of the state without its working matrices, and names_ keeps the
 * observations' unpadded names; join() writes names into shown_ and rebuilds join_, and colour()
 * reads join_, so join must run first. There is only one current load_; cancelled loads wait in
 * dropped_ until their readers stop.
 */
#include "ui/mapwindow.h"

#include "map/legend.h"
#include "mapdraw/mapexport.h"
#include "mapdraw/maplook.h"
#include "state/numforms.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/mapview.h"
#include "ui/paths.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace morvik::ui {

using mapdraw::DEFAULT_DPI;
using mapdraw::MAP_NOTWRITTEN;
using mapdraw::MapColours;
using mapdraw::mappalette;
using mapdraw::MapScene;
using mapdraw::MAX_DPI;
using mapdraw::MIN_DPI;
using mapdraw::qcolour;
using mapdraw::writeexport;

namespace {

// Keys under which Desktop remembers the last boundary file and the last export folder.
constexpr const char* BOUNDARYTOPIC = "map/boundaries";
constexpr const char* EXPORTTOPIC = "map/export";

// Gives each group header of the scheme list its text; Qualitative falls out of the switch to the
// final return.
const char* kindname(SchemeKind kind) {
    switch (kind) {
    case SchemeKind::SequentialMultiHue:
        return "Sequential, multi-hue";
    case SchemeKind::SequentialSingleHue:
        return "Sequential, single hue";
    case SchemeKind::Diverging:
        return "Diverging";
    case SchemeKind::Qualitative:
        break;
    }
    return "Qualitative";
}

// A strip of the scheme's colours for its entry in the list: those of its
// SWATCHES-class scheme, or of its largest when it defines fewer.
constexpr int SWATCHES = 7;
constexpr QSize SWATCH(5, 12);
// Lists are indexed by class count minus mincount: a scheme defined for 3 to 9 classes gives
// min(9, 7) - 3 = 4, its 7-colour list; one for 3 to 5 gives index 2, its 5-colour list. The strip
// is 5 pixels per colour and 12 high.
QIcon schemeicon(const ColourScheme& scheme) {
    const std::vector<Rgb>& colours = scheme.colours[static_cast<std::size_t>(
        std::min(scheme.maxcount(), SWATCHES) - scheme.mincount())];
    QPixmap strip(static_cast<int>(colours.size()) * SWATCH.width(), SWATCH.height());
    QPainter p(&strip);
    for (std::size_t i = 0; i < colours.size(); ++i)
        p.fillRect(QRect(QPoint(static_cast<int>(i) * SWATCH.width(), 0), SWATCH),
                   qcolour(colours[i]));
    return QIcon(strip);
}

// A bold header row with no flags, so it cannot be chosen, starts each run of schemes of one kind.
// The item data holds the plain name, because markschemes may later add a suffix to the shown
// text.
void fillschemes(QComboBox& box) {
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    std::optional<SchemeKind> group;
    for (const ColourScheme& scheme : colourschemes()) {
        if (scheme.kind != group) {
            group = scheme.kind;
            auto* head = new QStandardItem(QString::fromLatin1(kindname(scheme.kind)));
            head->setFlags(Qt::NoItemFlags);
            QFont bold = box.font();
            bold.setBold(true);
            head->setFont(bold);
            model->appendRow(head);
        }
        const QString name = qtext(scheme.name);
        box.addItem(schemeicon(scheme), name, name);
    }
    // The default is found by its data, not by its shown text.
    box.setCurrentIndex(box.findData(qtext(DEFAULT_SCHEME)));
}

// The classing a map shows, without the working matrices it does not need:
// swapped out rather than cleared, since clear() would keep their memory.
AppState classingof(const AppState& s) {
    // Copied first so the state itself keeps its matrices.
    AppState copy = s;
    std::vector<double>().swap(copy.bestcost);
    std::vector<std::int16_t>().swap(copy.firstindex);
    return copy;
}

} // namespace

// build() creates every widget, place() lays them out and wire() connects them, so the order
// matters.
MapWindow::MapWindow(const AppState& s, Desktop& desktop) : state_(s), desktop_(desktop) {
    build();
    place();
    wire();
}

MapWindow::~MapWindow() = default;

void MapWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Map"));
    open_ = makebutton(this, OPEN, QStringLiteral("Open boundaries..."));
    file_ = makelabel(this, FILE, QStringLiteral("No boundary file"));
    file_->setWordWrap(true);
    progress_ = named(new QProgressBar(this), PROGRESS);
    progress_->setRange(0, 100);
    progress_->hide();
    cancel_ = makebutton(this, CANCEL, QStringLiteral("Cancel"));
    cancel_->hide();
    poll_ = new QTimer(this);
    // Every 50 ms the timer calls followload while any load is current or is still being dropped.
    poll_->setInterval(50);
    // The view holds scene_ by reference, so what install() assigns to scene_ is what it draws
    // after the next refresh().
    view_ = named(new MapView(scene_, this), VIEW);
    buildjoin();
    buildcolours();
    buildexport();
    ok_ = makebutton(this, OK, QStringLiteral("Close"));
}

void MapWindow::buildjoin() {
    field_ = named(new QComboBox(this), FIELD);
    // Off until a layer fills the field list.
    field_->setEnabled(false);
    ignorecase_ = named(new QCheckBox(QStringLiteral("Ignore case"), this), IGNORECASE);
    pad_ = named(new QCheckBox(QStringLiteral("Restore leading zeros"), this), PAD);
    // join() turns this on once padding would match more names.
    pad_->setEnabled(false);
    report_ = named(new QPlainTextEdit(this), REPORT);
    report_->setReadOnly(true);
    report_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void MapWindow::buildcolours() {
    scheme_ = named(new QComboBox(this), SCHEME);
    scheme_->setMaxVisibleItems(20);
    // Room for SWATCHES swatches, 35 by 12 pixels.
    scheme_->setIconSize(QSize(SWATCHES * SWATCH.width(), SWATCH.height()));
    fillschemes(*scheme_);
    note_ = makelabel(this, NOTE);
    note_->setWordWrap(true);
    reverse_ = named(new QCheckBox(QStringLiteral("Reverse"), this), REVERSE);
    centrebox_ = named(new QLineEdit(this), CENTRE);
    centrebox_->setPlaceholderText(QStringLiteral("none"));
    // Only diverging schemes take a centre; the scheme signal turns the box on and off.
    centrebox_->setEnabled(false);
    round_ = named(new QCheckBox(QStringLiteral("Round the limits"), this), ROUND);
}

void MapWindow::buildexport() {
    dpi_ = named(new QSpinBox(this), DPI);
    dpi_->setRange(MIN_DPI, MAX_DPI);
    dpi_->setValue(DEFAULT_DPI);
    dpi_->setSuffix(QStringLiteral(" dpi"));
    png_ = makebutton(this, PNG, QStringLiteral("PNG..."));
    pdf_ = makebutton(this, PDF, QStringLiteral("PDF..."));
    svg_ = makebutton(this, SVG, QStringLiteral("SVG..."));
    print_ = makebutton(this, PRINT, QStringLiteral("Print"));
    savelayer_ = makebutton(this, SAVELAYER, QStringLiteral("Save Layer..."));
    // Nothing to export until install() has put a layer in place.
    for (QPushButton* b : {png_, pdf_, svg_, print_, savelayer_})
        b->setEnabled(false);
    status_ = makelabel(this, STATUS);
    status_->setWordWrap(true);
}

namespace {

// A titled frame of the side panel around the layout.
QGroupBox* framed(QWidget* parent, const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title, parent);
    box->setLayout(layout);
    // Every side frame is 300 pixels wide, so the map view takes all the extra width.
    box->setFixedWidth(300);
    return box;
}

} // namespace

QLayout* MapWindow::placejoin() {
    auto* j = new QFormLayout;
    j->addRow(QStringLiteral("Field"), field_);
    j->addRow(ignorecase_);
    j->addRow(pad_);
    j->addRow(report_);
    return j;
}

QLayout* MapWindow::placecolours() {
    auto* c = new QFormLayout;
    c->addRow(QStringLiteral("Scheme"), scheme_);
    c->addRow(note_);
    c->addRow(reverse_);
    c->addRow(QStringLiteral("Centre"), centrebox_);
    c->addRow(round_);
    return c;
}

QLayout* MapWindow::placeexport() {
    auto* e = new QGridLayout;
    e->addWidget(dpi_, 0, 0);
    e->addWidget(png_, 0, 1);
    e->addWidget(pdf_, 1, 0);
    e->addWidget(svg_, 1, 1);
    e->addWidget(print_, 2, 0);
    e->addWidget(savelayer_, 2, 1);
    e->addWidget(ok_, 3, 1);
    e->addWidget(status_, 4, 0, 1, 2);
    return e;
}

void MapWindow::place() {
    auto* boundaries = new QVBoxLayout;
    boundaries->addWidget(open_);
    boundaries->addWidget(file_);
    auto* load = new QHBoxLayout;
    load->addWidget(progress_, 1);
    load->addWidget(cancel_);
    boundaries->addLayout(load);
    auto* side = new QVBoxLayout;
    side->addWidget(framed(this, QStringLiteral("Boundaries"), boundaries));
    // Only the join frame stretches, giving spare height to the report.
    side->addWidget(framed(this, QStringLiteral("Join"), placejoin()), 1);
    side->addWidget(framed(this, QStringLiteral("Colours"), placecolours()));
    side->addWidget(framed(this, QStringLiteral("Export"), placeexport()));
    auto* whole = new QHBoxLayout(this);
    whole->addWidget(view_, 1);
    whole->addLayout(side);
    // As large as a small screen allows, frame and panels included.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(1280, 800);
    // Without a screen 1280 by 800 is assumed; with 1366 by 728 available the window becomes
    // min(1180, 1326) by min(720, 638), that is 1180 by 638.
    resize(std::min(1180, room.width() - 40), std::min(720, room.height() - 90));
    placeat(*this, 0.5, 0.5);
}

void MapWindow::wire() {
    connect(open_, &QPushButton::clicked, this, &MapWindow::openboundaries);
    // A new field resets offered_, so offerpadding may ask again for this field after the report
    // is rebuilt and the map recoloured.
    connect(field_, &QComboBox::currentIndexChanged, this, [this] {
        offered_ = false;
        join();
        colour();
        offerpadding();
    });
    for (QCheckBox* box : {ignorecase_, pad_})
        connect(box, &QCheckBox::toggled, this, [this] {
            join();
            colour();
        });
    connect(scheme_, &QComboBox::currentIndexChanged, this, [this] {
        // Looked up by the item's data, the plain scheme name.
        centrebox_->setEnabled(findscheme(scheme_->currentData().toString().toStdString())->kind ==
                               SchemeKind::Diverging);
        colour();
    });
    for (QCheckBox* box : {reverse_, round_})
        connect(box, &QCheckBox::toggled, this, &MapWindow::colour);
    // The typed centre is checked and applied only when editing ends, not on every keystroke.
    connect(centrebox_, &QLineEdit::editingFinished, this, &MapWindow::fixcentre);
    connect(png_, &QPushButton::clicked, this, [this] { exportmap(Format::Png); });
    connect(pdf_, &QPushButton::clicked, this, [this] { exportmap(Format::Pdf); });
    connect(svg_, &QPushButton::clicked, this, [this] { exportmap(Format::Svg); });
    connect(print_, &QPushButton::clicked, this, &MapWindow::print);
    connect(savelayer_, &QPushButton::clicked, this, &MapWindow::savelayer);
    connect(cancel_, &QPushButton::clicked, this, &MapWindow::cancelload);
    connect(poll_, &QTimer::timeout, this, &MapWindow::followload);
    // Closing stops any load in progress before hiding.
    connect(ok_, &QPushButton::clicked, this, [this] {
        cancelload();
        hide();
    });
    // No main button: Enter must not open a file dialog over a drawn map.
    answerkeys(*this, nullptr, ok_, open_);
}

// reader_ is set first because startload hands it to the new LayerLoad; key_ is set after, because
// startload resets it, and install() takes it when the load ends.
void MapWindow::uselayer(const LayerPick& pick) {
    reader_ = pick.reader;
    startload(QFile::decodeName(pick.path.c_str()), pick.index);
    key_ = pick.key;
}

// recolour picks up the classing the state holds now.
void MapWindow::open() {
    present(*this);
    recolour();
    offerpadding();
}

void MapWindow::recolour() {
    status_->clear();
    // Observation names sit at obsname[1] to obsname[nobs]; with nobs = 3, names_ gets entries 1,
    // 2 and 3. names_ keeps the originals so join() can pad them afresh each time.
    shown_ = classingof(state_);
    names_.assign(shown_.obsname.begin() + 1, shown_.obsname.begin() + 1 + shown_.nobs);
    // The marks depend only on the number of classes, so they are set before joining and
    // colouring.
    markschemes();
    join();
    colour();
}

void MapWindow::openboundaries() {
    const QString last = desktop_.recalled(QString::fromLatin1(BOUNDARYTOPIC));
    const QString path = desktop_.askfile(
        {QStringLiteral("Open Boundaries"), last.isEmpty() ? desktop_.samplesfolder() : last,
         QStringLiteral("Boundary files (%1);;All files (*)").arg(boundarypatterns()), false});
    // An empty path means the dialog was cancelled; the current map stays.
    if (path.isEmpty()) return;
    desktop_.remember(QString::fromLatin1(BOUNDARYTOPIC), path);
    startload(path, std::nullopt);
}

// The file is read on a thread of its own; the map shown stays until the
// new one is ready.
void MapWindow::startload(const QString& path, std::optional<std::size_t> index) {
    // Any load in progress is cancelled first, and a key from an earlier pick does not carry over
    // to this file.
    cancelload();
    key_.reset();
    loadpath_ = path;
    // The path goes to the reader in the file system's local encoding.
    load_ = std::make_unique<LayerLoad>(reader_, QFile::encodeName(path).toStdString(), index);
    open_->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    cancel_->setFocus();
    poll_->start();
}

void MapWindow::followload() {
    // Cancelled loads are ended once their reader has stopped, freeing what
    // they read.
    std::erase_if(dropped_, [](const std::unique_ptr<LayerLoad>& l) { return l->finished(); });
    if (load_ == nullptr) {
        // The timer stops only when no load is current and none is still waiting to end.
        if (dropped_.empty()) poll_->stop();
        return;
    }
    // fraction() of 0.42 shows as 42 percent.
    progress_->setValue(static_cast<int>(load_->fraction() * 100));
    if (load_->finished()) finishload();
}

void MapWindow::cancelload() {
    if (load_ == nullptr) return;
    load_->cancel();
    dropped_.push_back(std::move(load_));
    progress_->hide();
    cancel_->hide();
    open_->setEnabled(true);
    open_->setFocus();
}

void MapWindow::finishload() {
    LoadedLayer loaded = load_->take();
    load_.reset();
    progress_->hide();
    cancel_->hide();
    open_->setEnabled(true);
    open_->setFocus();
    // On error nothing is installed and the map already shown remains.
    if (!loaded.error.empty()) {
        desktop_.msgbox(qtext(loaded.error), QStringLiteral("ERROR"), BOX_OK);
        return;
    }
    // A list of layers means the file holds several; a second load of the same path reads the one
    // picked, and cancelling the pick leaves the current map.
    if (!loaded.layers.empty()) {
        if (const std::optional<std::size_t> index = picklayer(loaded.layers))
            startload(loadpath_, index);
        return;
    }
    install(std::move(loaded), loadpath_);
}

// The layer the user picks of several; none when the user cancels.
std::optional<std::size_t> MapWindow::picklayer(const std::vector<LayerInfo>& layers) {
    QStringList items;
    for (const LayerInfo& l : layers)
        items.append(
            qtext(l.name) + QStringLiteral(" (") + qtext(l.geometry) +
            (l.features >= 0 ? QStringLiteral(", %1 features").arg(l.features) : QString()) +
            QLatin1Char(')'));
    const int index = desktop_.askchoice(
        {QStringLiteral("Open Boundaries"),
         QStringLiteral("The file holds several layers. Draw which one?"), items});
    // A negative index is the cancelled choice.
    if (index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

void MapWindow::install(LoadedLayer layer, const QString& path) {
    scene_ = std::move(layer.scene);
    fields_ = std::move(layer.fields);
    skipped_ = std::move(layer.skipped);
    layerpath_ = QFile::encodeName(path).toStdString();
    layerindex_ = layer.index;
    rows_ = std::move(layer.rows);
    attributerows_ = layer.attributerows;
    // The observations' own key, whatever its type, first and chosen.
    int keyfield = -1;
    // exchange empties key_, so a key is used for one layer only. Each feature's key text comes
    // from the attribute row it was read from: with rows_ {4, 0, 2} the column is key[4], key[0],
    // key[2], and empty where the key is shorter. A field of the same name is replaced and the key
    // goes first.
    if (std::optional<TextColumn> key = std::exchange(key_, std::nullopt)) {
        TextColumn column{key->name, {}};
        for (std::size_t row : rows_)
            column.texts.push_back(row < key->texts.size() ? key->texts[row] : std::string());
        std::erase_if(fields_, [&](const TextColumn& c) { return c.name == column.name; });
        fields_.insert(fields_.begin(), std::move(column));
        keyfield = 0;
    }
    file_->setText(QFileInfo(path).fileName() + QStringLiteral(", layer ") + qtext(layer.name) +
                   QStringLiteral(": %1 features").arg(scene_.size()));
    fillfields();
    if (keyfield >= 0) {
        // Blocked so the field signal does not run its own join and offer; both follow below, with
        // offered_ reset.
        const QSignalBlocker quiet(field_);
        field_->setCurrentIndex(keyfield);
    }
    for (QPushButton* b : {png_, pdf_, svg_, print_, savelayer_})
        b->setEnabled(true);
    offered_ = false;
    join();
    colour();
    if (!skipped_.empty())
        desktop_.msgbox(qtext(MAP_SKIPPED), QStringLiteral("Map"), BOX_EXCLAMATION);
    offerpadding();
}

void MapWindow::fillfields() {
    // Without the block, clearing and each addItem would run join() on a half-filled list.
    const QSignalBlocker quiet(field_);
    field_->clear();
    for (const TextColumn& c : fields_)
        field_->addItem(qtext(c.name));
    field_->setCurrentIndex(
        static_cast<int>(defaultfield(shown_, fields_, ignorecase_->isChecked())));
    field_->setEnabled(true);
}

void MapWindow::join() {
    // Without a scene or a field, join_ and the report keep what they held.
    if (scene_.empty() || field_->currentIndex() < 0) return;
    const std::vector<std::string>& texts =
        fields_[static_cast<std::size_t>(field_->currentIndex())].texts;
    // The padding is the map's own: the observations keep their names.
    const ZeroPadding padding = zeropadding(names_, texts, ignorecase_->isChecked());
    // Enabled when padding would match more names, or when it is already on, so it can always be
    // turned off again.
    pad_->setEnabled(padding.gained > 0 || pad_->isChecked());
    const std::vector<std::string> names =
        pad_->isChecked() ? padnames(names_, padding.width) : names_;
    // Written over shown_'s names from names_ every time, so unchecking padding brings the
    // original names back.
    std::copy(names.begin(), names.end(), shown_.obsname.begin() + 1);
    join_ = joinscene(scene_, shown_, texts, ignorecase_->isChecked());
    std::vector<std::string> lines = joinreport(join_, shown_, texts, skipped_);
    if (padding.gained > 0 && !pad_->isChecked())
        lines.insert(lines.begin() + 1, paddingoffer(padding.gained));
    report_->setPlainText(qtexts(lines).join(QLatin1Char('\n')));
}

// Once per layer and field, the question of the report's offer.
void MapWindow::offerpadding() {
    // Asks at most once until offered_ is reset by a new layer or field.
    if (offered_ || names_.empty() || scene_.empty() || field_->currentIndex() < 0 ||
        pad_->isChecked())
        return;
    offered_ = true;
    const ZeroPadding padding =
        zeropadding(names_, fields_[static_cast<std::size_t>(field_->currentIndex())].texts,
                    ignorecase_->isChecked());
    if (padding.gained > 0 && desktop_.msgbox(qtext(paddingoffer(padding.gained)),
                                              QStringLiteral("Map"), BOX_YESNO) == Reply::Yes)
        pad_->setChecked(true);
}

MapColours MapWindow::choices() const {
    // centre_ is the last value fixcentre accepted, not whatever the box holds now.
    return {scheme_->currentData().toString().toStdString(), reverse_->isChecked(), centre_,
            round_->isChecked()};
}

void MapWindow::colour() {
    const MapColours c = choices();
    // Without a scene the palette is still worked out from the classing, so the note is shown.
    const Palette colours =
        scene_.empty() ? mappalette(shown_, c) : colourscene(scene_, shown_, join_, c);
    const ColourScheme* scheme = findscheme(c.scheme);
    note_->setText(colours.colours.empty() || scheme == nullptr
                       ? QString()
                       : qtext(palettenote(*scheme, shown_.nclasses, colours)));
    view_->refresh();
}

// Marks the schemes ColorBrewer calls colour-blind safe for this many classes.
void MapWindow::markschemes() {
    for (int row = 0; row < scheme_->count(); ++row) {
        // The item data stays the plain name, so calling this again does not add the suffix twice.
        const QString name = scheme_->itemData(row).toString();
        const ColourScheme* scheme = findscheme(name.toStdString());
        if (scheme == nullptr) continue;
        const bool safe =
            shown_.nclasses >= 1 && schemecolours(*scheme, shown_.nclasses, false).colourblindsafe;
        scheme_->setItemText(row, safe ? name + QStringLiteral("  (colour-blind safe)") : name);
    }
}

void MapWindow::fixcentre() {
    const QString typed = centrebox_->text().trimmed();
    std::optional<double> centre;
    if (!typed.isEmpty()) {
        const NumberScan scan = scannumber(typed.toStdString());
        // The whole text must be the number: "12abc" scans 2 characters of 5 and is refused, and
        // the box goes back to the previous centre or to empty.
        if (scan.length != static_cast<std::size_t>(typed.toUtf8().size()) || scan.overflow) {
            desktop_.msgbox(qtext(CENTRE_NOTNUMBER), QStringLiteral("ERROR"), BOX_OK);
            centrebox_->setText(centre_ ? qtext(strform(*centre_)).trimmed() : QString());
            return;
        }
        centre = scan.value;
    }
    // An unchanged centre does not recolour.
    if (centre == centre_) return;
    centre_ = centre;
    colour();
}

void MapWindow::exportmap(Format format) {
    const QString last = desktop_.recalled(QString::fromLatin1(EXPORTTOPIC));
    // The last export folder, or else the home folder.
    const QString folder = last.isEmpty() ? folderprefix(QDir::homePath()) : last;
    const QString suffix = exportsuffix(format);
    const QString path = desktop_.asksavefile(
        QStringLiteral("Export Map"),
        proposedsavename(folder, shown_.title, "." + suffix.toStdString()), suffix);
    if (path.isEmpty()) return;
    desktop_.remember(QString::fromLatin1(EXPORTTOPIC), folderprefix(QFileInfo(path).path()));
    // The write happens on this thread, so the hourglass shows until it ends.
    Desktop::setallpointers(Pointer::Hourglass);
    const bool written = writeexport(path, exportbytes(scene_, format, dpi_->value()));
    Desktop::setallpointers(Pointer::Normal);
    if (!written)
        desktop_.msgbox(QString::fromLatin1(MAP_NOTWRITTEN).arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("ERROR"), BOX_OK);
}

void MapWindow::print() {
    const QString folder = folderprefix(QDir::homePath());
    const PrintJob job{QStringLiteral("MORVIK Map"), MAP_PDF_OFFER, QStringLiteral("Save Map"),
                       [this](QPagedPaintDevice& device) { return printmap(scene_, device); }};
    status_->clear();
    // printorsave gets a job that draws the scene on whatever paged device it is given and a
    // proposed PDF name; the text it returns is shown as the status.
    status_->setText(
        printorsave(job, proposedsavename(folder, shown_.title, ".pdf"), desk_, desktop_));
}

// Per attribute row of the layer drawn, the value, class and colour of the
// observation its feature is drawn with; nothing for the others.
std::vector<FeatureClassing> MapWindow::featureclassing() const {
    // One entry per attribute row, left at its defaults where no feature matched an observation.
    std::vector<FeatureClassing> rows(attributerows_);
    for (std::size_t i = 0; i < scene_.size() && i < rows_.size(); ++i) {
        const int row = join_.featurerow[i];
        // Row 0 means no observation, since observations are counted from 1.
        if (row == 0) continue;
        FeatureClassing& f = rows[rows_[i]];
        f.hasvalue = true;
        f.value = shown_.obsvalue[static_cast<std::size_t>(row)];
        f.cls = scene_.classof(i);
        // Only features with a class above 0 get a fill colour.
        if (f.cls > 0) f.colour = scene_.fill(i).name().toStdString();
    }
    return rows;
}

void MapWindow::savelayer() {
    const QString last = desktop_.recalled(QString::fromLatin1(EXPORTTOPIC));
    const QString folder = last.isEmpty() ? folderprefix(QDir::homePath()) : last;
    const QString path = desktop_.asksavefile(QStringLiteral("Save Layer"),
                                              proposedsavename(folder, shown_.title, ".gpkg"),
                                              QStringLiteral("gpkg"));
    if (path.isEmpty()) return;
    desktop_.remember(QString::fromLatin1(EXPORTTOPIC), folderprefix(QFileInfo(path).path()));
    Desktop::setallpointers(Pointer::Hourglass);
    // The layer is read again from layerpath_ and layerindex_ and written to the new file with
    // featureclassing() for each row.
    const std::string error = reader_.writelayer(layerpath_, layerindex_, featureclassing(),
                                                 QFile::encodeName(path).toStdString());
    Desktop::setallpointers(Pointer::Normal);
    if (!error.empty()) desktop_.msgbox(qtext(error), QStringLiteral("ERROR"), BOX_OK);
}

} // namespace morvik::ui
