#pragma once
// The drive, folder and file lists of the import and save windows.

#include <QComboBox>
#include <QListWidget>
#include <QString>

#include <vector>

namespace morvik::ui {

// A drive is a mounted volume; one that is not ready cannot be opened.
struct volume {
    QString root;
    QString name;
    bool ready = true;
};

std::vector<volume> mountedvolumes();

class drivelist : public QComboBox {
    Q_OBJECT
  public:
    explicit drivelist(QWidget* parent = nullptr);
    // Replaces the volumes offered; the one holding the working folder is
    // shown. Picking none of them emits nothing.
    void setvolumes(std::vector<volume> volumes);
    const volume& chosen() const;

  signals:
    void drivechanged(const morvik::ui::volume& v);

  private:
    std::vector<volume> volumes_;
};

// The open folder with its ancestors above it and its subfolders below;
// activating an entry opens it.
class folderlist : public QListWidget {
    Q_OBJECT
  public:
    explicit folderlist(QWidget* parent = nullptr);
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
class filelist : public QListWidget {
    Q_OBJECT
  public:
    explicit filelist(QWidget* parent = nullptr);
    void setfolder(const QString& folder);

  signals:
    void fileclicked(const QString& name);
};

// The three lists of a window that names a file, named Drive1, Dir1 and
// File1, the file list showing the folder list's folder.
struct filechooser {
    drivelist* drives = nullptr;
    folderlist* folders = nullptr;
    filelist* files = nullptr;
};
filechooser makefilechooser(QWidget* parent);

} // namespace morvik::ui
