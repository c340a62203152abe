#pragma once
// The main window: title, introductory text, picture and the menu bar.

#include "state/appstate.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;

namespace morvik::ui {

class windows;

class intro : public QMainWindow {
    Q_OBJECT
  public:
    intro(AppState& s, windows& nav);

    // View and Class, once data has been imported.
    void enabledata();

  private:
    void importdata();
    void showhelp(const QString& file, std::size_t chars, double points);

    AppState& state_;
    windows& nav_;
    QMenu* view_ = nullptr;
    QAction* class_ = nullptr;
};

// The format warning that precedes the import window.
QString importwarning();

} // namespace morvik::ui
