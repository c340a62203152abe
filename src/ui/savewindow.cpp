/*
 * Builds the Save Results window in three steps, build, place and wire, which run in that order
 * because each uses the controls made by the one before. The chooser's lists fill the path box
 * much as in saver, but here a folder change does not call the file list, and a file click joins
 * the name directly to the stored prefix. Save asks before replacing an existing regular file,
 * then writes the state's observations under the shown class table. On failure it reports the
 * message and rereads the file list.
 */
#include "ui/savewindow.h"

#include "output/results.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/paths.h"
#include "ui/widgets.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <system_error>

namespace morvik::ui {

SaveWindow::SaveWindow(AppState& s, const ClassTable& shown, Desktop& desktop)
    : state_(s), shown_(shown), desktop_(desktop) {
    build();
    place();
    wire();
    // Runs after wire, so that if setpath signals a folder change, the handler is already
    // connected.
    if (!state_.savefolder.empty()) lists_.folders->setpath(qtext(state_.savefolder));
}

void SaveWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("Save Results"));
    path_ = named(new QLineEdit(this), PATH);
    ok_ = makebutton(this, OK, QStringLiteral("Save"));
    cancel_ = makebutton(this, CANCEL, QStringLiteral("Cancel"));
    lists_ = makefilechooser(this);
    note_ = makelabel(
        this, NOTE,
        QStringLiteral("This procedure saves a comma-separated text file of a summary of the "
                       "classing followed by the observations, their values and their assigned "
                       "classes."));
    note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    note_->setWordWrap(true);
    note_->setMargin(4);
}

void SaveWindow::place() {
    auto* left = new QGridLayout;
    left->addWidget(lists_.drives, 0, 0, 1, 2);
    left->addWidget(ok_, 1, 0);
    left->addWidget(cancel_, 1, 1);
    left->setRowStretch(2, 1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(path_, 0, 0, 1, 3);
    grid->addLayout(left, 1, 0);
    grid->addWidget(lists_.folders, 1, 1);
    grid->addWidget(lists_.files, 1, 2);
    grid->addWidget(note_, 2, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(1, 1);
    // Tab goes from the path box through the three lists to the buttons.
    taborder({path_, lists_.drives, lists_.folders, lists_.files, ok_, cancel_});
    resize(760, 400);
    placeat(*this, 0.55, 0.45);
}

void SaveWindow::wire() {
    connect(lists_.drives, &DriveList::drivechanged, this, &SaveWindow::drivechange);
    connect(lists_.folders, &FolderList::pathchanged, this, &SaveWindow::folderchange);
    connect(lists_.files, &FileList::fileclicked, this, &SaveWindow::fileclick);
    connect(ok_, &QPushButton::clicked, this, &SaveWindow::save);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
    answerkeys(*this, ok_, cancel_, path_);
}

void SaveWindow::drivechange(const Volume& v) {
    if (!v.ready || !lists_.folders->setpath(v.root))
        desktop_.msgbox(qtext(SAVE_FAILED), QStringLiteral("ERROR"), BOX_RETRYCANCEL);
}

void SaveWindow::folderchange(const QString& folder) {
    const QString prefix = folderprefix(folder);
    state_.savefolder = prefix.toStdString();
    path_->setText(proposedsavename(prefix, state_.title));
}

void SaveWindow::fileclick(const QString& name) {
    // Joins by plain concatenation, relying on the stored prefix exactly as folderprefix produced
    // it.
    path_->setText(qtext(state_.savefolder) + name);
}

// A file of that path is only replaced when the user says so; anything
// else that stands there is left to the save, which refuses it.
bool SaveWindow::mayreplace(const std::string& path) {
    std::error_code error;
    // A missing path, or an error while checking it, gives false and so lets the save go on
    // without a question.
    if (!std::filesystem::is_regular_file(path, error)) return true;
    const QString question = path_->text() + QStringLiteral(" already exists.  Replace it?");
    // Only a Yes reply lets the save replace the file.
    return desktop_.msgbox(question, windowTitle(), BOX_YESNO) == Reply::Yes;
}

void SaveWindow::save() {
    // The same locally encoded path is used both for the existence check and for the write.
    const std::string path = QFile::encodeName(path_->text()).toStdString();
    if (!mayreplace(path)) return;
    const SaveOutcome outcome = saveresults(state_, shown_, path);
    if (outcome.status != SaveStatus::Saved) {
        desktop_.msgbox(qtext(outcome.message), QStringLiteral("ERROR"), BOX_RETRYCANCEL);
        // The folder may have changed meanwhile.
        lists_.files->reread();
        return;
    }
    hide();
}

} // namespace morvik::ui
