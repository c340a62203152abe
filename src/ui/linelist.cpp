#include "ui/linelist.h"

#include "ui/widgets.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace morvik::ui {

void LineModel::setlines(std::vector<std::string> lines, bool named) {
    beginResetModel();
    lines_ = std::move(lines);
    named_ = named;
    endResetModel();
}

int LineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LineModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const std::string& line = lines_[static_cast<std::size_t>(index.row())];
    return named_ ? shownrow(line) : qtext(line);
}

LineList::LineList(QWidget* parent) : QListView(parent) {
    setModel(&model_);
    // One height for every line: the toolkit then lays out and scrolls a
    // list of any length without measuring its lines.
    setUniformItemSizes(true);
}

void LineList::setlines(std::vector<std::string> lines, bool named) {
    model_.setlines(std::move(lines), named);
}

void LineList::clear() {
    model_.setlines({}, false);
}

void LineList::fitwidth(const QString& widest) {
    // As wide as the style makes an entry of that text, measured as the
    // toolkit measures the entries it lays out.
    QStyleOptionViewItem entry;
    initViewItemOption(&entry);
    entry.features |= QStyleOptionViewItem::HasDisplay;
    entry.text = widest;
    const int entrywidth =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &entry, QSize(), this).width();
    setMinimumWidth(entrywidth + 2 * spacing() + 2 * frameWidth() +
                    verticalScrollBar()->sizeHint().width());
}

namespace {
// Measured in fractions of a pixel: rounded to whole ones, the widest digit
// can tie with a narrower one and 18 of them come out short.
QChar widestof(const QFontMetricsF& metrics, const QString& choices) {
    return *std::max_element(choices.cbegin(), choices.cend(), [&metrics](QChar a, QChar b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    });
}
} // namespace

QString widestnumber(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString digit(widestof(metrics, QStringLiteral("0123456789")));
    // A blank or sign, a digit, the point, 14 digits, E, the exponent's sign
    // and three digits, as in "-4.36475140001448E+144".
    return widestof(metrics, QStringLiteral(" -")) + digit + QLatin1Char('.') + digit.repeated(14) +
           QLatin1Char('E') + widestof(metrics, QStringLiteral("+-")) + digit.repeated(3);
}

} // namespace morvik::ui
