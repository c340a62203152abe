#pragma once
// The keys that every window answers alike, so that the whole road can be
// walked without a mouse.

#include <QElapsedTimer>
#include <QListWidget>
#include <QString>

#include <initializer_list>

class QPushButton;
class QWidget;

namespace morvik::ui {

// Enter presses the button that has the focus, and the window's main button
// when the focus is anywhere else; Escape presses cancel. Each showing of the
// window starts with the focus on first. main, cancel and first may be null:
// Enter then presses only a button with the focus, Escape does nothing, and
// the focus starts where the toolkit puts it.
void answerkeys(QWidget& window, QPushButton* main, QPushButton* cancel, QWidget* first);

// Tab visits the controls in this order.
void taborder(std::initializer_list<QWidget*> controls);

// A list in which typing the first letters of an entry moves to it; the same
// letter again, when no entry starts with the letters typed, goes on to the
// next entry with that letter. The toolkit's own search compares whole
// texts, which leading blanks (a number set right, a folder's indentation)
// would never match; here an entry is read by searchtext.
class SearchList : public QListWidget {
  public:
    using QListWidget::QListWidget;
    void keyboardSearch(const QString& search) override;

  protected:
    // The entry's text without its leading and trailing blanks.
    virtual QString searchtext(int row) const;

  private:
    int findfrom(int from, const QString& wanted) const;
    QString typed_;
    QElapsedTimer typing_;
};

} // namespace morvik::ui
