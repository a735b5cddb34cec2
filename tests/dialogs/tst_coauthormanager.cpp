// Tests of the co-author manager TCoAuthorManager.
#include "Authors.h"
#include "Codec.h"
#include "DialogKit.h"
#include "DialogTests.h"
#include "ScriptedPrompts.h"
#include "VTNErrors.h"
#include "Wyr_dlg8.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Appends one author per name, with the e-mail address made of the name plus "@mail.test". The
// erase test later uses that pairing to check that each surviving author kept its own data.
void fill(TVTNAuthorList& list, const QStringList& names)
{
    for (const QString& n : names) {
        TVTNAuthor& a = list.Items(list.Add());
        a.Name = FromQ(n);
        a.EMail = FromQ(n) + "@mail.test";
    }
}

// Names in stored order, not in the sorted order the list widgets show.
QStringList names(const TVTNAuthorList& list)
{
    QStringList out;
    for (const auto& a : list.ItemList)
        out.append(ToQ(a->Name));
    return out;
}

// Latin-1 conversion, enough for the ASCII names used here.
QString S(const char* text)
{
    return QString::fromLatin1(text);
}
} // namespace

class TestCoAuthorManager : public QObject
{
    Q_OBJECT
private slots:
    void init() { FailOnUnexpectedWarnings(); }
    // A dialog left visible by a test fails that test.
    void cleanup() { QCOMPARE(OpenTopLevelWindows(), QStringList()); }

    void window();
    void fillLists_data();
    void fillLists();
    void notAssigned_data();
    void notAssigned();
    void erase_data();
    void erase();
    void eraseWithoutCoAuthorsShowsError();
};

void TestCoAuthorManager::window()
{
    TCoAuthorManager dialog;
    QCOMPARE(dialog.windowTitle(), S("Manage Co-Authors"));
    QCOMPARE(dialog.LabelWYR->text(), S("Authors included in the current WYR description"));
    QCOMPARE(dialog.LabelCo->text(), S("Following authors can be removed"));
    QCOMPARE(dialog.BtnErase->text(), S("Erase from Co-Author list"));
    // Each list's accessible name is its label's text. Both lists sort their entries themselves.
    QCOMPARE(dialog.LB_WYR->accessibleName(), dialog.LabelWYR->text());
    QCOMPARE(dialog.LB_CO->accessibleName(), dialog.LabelCo->text());
    QVERIFY(dialog.LB_WYR->isSortingEnabled());
    QVERIFY(dialog.LB_CO->isSortingEnabled());

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Each label lies wholly above its list once the window is laid out.
    QVERIFY(dialog.LabelWYR->geometry().bottom() < dialog.LB_WYR->geometry().top());
    QVERIFY(dialog.LabelCo->geometry().bottom() < dialog.LB_CO->geometry().top());
    QTest::mouseClick(dialog.BtnClose, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

// Going by the rows: the description list omits the uploader, and shows nothing when the
// description has a single author. The co-author list omits the uploader and every name used in
// the description, and both sort what they show. Names compare with case, so "me" is not the
// uploader "Me". Likewise "ann" in the description does not hide "Ann" among the co-authors.
void TestCoAuthorManager::fillLists_data()
{
    QTest::addColumn<QString>("uploader");
    QTest::addColumn<QStringList>("wyr");
    QTest::addColumn<QStringList>("co");
    QTest::addColumn<QStringList>("shownWyr");
    QTest::addColumn<QStringList>("shownCo");

    QTest::newRow("uploader alone")
        << S("Me") << QStringList{S("Me")} << QStringList{S("Bob"), S("Ann")} << QStringList{}
        << QStringList{S("Ann"), S("Bob")};
    QTest::newRow("single author who is not the uploader")
        << S("Me") << QStringList{S("Ann")} << QStringList{S("Bob"), S("Ann")} << QStringList{}
        << QStringList{S("Bob")};
    QTest::newRow("uploader left out, others sorted")
        << S("Me") << QStringList{S("Me"), S("zed"), S("Ann")} << QStringList{}
        << QStringList{S("Ann"), S("zed")} << QStringList{};
    QTest::newRow("co-authors of the description not offered")
        << S("Me") << QStringList{S("Me"), S("Ann")} << QStringList{S("Cid"), S("Ann"), S("Bob")}
        << QStringList{S("Ann")} << QStringList{S("Bob"), S("Cid")};
    QTest::newRow("names compared with case")
        << S("Me") << QStringList{S("Me"), S("me"), S("ann")} << QStringList{S("Ann")}
        << QStringList{S("ann"), S("me")} << QStringList{S("Ann")};
    QTest::newRow("uploader among the co-authors")
        << S("Me") << QStringList{S("Me"), S("Ann")} << QStringList{S("Me"), S("Bob")}
        << QStringList{S("Ann")} << QStringList{S("Bob")};
    QTest::newRow("everything empty")
        << S("Me") << QStringList{} << QStringList{} << QStringList{} << QStringList{};
}

// Checks the shown texts against the expected rows. It then checks them again after a second
// FillLists, which must not append duplicates.
void TestCoAuthorManager::fillLists()
{
    QFETCH(QString, uploader);
    QFETCH(QStringList, wyr);
    QFETCH(QStringList, co);
    QFETCH(QStringList, shownWyr);
    QFETCH(QStringList, shownCo);

    TVTNAuthor up;
    up.Name = FromQ(uploader);
    TVTNAuthorList authorsWyr;
    TVTNAuthorList authorsCo;
    fill(authorsWyr, wyr);
    fill(authorsCo, co);

    TCoAuthorManager dialog;
    dialog.Uploader = &up;
    dialog.AuthorsWYR = &authorsWyr;
    dialog.AuthorsCo = &authorsCo;
    dialog.FillLists();
    QCOMPARE(dialog.LB_WYR->Texts(), shownWyr);
    QCOMPARE(dialog.LB_CO->Texts(), shownCo);
    // Filling again shows the same, and the lists themselves are left alone.
    dialog.FillLists();
    QCOMPARE(dialog.LB_WYR->Texts(), shownWyr);
    QCOMPARE(dialog.LB_CO->Texts(), shownCo);
    // Sorting happens only in the widgets: the author lists keep their order and contents.
    QCOMPARE(names(authorsWyr), wyr);
    QCOMPARE(names(authorsCo), co);
}

// The expected message always names the first unset pointer in the order Uploader, AuthorsWYR,
// AuthorsCo. For example, with only the uploader set, the error is about AuthorsWYR even though
// AuthorsCo is unset too.
void TestCoAuthorManager::notAssigned_data()
{
    QTest::addColumn<bool>("setUploader");
    QTest::addColumn<bool>("setWyr");
    QTest::addColumn<bool>("setCo");
    QTest::addColumn<QString>("message");

    QTest::newRow("none") << false << false << false << S("Uploader not assigned");
    QTest::newRow("lists only") << false << true << true << S("Uploader not assigned");
    QTest::newRow("uploader only") << true << false << false << S("AuthorsWYR not assigned");
    QTest::newRow("uploader and co-authors")
        << true << false << true << S("AuthorsWYR not assigned");
    QTest::newRow("no co-authors") << true << true << false << S("AuthorsCo not assigned");
}

void TestCoAuthorManager::notAssigned()
{
    QFETCH(bool, setUploader);
    QFETCH(bool, setWyr);
    QFETCH(bool, setCo);
    QFETCH(QString, message);

    TVTNAuthor up;
    up.Name = "Me";
    TVTNAuthorList authorsWyr;
    TVTNAuthorList authorsCo;
    fill(authorsWyr, {S("Me"), S("Ann")});
    fill(authorsCo, {S("Bob")});

    TCoAuthorManager dialog;
    dialog.Uploader = setUploader ? &up : nullptr;
    dialog.AuthorsWYR = setWyr ? &authorsWyr : nullptr;
    dialog.AuthorsCo = setCo ? &authorsCo : nullptr;
    // Stays empty if FillLists throws nothing, and then no row's message matches.
    QString thrown;
    try {
        dialog.FillLists();
    } catch (const EVTNError& e) {
        thrown = ToQ(e.what());
    }
    QCOMPARE(thrown, message);
    // Even with the uploader and description set, nothing is filled. So all three checks come
    // before either list is touched.
    QCOMPARE(dialog.LB_WYR->count(), 0);
    QCOMPARE(dialog.LB_CO->count(), 0);
}

// coAfter is the stored order without the selected name, and shownAfter is the sorted view. In the
// second row, Bob is the first row shown but the last one stored. Erasing the right author
// therefore means going by the name, not by the row position.
void TestCoAuthorManager::erase_data()
{
    QTest::addColumn<QStringList>("co");
    QTest::addColumn<QString>("selected"); // empty: nothing selected
    QTest::addColumn<QStringList>("coAfter");
    QTest::addColumn<QStringList>("shownAfter");

    QTest::newRow("middle of the list")
        << QStringList{S("Cid"), S("Bob"), S("Dan")} << S("Bob") << QStringList{S("Cid"), S("Dan")}
        << QStringList{S("Cid"), S("Dan")};
    QTest::newRow("first shown, last stored")
        << QStringList{S("Dan"), S("Cid"), S("Bob")} << S("Bob") << QStringList{S("Dan"), S("Cid")}
        << QStringList{S("Cid"), S("Dan")};
    QTest::newRow("the only one") << QStringList{S("Bob")} << S("Bob") << QStringList{}
                                  << QStringList{};
    QTest::newRow("nothing selected")
        << QStringList{S("Bob"), S("Cid")} << QString() << QStringList{S("Bob"), S("Cid")}
        << QStringList{S("Bob"), S("Cid")};
}

void TestCoAuthorManager::erase()
{
    QFETCH(QStringList, co);
    QFETCH(QString, selected);
    QFETCH(QStringList, coAfter);
    QFETCH(QStringList, shownAfter);

    // Collects the error and question texts raised while the dialog works. The lists are compared
    // at the end of the test, so erasing must raise neither.
    TScriptedPrompts prompts;
    TVTNAuthor up;
    up.Name = "Me";
    TVTNAuthorList authorsWyr;
    TVTNAuthorList authorsCo;
    const QStringList wyr{S("Me"), S("Ann")};
    fill(authorsWyr, wyr);
    // Ann is a co-author used by the description: never offered, never erased.
    fill(authorsCo, co + QStringList{S("Ann")});

    TCoAuthorManager dialog;
    dialog.Uploader = &up;
    dialog.AuthorsWYR = &authorsWyr;
    dialog.AuthorsCo = &authorsCo;
    dialog.FillLists();
    if (!selected.isEmpty())
        dialog.LB_CO->findItems(selected, Qt::MatchExactly).constFirst()->setSelected(true);
    dialog.BtnErase->click();

    // Only the selected author is removed. The order of the rest, with Ann still last, is
    // unchanged.
    QCOMPARE(names(authorsCo), coAfter + QStringList{S("Ann")});
    QCOMPARE(dialog.LB_CO->Texts(), shownAfter);
    QCOMPARE(names(authorsWyr), wyr);
    // The description list still shows only Ann, because the uploader "Me" is left out.
    QCOMPARE(dialog.LB_WYR->Texts(), QStringList{S("Ann")});
    // The remaining co-authors keep their own data.
    for (const auto& a : authorsCo.ItemList)
        QCOMPARE(a->EMail, a->Name + "@mail.test");
    QCOMPARE(prompts.Errors, QStringList());
    QCOMPARE(prompts.Questions, QStringList());
    QCOMPARE(prompts.Unexpected, QStringList());
}

void TestCoAuthorManager::eraseWithoutCoAuthorsShowsError()
{
    TScriptedPrompts prompts;
    TCoAuthorManager dialog;
    // A fresh dialog has AuthorsCo unset. Pressing Erase reports that as an error text, ending in
    // a full stop, through the prompts rather than throwing into the test.
    dialog.BtnErase->click();
    QCOMPARE(prompts.Errors, QStringList{S("AuthorsCo not assigned.")});
}

int RunCoAuthorManagerTests(int argc, char** argv)
{
    TestCoAuthorManager t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_coauthormanager.moc"
