// The About window TFormAbout.
#include "About.h"

#include "Codec.h"
#include "DialogKit.h"
#include "Settings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The accessible name is the text with its whitespace collapsed. For example, "Vantorin WYR
// builder \nversion 3.00.02" becomes "Vantorin WYR builder version 3.00.02".
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text,
                  Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    label->setAccessibleName(text.simplified());
    return label;
}
} // namespace

TFormAbout::TFormAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TFormAbout"));
    setWindowTitle(QStringLiteral("Information"));
    SetDialogFont(this, 16);
    // The size is fixed, and the layout below shares out this space among the labels and
    // stretches.
    setFixedSize(378, 339);

    TitleLabel = makeLabel(this, QStringLiteral("TitleLabel"),
                           QStringLiteral("Vantorin WYR builder \nversion 3.00.02"),
                           Qt::AlignHCenter | Qt::AlignTop);
    // The bold title starts from a copy of the dialog's font, so it keeps the size SetDialogFont
    // set.
    QFont titleFont = font();
    titleFont.setBold(true);
    TitleLabel->setFont(titleFont);
    // Only WindowText changes, and only on this label's palette copy.
    QPalette red = TitleLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    TitleLabel->setPalette(red);

    ContributorsLabel =
        makeLabel(this, QStringLiteral("ContributorsLabel"), QStringLiteral("\n  Contributors:"),
                  Qt::AlignLeft | Qt::AlignTop);
    // The maker's lines are left out; the home address is the one configured for this build.
    HomeUrlLabel = makeLabel(this, QStringLiteral("HomeUrlLabel"), ToQ(LoadSettings().SiteHomeUrl),
                             Qt::AlignCenter);
    // The address can be selected and copied, but it is not a link.
    HomeUrlLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    HomeLabel = makeLabel(this, QStringLiteral("HomeLabel"), QStringLiteral("The Vantorin home"),
                          Qt::AlignCenter);

    BitBtn1 = new QPushButton(QStringLiteral("&Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAccessibleName(QStringLiteral("Close"));
    // As the default button, Close answers Enter.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAbout::BitBtn1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel);
    layout->addWidget(ContributorsLabel);
    // The two stretches divide the spare height above and below the home lines.
    layout->addStretch(1);
    layout->addWidget(HomeUrlLabel);
    layout->addWidget(HomeLabel);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TFormAbout::BitBtn1Click()
{
    // Closing calls accept, so exec returns Accepted.
    accept();
}

void TFormAbout::showEvent(QShowEvent* event)
{
    // Centred on the screen, not over the owner window.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
