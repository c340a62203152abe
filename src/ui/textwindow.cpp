/*
 * Builds a word-wrapped text window with a large OK button that only hides it. showtext swaps in a
 * new text and type size and grows the window to fit.
 */
#include "ui/textwindow.h"

#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::ui {

TextWindow::TextWindow() {
    build();
    place();
    wire();
}

void TextWindow::build() {
    named(this, NAME);
    setWindowTitle(QStringLiteral("About MORVIK"));
    text_ = makelabel(this, TEXT);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setFont(serifbold(12));
    ok_ = makebutton(this, OK, QStringLiteral("OK"));
    // The fixed 64 by 64 size keeps the layout from stretching the button.
    ok_->setFixedSize(64, 64);
}

void TextWindow::place() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 16, 20, 16);
    box->addWidget(text_, 1);
    box->addWidget(ok_, 0, Qt::AlignHCenter);
    resize(760, 600);
    placeat(*this, 0.5, 0.5);
}

void TextWindow::wire() {
    connect(ok_, &QPushButton::clicked, this, &QWidget::hide);
    answerkeys(*this, ok_, ok_, nullptr);
}

void TextWindow::showtext(const QString& text, double points) {
    // Starts from the label's font, so its family and weight stay and only the size changes.
    QFont font = text_->font();
    font.setPointSizeF(points);
    text_->setFont(font);
    text_->setText(text);
    // Grow to show the whole text at its new size; never shrink under the user.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

} // namespace morvik::ui
