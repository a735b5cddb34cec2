#pragma once
// The two pages of the file's own information as classes of their own: "File information 1/3"
// (the file, what it replaces, its description, group and status) and "File information 3/3"
// (category, platform, version, source, note, external description). Each moves its fields
// between the record and its controls and checks them with the description's rules.
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TVTNInfoClass;
class TWyrComboBox;
class TWyrMemo;
enum class TDescriptionField;
struct TPageValues;
struct TRefusal;

class TFileInfo1Page : public QWidget
{
    Q_OBJECT
public:
    // The replaced file's pick button is offered in database mode; its tag pairs it with the
    // replaced file's box (the tag before it).
    TFileInfo1Page(bool databaseMode, int replaceFileBtnTag, QWidget* parent);

    // The group is only picked: the window brings the other pages' lists up to date for it.
    void Load(const TVTNInfoClass& info);
    void Store(TVTNInfoClass& info) const;
    void SetGroups(const std::vector<std::string>& names);
    std::string Group() const;
    std::string FileNameText() const;
    // The fields the rules look at, put into values.
    void PutValues(TPageValues& values) const;
    // What Next refuses on this page, in the page's order.
    std::vector<TRefusal> Refusals() const;
    // The control of a field of this page, or null.
    QWidget* FieldControl(TDescriptionField field) const;

signals:
    // The user picked a group.
    void GroupPicked();
    void ReplacedFilePickAsked(QWidget* button);
    // A field changed, by the user or from the record: the window compares with what was saved.
    void Edited();

private:
    // A name typed for the upload is kept in lower case (a web address as it is), once the focus
    // leaves the box for another control of the window.
    void lowerFileName();

    QLineEdit* m_fileName;
    QLineEdit* m_replaceFile;
    QToolButton* m_replaceFileBtn;
    TWyrMemo* m_description;
    TWyrComboBox* m_group;
    TWyrComboBox* m_status;
};

class TFileInfo3Page : public QWidget
{
    Q_OBJECT
public:
    // The file categories' maintenance is offered in database mode.
    TFileInfo3Page(bool databaseMode, QWidget* parent);

    // The group shown on the first file page decides whether the platform is part of the
    // description. The category is left to the window, whose lists it depends on.
    void Load(const TVTNInfoClass& info, const std::string& group);
    void Store(TVTNInfoClass& info, const std::string& group) const;
    void SetPlatforms(const std::vector<std::string>& names);
    void SetPlatformRowVisible(bool visible);
    // The category box: its list follows the group and the base compiler, which the window
    // keeps.
    TWyrComboBox& CategoryBox() const { return *m_category; }
    // The external description files offered, after the empty entry.
    std::vector<std::string> DescriptionFileChoices() const;
    void PutValues(TPageValues& values) const;
    std::vector<TRefusal> Refusals() const;
    QWidget* FieldControl(TDescriptionField field) const;

signals:
    void CategoriesAsked();
    void Edited();

private:
    // The note's length as the site counts it: in its hint, red past the limit.
    void showNoteLength();

    TWyrComboBox* m_category;
    QLabel* m_categoryL;
    QToolButton* m_categoryBtn;
    TWyrComboBox* m_platform;
    QLabel* m_platformL;
    QLineEdit* m_version;
    QCheckBox* m_fullSource;
    TWyrMemo* m_note;
    TWyrComboBox* m_descrFile;
};
