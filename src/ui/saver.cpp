/*
 * Builds the Save Results window and routes the file chooser's choices into the path box. A drive
 * change moves the folder list to the drive's root. A folder change refreshes the file list,
 * stores the folder prefix in the shared state and proposes a file name from the title, and a file
 * click puts that file under the stored prefix. Save hands the box's text to saveresults and hides
 * the window only when the results were saved.
 */
#include "ui/saver.h"

#include "output/results.h"
#include "ui/filelists.h"
#include "ui/paths.h"
#include "ui/platform.h"
#include "ui/windows.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvik::ui {

saver::saver(AppState& s, windows& nav) : state_(s), nav_(nav) {
    setObjectName(QStringLiteral("saver"));
    setWindowTitle(QStringLiteral("Save Results"));

    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("Text1"));
    auto* ok = new QPushButton(QStringLiteral("Save"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    // The chooser's drive, folder and file lists are placed by the grids below and signal the
    // handlers connected at the end of the constructor.
    lists_ = makefilechooser(this);

    auto* note = new QLabel(
        QStringLiteral("This procedure saves a comma-separated text file of a summary of the "
                       "classing followed by the observations, their values and their assigned "
                       "classes."),
        this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setTextFormat(Qt::PlainText);
    note->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    note->setWordWrap(true);
    note->setMargin(4);

    auto* left = new QGridLayout;
    left->addWidget(lists_.drives, 0, 0, 1, 2);
    left->addWidget(ok, 1, 0);
    left->addWidget(cancel, 1, 1);
    left->setRowStretch(2, 1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(path_, 0, 0, 1, 3);
    grid->addLayout(left, 1, 0);
    grid->addWidget(lists_.folders, 1, 1);
    grid->addWidget(lists_.files, 1, 2);
    grid->addWidget(note, 2, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(1, 1);
    resize(760, 400);
    placeat(*this, 0.55, 0.45);

    connect(lists_.drives, &drivelist::drivechanged, this, &saver::drivechange);
    connect(lists_.folders, &folderlist::pathchanged, this, &saver::folderchange);
    connect(lists_.files, &filelist::fileclicked, this, &saver::fileclick);
    connect(ok, &QPushButton::clicked, this, &saver::save);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);

    // Starts the folder list at the folder stored by an earlier folder change, when there is one.
    if (!state_.savefolder.empty())
        lists_.folders->setpath(QString::fromStdString(state_.savefolder));
}

void saver::drivechange(const volume& v) {
    // A drive that is not ready is reported without trying its root; setpath is called only for a
    // ready drive.
    if (!v.ready || !lists_.folders->setpath(v.root))
        nav_.services().msgbox(QStringLiteral("Problem saving data.  Please fix it."),
                               QStringLiteral("ERROR"), BOX_RETRYCANCEL);
}

void saver::folderchange(const QString& folder) {
    lists_.files->setfolder(folder);
    const QString prefix = folderprefix(folder);
    // The stored prefix is what fileclick joins a clicked name to, so it has to be kept before any
    // file can be clicked.
    state_.savefolder = prefix.toStdString();
    path_->setText(proposedsavename(prefix, state_.title));
}

void saver::fileclick(const QString& name) {
    path_->setText(prefixedname(QString::fromStdString(state_.savefolder), name));
}

void saver::save() {
    // encodeName turns the text into the file system's local 8-bit encoding before it becomes a
    // std::string.
    const SaveOutcome outcome = saveresults(state_, QFile::encodeName(path_->text()).toStdString());
    if (outcome.status != SaveStatus::Saved) {
        nav_.services().msgbox(QString::fromStdString(outcome.message), QStringLiteral("ERROR"),
                               BOX_RETRYCANCEL);
        return;
    }
    hide();
}

} // namespace morvik::ui
