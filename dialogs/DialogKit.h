#pragma once
// Pieces shared by the small dialogs: the dialog font, the start size, the Tab order and the
// sorted list box.
#include <QList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSize>
#include <QString>

class QWidget;

// "Times New Roman" of the given pixel height at 96 dpi, growing with the font's resolution;
// fontconfig gives a metric-compatible serif.
void SetDialogFont(QWidget* widget, int pixelHeight);

// The first size of a window laid out by its layouts: the size it has at 96 dpi, grown with the
// font's resolution and to what its content needs, but never larger than the free area of its
// screen (less room for the window frame). Its layouts keep it from shrinking below its content.
void SetStartSize(QWidget* window, QSize at96Dpi);
// Puts a window in the middle of the free area of its screen.
void CentreOnScreen(QWidget* window);
// Tab and Shift+Tab walk the widgets in this order. A widget that takes no focus itself (a
// navigator) stands for its buttons, in their order.
void SetTabChain(const QList<QWidget*>& widgets);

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
