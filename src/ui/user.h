#pragma once
// The user-defined limits window: pick a class, type its two limits.

#include "state/appstate.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace morvik::ui {

class windows;

class user : public QWidget {
    Q_OBJECT
  public:
    user(AppState& s, windows& nav);

    // The method pick "User-Defined": shows the window with one row per class
    // and every limit at 0.
    void showuserlimits();
    // The same list and limits for a class table re-created while the window
    // is shown, with nothing selected.
    void refill();

  private:
    // The class row that the boxes edit: the selected position + 1, 0 when
    // nothing is selected.
    int row() const;
    void classpick(int p);
    void store(QLineEdit* box, std::vector<double>& limits);
    void ok();
    void cancel();

    AppState& state_;
    windows& nav_;
    QLabel* count_ = nullptr;
    QListWidget* classes_ = nullptr;
    QLineEdit* low_ = nullptr;
    QLineEdit* high_ = nullptr;
};

} // namespace morvik::ui
