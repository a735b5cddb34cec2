#pragma once
// Fixtures for the main window's tests: the test binary runs from a program folder of its own,
// and each test writes the files it needs beside it and removes them afterwards.
#include "AppFiles.h"
#include "Codec.h"
#include "ListNav.h"
#include "Paths.h"
#include "ScriptedPrompts.h"
#include "Widgets.h"
#include "WyrClassExt.h"
#include "Wyr_dlg1.h"
#include "Wyr_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

// The select-file dialog's query of one upload.
inline QString selectFile(qlonglong fileID)
{
    return QStringLiteral("SELECT * FROM \"Files.db\" WHERE FileID = %1").arg(fileID);
}

// Runs the query in the select-file dialog and presses OK, as the maintainer does; a handler of
// the scripted prompts' dialog queue.
inline std::function<int(QDialog&)> pickFile(const QString& sql)
{
    return [sql](QDialog& d) {
        auto& dlg = dynamic_cast<TSelectVTNFileDlg&>(d);
        dlg.SQLEdit->setPlainText(sql);
        dlg.RunSQLBtn->click();
        dlg.CloseOKBtn->click();
        return dlg.result();
    };
}

inline QString beside(const char* name)
{
    return PathToQ(ApplicationDir()) + QLatin1String(name);
}

inline void writeBeside(const char* name, const QByteArray& bytes)
{
    QFile f(beside(name));
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), name);
    f.write(bytes);
}

inline QByteArray readBeside(const char* name)
{
    QFile f(beside(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline void removeBeside(const char* name)
{
    QFile::remove(beside(name));
}

// Joins lines with CR LF.
inline QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// A small reference data file: three compilers, four groups, three platforms.
inline QByteArray referenceData()
{
    return crlf({"[Platform]",
                 "count=3",
                 "1=Linux",
                 "2=Windows 95",
                 "3=Any platform",
                 "",
                 "[VTN File Group]",
                 "count=4",
                 "1=Component/Code",
                 "2=Tools",
                 "3=Documents",
                 "4=Applications",
                 "",
                 "[Tools]",
                 "Directory=tools",
                 "count=2",
                 "1=Editors",
                 "2=Installers",
                 "",
                 "[Documents]",
                 "Directory=docs",
                 "count=2",
                 "1=Articles",
                 "2=FAQ",
                 "",
                 "[Applications]",
                 "Directory=apps",
                 "count=2",
                 "1=Games",
                 "2=Utilities",
                 "",
                 "[Component/Code]",
                 "count=3",
                 "1=d10,Delphi 1.0",
                 "2=d30,Delphi 3.0",
                 "3=c10,C++Builder 1.0",
                 "",
                 "[Delphi 1.0]",
                 "count=2",
                 "1=Buttons",
                 "2=Grids",
                 "",
                 "[Delphi 3.0]",
                 "count=3",
                 "1=Buttons",
                 "2=Database",
                 "3=Editors",
                 "",
                 "[C++Builder 1.0]",
                 "count=1",
                 "1=Components",
                 "",
                 "[Author Section]",
                 "count=3",
                 "1=Freeware Authors",
                 "2=Companies",
                 "3=_Do Not Create Author Page!"});
}

inline QByteArray uploaderFile(const char* name)
{
    return crlf({"[Uploader]", (QByteArray("Author name=") + name).constData(), "Contact=",
                 "Author E-mail=me@example.org", "Author URL=http://me.example.org/", "count=1",
                 "1=Writes components.", "Author Section=Freeware Authors", "UpdateVTN=Y"});
}

// The window in a state for tests: reference data, the named uploader unless empty.
struct TWindowFixture
{
    std::unique_ptr<TScriptedPrompts> Prompts = std::make_unique<TScriptedPrompts>();
    std::unique_ptr<TFormVTNMain> Window;

    void Start() { Window = std::make_unique<TFormVTNMain>(); }
    // Starts with the uploader stored, as on every run after the first.
    TFormVTNMain& StartWithUploader(const char* name = "John Smith")
    {
        writeBeside("uploader.dat", uploaderFile(name));
        Start();
        return *Window;
    }
};

inline void cleanProgramFolder()
{
    for (const char* f :
         {"wyrbuild.dat", "uploader.dat", "uploaders.dat", "check.htm", "settings.ini"})
        removeBeside(f);
}

// Each test's start: the program folder without the files an earlier test left there, those
// named included, and with the reference data.
inline void freshProgramFolder(std::initializer_list<const char*> alsoRemoved = {})
{
    cleanProgramFolder();
    for (const char* f : alsoRemoved)
        removeBeside(f);
    writeBeside("wyrbuild.dat", referenceData());
}

// Waits until the window has built every page after its first paint, and so taken what it shows
// as the description a change is measured against.
inline void waitUntilSettled(TFormVTNMain& w)
{
    const auto built = [&w]() {
        const QList<TWizardPage*> pages = w.findChildren<TWizardPage*>();
        return !pages.isEmpty() &&
               std::all_of(pages.begin(), pages.end(), [](TWizardPage* p) { return p->Built(); });
    };
    QTRY_VERIFY(built());
}

// Shows the window and waits until it is settled; the caller looks at QTest::currentTestFailed().
inline void showSettled(TFormVTNMain& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    waitUntilSettled(w);
}

// A control of the window by its object name, as a test reaches it; the pages are built first,
// as a visit to them would.
template <class W> W* control(TFormVTNMain& w, const char* name)
{
    for (TWizardPage* p : w.findChildren<TWizardPage*>())
        p->Build();
    return w.findChild<W*>(QLatin1String(name));
}

inline int page(const TFormVTNMain& w)
{
    return w.Notebook->currentIndex();
}

inline void pick(TWyrComboBox* combo, const char* text)
{
    combo->PickText(text);
}

// Picks as the user does, so that the combo box's change handler runs.
inline void userPick(TWyrComboBox* combo, const char* text)
{
    combo->PickText(text);
    emit combo->Picked();
}

// Compares two files' bytes and, on a difference, shows where they part.
#define COMPARE_BYTES(actual, expected)                                                            \
    do {                                                                                           \
        const QByteArray a_ = (actual);                                                            \
        const QByteArray e_ = (expected);                                                          \
        qsizetype at_ = 0;                                                                         \
        while (at_ < a_.size() && at_ < e_.size() && a_[at_] == e_[at_])                           \
            ++at_;                                                                                 \
        const QByteArray where_ = "at byte " + QByteArray::number(at_) + ": actual \"" +           \
                                  a_.mid(at_, 60).toPercentEncoding(" =[]") + "\" expected \"" +   \
                                  e_.mid(at_, 60).toPercentEncoding(" =[]") + "\"";                \
        QVERIFY2(a_ == e_, where_.constData());                                                    \
    } while (false)

// A navigator press as the user makes it: an error is shown in the error box.
inline void click(TFormVTNMain& w, TListNavigateBtn b)
{
    Guarded(&w, [&]() { control<TListNavigator>(w, "ListNavigator1")->ButtonClick(b); });
}

inline std::vector<std::string> authorNames(const TFormVTNMain& w)
{
    std::vector<std::string> names;
    for (int i = 0; i < w.Info->Authors->Count(); ++i)
        names.push_back(w.Info->Authors->Items(i).Name);
    return names;
}
