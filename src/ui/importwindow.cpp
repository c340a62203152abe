/*
 * Drive, folder and file lists compose a data file's path, which Import reads under the typed
 * title. build makes the widgets, place lays them out and wire connects them. The drive list sets
 * the folder list's path. Each folder change shows its prefix and keeps it in state_.importfolder,
 * and a file click appends the file's name to that kept prefix. start hands the shown path and the
 * title to importfile, showing a progress line meanwhile. On success it hides the window and emits
 * imported; on failure it reports the error and rereads the file list.
 */
#include "ui/importwindow.h"

#include "import/importer.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/paths.h"
#include "ui/widgets.h"

#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvik::ui {

// build must run first: place and wire use the pointers it sets, which are null until then.
ImportWindow::ImportWindow(AppState& s, Desktop& desktop) : state_(s), desktop_(desktop) {
    build();
    place();
    wire();
    // Made afresh after a close through the frame, the lists return to the
    // folder of the last folder change, so a click composes a true path.
    if (!state_.importfolder.empty()) lists_.folders->setpath(qtext(state_.importfolder));
}

void ImportWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Import File"));
    path_ = makelabel(this, PATH);
    path_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Ignored width means a long path never widens the window; the label shows what fits.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Keeps the sunken panel one text line tall while the path is still empty.
    path_->setMinimumHeight(path_->fontMetrics().height() + 8);
    start_ = makebutton(this, START, QStringLiteral("Import"));
    cancel_ = makebutton(this, CANCEL, QStringLiteral("Cancel"));
    progress_ = makelabel(this, PROGRESS);
    // The progress text keeps its line also while hidden.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    progress_->hide();
    lists_ = makefilechooser(this);
    prompt_ = makelabel(this, PROMPT, QStringLiteral("Data Title?"));
    prompt_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    title_ = named(new QLineEdit(this), TITLE);
    // Routes the title box's events through eventFilter below.
    title_->installEventFilter(this);
}

void ImportWindow::place() {
    auto* top = new QHBoxLayout;
    top->addWidget(path_, 1);
    top->addWidget(start_);
    top->addWidget(cancel_);
    auto* lists = new QHBoxLayout;
    // The three lists share the row's width 2:3:4, the drive list kept at the top.
    lists->addWidget(lists_.drives, 2, Qt::AlignTop);
    lists->addWidget(lists_.folders, 3);
    lists->addWidget(lists_.files, 4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(prompt_);
    bottom->addWidget(title_, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(progress_);
    // The lists row takes any extra height.
    column->addLayout(lists, 1);
    column->addLayout(bottom);
    resize(760, 420);
    placeat(*this, 0.45, 0.35);
}

void ImportWindow::wire() {
    connect(lists_.drives, &DriveList::drivechanged, this, &ImportWindow::drivechange);
    connect(lists_.folders, &FolderList::pathchanged, this, &ImportWindow::folderchange);
    connect(lists_.files, &FileList::fileclicked, this, &ImportWindow::fileclick);
    connect(start_, &QPushButton::clicked, this, &ImportWindow::start);
    // Cancel only hides, so the window and state_.importfolder keep their folder for the next
    // showing.
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
    // Enter presses the focused button or else Import, Escape presses Cancel, and each showing
    // starts with the focus on the drive list.
    answerkeys(*this, start_, cancel_, lists_.drives);
}

void ImportWindow::drivechange(const Volume& v) {
    // An unready drive leaves the folder list on its previous path.
    if (!v.ready) {
        desktop_.msgbox(QStringLiteral("Disk drive not ready.  Please fix it."),
                        QStringLiteral("ERROR"), BOX_RETRYCANCEL);
        return;
    }
    lists_.folders->setpath(v.root);
}

void ImportWindow::folderchange(const QString& folder) {
    const QString prefix = folderprefix(folder);
    path_->setText(prefix);
    // fileclick appends a name directly to this stored prefix, so the label and the state must
    // both hold it.
    state_.importfolder = prefix.toStdString();
}

void ImportWindow::fileclick(const QString& name) {
    path_->setText(qtext(state_.importfolder) + name);
}

void ImportWindow::start() {
    // Whatever the label shows is imported, a bare folder prefix included if no file was clicked
    // after the last folder change.
    const QString path = path_->text();
    const QString title = title_->text();
    progress_->setText(QStringLiteral("Sorting . . ."));
    progress_->show();
    // importfile runs on this thread, so without an immediate repaint the text would not appear
    // until the import returns.
    progress_->repaint();
    Desktop::setallpointers(Pointer::Hourglass);
    const ImportResult result =
        importfile(state_, QFile::encodeName(path).toStdString(), title.toStdString());
    progress_->hide();
    Desktop::setallpointers(Pointer::Normal);

    // A failed import leaves the window open with its path and title.
    if (result.status != ImportStatus::Success) {
        desktop_.msgbox(qtext(result.message), QStringLiteral("ERROR"), BOX_RETRYCANCEL);
        // The file may have gone or another may have come meanwhile.
        lists_.files->reread();
        return;
    }
    desktop_.msgbox(qtext(result.message), QStringLiteral("OK"), BOX_OK);
    hide();
    emit imported();
}

bool ImportWindow::eventFilter(QObject* watched, QEvent* event) {
    // Events of other watched objects go to the base class.
    if (watched != title_) return QWidget::eventFilter(watched, event);
    // Drags over the title box change the window's pointer; nothing is dropped.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        Desktop::setpointer(*this, Pointer::IBeam);
        // Accepting the enter keeps further drag-move events coming, so the IBeam pointer follows
        // the drag.
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::DragLeave:
        Desktop::setpointer(*this, Pointer::Normal);
        return true;
    case QEvent::Drop:
        Desktop::setpointer(*this, Pointer::Normal);
        // Returning true stops the line edit from inserting the dropped text.
        event->ignore();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace morvik::ui
