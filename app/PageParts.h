#pragma once
// The parts the main window's pages are made of: the window's font sizes, labels, headings and
// named controls, so that every page looks and is named alike.
#include "FieldGuard.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace PageParts {
// A height given in pixels at 96 dots per inch, as a point size: so the text grows with the
// font's resolution.
inline qreal points(int pixels)
{
    return pixels * 72.0 / 96.0;
}

inline QFont windowFont()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(points(15));
    f.setBold(true);
    return f;
}

inline QLabel* label(QWidget* parent, const QString& text,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    return l;
}

// The heading of a page, centred across its top.
inline QLabel* heading(QWidget* page, const QString& text)
{
    auto* l = label(page, text, Qt::AlignHCenter | Qt::AlignTop);
    QFont f = l->font();
    f.setPointSizeF(points(18));
    l->setFont(f);
    return l;
}

template <class W> W* named(W* w, const char* name, const QString& accessible)
{
    w->setObjectName(QLatin1String(name));
    w->setAccessibleName(accessible);
    return w;
}

inline QLineEdit* edit(QWidget* parent, const char* name, const QString& accessible, int maxLength)
{
    auto* e = named(new QLineEdit(parent), name, accessible);
    e->setMaxLength(maxLength);
    GuardField(e);
    return e;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QPushButton(caption, parent), name, QString(caption).remove(QLatin1Char('&')));
}

// A column of buttons of one width, centred across the page: at least the width they had at
// 96 dots per inch, more when a caption needs it.
inline void centredButtons(QVBoxLayout* into, std::initializer_list<QPushButton*> buttons,
                           int width, int height, int gap)
{
    for (QPushButton* b : buttons) {
        b->setMinimumSize(width, height);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        into->addWidget(b, 0, Qt::AlignHCenter);
        into->addSpacing(gap);
    }
}

// A control that keeps its place in the layout while hidden, so that the others do not move
// when it comes and goes.
inline void keepPlaceWhenHidden(QWidget* w)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

} // namespace PageParts
