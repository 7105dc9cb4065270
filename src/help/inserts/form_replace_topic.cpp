/*
 * Lets the user pick an HTML file and puts its body, or all of it, into the open page. The caller
 * sets called_from first and then runs Form_Load, which rewords the dialog for a new topic and
 * hides the choice between body and entire file. OKButton_Click does the work in order: pick,
 * read, fetch the page's present text, build the new text and load it through importText. The
 * present text is both the frame for a body import and the copy to go back to when the load fails.
 * Problems found before the load leave the dialog open for another try; after a load it closes
 * with either result.
 */
#include "help/inserts/form_replace_topic.h"

#include "document/page_document.h"
#include "document/page_view.h"
#include "help/inserts/topic_insert_markup.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "platform/user_prompts.h"
#include "settings/file_list.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace topicinserts;

namespace {
// Messages for the checks in OKButton_Click and, for the last one, a load that did not finish in
// time.
const QString kNoFile = QStringLiteral("Error: File does not exist.");
const QString kNoFileBody = QStringLiteral("Error: HTML File does not contain <BODY>...</BODY> tags.");
const QString kNoTopicBody = QStringLiteral("Error: Current topic does not contain <BODY>...</BODY> tags.");
const QString kTooLong =
    QStringLiteral("Error: Unable to import this file. Try opening the file in an external "
                   "HTML editor and using the copy/paste commands instead.");
} // namespace

// Keeps the page by reference and the context by value, but the context's option pointer still
// refers to the caller's variable, so both the page and that variable must outlive the dialog.
FormReplaceTopic::FormReplaceTopic(PageDocument& page, ReplaceTopicContext context, QWidget* parent)
    : QDialog(parent), m_page(page), m_ctx(context) {
    setObjectName("FormReplaceTopic");
    setWindowTitle("Replace Topic with External HTML File");
    setWindowIcon(QIcon());
    Label2 = new QLabel("TIP:", this);
    Label1 =
        new QLabel("This command lets you replace the curent topic with the content from an external HTML "
                   "File. This makes it easy to import existing material.",
                   this);
    Label1->setWordWrap(true);
    Label3 = new QLabel("Replace:", this);
    OptionBody = new QRadioButton("Only the <BODY> content ", this);
    OptionBody->setObjectName("OptionBody");
    OptionEntire = new QRadioButton("The entire file ", this);
    OptionEntire->setObjectName("OptionEntire");
    Label4 = new QLabel("CAUTION: You cannot undo this operation", this);
    Label4->setWordWrap(true);
    // Some of these texts contain "<BODY>", which a label left to detect the format itself could
    // take for rich text and not show. The setting also covers the texts that Form_Load puts in
    // later.
    for (QLabel* l : {Label1, Label2, Label3, Label4})
        l->setTextFormat(Qt::PlainText);
    OKButton = new QPushButton("Continue", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // With this off, Enter goes to the default button even while Cancel has the focus.
    CancelButton->setAutoDefault(false);

    auto* text = new QVBoxLayout;
    text->addWidget(Label2);
    text->addWidget(Label1);
    text->addWidget(Label3);
    text->addWidget(OptionBody);
    text->addWidget(OptionEntire);
    text->addWidget(Label4);
    text->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    auto* main = new QHBoxLayout(this);
    main->addLayout(text, 1);
    main->addLayout(buttons);
    resize(460, 220);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

FormReplaceTopic::~FormReplaceTopic() = default;

void FormReplaceTopic::Form_Load() {
    if (called_from == 1) {
        setWindowTitle("Import External HTML File");
        Label1->setText(
            "This feature lets you base your new topic on the content of an external HTML file. This "
            "makes it easy to import information into your project.");
        Label4->setText("Only the <BODY> section of the file will be imported.");
        OKButton->setText("Next >");
        Label3->hide();
        OptionBody->hide();
        OptionEntire->hide();
        resize(width(), 133);
    }
    // No stored option counts as 0, the body. The choice is also set when the buttons are hidden,
    // which is why OKButton_Click tests called_from before it looks at OptionEntire.
    const bool entire = m_ctx.replace_topic_option && *m_ctx.replace_topic_option != 0;
    (entire ? OptionEntire : OptionBody)->setChecked(true);
}

void FormReplaceTopic::error(const QString& text) {
    MsgBox(text, Msg::OKOnly, UserPrompts::defaultTitle());
}

bool FormReplaceTopic::importText(const QString& text, const QString& before) {
    // One load into the page, waited for on its completion; a text that does not load in time
    // gives way to the page as it was.
    if (m_page.replaceWhole(text, before, m_ctx.loadDeadlineMs)) return true;
    error(kTooLong);
    return false;
}

void FormReplaceTopic::OKButton_Click() {
    const QString file = UserPrompts::instance().OpenFileName(QStringLiteral("Select HTML File"), QString(),
                                                              filelist::kPageDialogFilter);
    // A cancelled file dialog returns here before the option is stored, so the last choice stays
    // as it was.
    if (file.isEmpty()) return;
    if (!QFileInfo(file).isFile()) {
        error(kNoFile);
        return;
    }
    // A new topic takes only the body, whatever the hidden buttons say, and it leaves the stored
    // option alone.
    const bool entire = called_from == 0 && OptionEntire->isChecked();
    if (called_from == 0 && m_ctx.replace_topic_option) *m_ctx.replace_topic_option = entire ? 1 : 0;
    PageTextFile read;
    if (!read.LoadFile(file)) {
        error(QStringLiteral("Error: Unable to read this file: ") + read.errorString() + u'.');
        return;
    }
    const QString fileText = read.Text();
    // In a body import this runs over the merged page, so OBJECT elements already in the topic are
    // masked along with those from the file.
    const auto mask = [this](const QString& t) { return m_ctx.is_javahelp_edition ? t : MaskObjects(t); };

    // The page's text is read only once the page is no longer busy. It is needed for the entire
    // file too, as the text to restore.
    m_page.waitWhileBusy();
    bool answered = false;
    const QString page = m_page.pageView().text(&answered);
    if (!answered) {
        // Nor can the topic come back if the new text does not load.
        PageDocument::tellUnread(QStringLiteral("the topic was not replaced"));
        return;
    }
    if (entire) {
        done(importText(mask(fileText), page) ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    const std::optional<BodyTags> from = FindBodyTags(fileText);
    if (!from) {
        error(kNoFileBody);
        return;
    }
    // Takes what lies between the two tags. For "<body>Old</body>" startEnd is 5 and end is 9, so
    // mid(6, 3) gives "Old"; an empty body gives an empty string and empties the topic.
    const QString body = fileText.mid(from->startEnd + 1, from->end - from->startEnd - 1);
    const std::optional<BodyTags> into = FindBodyTags(page);
    if (!into) {
        error(kNoTopicBody);
        return;
    }
    // Everything outside the topic's own body content stays, including its head and its body start
    // tag; the file's head is not taken over.
    done(importText(mask(ReplaceBodyContent(page, *into, body)), page) ? QDialog::Accepted
                                                                       : QDialog::Rejected);
}

void FormReplaceTopic::CancelButton_Click() {
    reject();
}
