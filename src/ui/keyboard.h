#pragma once
// The keys that every window answers alike, so that the whole road can be
// walked without a mouse.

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

} // namespace morvik::ui
