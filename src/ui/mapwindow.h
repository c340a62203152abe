#pragma once
// The map window: a boundary file's features joined to the observations by
// name, coloured by their class, with a legend; exported as PNG, PDF or SVG
// and printed.

#include "boundaries/boundaries.h"
#include "boundaries/loader.h"
#include "map/colours.h"
#include "map/join.h"
#include "mapdraw/mapexport.h"
#include "mapdraw/mapscene.h"
#include "state/appstate.h"
#include "ui/layerload.h"
#include "ui/printing.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace morvik::ui {

class Desktop;
class MapView;

inline constexpr const char* MAP_SKIPPED =
    "Some features cannot be drawn and are left out; the join report lists them.";
inline constexpr const char* CENTRE_NOTNUMBER = "The centre must be a number.";

class MapWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "mapper";
    static constexpr const char* OPEN = "open";         // "Open boundaries..."
    static constexpr const char* FILE = "Label1";       // the file and layer shown
    static constexpr const char* PROGRESS = "progress"; // a load's progress, shown while it runs
    static constexpr const char* CANCEL = "cancel";     // stops the load
    static constexpr const char* FIELD = "Combo1";      // the text field joined by
    static constexpr const char* IGNORECASE = "Check1";
    static constexpr const char* PAD = "pad";      // "Restore leading zeros"
    static constexpr const char* REPORT = "Text1"; // the join report
    static constexpr const char* SCHEME = "Combo2";
    static constexpr const char* NOTE = "Label2"; // what the colours are
    static constexpr const char* REVERSE = "Check2";
    static constexpr const char* CENTRE = "Text2"; // a diverging scheme's centre
    static constexpr const char* ROUND = "Check3"; // "Round the limits"
    static constexpr const char* VIEW = "Picture1";
    static constexpr const char* DPI = "Spin1"; // the PNG's resolution
    static constexpr const char* PNG = "png";
    static constexpr const char* PDF = "pdf";
    static constexpr const char* SVG = "svg";
    static constexpr const char* PRINT = "printer";
    static constexpr const char* SAVELAYER = "savelayer"; // "Save Layer..."
    static constexpr const char* OK = "ok";               // "Close"
    static constexpr const char* STATUS = "Label3";       // what Print did

    using Format = mapdraw::ExportFormat;

    MapWindow(const AppState& s, Desktop& desktop);
    ~MapWindow() override;
    MapWindow(const MapWindow&) = delete;
    MapWindow& operator=(const MapWindow&) = delete;

    // The results window's Map: shown, coloured by the present classing.
    void open();
    // Observations imported from a layer: the layer read, to be joined by
    // their key.
    void uselayer(const LayerPick& pick);
    // A new classing: the map takes its classes at once.
    void recolour();

    // What the map shows, for the tests' eyes.
    const mapdraw::MapScene& scene() const { return scene_; }
    // Tests stand in for the printer and the PDF question.
    void setprintdesk(PrintDesk desk) { desk_ = std::move(desk); }
    // Tests name the boundary reader's module, which is not beside them.
    void setboundaryreader(BoundaryReader reader) { reader_ = std::move(reader); }
    // A boundary file is being read: its progress and Cancel are shown.
    bool loading() const { return load_ != nullptr; }
    // A read goes on in the background, including one the user cancelled
    // and the reader has not stopped yet.
    bool working() const { return load_ != nullptr || !dropped_.empty(); }

  private:
    void build();
    void buildjoin();
    void buildcolours();
    void buildexport();
    void place();
    QLayout* placejoin();
    QLayout* placecolours();
    QLayout* placeexport();
    void wire();

    void openboundaries();
    void startload(const QString& path, std::optional<std::size_t> index);
    void followload();
    void cancelload();
    void finishload();
    std::optional<std::size_t> picklayer(const std::vector<LayerInfo>& layers);
    void install(LoadedLayer layer, const QString& path);
    void fillfields();
    void join();
    void offerpadding();
    void colour();
    mapdraw::MapColours choices() const;
    void markschemes();
    void fixcentre();
    void exportmap(Format format);
    void print();
    void savelayer();
    std::vector<FeatureClassing> featureclassing() const;

    const AppState& state_;
    Desktop& desktop_;
    PrintDesk desk_ = systemdesk();
    BoundaryReader reader_;
    std::unique_ptr<LayerLoad> load_;
    QString loadpath_;
    // Cancelled loads whose reader has not stopped yet, ended as they stop.
    std::vector<std::unique_ptr<LayerLoad>> dropped_;
    AppState shown_;                 // the classing the map shows, kept until the next one
    std::vector<std::string> names_; // the observations' own, before any padding
    bool offered_ = false;           // the padding offered for this layer and field
    std::vector<TextColumn> fields_;
    // The layer drawn: its file, which layer, each feature's attribute row.
    std::string layerpath_;
    std::size_t layerindex_ = 0;
    std::vector<std::size_t> rows_;
    std::size_t attributerows_ = 0;
    // The key, per attribute row, of observations read from the layer being
    // loaded; joined by once it is drawn.
    std::optional<TextColumn> key_;
    std::vector<std::string> skipped_;
    JoinResult join_;
    mapdraw::MapScene scene_;
    std::optional<double> centre_;

    QPushButton* open_ = nullptr;
    QLabel* file_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* poll_ = nullptr;
    QComboBox* field_ = nullptr;
    QCheckBox* ignorecase_ = nullptr;
    QCheckBox* pad_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QComboBox* scheme_ = nullptr;
    QLabel* note_ = nullptr;
    QCheckBox* reverse_ = nullptr;
    QLineEdit* centrebox_ = nullptr;
    QCheckBox* round_ = nullptr;
    MapView* view_ = nullptr;
    QSpinBox* dpi_ = nullptr;
    QPushButton* png_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QPushButton* svg_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* savelayer_ = nullptr;
    QPushButton* ok_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace morvik::ui
