#include "app/about_box.h"
#include "app/app_icons.h"
#include "settings/settings.h"
#include "app/web_window.h"
#include "platform/shell.h"
#include "platform/user_prompts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(settings::Settings& settings, const QString& appName, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_appName(appName) {
    setObjectName("frmAbout");
    setWindowTitle("About Tarnwillow");
    setWindowIcon(QIcon());

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignHCenter);
    const QIcon icon = app_icons::ProgramIcon();
    if (!icon.isNull())
        Image1->setPixmap(icon.pixmap(64, 64));
    else
        Image1->hide();

    LabelTitle = new QLabel(appName.isEmpty() ? QString("Tarnwillow HTML Editor") : appName, this);
    LabelTitle->setObjectName("LabelTitle");
    QFont big = LabelTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    LabelTitle->setFont(big);
    LabelVersion = new QLabel(QString("Version ") + TARNWILLOW_VERSION, this);
    LabelVersion->setObjectName("LabelVersion");
    LabelNotice = new QLabel("Built with Qt, Qt WebEngine, QScintilla, Hunspell and libcurl.", this);
    LabelNotice->setObjectName("LabelNotice");
    LabelNotice->setWordWrap(true);

    auto link = [this](const char* name, const QString& text) {
        auto* l = new QLabel("<a href=\"#\">" + text.toHtmlEscaped() + "</a>", this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    Label1 = link("Label1", "Check for Updates");
    Label9 = link("Label9", WebAddress(settings, WebPage::Home));
    connect(Label1, &QLabel::linkActivated, this, [this] { Label1_Click(); });
    connect(Label9, &QLabel::linkActivated, this, [this] { Label9_Click(); });

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton("&System Info...", this);
    cmdSysInfo->setObjectName("cmdSysInfo");
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });

    auto* text = new QVBoxLayout;
    text->addWidget(LabelTitle);
    text->addWidget(LabelVersion);
    text->addWidget(LabelNotice);
    text->addSpacing(8);
    text->addWidget(Label1);
    text->addWidget(Label9);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(text);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::StartSysInfo() {
    const QStringList command = QProcess::splitCommand(m_settings.text(settings::system_info));
    if (!command.isEmpty() && Shell::Start(command.first(), command.mid(1))) return;
    MsgBox("System Information Is Unavailable At This Time", Msg::OKOnly, m_appName);
}

void frmAbout::Label1_Click() {
    if (parentWidget()) OpenWebWindow(*parentWidget(), m_settings, "frmAbout.Label1");
}

void frmAbout::Label9_Click() {
    if (parentWidget()) OpenWebWindow(*parentWidget(), m_settings, "frmAbout.Label9");
}

void AboutTavrel_Click(settings::Settings& settings, const QString& appName, QWidget& window) {
    frmAbout box(settings, appName, &window);
    box.adjustSize();
    box.move(window.frameGeometry().center() - box.rect().center());
    UserPrompts::instance().ExecModal(box);
}
