/*
 * Builds the first and third pages of a file's information and moves their fields between a
 * TVTNInfoClass record and the controls. Each constructor lays out a two-column grid of labels and
 * controls, then wires every control's change to the page's Edited signal, so filling the controls
 * from a record is reported as well. Load and Store are the two directions of one mapping.
 * PutValues and Refusals hand the same fields to the description's rules, and FieldControl lets
 * the window reach the control that a refusal names. On the third page the note's length hint is
 * worked out again on each text change and after each Load.
 */
#include "PageFileInfo.h"

#include "Codec.h"
#include "DescriptionRules.h"
#include "EventHook.h"
#include "InfoClass.h"
#include "PageParts.h"
#include "Pictures.h"
#include "ReferenceData.h"
#include "SiteUpload.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlock>
#include <QToolButton>

using namespace PageParts;

namespace {
// The most characters the note may hold before showNoteLength turns it red: a count of exactly 250
// still passes, 251 does not.
constexpr int NoteLengthLimit = 250;

// A field with its small button beside it; a hidden button leaves the field the whole width.
QHBoxLayout* withButton(QWidget* field, QWidget* button)
{
    auto* row = new QHBoxLayout;
    // Stretch 1 gives all spare width to the field, while the button keeps its own size.
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
}
} // namespace

// The grid has labels in column 0 and controls in column 1, which is the only stretching column;
// the description spans both columns and takes the page's spare height.
TFileInfo1Page::TFileInfo1Page(bool databaseMode, int replaceFileBtnTag, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FileInfo1Page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(this, QStringLiteral("File information\n( 1/3 )")));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    auto* nameL = label(this, QStringLiteral("&Upload FileName:"));
    // The buddy lets the label's Alt letter move the focus to the box; 120 is the most characters
    // the name box accepts.
    nameL->setBuddy(m_fileName = edit(this, "FName", QStringLiteral("Upload FileName:"), 120));
    auto* replaceL = label(this, QStringLiteral("&Replace FileName:"));
    replaceL->setBuddy(m_replaceFile =
                           edit(this, "ReplaceFile", QStringLiteral("Replace FileName:"), 40));
    // The box carries the tag just before the button's, so either one finds the other: a button
    // tag of 12 gives the box 11.
    m_replaceFile->setProperty("tag", replaceFileBtnTag - 1);
    m_replaceFileBtn =
        named(new QToolButton(this), "ReplaceFileBtn", QStringLiteral("Pick replaced file"));
    m_replaceFileBtn->setMinimumSize(28, 26);
    m_replaceFileBtn->setIcon(WyrPicture(TWyrPicture::PickFile));
    m_replaceFileBtn->setToolTip(QStringLiteral("Pick a file of the VTN database"));
    m_replaceFileBtn->setProperty("tag", replaceFileBtnTag);
    // Outside database mode the button is hidden, and withButton then leaves the box the whole
    // row.
    m_replaceFileBtn->setVisible(databaseMode);
    auto* descriptionL = label(this, QStringLiteral("File &description:"));
    m_description = named(new TWyrMemo(this), "Description", QStringLiteral("File description:"));
    descriptionL->setBuddy(m_description);
    m_description->setMinimumHeight(60);
    auto* groupL = label(this, QStringLiteral("&Group:"));
    m_group = named(new TWyrComboBox(true, this), "GroupCB", QStringLiteral("Group:"));
    groupL->setBuddy(m_group);
    m_group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* statusL = label(this, QStringLiteral("File &Status:"));
    m_status = named(new TWyrComboBox(false, this), "FileStatusCB", QStringLiteral("File Status:"));
    statusL->setBuddy(m_status);
    m_status->setMinimumWidth(180);
    // Only these two entries are offered; Load and Store map them to and from the record's
    // Freeware flag.
    m_status->AddEntry("Freeware");
    m_status->AddEntry("Shareware");
    grid->addWidget(nameL, 0, 0);
    grid->addWidget(m_fileName, 0, 1);
    grid->addWidget(replaceL, 1, 0);
    grid->addLayout(withButton(m_replaceFile, m_replaceFileBtn), 1, 1);
    grid->addWidget(descriptionL, 2, 0, 1, 2);
    grid->addWidget(m_description, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    grid->addWidget(groupL, 4, 0);
    grid->addWidget(m_group, 4, 1);
    grid->addWidget(statusL, 5, 0);
    grid->addWidget(m_status, 5, 1, Qt::AlignLeft);
    column->addLayout(grid, 1);

    // Only a move of the focus to another control of the window is an exit (not Return): a popup
    // menu or another window taking the focus for a while is not.
    TEventHook::Install(m_fileName, this, [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                lowerFileName();
        }
        // False lets the focus-out go on to the box, which still has to lose its focus normally;
        // the hook only watches.
        return false;
    });
    connect(m_group, &TWyrComboBox::Picked, this, &TFileInfo1Page::GroupPicked);
    connect(m_replaceFileBtn, &QToolButton::clicked, this,
            [this]() { emit ReplacedFilePickAsked(m_replaceFileBtn); });
    // Every field's change raises Edited, whether typed or set by Load; currentIndexChanged also
    // fires when the program picks an entry, so loading a record is reported too.
    for (QLineEdit* e : {m_fileName, m_replaceFile})
        connect(e, &QLineEdit::textChanged, this, &TFileInfo1Page::Edited);
    connect(m_description, &QPlainTextEdit::textChanged, this, &TFileInfo1Page::Edited);
    for (TWyrComboBox* c : {m_group, m_status})
        connect(c, &QComboBox::currentIndexChanged, this, &TFileInfo1Page::Edited);
}

void TFileInfo1Page::Load(const TVTNInfoClass& info)
{
    SetWholeText(m_fileName, ToQ(info.FileName));
    SetWholeText(m_replaceFile, ToQ(info.ReplaceFile));
    m_description->SetLines(info.Description);
    m_group->PickText(info.Group);
    // The status is picked by its text, so a record whose Freeware flag is false shows Shareware.
    m_status->PickText(info.Freeware ? "Freeware" : "Shareware");
}

void TFileInfo1Page::Store(TVTNInfoClass& info) const
{
    info.FileName = FromQ(m_fileName->text());
    info.ReplaceFile = FromQ(m_replaceFile->text());
    info.Description = m_description->Lines();
    info.Group = m_group->Text();
    // Any status other than the exact text Freeware, an empty one included, is stored as
    // shareware.
    info.Freeware = m_status->Text() == "Freeware";
}

void TFileInfo1Page::SetGroups(const std::vector<std::string>& names)
{
    m_group->SetEntries(names);
}

std::string TFileInfo1Page::Group() const
{
    return m_group->Text();
}

std::string TFileInfo1Page::FileNameText() const
{
    return FromQ(m_fileName->text());
}

void TFileInfo1Page::PutValues(TPageValues& values) const
{
    // Only this page's fields of values are filled; the description is passed on only as whether
    // it is empty.
    values.FileName = FromQ(m_fileName->text());
    values.DescriptionEmpty = m_description->IsEmpty();
    values.Group = m_group->Text();
    values.FileStatus = m_status->Text();
}

std::vector<TRefusal> TFileInfo1Page::Refusals() const
{
    // A fresh TPageValues holds only what PutValues sets here, so this page's rules see no other
    // page's fields.
    TPageValues values;
    PutValues(values);
    return PageRefusals(FileInfo1Page, values);
}

QWidget* TFileInfo1Page::FieldControl(TDescriptionField field) const
{
    switch (field) {
    case TDescriptionField::FileName:
        return m_fileName;
    case TDescriptionField::Description:
        return m_description;
    case TDescriptionField::Group:
        return m_group;
    case TDescriptionField::FileStatus:
        return m_status;
    // Fields that have no control on this page fall through to here and give null.
    default:
        return nullptr;
    }
}

void TFileInfo1Page::lowerFileName()
{
    std::string name = FromQ(m_fileName->text());
    if (name.empty() || name.find("://") != std::string::npos)
        return;
    // Only the ASCII capitals A to Z change, moving by 32 to their lower case, so "Setup.ZIP"
    // becomes "setup.zip" and every other byte is kept.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    const QString lowered = ToQ(name);
    // The text is set only when it differs, so a name that is already in lower case raises no
    // textChanged and therefore no Edited.
    if (lowered != m_fileName->text())
        m_fileName->setText(lowered);
}

// This page uses the same two-column grid as the first page; here the note takes the page's spare
// height.
TFileInfo3Page::TFileInfo3Page(bool databaseMode, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FileInfo3Page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(this, QStringLiteral("File information\n( 3/3 )")));
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    m_categoryL = label(this, QStringLiteral("&Category:"));
    m_categoryL->setObjectName(QStringLiteral("CategoryL"));
    m_category = named(new TWyrComboBox(true, this), "CategoryCB", QStringLiteral("Category:"));
    m_categoryL->setBuddy(m_category);
    m_category->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_categoryBtn = named(new QToolButton(this), "CategoryBtn", QStringLiteral("File categories"));
    m_categoryBtn->setMinimumSize(28, 26);
    m_categoryBtn->setIcon(WyrPicture(TWyrPicture::Database));
    m_categoryBtn->setToolTip(QStringLiteral("Maintain file categories"));
    // Outside database mode the button is hidden, and withButton then leaves the category box the
    // whole row.
    m_categoryBtn->setVisible(databaseMode);
    m_platformL = label(this, QStringLiteral("&Platform:"));
    m_platformL->setObjectName(QStringLiteral("PlatformL"));
    m_platform = named(new TWyrComboBox(true, this), "PlatformCB", QStringLiteral("Platform:"));
    m_platformL->setBuddy(m_platform);
    m_platform->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* versionL = label(this, QStringLiteral("&Version:"));
    versionL->setBuddy(m_version = edit(this, "FileVersion", QStringLiteral("Version:"), 20));
    m_version->setMinimumWidth(140);
    m_version->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_fullSource = named(new QCheckBox(QStringLiteral("&Full source included in archive"), this),
                         "FullSource", QStringLiteral("Full source included in archive"));
    auto* noteL = label(this, QStringLiteral("Additional &info:"));
    m_note = named(new TWyrMemo(this), "AdditionalNote", QStringLiteral("Additional info:"));
    noteL->setBuddy(m_note);
    m_note->SetWrittenAs(TWrittenAs::Note);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_note->setMinimumHeight(60);
    // The hint starts at a count of zero; showNoteLength replaces it when text arrives or a record
    // is loaded.
    m_note->setToolTip(QStringLiteral("0"));
    // Told by its label; the hint's character count would stand in for it otherwise.
    m_note->setAccessibleDescription(QStringLiteral("Additional info"));
    auto* descrFileL = label(this, QStringLiteral("&External description file:"));
    m_descrFile = named(new TWyrComboBox(false, this), "DescrFile",
                        QStringLiteral("External description file:"));
    descrFileL->setBuddy(m_descrFile);
    m_descrFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The empty first entry lets the choice be none; DescriptionFileChoices drops it again.
    m_descrFile->AddEntry("");
    // The choices the site's ExtDescFile names by their first character.
    for (const std::string& choice : ExtDescChoices())
        m_descrFile->AddEntry(choice);
    grid->addWidget(m_categoryL, 0, 0);
    grid->addLayout(withButton(m_category, m_categoryBtn), 0, 1);
    grid->addWidget(m_platformL, 1, 0);
    grid->addWidget(m_platform, 1, 1);
    grid->addWidget(versionL, 2, 0);
    grid->addWidget(m_version, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_fullSource, 3, 0, 1, 2);
    grid->addWidget(noteL, 4, 0, 1, 2);
    grid->addWidget(m_note, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->addWidget(descrFileL, 6, 0);
    grid->addWidget(m_descrFile, 6, 1);
    column->addLayout(grid, 1);

    connect(m_categoryBtn, &QToolButton::clicked, this, &TFileInfo3Page::CategoriesAsked);
    // This slot is connected before Edited, so Qt updates the length hint before the window hears
    // of the change.
    connect(m_note, &QPlainTextEdit::textChanged, this, &TFileInfo3Page::showNoteLength);
    connect(m_version, &QLineEdit::textChanged, this, &TFileInfo3Page::Edited);
    connect(m_fullSource, &QCheckBox::toggled, this, &TFileInfo3Page::Edited);
    connect(m_note, &QPlainTextEdit::textChanged, this, &TFileInfo3Page::Edited);
    for (TWyrComboBox* c : {m_category, m_platform, m_descrFile})
        connect(c, &QComboBox::currentIndexChanged, this, &TFileInfo3Page::Edited);
}

void TFileInfo3Page::Load(const TVTNInfoClass& info, const std::string& group)
{
    SetWholeText(m_version, ToQ(info.Version));
    m_descrFile->PickText(info.AdditionalInfo);
    m_fullSource->setChecked(info.FullSource);
    // For the component group the platform box is not set and keeps whatever it showed before.
    if (group != ComponentGroup)
        m_platform->PickText(info.Platform);
    m_note->SetText(info.Note);
    // Called directly, so the hint and colour match the loaded note whether or not SetText raised
    // textChanged.
    showNoteLength();
}

void TFileInfo3Page::Store(TVTNInfoClass& info, const std::string& group) const
{
    info.Version = FromQ(m_version->text());
    info.AdditionalInfo = m_descrFile->Text();
    info.FullSource = m_fullSource->isChecked();
    // A component's platform is always stored empty, whatever the box still holds.
    info.Platform = group != ComponentGroup ? m_platform->Text() : std::string();
    info.Note = m_note->Text();
    // The category is written back here even though Load leaves setting it to the window.
    info.Category = m_category->Text();
}

void TFileInfo3Page::SetPlatforms(const std::vector<std::string>& names)
{
    m_platform->SetEntries(names);
}

void TFileInfo3Page::SetPlatformRowVisible(bool visible)
{
    m_platform->setVisible(visible);
    m_platformL->setVisible(visible);
}

std::vector<std::string> TFileInfo3Page::DescriptionFileChoices() const
{
    std::vector<std::string> choices = m_descrFile->Entries();
    // Entries includes the empty entry added first in the constructor; removing the front element
    // leaves only the real choices, and an empty list is returned as it is.
    if (!choices.empty())
        choices.erase(choices.begin());
    return choices;
}

void TFileInfo3Page::PutValues(TPageValues& values) const
{
    values.Category = m_category->Text();
    // isVisibleTo(this) follows SetPlatformRowVisible and not whether the page itself is on
    // screen, so the rules ask for a platform even while this page is hidden.
    values.PlatformAsked = m_platform->isVisibleTo(this);
    values.Platform = m_platform->Text();
    values.Version = FromQ(m_version->text());
}

std::vector<TRefusal> TFileInfo3Page::Refusals() const
{
    TPageValues values;
    PutValues(values);
    return PageRefusals(FileInfo3Page, values);
}

QWidget* TFileInfo3Page::FieldControl(TDescriptionField field) const
{
    switch (field) {
    case TDescriptionField::Category:
        return m_category;
    case TDescriptionField::Platform:
        return m_platform;
    case TDescriptionField::Version:
        return m_version;
    default:
        return nullptr;
    }
}

void TFileInfo3Page::showNoteLength()
{
    // A break at the very end starts no further line. A single line counts its whole text, a
    // closing break (CR LF, as the note is kept) included; across several lines each break
    // between two of them counts as one character.
    const QTextDocument* doc = m_note->document();
    int count = 0;
    int lines = 0;
    // Each block is one line of the note without its break: the lines "ab" and "cd" give a count
    // of 4 over 2 lines.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        count += static_cast<int>(b.text().size());
        ++lines;
    }
    // A trailing empty block comes from a closing break: the blocks "a", "b", "" count as two
    // lines.
    if (lines > 1 && doc->lastBlock().text().isEmpty())
        --lines;
    // A single line takes its length from the memo's Text, so a closing break is counted in the
    // form the note is kept.
    if (lines == 1)
        count = static_cast<int>(m_note->Text().size());
    else
        count += lines - 1;

    QPalette p = m_note->palette();
    if (count <= NoteLengthLimit) {
        // This takes the page's base colour rather than the memo's current one, which may still be
        // red from an earlier count.
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        m_note->setToolTip(QString::number(count));
    } else {
        p.setColor(QPalette::Base, Qt::red);
        m_note->setToolTip(QString::number(count) + QStringLiteral(" charactes - too long !!!"));
    }
    m_note->setPalette(p);
}
