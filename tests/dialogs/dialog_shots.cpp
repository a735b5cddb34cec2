// Draws every dialog, filled with sample names, into PNG files of the given folder.
#include "About.h"
#include "Authors.h"
#include "DialogKit.h"
#include "HelpWindow.h"
#include "Wyr_dlg6.h"
#include "Wyr_dlg8.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTextBrowser>

namespace {
// Shows the widget and runs pending events so that layout and painting are done before grab()
// renders it into the PNG. The widget is hidden again afterwards, so the next picture shows a
// single window.
void save(QWidget& w, const QDir& dir, const QString& name)
{
    w.show();
    QApplication::processEvents();
    w.grab().save(dir.filePath(name));
    w.hide();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The folder is the first argument, decoded in the local 8-bit encoding; without an argument
    // the pictures go to the current directory.
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    TFormAbout about;
    save(about, dir, QStringLiteral("about.png"));

    TSelectCoAuthor select;
    for (const char* n : {"Zed Works", "ann smith", "Bob Jones", "J\xf6rg M\xfcller"})
        select.AddName(n);
    // Selects the second row of the list as it stands after the four AddName calls, so the picture
    // shows a highlighted entry.
    select.AuthorList->item(1)->setSelected(true);
    save(select, dir, QStringLiteral("selectcoauthor.png"));

    TVTNAuthor uploader;
    uploader.Name = "Me Myself";
    TVTNAuthorList wyr;
    TVTNAuthorList co;
    for (const char* n : {"Me Myself", "Ann Smith", "Bob Jones"})
        wyr.Items(wyr.Add()).Name = n;
    for (const char* n : {"Ann Smith", "Cid Campeador", "Dan Brown", "Eve Online"})
        co.Items(co.Add()).Name = n;
    // Declared after the uploader and both lists, so it is destroyed before the objects its
    // pointers reach. All three pointers must be set before FillLists, which throws while any of
    // them is unset.
    TCoAuthorManager manager;
    manager.Uploader = &uploader;
    manager.AuthorsWYR = &wyr;
    manager.AuthorsCo = &co;
    manager.FillLists();
    save(manager, dir, QStringLiteral("coauthormanager.png"));

    // Contexts 1000, 1010 … 1060 give seven pictures, help1000.png to help1060.png. Each ShowHelp
    // call opens or switches the help window, and processEvents lets it draw before the grab.
    for (int context = 1000; context <= 1060; context += 10) {
        ShowHelp(nullptr, context);
        QApplication::processEvents();
        HelpWindow()->grab().save(dir.filePath(QStringLiteral("help%1.png").arg(context)));
    }
    CloseHelp();
    return 0;
}
