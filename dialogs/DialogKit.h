#pragma once
// Pieces shared by the small dialogs: the dialog font and the sorted list box.
#include <QListWidget>
#include <QListWidgetItem>
#include <QString>

class QWidget;

// "Times New Roman" at the given pixel height; fontconfig gives a metric-compatible serif.
void SetDialogFont(QWidget* widget, int pixelHeight);

// A list box that keeps its items sorted the way the user reads names: alphabetically without
// regard to letter case, and names that differ only in case in a fixed order.
class TSortedListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TSortedListBox(QWidget* parent = nullptr);
    void AddSorted(const QString& text);
    // The texts from top to bottom.
    QStringList Texts() const;
};
