#pragma once
// The classing window: a number of classes, a method, and OK to class.

#include "classing/classing.h"
#include "state/appstate.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace morvik::ui {

class Desktop;

class ClassingWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "classer";
    static constexpr const char* NUMBERSHEAD = "Label1";
    static constexpr const char* METHODSHEAD = "Label2";
    static constexpr const char* SELECTIONHEAD = "Label3";
    static constexpr const char* NUMBERS = "List1";
    static constexpr const char* METHODS = "List2";
    static constexpr const char* NUMBER = "Text1";
    static constexpr const char* METHOD = "Text2";
    static constexpr const char* OK = "ok";

    ClassingWindow(AppState& s, Desktop& desktop);

    // The Class menu: both lists filled afresh, nothing chosen yet.
    void open();
    // The results window's OK empties both lists.
    void clearlists();
    // What the method box holds: the results window's method caption.
    QString methodtext() const;

  signals:
    void userdefinedchosen();
    // A number was picked: the class table is new.
    void classtablechanged();
    // OK classed the observations.
    void classed();

  private:
    void build();
    void place();
    void wire();
    void numberpick(int p);
    void methodpick(int p);
    ClassingRequest request() const;
    void ok();

    AppState& state_;
    Desktop& desktop_;
    QLabel* heads_[3] = {};
    QListWidget* numbers_ = nullptr;
    QListWidget* methods_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* method_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace morvik::ui
