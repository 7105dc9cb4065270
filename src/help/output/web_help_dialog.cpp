/*
 * Turns a help project into linked web pages with the names, titles and frame settings typed here.
 * The constructor makes the controls and then fills them from the project's settings. OK checks
 * the file names, puts the boxes back into the settings and then has writePages produce the files.
 * writePages reads the controls, not the settings, so what is on screen is what gets written. OK
 * closes the dialog when the whole set is written; after a failure it stays open with the entries
 * still in place.
 */
#include "help/output/web_help_dialog.h"

#include "dialogs/button_row.h"
#include "help/files/project_settings_file.h"
#include "help/model/help_project.h"
#include "help/output/web_help.h"
#include "platform/user_prompts.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A stored flag compared with a number: a value that does not read as a number counts as a
// match, as it always has ("x" keeps the expanding contents on).
bool MatchesNumber(const QString& stored, double number) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    // Trimmed text " 1.0 " equals 1, while "2" matches neither 1 nor 0. Empty text does not parse
    // either, so it matches whichever number the caller asks for.
    return !ok || v == number;
}

// Hands the same pointer back, so a control can be made, named and stored in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// The project is held by reference and must outlive the dialog. The controls have to exist before
// Form_Load, which uses their pointers without a null check.
DialogWeb::DialogWeb(HelpProject& project, WebHelpContext context, QWidget* parent)
    : QDialog(parent), m_project(project), m_context(std::move(context)) {
    setObjectName("DialogWeb");
    setWindowTitle("Create Web Version");
    buildControls();
    Form_Load();
}

void DialogWeb::buildControls() {
    // The parent given to each control owns it, so the member pointers are plain handles and must
    // not be deleted.
    Frame1 = named(new QGroupBox("Web Features", this), "Frame1");
    CheckDHTML = named(new QCheckBox("DHTML Expanding/Contracting Table of Contents", Frame1), "CheckDHTML");
    Label1 = named(new QLabel("Left (TOC/Index) Frame width:", Frame1), "Label1");
    // The 30 lasts only until Form_Load puts the stored width in its place.
    TextFrm = named(new QLineEdit("30", Frame1), "TextFrm");
    TextFrm->setMaximumWidth(60);
    // The two radio buttons share Frame1 as parent, which makes Qt treat them as one exclusive
    // pair.
    OptionPct = named(new QRadioButton("Percent", Frame1), "OptionPct");
    OptionPix = named(new QRadioButton("Pixels", Frame1), "OptionPix");
    Label5 = named(new QLabel("File Name", Frame1), "Label5");
    Label6 = named(new QLabel("Page Title", Frame1), "Label6");
    Label2 = named(new QLabel("Main (Frame) Page:", Frame1), "Label2");
    TextMain = named(new QLineEdit(Frame1), "TextMain");
    TextMainTitle = named(new QLineEdit(Frame1), "TextMainTitle");
    Label3 = named(new QLabel("TOC Page:", Frame1), "Label3");
    TextTOC = named(new QLineEdit(Frame1), "TextTOC");
    TextTocTitle = named(new QLineEdit(Frame1), "TextTocTitle");
    Label4 = named(new QLabel("Index Page:", Frame1), "Label4");
    TextIndex = named(new QLineEdit(Frame1), "TextIndex");
    TextIndexTitle = named(new QLineEdit(Frame1), "TextIndexTitle");

    auto* width = new QHBoxLayout;
    width->addWidget(Label1);
    width->addWidget(TextFrm);
    width->addWidget(OptionPct);
    width->addWidget(OptionPix);
    width->addStretch(1);
    auto* pages = new QGridLayout;
    // Row 0 holds the column headings; below it column 0 is the label, column 1 the file name and
    // column 2 the title.
    pages->addWidget(Label5, 0, 1);
    pages->addWidget(Label6, 0, 2);
    pages->addWidget(Label2, 1, 0);
    pages->addWidget(TextMain, 1, 1);
    pages->addWidget(TextMainTitle, 1, 2);
    pages->addWidget(Label3, 2, 0);
    pages->addWidget(TextTOC, 2, 1);
    pages->addWidget(TextTocTitle, 2, 2);
    pages->addWidget(Label4, 3, 0);
    pages->addWidget(TextIndex, 3, 1);
    pages->addWidget(TextIndexTitle, 3, 2);
    pages->setColumnMinimumWidth(1, 180);
    pages->setColumnMinimumWidth(2, 180);
    // The width and page layouts are made without a parent; adding them here hands them over to
    // Frame1's layout.
    auto* features = new QVBoxLayout(Frame1);
    features->addWidget(CheckDHTML);
    features->addLayout(width);
    features->addLayout(pages);

    Frame2 = named(new QGroupBox(this), "Frame2");
    Label7 =
        named(new QLabel("This feature will create a table of contents, index and a frame container page "
                         "which can be placed on your website or intranet.  These HTML pages will be "
                         "created in your project directory. You must upload these 3 pages as well as "
                         "all the topic HTML pages and graphics to your website, preserving the same "
                         "directory structure. ",
                         Frame2),
              "Label7");
    Label8 = named(new QLabel("The DHTML dynamic table of contents opens fully expanded; click a book to "
                              "contract or expand it.",
                              Frame2),
                   "Label8");
    Label7->setWordWrap(true);
    Label8->setWordWrap(true);
    auto* notes = new QVBoxLayout(Frame2);
    notes->addWidget(Label7);
    notes->addWidget(Label8);

    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.align = Qt::AlignTop});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame2);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons.layout);
}

void DialogWeb::Form_Load() {
    setWindowIcon(QIcon());
    const settings::Settings prj = ProjectSettings(m_project.proj);
    // The box is only ticked here, not cleared. It starts unticked, so a stored "0" leaves it off.
    if (MatchesNumber(prj.text(settings::webDhtml), 1)) CheckDHTML->setChecked(true);
    TextFrm->setText(prj.text(settings::webLeft));
    // 0 stands for percent and other numbers for pixels; text that is no number falls to percent
    // through MatchesNumber.
    if (MatchesNumber(prj.text(settings::webPixels), 0))
        OptionPct->setChecked(true);
    else
        OptionPix->setChecked(true);
    const QString base = webhelp::ProjectBaseName(m_project.proj);
    const auto orDefault = [](const QString& stored, const QString& def) {
        return stored.isEmpty() ? def : stored;
    };
    // With a base name of "Guide" and nothing stored, the main page becomes "GuideWebMain.html". A
    // stored name wins even when the project has since been renamed.
    TextMain->setText(orDefault(prj.text(settings::webMainPage), base + "WebMain.html"));
    TextTOC->setText(orDefault(prj.text(settings::webContentsPage), base + "WebTOC.html"));
    TextIndex->setText(orDefault(prj.text(settings::webIndexPage), base + "WebIndex.html"));
    TextMainTitle->setText(orDefault(prj.text(settings::webMainTitle), m_project.project_title));
    // These two titles have no default and stay blank when nothing is stored.
    TextTocTitle->setText(prj.text(settings::webContentsTitle));
    TextIndexTitle->setText(prj.text(settings::webIndexTitle));
}

void DialogWeb::OKButton_Click() {
    // The pages go beside the project file: a name with folders could put them anywhere.
    for (const QLineEdit* name : {TextMain, TextTOC, TextIndex}) {
        // All three names are checked before any setting is changed, so a refused name leaves the
        // project as it was and the dialog open.
        if (!webhelp::IsPlainFileName(name->text())) {
            MsgBox("Enter only a file name for each page; the pages are created in the project folder.",
                   Msg::OKOnly | Msg::Exclamation, m_context.title);
            return;
        }
    }
    // The settings are set ahead of the writing, so a page that cannot be written does not undo
    // them.
    settings::Settings prj = ProjectSettings(m_project.proj);
    prj.set(settings::webDhtml, CheckDHTML->isChecked() ? "1" : "0");
    prj.set(settings::webIndexPage, TextIndex->text());
    prj.set(settings::webContentsPage, TextTOC->text());
    prj.set(settings::webMainPage, TextMain->text());
    prj.set(settings::webLeft, TextFrm->text());
    // Must stay the reverse of the test in Form_Load: "0" ticks Percent there, "1" ticks Pixels.
    prj.set(settings::webPixels, OptionPct->isChecked() ? "0" : "1");
    prj.set(settings::webMainTitle, TextMainTitle->text());
    prj.set(settings::webContentsTitle, TextTocTitle->text());
    prj.set(settings::webIndexTitle, TextIndexTitle->text());
    if (!writePages()) return;
    accept();
}

void DialogWeb::CancelButton_Click() {
    reject();
}

// Stops at the first page that fails; pages written before it stay on disk, and a later OK writes
// the set again.
bool DialogWeb::writePages() {
    // True means the user has been told and the caller must give up; a good result passes
    // silently.
    const auto failed = [this](const webhelp::WriteResult& r) {
        if (r.ok) return false;
        MsgBox(r.message(), Msg::OKOnly | Msg::Exclamation, m_context.title);
        return true;
    };
    const QString folder = webhelp::PageFolder(m_project.proj);
    const QString main = folder + TextMain->text();
    if (m_project.proj.isEmpty()) {
        // No project folder to put them in.
        failed({false, TextMain->text(), "no help project is open"});
        return false;
    }
    const QString index = folder + TextIndex->text();
    const QString contents = folder + TextTOC->text();
    webhelp::WriteResult r;
    if (CheckDHTML->isChecked()) {
        // The images are copied for the expanding contents alone; the plain page in the other
        // branch is written without them.
        webhelp::CopyWebImages(m_context.templateFolders, folder);
        r = webhelp::WebDHTMLWriteTOC(m_project, contents, index, TextTocTitle->text(),
                                      TextIndexTitle->text(), m_context.dyntocPath);
    } else {
        r = webhelp::WebWriteTOC(m_project, contents, index, TextTocTitle->text(), TextIndexTitle->text());
    }
    if (failed(r)) return false;
    // The page being written comes first, so index and contents change places against the contents
    // calls above. The two titles keep their order: contents, then index.
    if (failed(
            webhelp::WebWriteIndex(m_project, index, contents, TextTocTitle->text(), TextIndexTitle->text())))
        return false;
    m_project.web_title = TextMainTitle->text();
    // The frameset names the contents page without a folder because both lie side by side.
    // web_first_topic is read here, after the contents and index writers have had the project, so
    // this step belongs last.
    const QString frameset =
        webhelp::FramesetPageText(TextMainTitle->text(), TextFrm->text(), OptionPct->isChecked(),
                                  TextTOC->text(), m_project.web_first_topic);
    if (failed(webhelp::WritePage(main, frameset))) return false;
    // Set after the last write has succeeded, so a caller can take a path here as proof of a
    // complete run.
    m_frameset = main;
    return true;
}
