#pragma once
// The classing window: a number of classes, a method, and OK to class.

#include "state/appstate.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace morvik::ui {

class windows;

class classer : public QWidget {
    Q_OBJECT
  public:
    classer(AppState& s, windows& nav);

    // The Class menu: both lists filled afresh, nothing chosen yet.
    void open();
    // The results window's OK empties both lists.
    void clearlists();
    // What the method box holds: the results window's method caption.
    QString methodtext() const;

  private:
    void numberpick(int p);
    void methodpick(int p);
    void ok();

    AppState& state_;
    windows& nav_;
    QListWidget* numbers_ = nullptr;
    QListWidget* methods_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* method_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Calls pick with the row a click or a key chose in the list. A click on the
// row already chosen picks it again, as the user meant it.
void onpick(QListWidget& list, std::function<void(int)> pick);

} // namespace morvik::ui
