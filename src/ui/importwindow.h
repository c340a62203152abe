#pragma once
// The import window: drive, folder and file lists compose the data file's
// path; Import reads it under the typed title.

#include "state/appstate.h"
#include "ui/filelists.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvik::ui {

class Desktop;

class ImportWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "importer";
    static constexpr const char* PATH = "Label1";
    static constexpr const char* PROGRESS = "Label2";
    static constexpr const char* PROMPT = "Label3";
    static constexpr const char* TITLE = "Text1";
    static constexpr const char* START = "start";
    static constexpr const char* CANCEL = "cancel";

    ImportWindow(AppState& s, Desktop& desktop);

  signals:
    // A data file was read; the window has hidden itself.
    void imported();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void place();
    void wire();
    void drivechange(const Volume& v);
    void folderchange(const QString& folder);
    void fileclick(const QString& name);
    void start();

    AppState& state_;
    Desktop& desktop_;
    QLabel* path_ = nullptr;
    QLabel* progress_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    FileChooser lists_;
};

} // namespace morvik::ui
