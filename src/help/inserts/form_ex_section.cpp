#include "help/inserts/form_ex_section.h"

#include "dialogs/button_row.h"
#include "document/colour_strings.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "help/inserts/topic_insert_markup.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <cmath>

using namespace topicinserts;

namespace {
constexpr int kHelpContext = 5042;

int storedNumber(const QString& text) {
    const double v = text.trimmed().toDouble();
    return std::isfinite(v) ? int(std::llround(v)) : 0;
}

QString signedText(int v) {
    return v < 0 ? QString::number(v) : u' ' + QString::number(v);
}
} // namespace

int RandomInsertNumber() {
    return int(QRandomGenerator::global()->bounded(1001));
}

FormExSection::FormExSection(PageDocument& page, ExSectionContext context, QWidget* parent)
    : QDialog(parent), m_page(page), m_ctx(std::move(context)) {
    setObjectName("FormExSection");
    setWindowTitle("Insert Expanding/Contracting Section");
    setWindowIcon(QIcon());
    EditClickText = new QLineEdit("Click Here", this);
    EditClickText->setObjectName("EditClickText");
    CheckIcons = new QCheckBox("Include Icons", this);
    CheckIcons->setObjectName("CheckIcons");
    CheckIcons->setChecked(true);
    CheckExpanded = new QCheckBox("Initially Expanded", this);
    CheckExpanded->setObjectName("CheckExpanded");
    EditWidth = new QLineEdit("100", this);
    EditWidth->setObjectName("EditWidth");
    CheckSetBkColor = new QCheckBox("Set Background Color:", this);
    CheckSetBkColor->setObjectName("CheckSetBkColor");
    ShapeBkColor = new QLabel(this);
    ShapeBkColor->setObjectName("ShapeBkColor");
    ShapeBkColor->setFixedSize(32, 18);
    ShapeBkColor->setFrameShape(QFrame::Box);
    ShapeBkColor->setAutoFillBackground(true);
    Command2 = new QPushButton("Choose...", this);
    Command2->setObjectName("Command2");
    Command2->setAutoDefault(false);
    const OkCancelButtons buttons = MakeOkCancelButtons(
        this, {.helpName = "Command7", .othersAutoDefault = false, .align = Qt::AlignTop});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    Command7 = buttons.help;

    auto* grid = new QGridLayout;
    auto* clickLabel = new QLabel("Click Text", this);
    clickLabel->setBuddy(EditClickText);
    grid->addWidget(clickLabel, 0, 0);
    grid->addWidget(EditClickText, 0, 1, 1, 3);
    grid->addWidget(CheckIcons, 1, 0, 1, 2);
    grid->addWidget(CheckExpanded, 1, 2, 1, 2);
    auto* widthLabel = new QLabel("Width:", this);
    widthLabel->setBuddy(EditWidth);
    grid->addWidget(widthLabel, 2, 0);
    grid->addWidget(EditWidth, 2, 1);
    grid->addWidget(new QLabel("%", this), 2, 2);
    grid->addWidget(CheckSetBkColor, 3, 0, 1, 2);
    grid->addWidget(ShapeBkColor, 3, 2);
    grid->addWidget(Command2, 3, 3);
    auto* main = new QHBoxLayout(this);
    main->addLayout(grid, 1);
    main->addLayout(buttons.layout);
    setBackColour(0xFFFFFF);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void FormExSection::setBackColour(int colour) {
    m_colour = colour;
    QPalette p = ShapeBkColor->palette();
    p.setColor(QPalette::Window, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    ShapeBkColor->setPalette(p);
}

void FormExSection::Form_Load() {
    const settings::Settings& s = m_ctx.projSettings;
    setBackColour(storedNumber(s.text(settings::exsecColour)));
    EditWidth->setText(s.text(settings::exsecWidth));
    CheckIcons->setChecked(storedNumber(s.text(settings::exsecIcons)) == 1);
    CheckSetBkColor->setChecked(storedNumber(s.text(settings::exsecSetColour)) == 1);
}

void FormExSection::Command2_Click() {
    bool chosen = false;
    const int colour = ChooseAColor(0, &chosen);
    if (!chosen) return;
    setBackColour(colour);
    CheckSetBkColor->setChecked(true);
}

void FormExSection::Command7_Click() {
    HTMLHelpContext(kHelpContext);
}

void FormExSection::CancelButton_Click() {
    reject();
}

void FormExSection::copyFiles() {
    const auto source = [this](const QString& name) {
        for (const QString& dir : m_ctx.templateDirs)
            if (QFileInfo(dir + "/" + name).isFile()) return dir + "/" + name;
        return QString();
    };
    // QFile::copy never replaces a file that is there: the user's own copy stays.
    const auto copy = [&](const QString& name, const QString& folder) {
        const QString from = source(name);
        if (!from.isEmpty() && !folder.isEmpty()) QFile::copy(from, folder + "/" + name);
    };
    const QString pagePath = m_page.pagePath();
    const QString pageFolder = pagePath.isEmpty() ? QString() : QFileInfo(pagePath).absolutePath();
    // With no project the page's folder stands for it; never the file-system root.
    const QString projFolder = m_ctx.proj_path.isEmpty() ? pageFolder : QDir::cleanPath(m_ctx.proj_path);
    for (const QString& name :
         {QStringLiteral("master.js"), QStringLiteral("rtex.gif"), QStringLiteral("dwnex.gif")}) {
        copy(name, projFolder);
        copy(name, pageFolder);
    }
}

void FormExSection::OKButton_Click() {
    m_page.waitWhileBusy();
    // The caret goes back where the section went in.
    m_page.roundTrip().SaveSelection();
    if (!m_page.roundTrip().GetSelection()) {
        reject();
        return;
    }
    SelectionSnapshot& s = m_page.roundTrip().selection();
    const int n = DrawInsertNumber(s.docbuf, m_ctx.drawNumber ? m_ctx.drawNumber : RandomInsertNumber);
    SectionOptions o;
    o.clickText = EditClickText->text();
    o.icons = CheckIcons->isChecked();
    o.expanded = CheckExpanded->isChecked();
    o.width = EditWidth->text();
    if (CheckSetBkColor->isChecked()) o.bgColour = FormatRGBString(m_colour);
    const QString markup = ExpandingSectionMarkup(n, o);

    settings::Settings& st = m_ctx.projSettings;
    st.set(settings::exsecColour, signedText(m_colour));
    st.set(settings::exsecWidth, EditWidth->text());
    st.set(settings::exsecIcons, signedText(CheckIcons->isChecked() ? 1 : 0));
    st.set(settings::exsecSetColour, signedText(CheckSetBkColor->isChecked() ? 1 : 0));
    copyFiles();

    const QString text = s.docbuf.left(s.SelStart - 1) + markup + s.docbuf.mid(s.SelStart - 1 + s.SelLen);
    const bool scriptThere = ReferencesMasterScript(text);
    s.docbuf = CutBackSectionPaths(text);
    // The head's script goes in as a change of its own, so that the section's change stays small
    // enough to go in place; both are one undo step.
    m_page.roundTrip().WriteBackDocbuf([scriptThere](const QString& page) {
        return scriptThere ? page : InsertBeforeEndTags(page, QStringLiteral("HEAD"), MasterScriptTag());
    });
    m_page.waitWhileBusy();
    accept();
}
