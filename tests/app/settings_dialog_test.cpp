// The options dialog on a settings file of its own, without the main window.
#include "app/settings_dialog.h"
#include "settings/settings.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(SettingsDialogTest, ShowsTheStoredOptionsAndWritesThemAtOk) {
    TempSettings temp;
    settings::Settings settings;
    settings.setFlag(settings::autoopen, false);
    settings.setFlag(settings::autosave, true);
    settings.set(settings::auto_link_style_insert, "yes"); // unreadable: off, unlike other flags
    settings.set(settings::defext, ".php");
    QStringList stored;
    FormSettings d(settings, [&](const QString& ext) { stored << ext; });
    EXPECT_FALSE(d.CheckAutoOpen->isChecked());
    EXPECT_TRUE(d.CheckAutoSave->isChecked());
    EXPECT_FALSE(d.CheckAutoLinkStyles->isChecked());
    EXPECT_EQ(d.EditExt->text(), ".php");
    QStringList labels;
    for (const QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Extension for new HTML files:")) << labels.join('|').toStdString();

    d.CheckAutoOpen->setChecked(true);
    d.CheckAutoSave->setChecked(false);
    d.CheckAutoLinkStyles->setChecked(true);
    d.EditExt->setText("txt");
    d.OKButton->click();
    EXPECT_TRUE(settings.flag(settings::autoopen));
    EXPECT_FALSE(settings.flag(settings::autosave));
    EXPECT_EQ(settings.text(settings::auto_link_style_insert), "1");
    EXPECT_EQ(settings.text(settings::defext), ".txt");
    EXPECT_EQ(stored, QStringList{".txt"});

    // Cancel writes nothing.
    FormSettings again(settings, [&](const QString& ext) { stored << ext; });
    again.EditExt->setText("x.y");
    again.CancelButton->click();
    EXPECT_EQ(settings.text(settings::defext), ".txt");
    EXPECT_EQ(stored.size(), 1);
}

// A typed extension becomes the end of every new page's name: one holding a blank, a slash or
// a pattern sign once made New Page create a folder. Such a value is refused with a message,
// nothing is written, and the dialog stays open; one stored before it was checked is not used.
TEST(SettingsDialogTest, RefusesAnExtensionNoFileNameCanEndIn) {
    TempSettings temp;
    ScriptedPrompts prompts;
    settings::Settings settings;
    settings.set(settings::defext, ".php");
    settings.setFlag(settings::autosave, false);
    for (const QString typed :
         {"x y/z", "ht/m", "htm ", ".h*", ".htm;*.x", "..htm", ".htm.", "a\\b", "x:y"}) {
        SCOPED_TRACE(typed.toStdString());
        prompts.shown.clear();
        FormSettings d(settings, [](const QString&) { ADD_FAILURE() << "stored"; });
        d.EditExt->setText(typed);
        d.CheckAutoSave->setChecked(true);
        d.OKButton->click();
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages().front().startsWith("\"" + typed + "\" cannot end a file name."));
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(settings.text(settings::defext), ".php");
        EXPECT_FALSE(settings.flag(settings::autosave));
    }

    prompts.shown.clear();
    const std::pair<QString, QString> accepted[] = {
        {"html", ".html"},      {".shtml", ".shtml"}, {"php3", ".php3"},
        {".tar.gz", ".tar.gz"}, {"h", ".htm"},        {"", ".htm"},
    };
    for (const auto& [typed, stored] : accepted) {
        FormSettings d(settings);
        d.EditExt->setText(typed);
        d.OKButton->click();
        EXPECT_EQ(settings.text(settings::defext), stored) << typed.toStdString();
        EXPECT_EQ(settings::newPageExtension(settings), stored);
    }
    EXPECT_TRUE(prompts.messages().isEmpty());

    settings.set(settings::defext, ".x y/z");
    EXPECT_EQ(settings::newPageExtension(settings), ".htm");
}

} // namespace

namespace {

// Guards: OK closed without a word when the settings file could not be written, and the options
// were then not in effect. The settings folder is a regular file here, which stops root as well.
TEST(SettingsDialogTest, OkSaysWhenTheSettingsCannotBeWritten) {
    TempSettings temp;
    ScriptedPrompts prompts;
    const QString notAFolder = temp.root() + "/blocked";
    testutil::writeFile(notAFolder, "a file where the settings folder would be");
    settings::Settings settings(notAFolder + "/tarnwillow.ini");
    QStringList stored;
    FormSettings d(settings, [&](const QString& ext) { stored << ext; });
    d.CheckAutoSave->setChecked(true);
    d.EditExt->setText(".html");
    d.show();
    d.OKButton->click();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith("Error occurred while saving the settings to " + notAFolder +
                                                 "/tarnwillow.ini: "))
        << prompts.messages()[0].toStdString();
    EXPECT_TRUE(
        prompts.messages()[0].endsWith(".\n\nThe settings are not in effect. Cancel leaves them as they "
                                       "were."))
        << prompts.messages()[0].toStdString();
    EXPECT_EQ(prompts.shown[0].style, Msg::OKOnly | Msg::Critical);
    // The dialog stays open, and nothing acts on an extension that was not stored.
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_FALSE(settings.flag(settings::autosave));
}

} // namespace
