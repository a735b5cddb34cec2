// The no-database dialog TNoVTNDlg.
#include "NoVTNDlg.h"

#include "Codec.h"
#include "Prompts.h"
#include "Settings.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The download button's picture: a green arrow down onto a tray.
QPixmap downloadPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawRect(6, 1, 4, 7);
    QPainterPath head;
    head.moveTo(2, 7);
    head.lineTo(14, 7);
    head.lineTo(8, 13);
    head.closeSubpath();
    p.drawPath(head);
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(1, 14, 14, 2);
    return pixmap;
}

// The object name only: assistive technology reads the caption and the buttons' texts.
void name(QWidget* widget, const QString& objectName)
{
    widget->setObjectName(objectName);
}
} // namespace

TNoVTNDlg::TNoVTNDlg(QWidget* parent) : QDialog(parent)
{
    name(this, QStringLiteral("NoVTNDlg"));
    setWindowTitle(QStringLiteral("It is impractical to run VTN WYR builder without VTN database"));

    const QStringList lines{
        QString(),
        QStringLiteral(
            "You do not have Vantorin alias defined on your system, thus this application "
            "will attempt to run without VTN underlying database."),
        QStringLiteral("To download VTN database please do visit VTN home ie:"),
        QStringLiteral(" ") + ToQ(LoadSettings().SiteHomeUrl),
        QStringLiteral(" or any of its mirrors."),
    };
    MessageL = new QLabel(lines.join(QLatin1Char('\n')), this);
    name(MessageL, QStringLiteral("MessageL"));
    MessageL->setTextFormat(Qt::PlainText);
    MessageL->setAlignment(Qt::AlignCenter);
    MessageL->setWordWrap(true);
    QPalette palette = MessageL->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    MessageL->setPalette(palette);

    DownloadBtn = new QPushButton(QIcon(downloadPicture()), QStringLiteral("Download Now!"), this);
    name(DownloadBtn, QStringLiteral("DownloadBtn"));
    DownloadBtn->setAutoDefault(false);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    name(CancelBtn, QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    name(OKBtn, QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DownloadBtn);
    buttons->addStretch();
    buttons->addWidget(CancelBtn);
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MessageL, 1);
    layout->addLayout(buttons);

    connect(DownloadBtn, &QPushButton::clicked, this, &TNoVTNDlg::DownloadBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Wide enough for the whole caption in the window manager's title bar, which is commonly a
    // bold variant of the desktop font, and room for the bar's icon and buttons. The caption is
    // measured in the desktop font the message is drawn in, with a sixth more for the bold face
    // (the common desktop faces run up to 14 % wider in bold): loading a bold face only to
    // measure one line cost the start as much as drawing the whole dialog.
    const int captionWidth = QFontMetrics(font()).horizontalAdvance(windowTitle()) * 7 / 6 + 160;
    int width = std::max(440, captionWidth);
    // Never wider than the screen: there the window manager shortens the caption itself.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width() - 20);
    setFixedSize(width, std::max(230, layout->heightForWidth(width)));
}

void TNoVTNDlg::DownloadBtnClick()
{
    Prompts().OpenWithShell(ToQ(LoadSettings().DatabaseArchiveUrl));
}

void TNoVTNDlg::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
