#pragma once
// The save window: drive, folder and file lists propose the results file's
// path, which the user may edit before Save.

#include "state/appstate.h"
#include "ui/filelists.h"

#include <QWidget>

class QLineEdit;

namespace morvik::ui {

class windows;

class saver : public QWidget {
    Q_OBJECT
  public:
    saver(AppState& s, windows& nav);

  private:
    void drivechange(const volume& v);
    void folderchange(const QString& folder);
    void fileclick(const QString& name);
    void save();

    AppState& state_;
    windows& nav_;
    QLineEdit* path_ = nullptr;
    filechooser lists_;
};

} // namespace morvik::ui
