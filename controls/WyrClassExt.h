#pragma once
// The window-bound record classes: compiler entries whose state lives in their row's check box
// and edit box on the compatibility page, the row controls with their two rules, and the author
// and description classes the main window uses.
#include "Authors.h"
#include "Compilers.h"
#include "InfoClass.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class TWYRCheckBox;
class TWYREdit;

// A compiler entry bound to its row. The controls are the window's; the entry only refers to
// them, and a reference reads as empty once its control is destroyed.
class TVTNCompilerListEx;

class TVTNCompilerEx : public TVTNCompilerBase
{
public:
    // list, when given, is asked for the rows when the entry first needs its own.
    TVTNCompilerEx(std::string name, std::string id, TVTNCompilerListEx* list = nullptr);
    // Empties the rows' references back to this entry; leaves the controls alone.
    ~TVTNCompilerEx() override;

    // The text of Edit. The setter runs the edit box's rule (a text disables the check box).
    // Throws EVTNError when the row has no edit box, and "Compiler not Assigned!" when the edit
    // box has no entry.
    std::string GetOtherVersion() const override;
    void SetOtherVersion(const std::string& value) override;
    // The checked state of CheckBox. The setter runs the check box's rule (checked hides and
    // empties the edit box, and disables the row's button). Throws as above.
    bool IsCompatible() const override;
    void SetCompatible(bool value) override;

    QPointer<TWYRCheckBox> CheckBox;
    QPointer<TWYREdit> Edit;
    QPointer<QAbstractButton> Button; // database mode only
    bool Updating = false;            // set while a rule runs, so the other rule stays out

private:
    // The row's edit box or check box, made by the list's MakeRows when missing; throws when
    // there is none.
    void needRow(bool edit) const;

    TVTNCompilerListEx* m_list;
};

class TVTNCompilerListEx : public TVTNCompilerBaseList
{
public:
    std::unique_ptr<TVTNCompilerBase> CreateItem(const std::string& name,
                                                 const std::string& id) override;
    // Items, as the entry class this list makes. Throws as Items does.
    TVTNCompilerEx& ItemsEx(int index) const;

    // Makes the rows of the entries when one is first needed: the window builds its
    // compatibility page only then. Unset, an entry without its row refuses.
    std::function<void()> MakeRows;
};

// The compatibility check box of a compiler row. Its rule runs on every change of the checked
// state: a change by the user (or by any code that sets the state itself) runs it from the
// notification, where an error is shown in the error box; a change through the entry's
// SetCompatible runs it directly, so an error ends the caller's operation instead.
class TWYRCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TWYRCheckBox(QWidget* parent = nullptr);

    // The rule. Throws EVTNError("Compiler not Assigned!") when Compiler is not set.
    void ApplyRule();

    TVTNCompilerEx* Compiler = nullptr; // not owned

private:
    friend class TVTNCompilerEx;
    bool m_ruleByCaller = false;
};

// The other-version edit box of a compiler row; its rule runs on every change of the text, in
// the same two ways as the check box's.
class TWYREdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TWYREdit(QWidget* parent = nullptr);

    // The rule. Throws EVTNError("Compiler not Assigned!") when Compiler is not set.
    void ApplyRule();

    TVTNCompilerEx* Compiler = nullptr; // not owned

private:
    friend class TVTNCompilerEx;
    bool m_ruleByCaller = false;
};

class TVTNAuthorEx : public TVTNAuthor
{
};

class TVTNAuthorListEx : public TVTNAuthorList
{
public:
    std::unique_ptr<TVTNAuthor> CreateItem() const override;
};

// The main window's description record: its authors are TVTNAuthorEx, its compilers
// TVTNCompilerEx bound to the compatibility page.
class TVTNInfoClassEx : public TVTNInfoClass
{
public:
    TVTNInfoClassEx();
    TVTNCompilerListEx& CompilersEx() const;
};

// Where the controls of the compatibility rows go on a panel of width x height pixels.
struct TCompilerRowRects
{
    QRect CheckBox;
    QRect Edit;
    QRect Button; // empty outside database mode
    int EditTag = 0;
    int ButtonTag = 0; // 0 outside database mode
};

struct TCompilerRowGeometry
{
    int Pitch = 0;  // r: the panel height divided by rows + 1
    int Margin = 0; // L: 2 % of the width
    std::vector<TCompilerRowRects> Rows;
};

// Rows spread evenly over the panel's height, half a pitch free above the first and below the
// last. firstTag is the tag of the replace-file button the row tags continue from.
TCompilerRowGeometry ComputeCompilerRowGeometry(int width, int height, int rowCount, int editHeight,
                                                bool databaseMode, QSize buttonSize = QSize(25, 25),
                                                int firstTag = 111);
