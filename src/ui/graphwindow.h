#pragma once
// The graph window: the observations in table order against their values,
// with the class breaks when opened from the results window.

#include "state/appstate.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace morvik::ui {

class DrawingSurface;
class SurfaceLine;

class GraphWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "grapher";
    static constexpr const char* SURFACE = "Picture1";
    static constexpr const char* VERTICAL = "Line1";
    static constexpr const char* HORIZONTAL = "Line2";
    static constexpr const char* ALONG = "Label1";  // "Ordered Observations"
    static constexpr const char* TOP = "Label2";    // the largest value
    static constexpr const char* BOTTOM = "Label3"; // the smallest value
    static constexpr const char* FIRST = "Label4";
    static constexpr const char* LAST = "Label5"; // the number of observations
    static constexpr const char* UP = "Label6";   // "Values"
    static constexpr const char* TITLE = "Label7";
    static constexpr const char* BEGIN = "begin";
    static constexpr const char* OK = "ok"; // "Return"

    explicit GraphWindow(const AppState& s);

    // Shows the window maximized with the axis captions of the data; draws
    // nothing. Begin draws the class breaks too when the graph was opened
    // from the results.
    void open();
    // A new data set: the dots of the old one belong to no data any more.
    void erase();

  signals:
    // Return: the window has hidden itself.
    void returned();

  private:
    void build();
    void buildlabels();
    void place();
    void wire();
    void begin();

    const AppState& state_;
    DrawingSurface* surface_ = nullptr;
    SurfaceLine* vertical_ = nullptr;
    SurfaceLine* horizontal_ = nullptr;
    QLabel* top_ = nullptr;
    QLabel* bottom_ = nullptr;
    QLabel* first_ = nullptr;
    QLabel* last_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* begin_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace morvik::ui
