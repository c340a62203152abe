/*
 * A word-wrapped plain-text window with an OK button that only hides it, so the same window can
 * take new text and a new type size through showtext and be shown again.
 */
#include "ui/aboutform.h"

#include "ui/platform.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvik::ui {

aboutform::aboutform(AppState& /*s*/, windows& /*nav*/) {
    setObjectName(QStringLiteral("aboutform"));
    setWindowTitle(QStringLiteral("About MORVIK"));

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("text1"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setFont(serifbold(12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setFixedSize(64, 64);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 16, 20, 16);
    box->addWidget(text_, 1);
    box->addWidget(ok, 0, Qt::AlignHCenter);
    resize(760, 600);
    placeat(*this, 0.5, 0.5);
}

void aboutform::showtext(const QString& text, double points) {
    // Starting from the label's own font keeps the bold serif face set in the constructor; only
    // the point size changes.
    QFont font = text_->font();
    font.setPointSizeF(points);
    text_->setFont(font);
    text_->setText(text);
    // Grow to show the whole text at its new size; never shrink under the user.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

} // namespace morvik::ui
