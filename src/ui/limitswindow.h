#pragma once
// The user-defined limits window: pick a class, type its two limits.

#include "state/appstate.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace morvik::ui {

class Desktop;

class LimitsWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "user";
    static constexpr const char* COUNTHEAD = "Label1";
    static constexpr const char* COUNT = "Label2";
    static constexpr const char* CLASSESHEAD = "Label3";
    static constexpr const char* LOWHEAD = "Label4";
    static constexpr const char* HIGHHEAD = "Label5";
    static constexpr const char* CLASSES = "List1";
    static constexpr const char* LOW = "Text1";
    static constexpr const char* HIGH = "Text2";
    static constexpr const char* OK = "ok";
    static constexpr const char* CANCEL = "cancel";

    LimitsWindow(AppState& s, Desktop& desktop);

    // The method pick "User-Defined": shows the window with one row per class
    // and every limit at 0.
    void showuserlimits();
    // The same list and limits for a class table re-created while the window
    // is shown, with nothing selected.
    void refill();

  signals:
    // OK classed the observations by the typed limits; the window has hidden
    // itself.
    void classed();

  private:
    void build();
    void place();
    void wire();
    // The class row that the boxes edit: the selected position + 1, 0 when
    // nothing is selected.
    int row() const;
    void classpick(int p);
    void store(QLineEdit* box, std::vector<double>& limits);
    void ok();
    void cancel();

    AppState& state_;
    Desktop& desktop_;
    QLabel* heads_[4] = {};
    QLabel* count_ = nullptr;
    QListWidget* classes_ = nullptr;
    QLineEdit* low_ = nullptr;
    QLineEdit* high_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace morvik::ui
