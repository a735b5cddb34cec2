// The select-file dialog TSelectVTNFileDlg.
#include "Wyr_dlg1.h"

#include "ActionScope.h"
#include "AppFiles.h"
#include "Codec.h"
#include "DBNavigator.h"
#include "DataModule.h"
#include "DialogKit.h"
#include "HelpWindow.h"
#include "Paths.h"
#include "Prompts.h"
#include "TextLines.h"
#include "VTNErrors.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString QueryFilter = QStringLiteral("Query File (*.sql)|*.sql");
}

TSelectVTNFileDlg::TSelectVTNFileDlg(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TSelectVTNFileDlg"));
    setWindowTitle(QStringLiteral("Select File"));
    SetDialogFont(this, 14);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Files"));
    DBGrid1->SetReadOnly(true);

    SQLLabel = new QLabel(QStringLiteral("&Enter SQL"), this);
    SQLEdit = new QPlainTextEdit(this);
    SQLEdit->setObjectName(QStringLiteral("SQLEdit"));
    SQLEdit->setAccessibleName(QStringLiteral("Enter SQL"));
    SQLLabel->setBuddy(SQLEdit);
    // Tab moves on; Ctrl+Tab puts a tab into the query (see eventFilter).
    SQLEdit->setTabChangesFocus(true);
    SQLEdit->installEventFilter(this);
    SQLEdit->setToolTip(QStringLiteral("Ctrl+Return runs the query; Ctrl+Tab inserts a tab"));

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        b->setAutoDefault(false);
        return b;
    };
    LoadSQLBtn = makeButton("LoadSQLBtn", QStringLiteral("&Load"));
    SaveSQLBtn = makeButton("SaveSQLBtn", QStringLiteral("&Save"));
    RunSQLBtn = makeButton("RunSQLBtn", QStringLiteral("&Run SQL"));
    CancelSQLBtn = makeButton("CancelSQLBtn", QStringLiteral("&Cancel"));
    CancelSQLBtn->setToolTip(QStringLiteral("Stops the running query (Esc)"));
    CancelSQLBtn->hide();
    QueryStateLabel = new QLabel(this);
    QueryStateLabel->setObjectName(QStringLiteral("QueryStateLabel"));
    QueryStateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBNavigator1 = new TDBNavigator(
        {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast},
        this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setAccessibleName(QStringLiteral("Files navigator"));
    CloseOKBtn = makeButton("CloseOKBtn", QStringLiteral("&OK"));
    CloseOKBtn->setDefault(true);
    CloseOKBtn->setEnabled(false);

    // The result above the query, as the window was drawn; both take the room it grows by.
    auto* sqlRow = new QHBoxLayout;
    sqlRow->addWidget(SQLLabel);
    sqlRow->addWidget(QueryStateLabel, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* b : {static_cast<QWidget*>(LoadSQLBtn), static_cast<QWidget*>(SaveSQLBtn),
                       static_cast<QWidget*>(RunSQLBtn), static_cast<QWidget*>(CancelSQLBtn)})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    buttons->addWidget(CloseOKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 2);
    layout->addLayout(sqlRow);
    layout->addWidget(SQLEdit, 1);
    layout->addLayout(buttons);
    // Reading order: the result, the query, the buttons below from left to right.
    SetTabChain({DBGrid1, SQLEdit, LoadSQLBtn, SaveSQLBtn, RunSQLBtn, CancelSQLBtn, DBNavigator1,
                 CloseOKBtn});
    SetStartSize(this, QSize(475, 405));
    CentreOnScreen(this);

    OpenDialog1 = {QStringLiteral("*.sql"), QueryFilter, QStringLiteral("sql")};
    SaveDialog1 = OpenDialog1;
    OpenDialog1.MayNotExist = true;

    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* run = new QShortcut(key, this);
        connect(run, &QShortcut::activated, this, [this]() {
            if (RunSQLBtn->isEnabled())
                RunSQLBtn->click();
        });
    }
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this]() { ShowHelp(this, SelectFileHelpContext); });
    // The query is what the dialog is opened for.
    SQLEdit->setFocus();

    connect(LoadSQLBtn, &QPushButton::clicked, this,
            [this]() { Guarded(this, [this]() { LoadSQLBtnClick(); }); });
    connect(SaveSQLBtn, &QPushButton::clicked, this,
            [this]() { Guarded(this, [this]() { SaveSQLBtnClick(); }); });
    connect(RunSQLBtn, &QPushButton::clicked, this,
            [this]() { Guarded(this, [this]() { RunSQLBtnClick(); }); });
    connect(CancelSQLBtn, &QPushButton::clicked, this, [this]() { CancelSQLBtnClick(); });
    connect(CloseOKBtn, &QPushButton::clicked, this,
            [this]() { Guarded(this, [this]() { CloseOKBtnClick(); }); });

    DBGrid1->SetQuerySource(&m_dm.DSQueryFile);
    DBNavigator1->SetGrid(DBGrid1);
}

TSelectVTNFileDlg::~TSelectVTNFileDlg()
{
    // A query still running stops with the dialog; its thread is waited for.
    RunCleanup([this]() {
        if (m_dm.QueryFile.Running()) {
            m_dm.QueryFile.Cancel();
            try {
                m_dm.QueryFile.Finish();
            } catch (...) {
                // Cancelled: nothing to show.
            }
        }
    });
    DBNavigator1->SetGrid(nullptr);
    RunCleanup([this]() { DBGrid1->Unbind(); });
}

void TSelectVTNFileDlg::LoadSQLBtnClick()
{
    const QString fileName = Prompts().OpenFileName(this, OpenDialog1);
    if (fileName.isEmpty())
        return;
    if (!QFileInfo::exists(fileName)) {
        // A new query file: made empty, and the query typed so far stays to be saved into it.
        if (!Prompts().Confirm(
                this, QStringLiteral("The file %1 does not exist. Create it?").arg(fileName)))
            return;
        QFile created(fileName);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw EVTNError("Cannot create file " + PathFromQ(fileName));
        created.close();
        if (!SQLEdit->toPlainText().isEmpty())
            return;
    }
    LoadSQLFromFile(PathFromQ(fileName));
}

bool TSelectVTNFileDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SQLEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            SQLEdit->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        // The box would take Ctrl+Return as a line break.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            if (RunSQLBtn->isEnabled())
                RunSQLBtn->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectVTNFileDlg::SaveSQLBtnClick()
{
    const QString fileName = Prompts().SaveFileName(this, SaveDialog1);
    if (fileName.isEmpty())
        return;
    SaveSQLToFile(PathFromQ(fileName));
}

namespace {
const char ByteOrderMark[] = "\xEF\xBB\xBF";

// A query file is Windows-1252 text, as the site's tools write it; one that starts with the
// UTF-8 byte-order mark and is valid UTF-8 after it is read as UTF-8, so a query naming letters
// the code page lacks (an author imported from another code page) survives a save.
QString queryFileText(const QByteArray& bytes)
{
    QString text;
    bool decoded = false;
    if (bytes.startsWith(ByteOrderMark)) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8(bytes.mid(3));
        decoded = !utf8.hasError();
    }
    if (!decoded)
        text = ToQ(WithoutByteOrderMark(bytes.toStdString()));
    // Lines end in CR LF, LF or CR; a break at the very end makes no empty last line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}
} // namespace

void TSelectVTNFileDlg::LoadSQLFromFile(const std::string& fileName)
{
    QFile f(PathToQ(fileName));
    if (!f.open(QIODevice::ReadOnly))
        throw EVTNError("Cannot open file " + fileName);
    SQLEdit->setPlainText(queryFileText(f.readAll()));
}

void TSelectVTNFileDlg::SaveSQLToFile(const std::string& fileName) const
{
    const QString text = SQLEdit->toPlainText();
    // Windows-1252 as before where it holds every letter; UTF-8 marked as such otherwise.
    const bool utf8 = !Unencodable(text).isEmpty();
    std::string bytes = utf8 ? ByteOrderMark : "";
    if (!text.isEmpty()) {
        for (const QString& l : text.split(QLatin1Char('\n'))) {
            bytes += utf8 ? l.toStdString() : FromQ(l);
            bytes += "\r\n";
        }
    }
    try {
        WriteFileAtomically(fileName, bytes);
    } catch (const EVTNError&) {
        throw EVTNError("Cannot create file " + fileName);
    }
}

void TSelectVTNFileDlg::RunSQLBtnClick()
{
    if (m_running)
        return;
    TVTNQuery& q = m_dm.QueryFile;
    q.Close();
    q.SQL = SQLEdit->toPlainText();
    CloseOKBtn->setEnabled(false);
    DBGrid1->SyncFromDataSet();
    // The loop below waits for the statement's thread, which says when it has ended; a loop
    // ended otherwise (the program quits) leaves the statement to be stopped here.
    QEventLoop loop;
    q.Start(
        [&loop]() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    // The site is not read while the maintainer waits: another program may write meanwhile.
    ActionWaitsForUser();
    const QPointer<TSelectVTNFileDlg> self(this);
    TVTNQuery* query = &q;
    showRunning(true);
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [this, &clock]() {
        QueryStateLabel->setText(
            QStringLiteral("Running the query... %1 s").arg(clock.elapsed() / 1000));
    });
    tick.start(1000);
    if (query->Running())
        loop.exec();
    tick.stop();
    if (!self)
        return; // the dialog went while the query ran, and stopped it
    // A loop ended by anything but the query's end (the program quits) stops the query; one that
    // has ended is not touched.
    query->Cancel();
    struct TShowEnd
    {
        TSelectVTNFileDlg* Dlg;
        ~TShowEnd() { Dlg->showRunning(false); }
    } showEnd{this};
    query->Finish();
    CloseOKBtn->setEnabled(q.HasField("FileName") && q.HasField("VTNDir"));
    DBGrid1->SyncFromDataSet();
    if (q.Cut())
        Prompts().ShowMessage(this, q.CutText());
}

void TSelectVTNFileDlg::CancelSQLBtnClick()
{
    m_dm.QueryFile.Cancel();
}

void TSelectVTNFileDlg::showRunning(bool running)
{
    m_running = running;
    // The one leaving goes first: for a moment with both in the row the window would widen,
    // and it does not narrow again by itself.
    (running ? RunSQLBtn : CancelSQLBtn)->hide();
    (running ? CancelSQLBtn : RunSQLBtn)->show();
    QueryStateLabel->setText(running ? QStringLiteral("Running the query...") : QString());
    for (QWidget* w : {static_cast<QWidget*>(LoadSQLBtn), static_cast<QWidget*>(SaveSQLBtn),
                       static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(DBGrid1)})
        w->setEnabled(!running);
    SQLEdit->setReadOnly(running);
    if (running) {
        CloseOKBtn->setEnabled(false);
        CancelSQLBtn->setFocus();
    } else if (isVisible()) {
        SQLEdit->setFocus();
    }
}

void TSelectVTNFileDlg::keyPressEvent(QKeyEvent* event)
{
    // Esc stops a running query and leaves the dialog open.
    if (m_running && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelSQLBtnClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectVTNFileDlg::reject()
{
    // Closing the dialog stops a running query.
    if (m_running)
        CancelSQLBtnClick();
    QDialog::reject();
}

void TSelectVTNFileDlg::done(int result)
{
    QDialog::done(result);
    // Without a chosen file the result is of no further use: its memory goes back. With OK the
    // import and the replace-file buttons read the chosen row.
    if (result != QDialog::Accepted && !m_running)
        RunCleanup([this]() {
            m_dm.QueryFile.Close();
            CloseOKBtn->setEnabled(false);
        });
}

void TSelectVTNFileDlg::CloseOKBtnClick()
{
    const TVTNQuery& q = m_dm.QueryFile;
    if (!q.Active())
        throw EVTNError("DataSet not opened");
    if (!q.HasField("FileName"))
        throw EVTNError("FileName filed of Files.DB not in query");
    accept();
}
