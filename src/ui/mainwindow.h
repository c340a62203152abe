#pragma once
// The main window: title, introductory text, picture and the menu bar. Its
// menus ask for the other windows through its signals.

#include <QMainWindow>

#include <cstddef>

class QAction;
class QLabel;
class QMenu;

namespace morvik::ui {

class Desktop;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr const char* NAME = "intro";
    static constexpr const char* TITLE = "introtext2";
    static constexpr const char* TEXT = "introtext1";
    static constexpr const char* CREDIT = "introtext3";
    static constexpr const char* TOOLKIT = "Label1";
    static constexpr const char* PICTURE = "Image1";
    // The menus and their items; the View menu's action is named as the menu.
    static constexpr const char* FILEMENU = "file";
    static constexpr const char* IMPORT = "import";
    static constexpr const char* TABLE = "tableimport"; // "Import Table..."
    static constexpr const char* ABOUT = "about";
    static constexpr const char* BIBLIO = "biblio";
    static constexpr const char* EXIT = "exit";
    static constexpr const char* VIEWMENU = "view";
    static constexpr const char* LISTER = "lister";
    static constexpr const char* GRAPH = "graph";
    static constexpr const char* CLASS = "class";

    explicit MainWindow(Desktop& desktop);

    // View and Class, once data has been imported.
    void enabledata();

  signals:
    void importrequested(); // after the format warning
    void tablerequested();
    void textrequested(const QString& text, double points); // About, Bibliography
    void listingrequested();
    void graphrequested();
    void classingrequested();
    void quitrequested();

  private:
    void build();
    void buildmenus();
    void place();
    void wire();
    // Creation: picture, introductory text, then View and Class off.
    void load();
    void importdata();
    void showhelp(const QString& file, std::size_t chars, double points);

    Desktop& desktop_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* credit_ = nullptr;
    QLabel* toolkit_ = nullptr;
    QLabel* picture_ = nullptr;
    QMenu* view_ = nullptr;
    QAction* import_ = nullptr;
    QAction* table_ = nullptr;
    QAction* about_ = nullptr;
    QAction* biblio_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* lister_ = nullptr;
    QAction* graph_ = nullptr;
    QAction* class_ = nullptr;
};

// The format warning that precedes the import window.
QString importwarning();

} // namespace morvik::ui
