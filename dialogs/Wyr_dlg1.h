#pragma once
// The select-file dialog TSelectVTNFileDlg ("Select File"): the maintainer's query over the site
// database and the file it stands on.
#include "Prompts.h"

#include <QDialog>
#include <string>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class TDBNavigator;
class TDM;

class TSelectVTNFileDlg : public QDialog
{
    Q_OBJECT
public:
    // Binds the grid and the navigator to the data module's query (FormCreate).
    explicit TSelectVTNFileDlg(TDM& dm, QWidget* parent = nullptr);
    // Unbinds them (FormDestroy).
    ~TSelectVTNFileDlg() override;

    void LoadSQLBtnClick();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SaveSQLBtnClick();
    // Runs the query off the window's thread; the dialog stays responsive and shows that it runs,
    // and Cancel, Esc or closing the dialog stop it at once. Returns when it has ended.
    void RunSQLBtnClick();
    void CancelSQLBtnClick();
    bool QueryRunning() const { return m_running; }
    void CloseOKBtnClick();

    // The query file's lines: read accepting CR, LF or CR LF; written with CR LF after each.
    void LoadSQLFromFile(const std::string& fileName);
    void SaveSQLToFile(const std::string& fileName) const;

    TDBGrid* DBGrid1 = nullptr;
    QLabel* SQLLabel = nullptr;
    QPlainTextEdit* SQLEdit = nullptr;
    QPushButton* LoadSQLBtn = nullptr;
    QPushButton* SaveSQLBtn = nullptr;
    QPushButton* RunSQLBtn = nullptr;
    QPushButton* CancelSQLBtn = nullptr; // in Run SQL's place while the query runs
    QLabel* QueryStateLabel = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QPushButton* CloseOKBtn = nullptr;
    TFileDialogRequest OpenDialog1;
    TFileDialogRequest SaveDialog1;

    void done(int result) override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRunning(bool running);

    TDM& m_dm;
    bool m_running = false;
};
