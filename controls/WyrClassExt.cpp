/*
 * Binds the compiler entries of the description record to the controls of their row on the
 * compatibility page. An entry keeps no state of its own: its getters and setters read and write
 * the row's check box and edit box, and the list's MakeRows is called to build the rows the first
 * time one is missing. Each control runs a rule: the check box hides and empties the edit box and
 * disables the button, and the edit box disables the check box while it holds text. A change
 * signal runs the rule through Guarded, and the entry's setters run it directly, while the entry's
 * Updating flag keeps one rule from entering the other. ComputeCompilerRowGeometry lays out the
 * rows.
 */
#include "WyrClassExt.h"
#include "CodePage.h"

#include "Codec.h"
#include "FieldGuard.h"
#include "Prompts.h"
#include "VTNErrors.h"

#include <QAbstractButton>

namespace {
// Sets a flag for the life of a scope, also when the scope is left by an exception.
class TFlagScope
{
public:
    explicit TFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // The destructor sets the flag to false rather than back to its earlier value, so a scope
    // suits only a flag that is false when the scope starts.
    ~TFlagScope() { m_flag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& m_flag;
};

[[noreturn]] void noRow(const std::string& name)
{
    // The name is converted from the code page to UTF-8 before it goes into the message.
    throw EVTNError("No compatibility row for compiler " + CodePageToUtf8(name));
}

const char* const CompilerNotAssigned = "Compiler not Assigned!";
} // namespace

// ---------------------------------------------------------------------------------------------

TVTNCompilerEx::TVTNCompilerEx(std::string name, std::string id, TVTNCompilerListEx* list)
    : TVTNCompilerBase(std::move(name), std::move(id)), m_list(list)
{
}

// edit true checks Edit and false checks CheckBox, and Button is never checked. MakeRows is asked
// only when the control is missing, and the control is checked again because MakeRows may still
// not provide it.
void TVTNCompilerEx::needRow(bool edit) const
{
    const auto missing = [&] { return edit ? !Edit : !CheckBox; };
    if (missing() && m_list && m_list->MakeRows)
        m_list->MakeRows();
    if (missing())
        noRow(Name);
}

TVTNCompilerEx::~TVTNCompilerEx()
{
    // The controls may outlive the entry; their rules must then find no entry, not a dangling one.
    if (CheckBox && CheckBox->Compiler == this)
        CheckBox->Compiler = nullptr;
    if (Edit && Edit->Compiler == this)
        Edit->Compiler = nullptr;
    CheckBox = nullptr;
    Edit = nullptr;
    Button = nullptr;
}

std::string TVTNCompilerEx::GetOtherVersion() const
{
    needRow(true);
    return FromQ(Edit->text());
}

void TVTNCompilerEx::SetOtherVersion(const std::string& value)
{
    needRow(true);
    const QString text = ToQ(value);
    // An unchanged text returns early, so neither the signal nor the rule runs.
    if (Edit->text() == text)
        return;
    {
        // While the flag is set, the textChanged handler skips the rule. The rule then runs once
        // below, outside Guarded, so its EVTNError reaches the caller.
        TFlagScope byCaller(Edit->m_ruleByCaller);
        Edit->setText(text);
    }
    Edit->ApplyRule();
}

bool TVTNCompilerEx::IsCompatible() const
{
    needRow(false);
    return CheckBox->isChecked();
}

void TVTNCompilerEx::SetCompatible(bool value)
{
    needRow(false);
    // An unchanged state returns early, and neither toggled nor the rule runs.
    if (CheckBox->isChecked() == value)
        return;
    {
        TFlagScope byCaller(CheckBox->m_ruleByCaller);
        CheckBox->setChecked(value);
    }
    CheckBox->ApplyRule();
}

std::unique_ptr<TVTNCompilerBase> TVTNCompilerListEx::CreateItem(const std::string& name,
                                                                 const std::string& id)
{
    // The entry receives this list, so that needRow can call MakeRows.
    return std::make_unique<TVTNCompilerEx>(name, id, this);
}

TVTNCompilerEx& TVTNCompilerListEx::ItemsEx(int index) const
{
    // Every entry of this list was made by CreateItem above.
    return static_cast<TVTNCompilerEx&>(Items(index));
}

// ---------------------------------------------------------------------------------------------

TWYRCheckBox::TWYRCheckBox(QWidget* parent) : QCheckBox(parent)
{
    // toggled, not clicked: the rule holds for every change of the state, whoever made it.
    connect(this, &QCheckBox::toggled, this, [this] {
        // A change made through SetCompatible is skipped here, because the setter runs the rule
        // itself.
        if (!m_ruleByCaller)
            Guarded(this, [this] { ApplyRule(); });
    });
}

void TWYRCheckBox::ApplyRule()
{
    if (!Compiler)
        throw EVTNError(CompilerNotAssigned);
    // Updating is set while the other control's rule runs. For example, clear() below fires the
    // edit box's textChanged, and its rule returns here.
    if (Compiler->Updating)
        return;
    TFlagScope updating(Compiler->Updating);
    const bool checked = isChecked();
    if (TWYREdit* edit = Compiler->Edit) {
        if (checked) {
            edit->setVisible(false);
            // Because Updating is still set, the edit box's rule returns early, so the check box's
            // enabled state stays as it was.
            edit->clear();
        } else {
            edit->setVisible(true);
        }
    }
    // Button is null outside database mode, and a QPointer reads null once its control is
    // destroyed.
    if (QAbstractButton* button = Compiler->Button)
        button->setEnabled(!checked);
}

TWYREdit::TWYREdit(QWidget* parent) : QLineEdit(parent)
{
    GuardField(this);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_ruleByCaller)
            Guarded(this, [this] { ApplyRule(); });
    });
}

void TWYREdit::ApplyRule()
{
    if (!Compiler)
        throw EVTNError(CompilerNotAssigned);
    if (Compiler->Updating)
        return;
    TFlagScope updating(Compiler->Updating);
    // For example, "3.1" disables the check box and an empty text enables it again.
    if (TWYRCheckBox* box = Compiler->CheckBox)
        box->setEnabled(text().isEmpty());
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<TVTNAuthor> TVTNAuthorListEx::CreateItem() const
{
    return std::make_unique<TVTNAuthorEx>();
}

TVTNInfoClassEx::TVTNInfoClassEx()
    : TVTNInfoClass(std::make_unique<TVTNAuthorListEx>(), std::make_unique<TVTNCompilerListEx>())
{
}

TVTNCompilerListEx& TVTNInfoClassEx::CompilersEx() const
{
    // The constructor above made it.
    return static_cast<TVTNCompilerListEx&>(*Compilers);
}

// ---------------------------------------------------------------------------------------------

TCompilerRowGeometry ComputeCompilerRowGeometry(int width, int height, int rowCount, int editHeight,
                                                bool databaseMode, QSize buttonSize, int firstTag)
{
    TCompilerRowGeometry g;
    // For example, height 300 with 4 rows gives r = 300 / 5 = 60.
    const int r = height / (rowCount + 1);
    // For example, width 500 gives a margin of 10, a boxWidth of 140 and an editLeft of 160.
    const int margin = width * 2 / 100;
    const int boxWidth = width * 28 / 100;
    const int editLeft = 2 * margin + boxWidth;
    const int bw = buttonSize.width();
    const int bh = buttonSize.height();
    // With width 500 and bw 25, database mode gives 500 - 160 - 20 - 25 = 295, and otherwise 500 -
    // 160 - 10 = 330.
    const int editWidth =
        databaseMode ? width - editLeft - 2 * margin - bw : width - editLeft - margin;
    g.Pitch = r;
    g.Margin = margin;
    int tag = firstTag;
    for (int i = 0; i < rowCount; ++i) {
        TCompilerRowRects row;
        // For row 0 with r = 60, the top is 30 and the height is 60, so the box's middle lies at r
        // * (i + 1), on the edit box's middle.
        row.CheckBox = QRect(margin, r * i + r / 2, boxWidth, r);
        // The edit box is centred on r * (i + 1). For example, editHeight 21 in row 0 gives a top
        // of 60 - 10 = 50.
        const int editTop = r * (i + 1) - editHeight / 2;
        row.Edit = QRect(editLeft, editTop, editWidth, editHeight);
        // Tags count on from firstTag. With the default 111 in database mode, row 0 gets edit 112
        // and button 113, and row 1 gets edit 114.
        row.EditTag = ++tag;
        if (databaseMode) {
            // Centred in the 40 pixels at the panel's right edge, and on the edit box's middle.
            row.Button = QRect(width - (40 - bw) / 2 - bw,
                               r * (i + 1) - bh / 2 + (editHeight - bh) / 2, bw, bh);
            row.ButtonTag = ++tag;
        }
        g.Rows.push_back(row);
    }
    return g;
}
