// The options dialog on a settings file of its own, without the main window.
#include "app/settings.h"
#include "app/settings_dialog.h"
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

} // namespace
