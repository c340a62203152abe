#pragma once
// The results window: every observation with its class, every class with its
// limits and count, and the way on to Graph, Print, Save and back.

#include "state/appstate.h"
#include "ui/printing.h"

#include <QWidget>

class QLabel;
class QListWidget;

namespace morvik::ui {

class windows;

class reporter : public QWidget {
    Q_OBJECT
  public:
    reporter(AppState& s, windows& nav);

    // The last step of a classing: the lists filled afresh from the state.
    void showresults();

    // Tests stand in for the printer and the PDF question.
    void setprintdesk(printdesk desk) { desk_ = std::move(desk); }

  private:
    void clearlists();
    void ok();
    void print();

    AppState& state_;
    windows& nav_;
    printdesk desk_ = systemdesk();
    QLabel* title_ = nullptr;
    QLabel* method_ = nullptr;
    QListWidget* lists_[5] = {};
};

} // namespace morvik::ui
