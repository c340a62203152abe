#include "ui/keyboard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace morvik::ui {

namespace {

// Watches the window itself: its controls pass on the keys they leave
// unused, so a list that opens a folder on Enter keeps that Enter.
class WindowKeys : public QObject {
  public:
    WindowKeys(QWidget& window, QPushButton* main, QPushButton* cancel, QWidget* first)
        : QObject(&window), window_(window), main_(main), cancel_(cancel), first_(first) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Show && !event->spontaneous() && first_) first_->setFocus();
        if (event->type() != QEvent::KeyPress) return false;
        return answer(*static_cast<QKeyEvent*>(event));
    }

  private:
    bool answer(const QKeyEvent& key) {
        // Alt+Enter and the like belong to the desktop.
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // A held key would import or save again and again.
            if (key.isAutoRepeat()) return true;
            auto* focused = qobject_cast<QPushButton*>(window_.focusWidget());
            return press(focused != nullptr ? focused : main_.data());
        }
        case Qt::Key_Escape:
            return press(cancel_.data());
        default:
            return false;
        }
    }

    static bool press(QPushButton* button) {
        if (button == nullptr || !button->isVisible() || !button->isEnabled()) return false;
        button->click();
        return true;
    }

    QWidget& window_;
    QPointer<QPushButton> main_;
    QPointer<QPushButton> cancel_;
    QPointer<QWidget> first_;
};

} // namespace

void answerkeys(QWidget& window, QPushButton* main, QPushButton* cancel, QWidget* first) {
    new WindowKeys(window, main, cancel, first);
}

void taborder(std::initializer_list<QWidget*> controls) {
    QWidget* before = nullptr;
    for (QWidget* w : controls) {
        if (before != nullptr) QWidget::setTabOrder(before, w);
        before = w;
    }
}

QString SearchList::searchtext(int row) const {
    return item(row)->text().trimmed();
}

int SearchList::findfrom(int from, const QString& wanted) const {
    for (int i = 0; i < count(); ++i) {
        const int row = (from + i) % count();
        if (searchtext(row).startsWith(wanted, Qt::CaseInsensitive)) return row;
    }
    return -1;
}

void SearchList::keyboardSearch(const QString& search) {
    if (search.isEmpty() || count() == 0) return;
    const bool fresh =
        !typing_.isValid() || typing_.hasExpired(QApplication::keyboardInputInterval());
    typed_ = fresh ? search : typed_ + search;
    typing_.start();
    // A new search starts after the entry picked last; more letters, or a
    // list whose current entry is not picked yet, may still fit it.
    const int current = std::max(currentRow(), 0);
    const bool picked = currentItem() != nullptr && currentItem()->isSelected();
    int row = findfrom(fresh && picked ? current + 1 : current, typed_);
    const bool samekey = typed_.count(typed_.back()) == typed_.size();
    if (row < 0 && samekey) row = findfrom(current + 1, typed_.left(1));
    if (row >= 0) setCurrentRow(row);
}

} // namespace morvik::ui
