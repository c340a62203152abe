#pragma once
// The drive, folder and file lists of the import and save windows.

#include "ui/keyboard.h"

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
// activating an entry (a double click, Enter) opens it. Typing the first
// letters of a folder's name moves to it.
class FolderList : public SearchList {
    Q_OBJECT
  public:
    explicit FolderList(QWidget* parent = nullptr);
    const QString& path() const { return path_; }
    // Opens a folder; false, and nothing changed, when it cannot be read.
    bool setpath(const QString& folder);

  signals:
    void pathchanged(const QString& folder);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A folder is found by its name, without the path or indentation.
    QString searchtext(int row) const override;

  private:
    void fill();
    QString path_;
};

// All files of one folder, by name and extension. A click, or a key that
// moves the selection, picks a file.
class FileList : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent = nullptr);
    void setfolder(const QString& folder);
    // Reads the folder again, keeping the chosen file chosen while it is
    // there; picks nothing.
    void reread();

  signals:
    void fileclicked(const QString& name);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QString folder_;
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
