#pragma once
// The desktop services every window relies on: message boxes, the mouse
// pointer, the data folder's texts and picture, type faces and placing.

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>

class QWidget;

namespace morvik::ui {

// Message box styles: OK; Yes and No; Retry and Cancel; OK with an
// exclamation icon.
inline constexpr int BOX_OK = 0;
inline constexpr int BOX_YESNO = 4;
inline constexpr int BOX_RETRYCANCEL = 5;
inline constexpr int BOX_EXCLAMATION = 48;

struct ShownBox {
    QString text;
    QString title;
    int style = BOX_OK;
};

// The button that closed a box.
enum class Reply { Ok, Yes, No, Retry, Cancel };

enum class Pointer { Normal, IBeam, Hourglass };

// A file to open, or a name to save under, asked through the toolkit's
// standard file dialog.
struct FileQuestion {
    QString caption;
    QString start; // the folder, or the file, the dialog starts at
    QString filter;
    bool save = false;
};

// One item of a short list, asked through a modal list dialog.
struct ChoiceQuestion {
    QString caption;
    QString label;
    QStringList items;
};

class Desktop {
  public:
    // folder holds cap1.txt, cap2.txt, cap3.txt and intro.bmp.
    explicit Desktop(QString folder);

    // A modal box and the button the user pressed; closing a Yes/No box
    // answers No. With an answerer installed the box goes to it instead, and
    // its reply stands for the user's, so that nothing waits on a modal box.
    Reply msgbox(const QString& text, const QString& title, int style);
    using Answerer = std::function<Reply(const ShownBox&)>;
    void setanswerer(Answerer a) { answer_ = std::move(a); }

    // The path chosen in the standard file dialog; empty when the user
    // cancels. With a file answerer installed the question goes to it.
    QString askfile(const FileQuestion& q);
    // A file to save of the type suffix ("pdf"): the save dialog for that
    // type, and the suffix added to a name chosen without it.
    QString asksavefile(const QString& caption, const QString& start, const QString& suffix);
    using FileAnswerer = std::function<QString(const FileQuestion&)>;
    void setfileanswerer(FileAnswerer a) { fileanswer_ = std::move(a); }

    // The index of the item chosen, or -1 when the user cancels. With a
    // choice answerer installed the question goes to it.
    int askchoice(const ChoiceQuestion& q);
    using ChoiceAnswerer = std::function<int(const ChoiceQuestion&)>;
    void setchoiceanswerer(ChoiceAnswerer a) { choiceanswer_ = std::move(a); }

    // What the user chose earlier in this run, by topic; empty at first.
    QString recalled(const QString& topic) const { return memory_.value(topic); }
    void remember(const QString& topic, const QString& value) { memory_.insert(topic, value); }

    // The pointer over one window, and over all windows.
    static void setpointer(QWidget& w, Pointer p);
    static void setallpointers(Pointer p);

    QString datafile(const QString& name) const;
    // The sample files' folder, beside the data folder, in the build folder
    // as after installing.
    QString samplesfolder() const;
    // The first n characters of a text of the data folder; empty when the
    // file cannot be read, what there is when it is shorter.
    QString helptext(const QString& name, std::size_t n) const;

  private:
    QString folder_;
    Answerer answer_;
    FileAnswerer fileanswer_;
    ChoiceAnswerer choiceanswer_;
    QHash<QString, QString> memory_;
};

// Shows a window modeless and brings it to the front.
void present(QWidget& w);

// Puts a window's centre at a fraction of the screen's width and height, so
// that windows stand side by side and leave the main window's menu bar free.
void placeat(QWidget& w, double across, double down);

// Line ends as the toolkit shows them: CR LF and a lone CR become LF.
QString withbreaks(const QString& text);

// Bold serif type, "Times New Roman" where installed.
QFont serifbold(double points);

// Fixed-pitch type, "Courier New" where installed, so that the 25-character
// names line up in lists and on paper.
QFont fixedpitch(double points, bool bold);

// The data folder of a program in programdir: "velder" beside it, as in the
// build folder, when there is one; else "velder" in installed, a folder
// given relative to programdir.
QString datafolderof(const QString& programdir, const QString& installed);

// The running program's data folder.
QString programdatafolder();

} // namespace morvik::ui
