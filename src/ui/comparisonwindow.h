#pragma once
// The comparison window: how well every method that computes its own limits
// fits the imported data with 1 to 15 classes, as a table and as a plot of
// the goodness of variance fit or the tabular accuracy, the fewest classes
// whose Minimum Variance figure reaches a threshold marked, and any cell a
// way to that classing's results.

#include "classing/compare.h"
#include "state/appstate.h"

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace morvik::ui {

class Desktop;
class FitPlot;

class ComparisonWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "comparer";
    static constexpr const char* TITLE = "Label1"; // the data title
    static constexpr const char* TABLE = "Grid1";  // a row per number of classes
    static constexpr const char* GVF = "Option1";  // the cells show the fit
    static constexpr const char* TAI = "Option2";  // the cells show the tabular accuracy
    static constexpr const char* TARGETHEAD = "Label2";
    static constexpr const char* TARGET = "Text1"; // the Minimum Variance figure to reach
    static constexpr const char* MARK = "Label3";  // the marked row in words
    static constexpr const char* PLOT = "Picture1";
    static constexpr const char* OK = "ok";

    ComparisonWindow(AppState& s, Desktop& desktop);

    // The results window's Compare: shown, the table computed first when
    // the data are new to it.
    void open();
    // A successful import: a shown window computes its table again at once,
    // a hidden one when it is next opened.
    void dataimported();

  signals:
    // A cell was chosen: the class table is new, whether or not the method
    // then classed.
    void classtablechanged();
    // A cell classed the data; the results are to show, captioned with the
    // method's name as the classing window's method box would hold it.
    void classed(const QString& methodcaption);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void buildtable();
    void place();
    void wire();
    void compute();
    Figure figure() const;
    void fill();
    void mark();
    void classcell(int row, int column);

    AppState& state_;
    Desktop& desktop_;
    Comparison comparison_;
    bool stale_ = true;
    QLabel* title_ = nullptr;
    QTableWidget* table_ = nullptr;
    QRadioButton* gvf_ = nullptr;
    QRadioButton* tai_ = nullptr;
    QLabel* targethead_ = nullptr;
    QDoubleSpinBox* target_ = nullptr;
    QLabel* mark_ = nullptr;
    FitPlot* plot_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace morvik::ui
