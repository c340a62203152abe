#pragma once
// The results window: every observation with its class, every class with its
// limits and count, how well the classing fits, and the way on to Graph,
// Compare, Print, Save and back.

#include "state/appstate.h"
#include "ui/printing.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace morvik::ui {

class Desktop;

inline constexpr const char* TABLE_NOTWRITTEN =
    "The table could not be written to \"%1\"; a file already there is left as it was.";
class LineList;

class ResultsWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "reporter";
    static constexpr const char* TITLE = "Label1";
    static constexpr const char* METHOD = "Label2";
    static constexpr const char* OBSERVATIONS = "List1"; // name and class
    static constexpr const char* CLASSES = "List2";
    static constexpr const char* LOWS = "List3";
    static constexpr const char* HIGHS = "List4";
    static constexpr const char* COUNTS = "List5";
    // The headings over CLASSES, LOWS, HIGHS and COUNTS.
    static constexpr const char* HEADS[4] = {"Label3", "Label4", "Label5", "Label6"};
    // Under the class lists: the fit, then how many observations are in no
    // class (empty when none is).
    static constexpr const char* FIT[2] = {"Label7", "Label8"};
    // Under the buttons: what Print did, when it says nothing else.
    static constexpr const char* STATUS = "Label9";
    static constexpr const char* OK = "ok";
    static constexpr const char* GRAPH = "graph";
    static constexpr const char* MAP = "map";
    static constexpr const char* PRINT = "printer";
    static constexpr const char* SAVE = "save";
    static constexpr const char* SAVETABLE = "savetable"; // "Save Table..."
    static constexpr const char* COMPARE = "compare";
    static constexpr const char* QUIT = "quit";

    // Print writes the observations of s under the class table shown.
    ResultsWindow(AppState& s, const ClassTable& shown, Desktop& desktop);

    // The last step of a classing: the lists filled afresh from the state,
    // under the classing window's method caption.
    void showresults(const QString& methodcaption);

    // Tests stand in for the printer and the PDF question.
    void setprintdesk(PrintDesk desk) { desk_ = std::move(desk); }

  signals:
    void graphrequested();
    void maprequested();
    void saverequested();
    void comparerequested();
    void quitrequested();
    // OK: the lists emptied, every observation without a class, the window
    // hidden.
    void finished();

  private:
    void build();
    void place();
    void wire();
    void clearlists();
    void ok();
    void print();
    void savetable();

    AppState& state_;
    const ClassTable& shown_;
    Desktop& desktop_;
    PrintDesk desk_ = systemdesk();
    QLabel* title_ = nullptr;
    QLabel* method_ = nullptr;
    QLabel* heads_[4] = {};
    QLabel* fit_[2] = {};
    QLabel* status_ = nullptr;
    LineList* lists_[5] = {};
    QPushButton* ok_ = nullptr;
    QPushButton* graph_ = nullptr;
    QPushButton* map_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* savetable_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* quit_ = nullptr;
};

} // namespace morvik::ui
