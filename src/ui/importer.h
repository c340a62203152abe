#pragma once
// The import window: drive, folder and file lists compose the data file's
// path; Import reads it under the typed title.

#include "state/appstate.h"
#include "ui/filelists.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace morvik::ui {

class windows;

class importer : public QWidget {
    Q_OBJECT
  public:
    importer(AppState& s, windows& nav);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void drivechange(const volume& v);
    void folderchange(const QString& folder);
    void fileclick(const QString& name);
    void start();

    AppState& state_;
    windows& nav_;
    QLabel* path_ = nullptr;
    QLabel* progress_ = nullptr;
    QLineEdit* title_ = nullptr;
    filechooser lists_;
};

} // namespace morvik::ui
