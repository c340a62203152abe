#pragma once
// The data listing window: every observation with its value, the title and
// four statistics, as they stood when the window was opened.

#include "state/appstate.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace morvik::ui {

class LineList;

class ListingWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "listdata";
    static constexpr const char* TITLE = "Label1";
    static constexpr const char* LIST = "List1";
    static constexpr const char* FRAME = "Frame1";
    // The captions of the four statistics, then their values, in the order
    // minimum, maximum, mean, standard deviation.
    static constexpr const char* HEADS[4] = {"Label2", "Label3", "Label4", "Label5"};
    static constexpr const char* MINIMUM = "Label6";
    static constexpr const char* MAXIMUM = "Label7";
    static constexpr const char* MEAN = "Label8";
    static constexpr const char* STDEV = "Label9";
    static constexpr const char* OK = "ok";

    explicit ListingWindow(const AppState& s);

    // Shows the window and fills it afresh from the state.
    void open();

  private:
    void build();
    void buildstats();
    void place();
    void wire();
    void done();

    const AppState& state_;
    QLabel* title_ = nullptr;
    LineList* list_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QLabel* stats_[4] = {};
    QPushButton* ok_ = nullptr;
};

} // namespace morvik::ui
