#pragma once
// For measuring start-up (tools/startup.cpp): when MORVIK_EXIT_WHEN_SHOWN is
// set, the program ends as soon as its first window is on the screen and
// painted, so that a parent can read the child's processor time and peak
// memory from start to a shown window.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWindow>

#include <cstdlib>

namespace morvik::ui {

class ExitWhenShown : public QObject {
  public:
    // Watches every window of the application when the variable is set.
    static void install(QCoreApplication& app) {
        if (!qEnvironmentVariableIsSet("MORVIK_EXIT_WHEN_SHOWN")) return;
        app.installEventFilter(new ExitWhenShown(&app));
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto* w = qobject_cast<QWindow*>(o);
        if (e->type() == QEvent::Expose && w != nullptr && w->isExposed())
            // Queued, so that the window paints its exposed frame first.
            QMetaObject::invokeMethod(
                parent(), [] { std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }

  private:
    explicit ExitWhenShown(QObject* parent) : QObject(parent) {}
};

} // namespace morvik::ui
