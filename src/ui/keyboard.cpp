#include "ui/keyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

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

} // namespace morvik::ui
