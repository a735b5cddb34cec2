// The pages that are classes of their own, on their own: each takes its part of the description
// and gives it back whole, and checks what it shows with the description's rules, without the
// window around it.
#include "Authors.h"
#include "DescriptionRules.h"
#include "InfoClass.h"
#include "PageFileInfo.h"
#include "PageUploader.h"
#include "ReferenceData.h"
#include "SiteUpload.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The groups the first page offers: "Tools" is among them, so the rows that give it pass, and
// "Games" is not, so its row is refused.
const std::vector<std::string> Groups{"Applications", "Component/Code", "Tools"};

// Keeps the refusals' order, so comparing against a row's expected vector also checks the order
// the page refuses in; no refusals give an empty vector.
std::vector<TDescriptionField> fieldsOf(const std::vector<TRefusal>& refusals)
{
    std::vector<TDescriptionField> fields;
    for (const TRefusal& r : refusals)
        fields.push_back(r.Field);
    return fields;
}

} // namespace

// These declarations let the data columns and QFETCH carry the two vector types.
Q_DECLARE_METATYPE(std::vector<TDescriptionField>)
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestPages : public QObject
{
    Q_OBJECT

private slots:
    void fileInfoPagesGiveBackWhatTheyTook();
    void firstFileInfoPageChecks_data();
    void firstFileInfoPageChecks();
    void thirdFileInfoPageChecks_data();
    void thirdFileInfoPageChecks();
    void uploaderPageShowsAndGivesBackAnAuthor();
};

// A record goes into the first and third pages and comes back out, field by field, into a fresh
// record; nothing besides the pages carries a value across.
void TestPages::fileInfoPagesGiveBackWhatTheyTook()
{
    TVTNInfoClass in;
    in.FileName = "tool.zip";
    in.ReplaceFile = "tools/old.zip";
    // The empty middle line checks that an inner blank line of the description comes back as it
    // went in.
    in.Description = {"First line", "", "Third line"};
    in.Group = "Tools";
    in.Freeware = false;
    in.Version = "1.5";
    in.AdditionalInfo = ExtDescChoices().front();
    in.FullSource = true;
    in.Platform = "Linux";
    // The CR LF pair checks that the note's line break comes back unchanged.
    in.Note = "Line one\r\nLine two";
    TFileInfo1Page first(false, 111, nullptr);
    TFileInfo3Page third(false, nullptr);
    // The lists are given before Load, so the loaded group and platform are among the entries the
    // boxes offer.
    first.SetGroups(Groups);
    third.SetPlatforms({"Any platform", "Linux"});
    first.Load(in);
    // The third page loads and stores with the group the first page holds, so both pages work from
    // the same group.
    third.Load(in, first.Group());

    TVTNInfoClass out;
    first.Store(out);
    third.Store(out, first.Group());
    QCOMPARE(out.FileName, in.FileName);
    QCOMPARE(out.ReplaceFile, in.ReplaceFile);
    QCOMPARE(out.Description, in.Description);
    QCOMPARE(out.Group, in.Group);
    QCOMPARE(out.Freeware, in.Freeware);
    QCOMPARE(out.Version, in.Version);
    QCOMPARE(out.AdditionalInfo, in.AdditionalInfo);
    QCOMPARE(out.FullSource, in.FullSource);
    QCOMPARE(out.Platform, in.Platform);
    QCOMPARE(out.Note, in.Note);
    // The choices the site offers for the external description, without the empty one.
    QCOMPARE(third.DescriptionFileChoices(), ExtDescChoices());

    // A component's upload has no platform, whatever the box still shows.
    third.Store(out, ComponentGroup);
    // The platform box still shows "Linux" from the load, yet the stored platform is empty.
    QCOMPARE(out.Platform, std::string());
}

// Each row gives the first page a file name, a description and a group, and lists the fields the
// page must refuse, in order.
void TestPages::firstFileInfoPageChecks_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<std::vector<std::string>>("description");
    QTest::addColumn<QString>("group");
    QTest::addColumn<std::vector<TDescriptionField>>("refused");
    using F = TDescriptionField;
    const std::vector<std::string> text{"A tool"};
    QTest::newRow("all filled") << "tool.zip" << text << "Tools" << std::vector<F>{};
    QTest::newRow("no name") << "" << text << "Tools" << std::vector<F>{F::FileName};
    // A description holding only one empty line is refused just like no lines at all.
    QTest::newRow("an empty line is no description")
        << "tool.zip" << std::vector<std::string>{""} << "Tools" << std::vector<F>{F::Description};
    QTest::newRow("a group the list does not offer")
        << "tool.zip" << text << "Games" << std::vector<F>{F::Group};
    // With all three fields empty, the refusals come in the order FileName, Description, Group,
    // and the vector compare checks that order.
    QTest::newRow("in the page's order") << "" << std::vector<std::string>{} << ""
                                         << std::vector<F>{F::FileName, F::Description, F::Group};
}

void TestPages::firstFileInfoPageChecks()
{
    QFETCH(QString, fileName);
    QFETCH(std::vector<std::string>, description);
    QFETCH(QString, group);
    QFETCH(std::vector<TDescriptionField>, refused);
    TVTNInfoClass info;
    info.FileName = fileName.toStdString();
    info.Description = description;
    info.Group = group.toStdString();
    TFileInfo1Page page(false, 111, nullptr);
    page.SetGroups(Groups);
    page.Load(info);
    const std::vector<TRefusal> refusals = page.Refusals();
    QCOMPARE(fieldsOf(refusals), refused);
    // Each refusal names the page's own control, which takes the focus.
    for (const TRefusal& r : refusals)
        QVERIFY(page.FieldControl(r.Field) != nullptr);
}

// The record never has a category, so every row's refusals start with Category.
void TestPages::thirdFileInfoPageChecks_data()
{
    QTest::addColumn<bool>("platformShown");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("version");
    QTest::addColumn<std::vector<TDescriptionField>>("refused");
    using F = TDescriptionField;
    // With the platform row hidden, an empty platform is not refused.
    QTest::newRow("platform not asked") << false << ""
                                        << "1.0" << std::vector<F>{F::Category};
    QTest::newRow("platform asked and missing")
        << true << ""
        << "1.0" << std::vector<F>{F::Category, F::Platform};
    // A given platform passes, but the empty version is refused after the category.
    QTest::newRow("platform asked and given") << true << "Linux"
                                              << "" << std::vector<F>{F::Category, F::Version};
}

void TestPages::thirdFileInfoPageChecks()
{
    QFETCH(bool, platformShown);
    QFETCH(QString, platform);
    QFETCH(QString, version);
    QFETCH(std::vector<TDescriptionField>, refused);
    TVTNInfoClass info;
    info.Platform = platform.toStdString();
    info.Version = version.toStdString();
    TFileInfo3Page page(false, nullptr);
    // "Linux" is the only platform offered, so the row that gives it loads an entry of the list.
    page.SetPlatforms({"Linux"});
    page.SetPlatformRowVisible(platformShown);
    page.Load(info, "Tools");
    QCOMPARE(fieldsOf(page.Refusals()), refused);
    // A category picked from the list the window gave satisfies the page.
    page.CategoryBox().AddEntry("Editors");
    page.CategoryBox().PickText("Editors");
    // Dropping the first expected field works because Category leads every row, and the pick above
    // has removed exactly that refusal.
    refused.erase(refused.begin());
    QCOMPARE(fieldsOf(page.Refusals()), refused);
}

// Showing an author and copying it back must give the same author, without counting as an edit;
// typing and a picked category count.
void TestPages::uploaderPageShowsAndGivesBackAnAuthor()
{
    TUploaderPage page(false, nullptr);
    // "Old Section" is not among these categories, so the page has to keep the author's section
    // apart from the list.
    page.SetCategories({"Companies", "Freeware Authors"});
    QSignalSpy edited(&page, &TUploaderPage::AuthorEdited);
    TVTNAuthor shown;
    shown.Name = "Lee Soft";
    shown.Contact = "Ann Lee";
    shown.EMail = "ann@example.org";
    shown.URL = "http://lee.example.org/";
    shown.Details = {"Writes tools.", "Since 1997."};
    // A category an older file gives and the list does not offer.
    shown.Section = "Old Section";
    shown.UpdateVTN = false;
    page.ShowAuthor(shown);
    // Showing an author is no edit.
    QCOMPARE(edited.count(), 0);
    QCOMPARE(page.AuthorNameText(), shown.Name);

    TVTNAuthor back;
    page.CopyToAuthor(back);
    QCOMPARE(back.Name, shown.Name);
    QCOMPARE(back.Contact, shown.Contact);
    QCOMPARE(back.EMail, shown.EMail);
    QCOMPARE(back.URL, shown.URL);
    QCOMPARE(back.Details, shown.Details);
    QCOMPARE(back.Section, shown.Section);
    QCOMPARE(back.UpdateVTN, shown.UpdateVTN);

    // Typing is.
    auto* contact = page.findChild<QLineEdit*>(QStringLiteral("AuthorContact"));
    QVERIFY(contact);
    // The typed x is appended to "Ann Lee", which is why the contact read back is "Ann Leex".
    QTest::keyClick(contact, Qt::Key_X);
    QCOMPARE(edited.count(), 1);
    // A category picked by the user replaces the kept one.
    auto* category = page.findChild<TWyrComboBox*>(QStringLiteral("AuthorGroupCB"));
    QVERIFY(category);
    category->PickText("Companies");
    // The test emits Picked itself, so the page handles the pick as one the user made and drops
    // the kept "Old Section".
    emit category->Picked();
    page.CopyToAuthor(back);
    QCOMPARE(back.Section, std::string("Companies"));
    QCOMPARE(back.Contact, std::string("Ann Leex"));
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
