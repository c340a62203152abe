#pragma once
// The results window: every observation with its class, every class with its
// limits and count, and the way on to Graph, Print, Save and back.

#include "state/appstate.h"

#include <QWidget>

class QLabel;
class QListWidget;

namespace morvik::ui {

class windows;

class reporter : public QWidget {
    Q_OBJECT
  public:
    reporter(AppState& s, windows& nav);

  private:
    AppState& state_;
    windows& nav_;
};

} // namespace morvik::ui
