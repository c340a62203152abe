#pragma once
// The drive, folder and file lists of the import and save windows.

#include <QComboBox>
#include <QListWidget>
#include <QString>

#include <vector>

namespace morvik::ui {

// A drive is a mounted volume; one that is not ready cannot be opened.
struct Volume {
    QString root;
    QString name;
    bool ready = true;
};

std::vector<Volume> mountedvolumes();

class DriveList : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(QWidget* parent = nullptr);
    // Replaces the volumes offered; the one holding the working folder is
    // shown. Picking none of them emits nothing.
    void setvolumes(std::vector<Volume> volumes);

  signals:
    void drivechanged(const morvik::ui::Volume& v);

  private:
    std::vector<Volume> volumes_;
};

// The open folder with its ancestors above it and its subfolders below;
// activating an entry opens it.
class FolderList : public QListWidget {
    Q_OBJECT
  public:
    explicit FolderList(QWidget* parent = nullptr);
    const QString& path() const { return path_; }
    // Opens a folder; false, and nothing changed, when it cannot be read.
    bool setpath(const QString& folder);

  signals:
    void pathchanged(const QString& folder);

  private:
    void fill();
    QString path_;
};

// All files of one folder, by name and extension.
class FileList : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent = nullptr);
    void setfolder(const QString& folder);

  signals:
    void fileclicked(const QString& name);
};

// The three lists of a window that names a file, the file list showing the
// folder list's folder.
struct FileChooser {
    static constexpr const char* DRIVES = "Drive1";
    static constexpr const char* FOLDERS = "Dir1";
    static constexpr const char* FILES = "File1";

    DriveList* drives = nullptr;
    FolderList* folders = nullptr;
    FileList* files = nullptr;
};
FileChooser makefilechooser(QWidget* parent);

} // namespace morvik::ui
