// The dialogs as windows: laid out by relations rather than pixels (on the screen, nothing cut or
// covered, the grids and text boxes taking the room a larger dialog gives), and walked by the
// keyboard (Tab leaves the grids, Ctrl+Tab moves inside them, every Alt letter once). Run as well
// at 150 % scale and with a 144-dpi font on the 800 by 600 offscreen screen.
#include "About.h"
#include "Authors.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "NoVTNDlg.h"
#include "Prompts.h"
#include "ScriptedPrompts.h"
#include "SiteFixture.h"
#include "SitePostDlg.h"
#include "Wyr_dlg1.h"
#include "Wyr_dlg2.h"
#include "Wyr_dlg3.h"
#include "Wyr_dlg4.h"
#include "Wyr_dlg5.h"
#include "Wyr_dlg6.h"
#include "Wyr_dlg8.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {
// Compiler names far longer than the sample's: their check boxes must still show them whole.
const char* const LongCompilerNames =
    "UPDATE VTNCOMP SET Compilername = Compilername || ' Professional with Client/Server Suite'";

struct TSite
{
    TScriptedPrompts Prompts;
    TDM Module;
    TVTNAuthor Uploader;
    TVTNAuthorList Wyr;
    TVTNAuthorList Co;
    explicit TSite(const QString& extraSql)
    {
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("site/vtn.db"));
        QFile::remove(file);
        Module.OpenSite(MakeTestDatabase(file, true, extraSql).toStdString());
        Uploader.Name = "Me Myself";
        for (const char* n : {"Me Myself", "Ann Smith"})
            Wyr.Items(Wyr.Add()).Name = n;
        for (const char* n : {"Ann Smith", "Bob Jones", "Cid Campeador"})
            Co.Items(Co.Add()).Name = n;
    }
};

using TMake = std::function<std::unique_ptr<QDialog>(TSite&)>;

// Every dialog of the authors page and of the site database, by its class name.
const std::map<QString, TMake>& dialogs()
{
    static const std::map<QString, TMake> all{
        {QStringLiteral("TSelectVTNFileDlg"),
         [](TSite& s) { return std::make_unique<TSelectVTNFileDlg>(s.Module); }},
        {QStringLiteral("TAuthorCategoryAdd"),
         [](TSite& s) { return std::make_unique<TAuthorCategoryAdd>(s.Module); }},
        {QStringLiteral("TSelectVTNAuthor"),
         [](TSite& s) { return std::make_unique<TSelectVTNAuthor>(s.Module); }},
        {QStringLiteral("TCategoryAddDlg"),
         [](TSite& s) {
             auto d = std::make_unique<TCategoryAddDlg>(s.Module);
             d->Locate("Grids");
             return d;
         }},
        {QStringLiteral("TCategoryOtherAddDlg"),
         [](TSite& s) {
             return std::make_unique<TCategoryOtherAddDlg>(
                 s.Module, "Database Utilities and other long group names", 3);
         }},
        {QStringLiteral("TSelectCoAuthor"),
         [](TSite&) {
             auto d = std::make_unique<TSelectCoAuthor>();
             for (const char* n : {"Zed Works", "ann smith", "Bob Jones"})
                 d->AddName(n);
             return d;
         }},
        {QStringLiteral("TCoAuthorManager"),
         [](TSite& s) {
             auto d = std::make_unique<TCoAuthorManager>();
             d->Uploader = &s.Uploader;
             d->AuthorsWYR = &s.Wyr;
             d->AuthorsCo = &s.Co;
             d->FillLists();
             return d;
         }},
        {QStringLiteral("NoVTNDlg"), [](TSite&) { return std::make_unique<TNoVTNDlg>(); }},
        {QStringLiteral("TSitePostReportDlg"),
         [](TSite&) {
             return std::make_unique<TSitePostReportDlg>(QStringLiteral("FILES: 1 row new"),
                                                         QStringLiteral("Post it?"));
         }},
        {QStringLiteral("TFormAbout"), [](TSite&) { return std::make_unique<TFormAbout>(); }},
    };
    return all;
}

// The boxes of each dialog that take the room when it grows (none for the fixed-size ones).
QStringList growing(const QString& dialog)
{
    static const std::map<QString, QStringList> boxes{
        {QStringLiteral("TSelectVTNFileDlg"), {"DBGrid1", "SQLEdit"}},
        {QStringLiteral("TAuthorCategoryAdd"), {"DBGrid1"}},
        {QStringLiteral("TSelectVTNAuthor"), {"DBGrid1", "LocateAuthor"}},
        {QStringLiteral("TCategoryAddDlg"), {"DBGrid1", "PanelC"}},
        {QStringLiteral("TCategoryOtherAddDlg"), {"DBGrid1"}},
        {QStringLiteral("TSelectCoAuthor"), {"AuthorList"}},
        {QStringLiteral("TCoAuthorManager"), {"LB_WYR", "LB_CO"}},
        {QStringLiteral("TSitePostReportDlg"), {"ReportMemo"}},
    };
    const auto it = boxes.find(dialog);
    return it == boxes.end() ? QStringList() : it->second;
}

QString describe(const QWidget* w)
{
    return w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className());
}

// The letter after the single '&' of a caption, lower case; none without one.
QChar altLetter(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= text.size() || text.at(at + 1) == QLatin1Char('&'))
        return QChar();
    return text.at(at + 1).toLower();
}

// a comes before b when reading: b stands lower, or beside a in the same band further right.
bool readsBefore(const QRect& a, const QRect& b)
{
    if (b.top() >= a.bottom() - 2)
        return true;
    const bool sameBand = b.top() < a.bottom() && a.top() < b.bottom();
    return sameBand && b.left() >= a.right() - 2;
}
} // namespace

class TestDialogWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TSite> site;
    std::unique_ptr<QDialog> dialog;

    QDialog& open(const QString& name, const QString& extraSql = QString())
    {
        site = std::make_unique<TSite>(extraSql);
        dialog = dialogs().at(name)(*site);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qFatal("the dialog is not shown");
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qFatal("the dialog is not active");
        return *dialog;
    }
    template <class D> D& openAs(const QString& extraSql = QString())
    {
        return static_cast<D&>(open(QLatin1String(D::staticMetaObject.className()), extraSql));
    }
    QRect inDialog(const QWidget* w) const
    {
        return QRect(w->mapTo(dialog.get(), QPoint()), w->size());
    }
    static void checkControls(QWidget* container);
    // The focus from the widget on, Tab (or Shift+Tab) after Tab, until it comes back to it.
    static QList<QWidget*> focusRound(QWidget* from, bool back);
    static void pressAlt(QWidget* window, QChar letter)
    {
        QTest::keyClick(window, letter.toLatin1(), Qt::AltModifier);
    }

private slots:
    void cleanup()
    {
        dialog.reset();
        if (site)
            QCOMPARE(site->Prompts.Errors, QStringList());
        site.reset();
    }

    void runsAtTheResolutionAsked();
    void dialogShowsEveryControlWhole_data();
    void dialogShowsEveryControlWhole();
    void boxesTakeTheRoom_data();
    void boxesTakeTheRoom();
    void tabLeavesTheGrid_data();
    void tabLeavesTheGrid();
    void tabLeavesACellBeingTyped();
    void selectFileAltLetters();
    void noDatabaseDialogHoldsItsCaptionInBold_data();
    void noDatabaseDialogHoldsItsCaptionInBold();
    void fileDialogsFitTheScreen_data();
    void fileDialogsFitTheScreen();
};

void TestDialogWindows::runsAtTheResolutionAsked()
{
    QDialog& d = open(QStringLiteral("TAuthorCategoryAdd"));
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(d.devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
        QCOMPARE(d.logicalDpiY(), qEnvironmentVariableIntValue("QT_FONT_DPI"));
}

void TestDialogWindows::checkControls(QWidget* container)
{
    QList<QWidget*> controls;
    for (QWidget* c : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(container) && !c->isWindow())
            controls << c;
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* c = controls[i];
        const QString name = describe(container) + QStringLiteral(" / ") + describe(c);
        QVERIFY2(container->rect().contains(c->geometry()), qPrintable(name));
        // A caption is never cut: as large as its text needs, a wrapped text as high too.
        if (qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c)) {
            const QSize needs = c->minimumSizeHint();
            QVERIFY2(c->width() >= needs.width() && c->height() >= needs.height(),
                     qPrintable(name + QStringLiteral(": %1x%2, needs %3x%4")
                                           .arg(c->width())
                                           .arg(c->height())
                                           .arg(needs.width())
                                           .arg(needs.height())));
            if (c->hasHeightForWidth())
                QVERIFY2(c->height() >= c->heightForWidth(c->width()), qPrintable(name));
        }
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!c->geometry().intersects(controls[j]->geometry()),
                     qPrintable(name + QStringLiteral(" covers ") + describe(controls[j])));
        // The navigators' buttons and the compilers' panel are checked inside as well.
        if (qobject_cast<TDBNavigator*>(c) || c->objectName() == QLatin1String("PanelC"))
            checkControls(c);
    }
}

void TestDialogWindows::dialogShowsEveryControlWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extraSql");
    for (const auto& [name, make] : dialogs())
        QTest::addRow("%s", qPrintable(name)) << name << QString();
    QTest::addRow("TCategoryAddDlg, long compiler names")
        << QStringLiteral("TCategoryAddDlg") << QString::fromLatin1(LongCompilerNames);
    QTest::addRow("TSelectVTNFileDlg, with a result")
        << QStringLiteral("TSelectVTNFileDlg") << QString();
}

// At its start size each dialog is whole on the screen, and so is its smallest size; inside,
// each control is whole, none covers another and no caption is cut.
void TestDialogWindows::dialogShowsEveryControlWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, extraSql);
    QDialog& d = open(name, extraSql);
    // A query's result brings columns and rows into the grid: the dialog stays as it was.
    if (auto* files = qobject_cast<TSelectVTNFileDlg*>(&d);
        files && QByteArray(QTest::currentDataTag()).endsWith("with a result")) {
        files->SQLEdit->setPlainText(QStringLiteral("SELECT * FROM FILES"));
        const QSize before = d.size();
        files->RunSQLBtnClick();
        QCOMPARE(d.size(), before);
        QVERIFY(files->DBGrid1->RowCount() > 0);
        QCoreApplication::processEvents();
    }
    const QRect screen = d.screen()->availableGeometry();
    QVERIFY2(screen.contains(d.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                            .arg(d.width())
                            .arg(d.height())
                            .arg(d.x())
                            .arg(d.y())
                            .arg(screen.width())
                            .arg(screen.height())));
    QVERIFY(d.minimumSizeHint().width() <= screen.width());
    QVERIFY(d.minimumSizeHint().height() <= screen.height());
    checkControls(&d);
}

void TestDialogWindows::boxesTakeTheRoom_data()
{
    QTest::addColumn<QString>("name");
    for (const auto& [name, make] : dialogs())
        if (!growing(name).isEmpty())
            QTest::addRow("%s", qPrintable(name)) << name;
}

// A larger dialog gives its room to the grids, lists and text boxes: wider, and higher for
// those that scroll.
void TestDialogWindows::boxesTakeTheRoom()
{
    QFETCH(QString, name);
    QDialog& d = open(name);
    // Room to grow on the screen: the dialog at its smallest first.
    d.resize(d.minimumSizeHint());
    QCoreApplication::processEvents();
    QList<QSize> before;
    for (const QString& box : growing(name)) {
        QWidget* w = d.findChild<QWidget*>(box);
        QVERIFY2(w, qPrintable(box));
        before << w->size();
    }
    d.resize(d.size() + QSize(150, 120));
    QCoreApplication::processEvents();
    for (int i = 0; i < before.size(); ++i) {
        QWidget* w = d.findChild<QWidget*>(growing(name)[i]);
        QVERIFY2(w->width() > before[i].width(), qPrintable(describe(w)));
        if (qobject_cast<QAbstractScrollArea*>(w) || w->objectName() == QLatin1String("PanelC"))
            QVERIFY2(w->height() > before[i].height(), qPrintable(describe(w)));
    }
    checkControls(&d);
}

QList<QWidget*> TestDialogWindows::focusRound(QWidget* from, bool back)
{
    from->setFocus(Qt::TabFocusReason);
    QList<QWidget*> round{QApplication::focusWidget()};
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        if (QApplication::focusWidget() == round.front())
            return round;
        round << QApplication::focusWidget();
    }
    return round; // no way back: the caller's comparison shows the walk
}

void TestDialogWindows::tabLeavesTheGrid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("fields"); // besides the grid, the navigators and OK
    QTest::addColumn<bool>("navigator");
    QTest::newRow("select file") << QStringLiteral("TSelectVTNFileDlg")
                                 << QStringList{"SQLEdit", "LoadSQLBtn", "SaveSQLBtn", "RunSQLBtn"}
                                 << true;
    QTest::newRow("author category")
        << QStringLiteral("TAuthorCategoryAdd") << QStringList() << true;
    QTest::newRow("site author") << QStringLiteral("TSelectVTNAuthor")
                                 << QStringList{"LocateAuthor"} << false;
    QTest::newRow("file category") << QStringLiteral("TCategoryAddDlg")
                                   << QStringList{"DBCheckBox_d10", "DBCheckBox_k10"} << true;
    QTest::newRow("other category")
        << QStringLiteral("TCategoryOtherAddDlg") << QStringList() << true;
}

// From the grid Tab walks the dialog in reading order, through the navigator's buttons, the
// fields and OK, and back to the grid; Shift+Tab walks the same round backwards. Ctrl+Tab moves
// to the next row of the grid and keeps the focus in it.
void TestDialogWindows::tabLeavesTheGrid()
{
    QFETCH(QString, name);
    QFETCH(QStringList, fields);
    QFETCH(bool, navigator);
    QDialog& d = open(name);
    auto* grid = d.findChild<TDBGrid*>(QStringLiteral("DBGrid1"));
    if (auto* files = qobject_cast<TSelectVTNFileDlg*>(&d)) {
        files->SQLEdit->setPlainText(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES"));
        files->RunSQLBtnClick();
    }
    QVERIFY(grid->RowCount() >= 2);
    grid->MoveTo(0);

    const QList<QWidget*> round = focusRound(grid, false);
    QStringList names;
    for (QWidget* w : round)
        names << w->objectName();
    QVERIFY2(round.size() > 2, qPrintable(names.join(QLatin1Char(','))));
    QCOMPARE(QApplication::focusWidget(), grid);
    bool navigatorButton = false;
    for (QWidget* w : round)
        navigatorButton = navigatorButton || qobject_cast<TDBNavigator*>(w->parentWidget());
    QCOMPARE(navigatorButton, navigator);
    QVERIFY2(names.contains(QStringLiteral("OKBtn")) || names.contains(QStringLiteral("BtnExit")) ||
                 names.contains(QStringLiteral("CloseOKBtn")) || !d.findChild<QPushButton*>(),
             qPrintable(names.join(QLatin1Char(','))));
    for (const QString& f : fields)
        QVERIFY2(names.contains(f),
                 qPrintable(f + QStringLiteral(" not in ") + names.join(QLatin1Char(','))));
    for (int i = 1; i < round.size(); ++i)
        QVERIFY2(readsBefore(inDialog(round[i - 1]), inDialog(round[i])),
                 qPrintable(names[i - 1] + QStringLiteral(" before ") + names[i]));

    QList<QWidget*> backwards = focusRound(grid, true);
    std::reverse(backwards.begin() + 1, backwards.end());
    QCOMPARE(backwards, round);

    grid->setFocus(Qt::TabFocusReason);
    const int row = grid->CurrentRow();
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(grid->CurrentRow() != row || grid->currentIndex().column() != 0);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), grid);
}

// A new author category typed into the grid: Tab takes the focus on with the typing kept, on to
// Post by keyboard, and OK by its Alt letter writes the row.
void TestDialogWindows::tabLeavesACellBeingTyped()
{
    auto& d = openAs<TAuthorCategoryAdd>();
    const int before = d.DBGrid1->RowCount();
    d.DBNavigator1->BtnClick(TNavigateBtn::nbInsert);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, QStringLiteral("Hobbyist"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next && next != d.DBGrid1 && !d.DBGrid1->isAncestorOf(next));
    QVERIFY(d.DBGrid1->Editing());
    QCOMPARE(d.DBGrid1->Value(QStringLiteral("Description")).toString(),
             QStringLiteral("Hobbyist"));
    QVERIFY(d.DBNavigator1->Buttons(TNavigateBtn::nbPost)->isEnabled());
    pressAlt(&d, altLetter(d.OKBtn->text()));
    QTRY_VERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.DBGrid1->RowCount(), before + 1);
}

// Every Alt letter of the select-file dialog once; Load, Save, Run SQL and OK each by their own.
void TestDialogWindows::selectFileAltLetters()
{
    auto& d = openAs<TSelectVTNFileDlg>();
    QString letters;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        const QChar c = altLetter(text);
        if (c.isNull())
            continue;
        QVERIFY2(!letters.contains(c), qPrintable(QStringLiteral("twice: ") + c));
        letters += c;
    }
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(d.LoadSQLBtn), static_cast<QAbstractButton*>(d.SaveSQLBtn),
          static_cast<QAbstractButton*>(d.RunSQLBtn), static_cast<QAbstractButton*>(d.CloseOKBtn)})
        QVERIFY2(!altLetter(b->text()).isNull(), qPrintable(b->objectName()));

    TScriptedPrompts& prompts = site->Prompts;
    prompts.FileAnswers = {QString(), QString()};
    pressAlt(&d, altLetter(d.LoadSQLBtn->text()));
    QTRY_COMPARE(prompts.OpenRequests.size(), 1);
    pressAlt(&d, altLetter(d.SaveSQLBtn->text()));
    QTRY_COMPARE(prompts.SaveRequests.size(), 1);
    d.SQLEdit->setPlainText(QStringLiteral("SELECT FileID, FileName, VTNDir FROM FILES"));
    pressAlt(&d, altLetter(d.RunSQLBtn->text()));
    QTRY_VERIFY(d.CloseOKBtn->isEnabled());
    pressAlt(&d, altLetter(d.CloseOKBtn->text()));
    QTRY_VERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(prompts.Unexpected, QStringList());
}

void TestDialogWindows::noDatabaseDialogHoldsItsCaptionInBold_data()
{
    QTest::addColumn<QString>("family");
    QTest::addRow("the desktop's own font") << QString();
    // Faces whose bold runs wider than most (DejaVu by about 14 %), and a serif one.
    for (const char* family : {"DejaVu Sans", "Liberation Sans", "Liberation Serif"})
        QTest::addRow("%s", family) << QString::fromLatin1(family);
}

// The dialog is wide enough for its caption in the bold desktop font, with room for the title
// bar's icon and buttons, whatever the desktop font; only a narrower screen makes it narrower.
void TestDialogWindows::noDatabaseDialogHoldsItsCaptionInBold()
{
    QFETCH(QString, family);
    const QFont desktop = QApplication::font();
    if (!family.isEmpty()) {
        QFont font = desktop;
        font.setFamily(family);
        QApplication::setFont(font);
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    TNoVTNDlg d;
    const int needs = QFontMetrics(bold).horizontalAdvance(d.windowTitle()) + 160;
    QApplication::setFont(desktop);
    const int screen = d.screen()->availableGeometry().width() - 20;
    QVERIFY2(d.width() >= std::min(needs, screen),
             qPrintable(QStringLiteral("%1 wide, needs %2").arg(d.width()).arg(needs)));
}

void TestDialogWindows::fileDialogsFitTheScreen_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

// Qt's own file dialog, as the desktop prompts show it: whole on the screen, so that its buttons
// can be reached at a large scale too.
void TestDialogWindows::fileDialogsFitTheScreen()
{
    QFETCH(bool, save);
    QRect shown;
    QRect room;
    QTimer::singleShot(0, [&]() {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->frameGeometry();
            room = dialog->screen()->availableGeometry();
            dialog->close();
        }
    });
    TDesktopPrompts prompts;
    const TFileDialogRequest request{QStringLiteral("mycomp.wyr"),
                                     QStringLiteral("WyrBuilder file (*.wyr)|*.wyr"),
                                     QStringLiteral("wyr")};
    if (save)
        prompts.SaveFileName(nullptr, request);
    else
        prompts.OpenFileName(nullptr, request);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(room.contains(shown), qPrintable(QStringLiteral("%1x%2 at %3,%4 on %5x%6")
                                                  .arg(shown.width())
                                                  .arg(shown.height())
                                                  .arg(shown.x())
                                                  .arg(shown.y())
                                                  .arg(room.width())
                                                  .arg(room.height())));
}

QTEST_MAIN(TestDialogWindows)
#include "tst_windows.moc"
