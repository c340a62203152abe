#pragma once
// A list box of many lines: the results window's and the data listing's
// lists. It holds the lines the core made and the toolkit draws only those in
// view, all of one height, so that a full table fills and scrolls at once.

#include <QAbstractListModel>
#include <QListView>

#include <string>
#include <vector>

class QFont;

namespace morvik::ui {

// The lines of one list, as the core made them (UTF-8).
class LineModel : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    // named: each line starts with an observation's name, shown as an
    // isolated run so that its text direction cannot reorder the row.
    void setlines(std::vector<std::string> lines, bool named);
    int rowCount(const QModelIndex& parent = {}) const override;
    // The one place a line becomes the text shown on its row.
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<std::string> lines_;
    bool named_ = false;
};

class LineList : public QListView {
    Q_OBJECT
  public:
    explicit LineList(QWidget* parent);

    static constexpr bool NAMED = true;

    // Shows these lines, top to bottom, in place of what the list showed.
    void setlines(std::vector<std::string> lines, bool named = false);
    void clear();

    // At least as wide as a line of this text needs to show whole beside a
    // vertical scroll bar.
    void fitwidth(const QString& widest);

  private:
    LineModel model_;
};

// A text as wide as any that strform gives can be in this font: 22
// characters, each place holding the widest character it may hold.
QString widestnumber(const QFont& font);

} // namespace morvik::ui
