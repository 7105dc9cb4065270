/*
 * Edits one text of the project, jh2_othersec, in a box shown above a sample. The text passes
 * through ToBox when it is loaded and FromBox when OK stores it, so the editor works with bare
 * line feeds while the project keeps CR LF. Cancel closes the dialog without writing to the
 * project, which is held by reference and must outlive the dialog.
 */
#include "help/output/dialog_jh_other_sec.h"

#include "dialogs/button_row.h"
#include "help/model/help_project.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The boxes show and give back the text with CR LF line ends, as the helpset holds it.
QString ToBox(const QString& text) {
    // replace() changes the string in place, hence the copy. "a\r\nb" becomes "a\nb"; a carriage
    // return without a line feed stays.
    QString s = text;
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
QString FromBox(const QString& text) {
    QString s = text;
    // Expects bare line feeds, as toPlainText() returns them. Text that already had CR LF would
    // come out with a doubled carriage return.
    return s.replace(u'\n', QLatin1String("\r\n"));
}
} // namespace

QString DialogJHOtherSec::exampleText() {
    return QStringLiteral("   <subhelpset location=\"file:/c:/Foobar/HelpSet2.hs\" />\r\n"
                          "\r\n"
                          "\r\n"
                          "   <impl>\r\n"
                          "      <helpsetregistry helpbrokerclass=\"javax.help.DefaultHelpBroker\" />\r\n"
                          "      <viewerregistry viewertype=\"text/html\" \r\n"
                          "         viewerclass=\"com.sun.java.help.impl.CustomKit\" />\r\n"
                          "      <viewerregistry viewertype=\"text/xml\" \r\n"
                          "         viewerclass=\"com.sun.java.help.impl.CustomXMLKit\" />\r\n"
                          "   </impl>\r\n");
}

DialogJHOtherSec::DialogJHOtherSec(HelpProject& project, QWidget* owner)
    : QDialog(owner), m_project(project) {
    setObjectName("DialogJHOtherSec");
    setWindowTitle("SubHelpSets/Implementations");
    setWindowIcon(QIcon());

    auto* editFrame = new QGroupBox("Enter Text for SubHelpSet/Implementation Sections in XML format:", this);
    auto* editBox = new QVBoxLayout(editFrame);
    Text1 = new QPlainTextEdit(editFrame);
    Text1->setObjectName("Text1");
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    editBox->addWidget(Text1);

    auto* exampleFrame = new QGroupBox("Example", this);
    auto* exampleBox = new QVBoxLayout(exampleFrame);
    Text2 = new QPlainTextEdit(exampleFrame);
    Text2->setObjectName("Text2");
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The sample is written with CR LF too, so it takes the same conversion as the project's text.
    Text2->setPlainText(ToBox(exampleText()));
    exampleBox->addWidget(Text2);

    const OkCancelButtons buttons = MakeOkCancelButtons(this, {.okDefault = false});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    // The stretch factors 2 and 1 give the edited text twice the sample's share of extra height.
    layout->addWidget(editFrame, 2);
    layout->addWidget(exampleFrame, 1);
    layout->addLayout(buttons.layout);
    resize(560, 420);

    Text1->setPlainText(ToBox(m_project.jh2_othersec));
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogJHOtherSec::OKButton_Click() {
    // Stored before accept(), so the project already has the new text when the dialog reports its
    // result.
    m_project.jh2_othersec = FromBox(Text1->toPlainText());
    accept();
}
