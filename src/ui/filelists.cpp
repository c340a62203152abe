/*
 * Lists the mounted volumes, the folders around an open folder, and the files of a folder as three
 * linked widgets for picking a file. The drive box emits the volume the user picks. The folder
 * list rebuilds itself around whichever folder is opened and announces the new path. The file list
 * refills from whatever folder it is told. makefilechooser creates all three and connects the
 * folder list to the file list.
 */
#include "ui/filelists.h"

#include "ui/widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include <utility>

namespace morvik::ui {

// Keeps only volumes whose root path is a directory, in the order the system lists them. Each
// volume's readiness is copied, so a caller can refuse one that is not ready.
std::vector<Volume> mountedvolumes() {
    std::vector<Volume> found;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        // Containers mount single files too; those are no drives.
        if (!QFileInfo(v.rootPath()).isDir()) continue;
        found.push_back({v.rootPath(), v.name(), v.isReady()});
    }
    return found;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    // Long mount paths widen the popup, not the window.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // The range check drops index -1, which the box reports when it is cleared or empty, and any
    // index that has no matching volume.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i < static_cast<int>(volumes_.size())) emit drivechanged(volumes_[i]);
    });
    setvolumes(mountedvolumes());
}

void DriveList::setvolumes(std::vector<Volume> volumes) {
    // Signals stay blocked while the items are rebuilt and the current index is set, so refilling
    // the box never emits drivechanged; only a later pick by the user does.
    const QSignalBlocker quiet(this);
    volumes_ = std::move(volumes);
    clear();
    const QString here = QStorageInfo(QDir::currentPath()).rootPath();
    int current = 0;
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
        const Volume& v = volumes_[i];
        // A volume whose name is empty or equal to its root shows just the root. Otherwise, for
        // example, root /mnt/x with name data shows as "/mnt/x  [data]".
        addItem(v.name.isEmpty() || v.name == v.root
                    ? v.root
                    : v.root + QStringLiteral("  [") + v.name + QStringLiteral("]"));
        // Falls back to the first volume when no root matches the volume that holds the working
        // folder.
        if (v.root == here) current = static_cast<int>(i);
    }
    setCurrentIndex(volumes_.empty() ? -1 : current);
    // The popup is made as wide as its widest entry plus 24 pixels, while the closed box keeps its
    // minimum length.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
}

FolderList::FolderList(QWidget* parent) : SearchList(parent) {
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setpath(item->data(Qt::UserRole).toString()); });
    setpath(QDir::currentPath());
}

bool FolderList::setpath(const QString& folder) {
    const QFileInfo info(folder);
    // A folder must also be executable, that is enterable, or listing it would fail. On refusal,
    // path_ and the list stay as they were.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
    path_ = QDir::cleanPath(info.absoluteFilePath());
    fill();
    emit pathchanged(path_);
    return true;
}

void FolderList::fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain of folders from the root down to the open one.
    QStringList chain;
    // Climbs with cdUp until it fails at the root, prepending each step; for /home/a the chain
    // becomes /, /home, /home/a.
    for (QDir d(path_);;) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    qsizetype depth = 0;
    for (const QString& p : chain) {
        // Only the root row keeps its full path. Each deeper row shows its last name, indented two
        // spaces per level, so /home/a shows as "/", "  home", "    a".
        const QString name = depth == 0 ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(open, QString(2 * depth, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // Selects the open folder itself, the last ancestor row, before the subfolders are appended
    // below it.
    setCurrentRow(count() - 1);
    const QDir here(path_);
    const QStringList subs = here.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        // Subfolders sit one level deeper than the open folder; for /home/a, depth is 3 here, so
        // each is indented six spaces. Every row keeps its absolute path as data, and activation
        // hands that path to setpath.
        auto* item = new QListWidgetItem(closed, QString(2 * depth, QLatin1Char(' ')) + s, this);
        item->setData(Qt::UserRole, here.absoluteFilePath(s));
    }
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    // The base class handles the key first, so activation, and with it the folder change, happens
    // before the event is marked accepted.
    QListWidget::keyPressEvent(event);
    // Enter has opened the folder; the window must not take it for its own.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
}

QString FolderList::searchtext(int row) const {
    return QFileInfo(item(row)->data(Qt::UserRole).toString()).fileName();
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    // Emits the row's text, which is the bare file name without its folder.
    onpick(*this, [this](int row) { emit fileclicked(item(row)->text()); });
}

void FileList::setfolder(const QString& folder) {
    folder_ = folder;
    clear();
    // Lists hidden and system files too, sorted by name without regard to case.
    addItems(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System,
                                    QDir::Name | QDir::IgnoreCase));
}

void FileList::reread() {
    const auto chosen = selectedItems();
    const QString name = chosen.isEmpty() ? QString() : chosen.front()->text();
    const QSignalBlocker quiet(this);
    // Blocking the list's signals keeps the refill and the reselection from emitting anything. If
    // the selected file has disappeared, nothing is left selected.
    setfolder(folder_);
    if (const auto found = findItems(name, Qt::MatchExactly); !name.isEmpty() && !found.isEmpty())
        setCurrentItem(found.front());
}

void FileList::showEvent(QShowEvent* event) {
    QListWidget::showEvent(event);
    // Files come and go while the window is hidden.
    reread();
}

FileChooser makefilechooser(QWidget* parent) {
    const FileChooser lists{named(new DriveList(parent), FileChooser::DRIVES),
                            named(new FolderList(parent), FileChooser::FOLDERS),
                            named(new FileList(parent), FileChooser::FILES)};
    // The folder list opened its starting folder in its own constructor, before this connection
    // existed, so the file list has to be seeded by hand.
    lists.files->setfolder(lists.folders->path());
    QObject::connect(lists.folders, &FolderList::pathchanged, lists.files, &FileList::setfolder);
    return lists;
}

} // namespace morvik::ui
