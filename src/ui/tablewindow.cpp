/*
 * Runs the Import Table window. Open asks for a file, remembers its path under one topic, and
 * reads the file either as a plain table or, for a boundary file, as one layer's attributes.
 * showtable puts the table in the preview, fills the key, value and divisor boxes from its column
 * names and enables them; any change of value, divisor or scale retitles. Import builds a Variable
 * from the boxes and runs importtable on the shared state. It then shows the message and the
 * left-out keys and emits imported, followed by layerimported with the key column when the table
 * came from a layer.
 */
#include "ui/tablewindow.h"

#include "import/importer.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/paths.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace morvik::ui {

namespace {

// Key under which the desktop remembers the last table opened, so the next Open starts there.
constexpr const char* TABLETOPIC = "table/file";

// Files read as a boundary layer's attributes; any other as a table.
QString scaletext(double scale) {
    // Prints the scale with no decimals, then puts a comma after each digit that is followed by a
    // multiple of three digits up to the end: 100000 becomes 100,000, and 1000000 becomes
    // 1,000,000.
    return QString::number(scale, 'f', 0)
        .replace(QRegularExpression(QStringLiteral("(\\d)(?=(\\d{3})+$)")), QStringLiteral("\\1,"));
}

// The value proposed: the first column after the key that is a number
// field, or whose first cell that is not missing reads as a number.
int firstnumeric(const Table& t) {
    for (std::size_t c = 1; c < t.columns.size(); ++c) {
        const TableColumn& column = t.columns[c];
        if (column.kind == ColumnKind::Integer || column.kind == ColumnKind::Real)
            return static_cast<int>(c);
        if (column.kind == ColumnKind::Text) continue;
        const auto cell = std::find_if_not(column.cells.begin(), column.cells.end(),
                                           [](const std::string& x) { return ismissing(x); });
        double value = 0;
        if (cell != column.cells.end() && !readvalue(*cell, value)) return static_cast<int>(c);
    }
    // When no column was returned in the loop, this gives column 1 if there is one, else 0; an
    // empty column list gives -1.
    return std::min<int>(1, static_cast<int>(t.columns.size()) - 1);
}

} // namespace

TableWindow::TableWindow(AppState& s, Desktop& desktop) : state_(s), desktop_(desktop) {
    build();
    place();
    wire();
}

void TableWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Import Table"));
    open_ = makebutton(this, OPEN, QStringLiteral("Open..."));
    file_ = makelabel(this, FILE, QStringLiteral("No table"));
    // An ignored width lets a long file name be cut instead of widening the window.
    file_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    preview_ = named(new QTableWidget(this), PREVIEW);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setTabKeyNavigation(false);
    key_ = named(new QComboBox(this), KEY);
    value_ = named(new QComboBox(this), VALUE);
    per_ = named(new QComboBox(this), PER);
    scale_ = named(new QComboBox(this), SCALE);
    // Each item shows the scale with thousands commas and carries the number itself as its data,
    // which variable() reads back.
    for (double scale : SCALES)
        scale_->addItem(scaletext(scale), scale);
    title_ = named(new QLineEdit(this), TITLE);
    start_ = makebutton(this, START, QStringLiteral("Import"));
    cancel_ = makebutton(this, CANCEL, QStringLiteral("Close"));
    result_ = makelabel(this, RESULT);
    result_->setWordWrap(true);
    leftout_ = named(new QListWidget(this), LEFTOUT);
    // The picks stay disabled until a table is shown; scale is left to retitle, which enables it
    // only when a divisor is chosen.
    for (QWidget* w : {static_cast<QWidget*>(key_), static_cast<QWidget*>(value_),
                       static_cast<QWidget*>(per_), static_cast<QWidget*>(scale_),
                       static_cast<QWidget*>(title_), static_cast<QWidget*>(start_)})
        w->setEnabled(false);
}

void TableWindow::place() {
    auto* top = new QHBoxLayout;
    top->addWidget(open_);
    top->addWidget(file_, 1);
    auto* picks = new QFormLayout;
    picks->addRow(QStringLiteral("&Key"), key_);
    picks->addRow(QStringLiteral("&Value"), value_);
    picks->addRow(QStringLiteral("&Divided by"), per_);
    picks->addRow(QStringLiteral("&Scale"), scale_);
    picks->addRow(QStringLiteral("&Title"), title_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    picks->addRow(buttons);
    picks->addRow(result_);
    picks->addRow(leftout_);
    auto* middle = new QHBoxLayout;
    middle->addWidget(preview_, 3);
    middle->addLayout(picks, 2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(middle, 1);
    resize(900, 480);
    placeat(*this, 0.5, 0.45);
}

void TableWindow::wire() {
    connect(open_, &QPushButton::clicked, this, &TableWindow::openfile);
    // The key box is not connected, so changing it leaves the title as it is.
    for (QComboBox* box : {value_, per_, scale_})
        connect(box, &QComboBox::currentIndexChanged, this, &TableWindow::retitle);
    connect(start_, &QPushButton::clicked, this, &TableWindow::start);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
    answerkeys(*this, start_, cancel_, open_);
}

void TableWindow::openfile() {
    const QString last = desktop_.recalled(QString::fromLatin1(TABLETOPIC));
    const QString path = desktop_.askfile(
        {QStringLiteral("Open Table"), last.isEmpty() ? desktop_.samplesfolder() : last,
         QStringLiteral("Tables and boundary files (*.csv *.tsv *.txt %1);;All files (*)")
             .arg(boundarypatterns()),
         false});
    if (path.isEmpty()) return;
    // The path is remembered before reading, so a file that fails to read is still where the next
    // Open starts.
    desktop_.remember(QString::fromLatin1(TABLETOPIC), path);
    const std::string file = QFile::encodeName(path).toStdString();
    if (!isboundaryfile(path)) {
        // A plain table that shows clears the layer pick, so a later import emits no
        // layerimported; a table that is refused keeps the earlier pick along with the earlier
        // table.
        if (showtable(readtable(file), QFileInfo(path).fileName())) layer_.reset();
        return;
    }
    const std::optional<std::size_t> index = picklayer(path);
    if (index && showtable(reader_.readattributes(file, *index), QFileInfo(path).fileName()))
        layer_ = LayerPick{reader_, file, *index, {}};
}

// The layer of a boundary file: the only one, or the one the user picks;
// none when the file cannot be opened (after saying so) or the user cancels.
std::optional<std::size_t> TableWindow::picklayer(const QString& path) {
    const LayerList list = reader_.listlayers(QFile::encodeName(path).toStdString());
    if (!list.error.empty()) {
        desktop_.msgbox(qtext(list.error), QStringLiteral("ERROR"), BOX_OK);
        return std::nullopt;
    }
    // A single layer is read without asking.
    if (list.layers.size() == 1) return 0;
    QStringList items;
    for (const LayerInfo& l : list.layers)
        items.append(qtext(l.name));
    const int index = desktop_.askchoice(
        {QStringLiteral("Open Table"),
         QStringLiteral("The file holds several layers. Read which one?"), items});
    if (index < 0) return std::nullopt;
    return static_cast<std::size_t>(index);
}

// A table read replaces the one shown; one refused leaves it, and false.
bool TableWindow::showtable(TableRead read, const QString& shown) {
    if (!read.error.empty()) {
        desktop_.msgbox(qtext(read.error), QStringLiteral("ERROR"), BOX_OK);
        return false;
    }
    table_ = std::move(read.table);
    file_->setText(shown + QStringLiteral(": %1 rows").arg(table_.rows()));
    // The preview shows at most PREVIEWROWS rows: a 500-row table shows 20, a 7-row table shows
    // all 7.
    const int rows = static_cast<int>(std::min<std::size_t>(table_.rows(), PREVIEWROWS));
    preview_->clear();
    preview_->setColumnCount(static_cast<int>(table_.columns.size()));
    preview_->setRowCount(rows);
    QStringList names;
    for (std::size_t c = 0; c < table_.columns.size(); ++c) {
        const TableColumn& column = table_.columns[c];
        names.append(qtext(column.name));
        for (int r = 0; r < rows; ++r)
            preview_->setItem(
                r, static_cast<int>(c),
                new QTableWidgetItem(qtext(column.cells[static_cast<std::size_t>(r)])));
    }
    preview_->setHorizontalHeaderLabels(names);
    preview_->resizeColumnsToContents();
    {
        // Blocking value and divisor stops each clear and refill from retitling midway with
        // half-filled boxes; retitle runs once after the boxes are set.
        const QSignalBlocker quietvalue(value_), quietper(per_);
        for (QComboBox* box : {key_, value_, per_})
            box->clear();
        // Putting (none) at index 0 shifts the divisor's column names by one, which is why
        // variable() treats index 0 as no divisor.
        per_->addItem(QStringLiteral("(none)"));
        key_->addItems(names);
        value_->addItems(names);
        per_->addItems(names);
        key_->setCurrentIndex(0);
        value_->setCurrentIndex(firstnumeric(table_));
        scale_->setCurrentIndex(0);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(key_), static_cast<QWidget*>(value_), static_cast<QWidget*>(per_),
          static_cast<QWidget*>(title_), static_cast<QWidget*>(start_)})
        w->setEnabled(true);
    // Clears the results of an earlier import, since they belong to the previous table.
    result_->clear();
    leftout_->clear();
    retitle();
    return true;
}

Variable TableWindow::variable() const {
    // Without a divisor the scale is 1 and per stays empty.
    Variable v{key_->currentText().toStdString(), value_->currentText().toStdString(), {}, 1};
    if (per_->currentIndex() > 0) {
        v.per = per_->currentText().toStdString();
        v.scale = scale_->currentData().toDouble();
    }
    return v;
}

void TableWindow::retitle() {
    // The scale only means something with a divisor, so it is enabled just then.
    scale_->setEnabled(per_->currentIndex() > 0);
    title_->setText(qtext(variabletitle(variable())));
}

void TableWindow::start() {
    const Variable v = variable();
    // The pointer is an hourglass for every window while the import runs, and it is reset before
    // any message appears.
    Desktop::setallpointers(Pointer::Hourglass);
    const TableImport done = importtable(state_, table_, v, title_->text().toStdString());
    Desktop::setallpointers(Pointer::Normal);
    if (!done.done) {
        desktop_.msgbox(qtext(done.message), QStringLiteral("ERROR"), BOX_OK);
        return;
    }
    result_->setText(qtext(done.message));
    leftout_->clear();
    leftout_->addItems(qtexts(done.leftout));
    emit imported();
    if (layer_) {
        // Looks up the key column by the name the key box showed; its name and cells go into the
        // pick so the layer can be joined on them.
        const auto key = std::find_if(table_.columns.begin(), table_.columns.end(),
                                      [&v](const TableColumn& c) { return c.name == v.key; });
        LayerPick pick = *layer_;
        pick.key = TextColumn{key->name, key->cells};
        emit layerimported(pick);
    }
}

} // namespace morvik::ui
