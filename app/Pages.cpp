#include "Pages.h"

#include "InfoClass.h"
#include "PageParts.h"
#include "Pictures.h"

#include <QCheckBox>
#include <QHBoxLayout>

using namespace PageParts;

TWelcomePage::TWelcomePage(bool databaseMode, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    m_about = button(this, "AboutBtn", QStringLiteral("&About"));
    m_about->setMinimumSize(80, 26);
    column->addWidget(m_about, 0, Qt::AlignLeft);
    auto* h = label(this, QStringLiteral("Welcome\nto\nThe Vantorin\nupload information builder !"),
                    Qt::AlignHCenter | Qt::AlignVCenter);
    QFont f = h->font();
    f.setPointSizeF(points(24));
    h->setFont(f);
    h->setObjectName(QStringLiteral("WelcomeHeading"));
    column->addWidget(h, 3);
    column->addWidget(label(this,
                            QStringLiteral("This program creates *.wyr file with VTN uploading\n"
                                           "information which is demanded for every \nVTN upload."),
                            Qt::AlignHCenter | Qt::AlignVCenter),
                      2);
    column->addSpacing(12);
    m_readWyrFile =
        button(this, "BtnReadWyrFile", QStringLiteral("&Read stored *.wyr file from disk"));
    m_readWyrFile->setToolTip(QStringLiteral("Open a description (Ctrl+O, from any page)"));
    m_readInfFile =
        button(this, "BtnReadInfFile", QStringLiteral("Read stored *.&inf file from disk"));
    m_readSite = button(this, "BtnReadVTN", QStringLiteral("I&mport from VTN database"));
    centredButtons(column, {m_readWyrFile, m_readInfFile, m_readSite}, 300, 32, 10);
    m_readSite->setVisible(databaseMode);

    connect(m_about, &QPushButton::clicked, this, &TWelcomePage::AboutAsked);
    connect(m_readWyrFile, &QPushButton::clicked, this, &TWelcomePage::ReadWyrFileAsked);
    connect(m_readInfFile, &QPushButton::clicked, this, &TWelcomePage::ReadInfFileAsked);
    connect(m_readSite, &QPushButton::clicked, this, &TWelcomePage::ReadSiteAsked);
}

TSupportPage::TSupportPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SupportPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(this, QStringLiteral("VTN support")));
    m_support = named(new QCheckBox(QStringLiteral("&Yes, I'll send you sources"), this),
                      "Support", QStringLiteral("Yes, I'll send you sources"));
    m_thanks = new QLabel(this);
    m_thanks->setObjectName(QStringLiteral("SupportImage"));
    m_thanks->setAccessibleName(QStringLiteral("Thank you"));
    m_thanks->setPixmap(WyrPicture(TWyrPicture::Thanks).pixmap(96, 96));
    m_thanks->setFixedSize(96, 96);
    keepPlaceWhenHidden(m_thanks);
    m_thanks->setVisible(false);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(30, 0, 20, 0);
    row->addWidget(m_support);
    row->addStretch(1);
    row->addWidget(m_thanks);
    column->addLayout(row);
    auto* plea = label(this,
                       QStringLiteral("I manage VTN myself, and belive me it is\n"
                                      "time consuming task, thus I simply need \n"
                                      "some kind of motivation for running this site.\n"
                                      "\n"
                                      "Sending sources of your uploads \n"
                                      "helps keeping my interest in it. "),
                       Qt::AlignCenter);
    plea->setObjectName(QStringLiteral("SupportPlea"));
    QPalette p = plea->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    plea->setPalette(p);
    column->addWidget(plea, 1);

    connect(m_support, &QCheckBox::toggled, this, &TSupportPage::showThanks);
}

void TSupportPage::Load(const TVTNInfoClass& info)
{
    m_support->setChecked(info.Support);
    showThanks();
}

void TSupportPage::Store(TVTNInfoClass& info) const
{
    info.Support = m_support->isChecked();
}

void TSupportPage::showThanks()
{
    m_thanks->setVisible(m_support->isChecked());
}

TCreatePage::TCreatePage(bool databaseMode, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CreatePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 10);
    column->addWidget(heading(this, QStringLiteral("Create VTN upload information file")));
    column->addSpacing(20);
    m_createHtml = button(this, "CreateHTML", QStringLiteral("Create &HTML"));
    m_createHtml->setIcon(WyrPicture(TWyrPicture::Html));
    m_launchBrowser = button(this, "LaunchBrowser", QStringLiteral("&Launch WWW browser"));
    m_launchBrowser->setIcon(WyrPicture(TWyrPicture::Browser));
    m_save = button(this, "IniSaveBtn", QStringLiteral("&Save *.wyr file to disc"));
    m_save->setIcon(WyrPicture(TWyrPicture::Save));
    m_save->setToolTip(QStringLiteral("Save the description (Ctrl+S, from any page; on the "
                                      "authors page Ctrl+S first applies the author being "
                                      "edited)"));
    m_clear = button(this, "ClearBtn", QStringLiteral("&Clear all fields"));
    m_clear->setIcon(WyrPicture(TWyrPicture::Clear));
    m_post = button(this, "PostToSiteBtn", QStringLiteral("&Post to site database"));
    m_post->setIcon(WyrPicture(TWyrPicture::Database));
    m_post->setToolTip(QStringLiteral("Show what the site database would take of this "
                                      "description, and post it when you answer Yes"));
    centredButtons(column, {m_createHtml, m_launchBrowser, m_save, m_clear, m_post}, 250, 36, 16);
    m_post->setVisible(databaseMode);
    column->addStretch(1);

    connect(m_createHtml, &QPushButton::clicked, this, &TCreatePage::PreviewAsked);
    connect(m_launchBrowser, &QPushButton::clicked, this, &TCreatePage::BrowserAsked);
    connect(m_save, &QPushButton::clicked, this, &TCreatePage::SaveAsked);
    connect(m_clear, &QPushButton::clicked, this, &TCreatePage::ClearAsked);
    connect(m_post, &QPushButton::clicked, this, &TCreatePage::PostAsked);
}
