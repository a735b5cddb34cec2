#include "DialogKit.h"

#include <QFont>
#include <QWidget>

namespace {
class TSortedItem : public QListWidgetItem
{
public:
    explicit TSortedItem(const QString& text) : QListWidgetItem(text) {}
    bool operator<(const QListWidgetItem& other) const override
    {
        const int c = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < other.text();
    }
};
} // namespace

void SetDialogFont(QWidget* widget, int pixelHeight)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelHeight);
    widget->setFont(font);
}

TSortedListBox::TSortedListBox(QWidget* parent) : QListWidget(parent)
{
    setSortingEnabled(true);
}

void TSortedListBox::AddSorted(const QString& text)
{
    // The item is made without a view first: inserted from its own constructor it would be
    // placed before its comparison operator exists.
    addItem(new TSortedItem(text));
}

QStringList TSortedListBox::Texts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out.append(item(i)->text());
    return out;
}
