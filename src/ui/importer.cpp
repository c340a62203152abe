/*
 * Runs the import window. A chooser of drive, folder and file builds a path shown in a label, a
 * text box takes the data's title, and Import hands both to the import code. A drive change opens
 * the drive's root in the folder list. A folder change refills the file list, shows the folder's
 * prefix and stores it in the shared state. A file click appends the file name to that stored
 * prefix, which also lets a freshly made window reopen at the same folder.
 */
#include "ui/importer.h"

#include "import/importer.h"
#include "ui/filelists.h"
#include "ui/paths.h"
#include "ui/platform.h"
#include "ui/windows.h"

#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvik::ui {

importer::importer(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("importer"));
    setWindowTitle(QStringLiteral("Import File"));

    path_ = new QLabel(this);
    path_->setObjectName(QStringLiteral("Label1"));
    path_->setTextFormat(Qt::PlainText);
    path_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // An ignored width lets a long path be cut off instead of widening the window. The height is
    // one line plus 8 pixels, so the sunken frame does not clip the text.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    path_->setMinimumHeight(path_->fontMetrics().height() + 8);

    auto* start = new QPushButton(QStringLiteral("Import"), this);
    start->setObjectName(QStringLiteral("start"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("Label2"));
    progress_->setTextFormat(Qt::PlainText);

    lists_ = makefilechooser(this);

    auto* prompt = new QLabel(QStringLiteral("Data Title?"), this);
    prompt->setObjectName(QStringLiteral("Label3"));
    prompt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("Text1"));
    // The window watches the title box's events so it can handle drags over it in eventFilter.
    title_->installEventFilter(this);

    // The progress text keeps its line also while hidden.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);

    auto* top = new QHBoxLayout;
    top->addWidget(path_, 1);
    top->addWidget(start);
    top->addWidget(cancel);
    auto* lists = new QHBoxLayout;
    // The three lists share the width in the ratio 2 : 3 : 4, and the drive box stays at the top
    // instead of stretching.
    lists->addWidget(lists_.drives, 2, Qt::AlignTop);
    lists->addWidget(lists_.folders, 3);
    lists->addWidget(lists_.files, 4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(prompt);
    bottom->addWidget(title_, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(progress_);
    column->addLayout(lists, 1);
    column->addLayout(bottom);
    resize(760, 420);
    placeat(*this, 0.45, 0.35);

    connect(lists_.drives, &drivelist::drivechanged, this, &importer::drivechange);
    connect(lists_.folders, &folderlist::pathchanged, this, &importer::folderchange);
    connect(lists_.files, &filelist::fileclicked, this, &importer::fileclick);
    connect(start, &QPushButton::clicked, this, &importer::start);
    // Cancel only hides the window; the chosen path and the title are kept.
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);

    // Creation step.
    progress_->hide();
    // Made afresh after a close through the frame, the lists return to the
    // folder of the last folder change, so a click composes a true path.
    if (!state_.importfolder.empty())
        lists_.folders->setpath(QString::fromStdString(state_.importfolder));
}

void importer::drivechange(const volume& v) {
    if (!v.ready) {
        // A drive that is not ready is refused with a message, and the folder list stays on its
        // current folder.
        nav_.services().msgbox(QStringLiteral("Disk drive not ready.  Please fix it."),
                               QStringLiteral("ERROR"), BOX_RETRYCANCEL);
        return;
    }
    lists_.folders->setpath(v.root);
}

void importer::folderchange(const QString& folder) {
    lists_.files->setfolder(folder);
    const QString prefix = folderprefix(folder);
    path_->setText(prefix);
    // The stored prefix is what fileclick builds on and what a recreated window reopens.
    state_.importfolder = prefix.toStdString();
}

void importer::fileclick(const QString& name) {
    // The path is built from the stored prefix rather than from the list's folder, which is why
    // the constructor restores that folder.
    path_->setText(prefixedname(QString::fromStdString(state_.importfolder), name));
}

void importer::start() {
    const QString path = path_->text();
    const QString title = title_->text();
    progress_->setText(QStringLiteral("Sorting . . ."));
    progress_->show();
    // repaint draws the progress text at once, because importfile runs here on the event thread
    // and no paint event would be handled before it returns.
    progress_->repaint();
    platform::setallpointers(pointer::hourglass);
    const ImportResult result =
        importfile(state_, QFile::encodeName(path).toStdString(), title.toStdString());
    progress_->hide();
    platform::setallpointers(pointer::normal);

    // On failure the window stays open with the same path and title, so the user can change them
    // and import again.
    if (result.status != ImportStatus::Success) {
        nav_.services().msgbox(QString::fromStdString(result.message), QStringLiteral("ERROR"),
                               BOX_RETRYCANCEL);
        return;
    }
    nav_.services().msgbox(QString::fromStdString(result.message), QStringLiteral("OK"), BOX_OK);
    hide();
    // The window hides before the rest of the program is told of the new data.
    nav_.dataimported();
}

bool importer::eventFilter(QObject* watched, QEvent* event) {
    // Only the title box is watched; events for anything else get the default handling.
    if (watched != title_) return QWidget::eventFilter(watched, event);
    // Drags over the title box change the window's pointer; nothing is dropped.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        platform::setpointer(*this, pointer::ibeam);
        // Accepting the proposed action keeps the drag going over the box, so later moves and the
        // leave or drop arrive here too.
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::DragLeave:
        platform::setpointer(*this, pointer::normal);
        return true;
    case QEvent::Drop:
        platform::setpointer(*this, pointer::normal);
        // The drop is ignored and the event consumed, so the line edit never receives the dropped
        // text.
        event->ignore();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace morvik::ui
