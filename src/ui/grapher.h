#pragma once
// The graph window: the observations in table order against their values,
// with the class breaks when opened from the results window.

#include "state/appstate.h"

#include <QWidget>

namespace morvik::ui {

class drawingsurface;
class windows;

class grapher : public QWidget {
    Q_OBJECT
  public:
    grapher(AppState& s, windows& nav);

    // Shows the window maximized with the axis captions of the data; draws
    // nothing. fromresults is already set.
    void open();

  private:
    void begin();
    void goback();

    AppState& state_;
    windows& nav_;
    drawingsurface* surface_ = nullptr;
};

} // namespace morvik::ui
