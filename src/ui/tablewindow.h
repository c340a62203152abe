#pragma once
// The table import window: a CSV or TSV file with a header, or the
// attributes of a boundary layer; its columns and first rows shown, the key,
// the value and optionally a denominator and its scale picked, and the
// observations imported under the title.

#include "boundaries/loader.h"
#include "import/table.h"
#include "state/appstate.h"
#include "ui/layerload.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace morvik::ui {

class Desktop;

class TableWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "tabler";
    static constexpr const char* OPEN = "open"; // "Open..."
    static constexpr const char* FILE = "Label1";
    static constexpr const char* PREVIEW = "Grid1"; // the column names and first rows
    static constexpr const char* KEY = "Combo1";
    static constexpr const char* VALUE = "Combo2";
    static constexpr const char* PER = "Combo3"; // "divided by", "(none)" first
    static constexpr const char* SCALE = "Combo4";
    static constexpr const char* TITLE = "Text1";
    static constexpr const char* START = "start";   // "Import"
    static constexpr const char* CANCEL = "cancel"; // "Close"
    static constexpr const char* RESULT = "Label2"; // "N observations imported; M rows left out"
    static constexpr const char* LEFTOUT = "List1"; // the keys of the rows left out

    // The rows the preview shows at most.
    static constexpr int PREVIEWROWS = 20;

    TableWindow(AppState& s, Desktop& desktop);

    // Tests name the boundary reader's module, which is not beside them.
    void setboundaryreader(BoundaryReader reader) { reader_ = std::move(reader); }

  signals:
    // Observations were imported.
    void imported();
    // They came from a boundary layer, to be mapped on it joined by its key.
    void layerimported(const LayerPick& pick);

  private:
    void build();
    void place();
    void wire();
    void openfile();
    std::optional<std::size_t> picklayer(const QString& path);
    bool showtable(TableRead read, const QString& shown);
    void retitle();
    Variable variable() const;
    void start();

    AppState& state_;
    Desktop& desktop_;
    BoundaryReader reader_;
    Table table_;
    // The layer the table was read from, when it was.
    std::optional<LayerPick> layer_;

    QPushButton* open_ = nullptr;
    QLabel* file_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QComboBox* key_ = nullptr;
    QComboBox* value_ = nullptr;
    QComboBox* per_ = nullptr;
    QComboBox* scale_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* result_ = nullptr;
    QListWidget* leftout_ = nullptr;
};

} // namespace morvik::ui
