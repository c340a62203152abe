#pragma once
// The text window of About and Bibliography.

#include <QWidget>

class QLabel;
class QPushButton;

namespace morvik::ui {

class TextWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "aboutform";
    static constexpr const char* TEXT = "text1";
    static constexpr const char* OK = "ok";

    TextWindow();

    // Replaces the text and its type size.
    void showtext(const QString& text, double points);

  private:
    void build();
    void place();
    void wire();

    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace morvik::ui
