#pragma once
// The save window: drive, folder and file lists propose the results file's
// path, which the user may edit before Save.

#include "state/appstate.h"
#include "ui/filelists.h"

#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvik::ui {

class Desktop;

class SaveWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "saver";
    static constexpr const char* PATH = "Text1";
    static constexpr const char* NOTE = "Label2";
    static constexpr const char* OK = "ok";
    static constexpr const char* CANCEL = "cancel";

    // Save writes the observations of s under the class table shown.
    SaveWindow(AppState& s, const ClassTable& shown, Desktop& desktop);

  private:
    void build();
    void place();
    void wire();
    void drivechange(const Volume& v);
    void folderchange(const QString& folder);
    void fileclick(const QString& name);
    bool mayreplace(const std::string& path);
    void save();

    AppState& state_;
    const ClassTable& shown_;
    Desktop& desktop_;
    QLineEdit* path_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    FileChooser lists_;
};

} // namespace morvik::ui
