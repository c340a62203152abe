#pragma once
// The text window of About and Bibliography.

#include "state/appstate.h"

#include <QWidget>

class QLabel;

namespace morvik::ui {

class windows;

class aboutform : public QWidget {
    Q_OBJECT
  public:
    aboutform(AppState& s, windows& nav);

    // Replaces the text and its type size.
    void showtext(const QString& text, double points);

  private:
    QLabel* text_ = nullptr;
};

} // namespace morvik::ui
