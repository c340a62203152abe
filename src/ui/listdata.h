#pragma once
// The data listing window: every observation with its value, the title and
// four statistics, as they stood when the window was opened.

#include "state/appstate.h"

#include <QWidget>

class QLabel;
class QListWidget;

namespace morvik::ui {

class windows;

class listdata : public QWidget {
    Q_OBJECT
  public:
    listdata(AppState& s, windows& nav);

    // Shows the window and fills it afresh from the state.
    void open();

  private:
    void done();

    const AppState& state_;
    QListWidget* list_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* stats_[4] = {};
};

} // namespace morvik::ui
