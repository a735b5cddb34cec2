// The whole wizard with the keyboard alone: Tab order, mnemonics, the navigator's keys, the
// co-author button, and a first start followed by one full description made with keys only.
#include "AppTestSupport.h"

#include <QCheckBox>
#include <QTabBar>
#include <QToolButton>

namespace {
QString focusName()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, modifiers);
}

void type(const char* text)
{
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClicks(w, QString::fromLatin1(text));
}

void showActive(TFormVTNMain& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        cleanProgramFolder();
        writeBeside("wyrbuild.dat", referenceData());
    }
    void cleanup()
    {
        cleanProgramFolder();
        removeBeside("walk.wyr");
    }

    void tabOrder_data();
    void tabOrder();
    void mnemonics_data();
    void mnemonics();
    void coAuthorButton_data();
    void coAuthorButton();
    void firstStartAndOneDescription();
};

void TestKeyboard::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order"); // from the first control round to it again
    const QString back = QStringLiteral("BackBtn");
    const QString next = QStringLiteral("NextBtn");
    QTest::newRow("Welcome") << 0
                             << QStringList{QStringLiteral("AboutBtn"),
                                            QStringLiteral("BtnReadWyrFile"),
                                            QStringLiteral("BtnReadInfFile"), next,
                                            QStringLiteral("AboutBtn")};
    QTest::newRow("Uploader Info") << 1
                                   << QStringList{QStringLiteral("AuthorName"),
                                                  QStringLiteral("AuthorContact"),
                                                  QStringLiteral("AuthorEMail"),
                                                  QStringLiteral("AuthorURL"),
                                                  QStringLiteral("AuthorUpdateVTN"),
                                                  QStringLiteral("TabSet1"),
                                                  QStringLiteral("ListNavBtn_ADD"),
                                                  QStringLiteral("ListNavBtn_DELETE"),
                                                  back,
                                                  next,
                                                  QStringLiteral("AuthorName")};
    QTest::newRow("FileInfo1") << 2
                               << QStringList{QStringLiteral("FName"),
                                              QStringLiteral("ReplaceFile"),
                                              QStringLiteral("Description"),
                                              QStringLiteral("GroupCB"),
                                              QStringLiteral("FileStatusCB"),
                                              back,
                                              next,
                                              QStringLiteral("FName")};
    QTest::newRow("Included/Other files") << 3
                                          << QStringList{QStringLiteral("CompilerCheck_d10"),
                                                         QStringLiteral("CompilerEdit_d10"),
                                                         QStringLiteral("CompilerCheck_d30"),
                                                         QStringLiteral("CompilerEdit_d30"),
                                                         QStringLiteral("CompilerCheck_c10"),
                                                         QStringLiteral("CompilerEdit_c10"),
                                                         back,
                                                         next,
                                                         QStringLiteral("CompilerCheck_d10")};
    QTest::newRow("FileInfo3") << 4
                               << QStringList{QStringLiteral("CategoryCB"),
                                              QStringLiteral("FileVersion"),
                                              QStringLiteral("FullSource"),
                                              QStringLiteral("AdditionalNote"),
                                              QStringLiteral("DescrFile"),
                                              back,
                                              next,
                                              QStringLiteral("CategoryCB")};
    QTest::newRow("VTN support") << 5
                                 << QStringList{QStringLiteral("Support"), back, next,
                                                QStringLiteral("Support")};
    QTest::newRow("Create!") << 6
                             << QStringList{QStringLiteral("CreateHTML"),
                                            QStringLiteral("LaunchBrowser"),
                                            QStringLiteral("IniSaveBtn"),
                                            QStringLiteral("ClearBtn"),
                                            back,
                                            QStringLiteral("CreateHTML")};
}

// Tab walks each page in reading order and leaves the memos; Back and Next close the round.
void TestKeyboard::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, order);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showActive(w);
    w.ShowPage(page);
    QWidget* first = w.findChild<QWidget*>(order.first());
    QVERIFY(first);
    first->setFocus(Qt::TabFocusReason);
    QStringList walked{focusName()};
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        walked.append(focusName());
    }
    QCOMPARE(walked, order);
    QCOMPARE(w.Description->toPlainText(), QString());
    QCOMPARE(w.AdditionalNote->toPlainText(), QString());
}

void TestKeyboard::mnemonics_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("field");
    QTest::newRow("Copyright Owner") << 1 << QChar(u'C') << QStringLiteral("AuthorName");
    QTest::newRow("Author ( uploader ) Name")
        << 1 << QChar(u'T') << QStringLiteral("AuthorContact");
    QTest::newRow("E-mail") << 1 << QChar(u'E') << QStringLiteral("AuthorEMail");
    QTest::newRow("URL") << 1 << QChar(u'U') << QStringLiteral("AuthorURL");
    QTest::newRow("Upload FileName") << 2 << QChar(u'U') << QStringLiteral("FName");
    QTest::newRow("Replace FileName") << 2 << QChar(u'R') << QStringLiteral("ReplaceFile");
    QTest::newRow("File description") << 2 << QChar(u'D') << QStringLiteral("Description");
    QTest::newRow("Group") << 2 << QChar(u'G') << QStringLiteral("GroupCB");
    QTest::newRow("File Status") << 2 << QChar(u'S') << QStringLiteral("FileStatusCB");
    QTest::newRow("Category") << 4 << QChar(u'C') << QStringLiteral("CategoryCB");
    QTest::newRow("Version") << 4 << QChar(u'V') << QStringLiteral("FileVersion");
    QTest::newRow("Additional info") << 4 << QChar(u'I') << QStringLiteral("AdditionalNote");
    QTest::newRow("External description file") << 4 << QChar(u'E') << QStringLiteral("DescrFile");
}

// Alt and the underlined letter of a label puts the focus in its field.
void TestKeyboard::mnemonics()
{
    QFETCH(int, page);
    QFETCH(QChar, letter);
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showActive(w);
    w.ShowPage(page);
    w.NextBtn->setFocus();
    press(static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
    QTEST(focusName(), "field");
}

void TestKeyboard::coAuthorButton_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Space picks") << QKeyCombination(Qt::Key_Space)
                                 << QStringLiteral("Select Author(s)");
    QTest::newRow("menu key manages")
        << QKeyCombination(Qt::Key_Menu) << QStringLiteral("Manage Co-Authors");
    QTest::newRow("Shift+F10 manages")
        << (Qt::SHIFT | Qt::Key_F10) << QStringLiteral("Manage Co-Authors");
}

// Both the pick and the manager of the co-author button are reached from the keyboard.
void TestKeyboard::coAuthorButton()
{
    QFETCH(QKeyCombination, key);
    writeBeside("uploaders.dat", crlf({"[Authors]", "count=1", "[Author1]", "Author name=Bob"}));
    TWindowFixture f;
    TFormVTNMain& w = f.StartWithUploader();
    showActive(w);
    w.ShowPage(1);
    QVERIFY(w.BtnUseCoAuthor->isEnabled());
    f.Prompts->DialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    w.ListNavigator1->Buttons(TListNavigateBtn::DELETE)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("BtnUseCoAuthor"));
    press(key.key(), key.keyboardModifiers());
    QTEST(f.Prompts->DialogTitles.value(0), "dialog");
    QCOMPARE(f.Prompts->DialogTitles.size(), 1);
    QVERIFY(f.Prompts->Errors.isEmpty());
}

// A new user's first start and one whole description, with key presses only.
void TestKeyboard::firstStartAndOneDescription()
{
    TWindowFixture f;
    f.Start();
    TFormVTNMain& w = *f.Window;
    showActive(w);

    // The uploader: the name field has the focus; Ctrl+S applies.
    QCOMPARE(page(w), 1);
    QCOMPARE(focusName(), QStringLiteral("AuthorName"));
    type("Ann Author");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("AuthorEMail"));
    type("ann@example.org");
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.ListNavigator1->State(), TListNavState::Browsing);
    QVERIFY(readBeside("uploader.dat").contains("Author name=Ann Author"));
    QVERIFY(w.NextBtn->isEnabled());

    // File information 1/3.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 2);
    press(Qt::Key_U, Qt::AltModifier);
    type("MyComp.ZIP");
    press(Qt::Key_Tab);
    QCOMPARE(w.FName->text(), QStringLiteral("mycomp.zip"));
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("Description"));
    type("A button.");
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("GroupCB"));
    type("C");
    QCOMPARE(w.GroupCB->Text(), std::string("Component/Code"));
    press(Qt::Key_Tab);
    type("F");
    QCOMPARE(w.FileStatusCB->Text(), std::string("Freeware"));

    // Compatibility: the first compiler.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 3);
    // The field that had the focus is gone with its page: the focus moves on to this page's
    // first control.
    QCOMPARE(focusName(), QStringLiteral("CompilerCheck_d10"));
    press(Qt::Key_Space);
    QVERIFY(w.Info->Compilers->Items(0).IsCompatible());

    // File information 3/3.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 4);
    press(Qt::Key_C, Qt::AltModifier);
    type("B");
    QCOMPARE(w.CategoryCB->Text(), std::string("Buttons"));
    press(Qt::Key_V, Qt::AltModifier);
    type("1.0");
    press(Qt::Key_I, Qt::AltModifier);
    type("Short note.");
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("DescrFile"));

    // Support, then save on the last page.
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 5);
    press(Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(page(w), 6);
    for (int i = 0; i < 8 && focusName() != QStringLiteral("IniSaveBtn"); ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("IniSaveBtn"));
    f.Prompts->FileAnswers.push_back(beside("walk.wyr"));
    press(Qt::Key_Space);
    const QByteArray saved = readBeside("walk.wyr");
    for (const char* part : {"Ann Author", "mycomp.zip", "A button.", "Component/Code", "Freeware",
                             "Buttons", "1.0", "Short note.", "ann@example.org"})
        QVERIFY2(saved.contains(part), part);
    QVERIFY(f.Prompts->Errors.isEmpty());
    QVERIFY(f.Prompts->Unexpected.isEmpty());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
