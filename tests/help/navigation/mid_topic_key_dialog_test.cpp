// The mid-topic keyword dialog against an open page: the anchor goes in at the start of the
// selection, which stays as it was, and the key is handed on only with its anchor in the page.
#include "help/navigation/mid_topic_key_dialog.h"
#include "support/page_fixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class MidTopicKeyTest : public PageFixture {};

TEST_F(MidTopicKeyTest, AnchorGoesBeforeTheSelectionWhichStays) {
    open("p.htm", page("<p id=\"p\">Use <b id=\"b\">Print Setup &amp; more </b>here</p>"));
    select(text("b"), 0, text("b"), 12);
    QStringList filed;
    FormMidTopicKey dialog(*doc, [&](const QString& key) { filed << key; });
    // The selection prefills the main keyword, trimmed.
    EXPECT_EQ(dialog.EditMainKey->text(), "Print Setup");
    EXPECT_TRUE(dialog.OKButton->isEnabled());
    dialog.EditSubKey->setText("Margins");
    dialog.OKButton_Click();
    EXPECT_EQ(filed, QStringList({"Print Setup:Margins##Print_Setup_Margins"}));
    EXPECT_EQ(body().trimmed(),
              "<p id=\"p\">Use <b id=\"b\"><a name=\"Print_Setup_Margins\"></a>Print Setup &amp; more "
              "</b>here</p>");
}

TEST_F(MidTopicKeyTest, OkNeedsAMainKeywordAndAPictureKeepsItsPlace) {
    open("p.htm", page("<p id=\"p\">A <img id=\"i\" src=\"x.gif\"> B</p>"));
    selectElement("i");
    QStringList filed;
    FormMidTopicKey dialog(*doc, [&](const QString& key) { filed << key; });
    EXPECT_EQ(dialog.EditMainKey->text(), "");
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    dialog.EditMainKey->setText("colours");
    EXPECT_TRUE(dialog.OKButton->isEnabled());
    dialog.EditMainKey->clear();
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    dialog.EditMainKey->setText("colours");
    dialog.OKButton_Click();
    EXPECT_EQ(filed, QStringList({"colours##colours"}));
    EXPECT_EQ(body().trimmed(), "<p id=\"p\">A <a name=\"colours\"></a><img id=\"i\" src=\"x.gif\"> B</p>");
}

} // namespace
