#pragma once
// The line at the foot of a window where it says what it has just done ("Saved …") and why an
// input was not taken. It covers no field, and a person can read it at leisure.
#include <QLabel>
#include <QPointer>

class TMessageLine : public QLabel
{
    Q_OBJECT
public:
    // Made as the window's child named "MessageLine"; the window places it.
    explicit TMessageLine(QWidget* window);

    // What the window did; stays until the next message.
    void ShowStatus(const QString& text);
    // Why an input of the field was not taken; gives way to the status again when hidden.
    void ShowNote(QWidget* field, const QString& text);
    void HideNote(QWidget* field);
    QWidget* NoteField() const { return m_noteField; }
    QString Status() const { return m_status; }

    // Room for so many lines of the line's font, and never less than atLeast pixels. The font is
    // measured once there is a text to show: an empty line loads no face of its own, which
    // spares the window's start a font it does not draw.
    void KeepRoomFor(int lines, int atLeast);

    // The line of the window that holds the widget, if that window has one.
    static TMessageLine* Of(const QWidget* widget);

    // The text as the line shows it at its present size: wrapped at blanks, and a word too long
    // for the room (a path, mostly) shortened in its middle, so that both its ends stay readable.
    // The whole text is the tooltip.
    QString ShownText() const;
    // The text fits any width, and its lines never grow the line taller than the window made it.
    bool hasHeightForWidth() const override { return false; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showText(const QString& text, bool note);
    void fitRoom();

    int m_roomLines = 0;
    int m_roomAtLeast = 0;
    QString m_status;
    QPointer<QWidget> m_noteField;
};

// Says on the window's message line what was done; nothing when the window has none.
void ShowStatusMessage(const QWidget* widget, const QString& text);
