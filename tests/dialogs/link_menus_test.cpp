// The Insert menu and toolbar items of links and bookmarks in the started main window.
#include "dialogs/bookmark_dialog.h"
#include "dialogs/hyperlink_dialog.h"
#include "document/design_form.h"
#include "document/page_document.h"
#include "help/navigation/mid_topic_key_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace {

using LinkMenusTest = DesignFormTest;

std::function<int(QDialog&)> whiteLink(const QString& address) {
    return [address](QDialog& dialog) {
        auto& d = dynamic_cast<FormHyperLink&>(dialog);
        d.EditExtURL->setText(address);
        d.ChkNavWhite->setChecked(true);
        d.OkCmd_Click();
        return dialog.result();
    };
}

std::function<int(QDialog&)> bookmark(const QString& name) {
    return [name](QDialog& dialog) {
        auto& d = dynamic_cast<FormBookmark&>(dialog);
        d.EditBookmark->setText(name);
        d.OkCmd_Click();
        return dialog.result();
    };
}

TEST_F(LinkMenusTest, MenuAndToolbarOpenTheDialogsAndStylesGoInOnce) {
    open("n.htm", "<p id=\"a\">one</p><p id=\"b\">two</p><p id=\"c\">three</p>");
    form->settings().setFlag(settings::auto_link_style_insert, true);
    const auto styleBlocks = [&] { return form->page().design().DocumentHTML().count("a.navwhite:link"); };

    select(text("a"), 0, text("a"), 3);
    prompts.modal(whiteLink("a.htm"));
    form->commands().action(CommandId::InsertHyperlink)->trigger();
    form->page().waitWhileBusy();
    EXPECT_EQ(styleBlocks(), 1);
    select(text("b"), 0, text("b"), 3);
    prompts.modal(whiteLink("b.htm"));
    form->commands().action(CommandId::ToolLink)->trigger();
    form->page().waitWhileBusy();
    EXPECT_EQ(count("a.navwhite"), 2);
    EXPECT_EQ(styleBlocks(), 1);
    EXPECT_TRUE(form->page().isModified());

    caret("c", 1);
    prompts.modal(bookmark("m1"));
    form->commands().action(CommandId::ToolBookmark)->trigger();
    caret("c", 3);
    prompts.modal(bookmark("m2"));
    form->commands().action(CommandId::InsertBookmark)->trigger();
    EXPECT_EQ(count("a[name]"), 2);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join("\n").toStdString();

    // With the setting off a navigation link gets its class and the head stays as it was.
    form->settings().setFlag(settings::auto_link_style_insert, false);
    open("o.htm", "<p id=\"a\">one</p>");
    select(text("a"), 0, text("a"), 3);
    prompts.modal(whiteLink("a.htm"));
    form->commands().action(CommandId::ToolLink)->trigger();
    form->page().waitWhileBusy();
    EXPECT_EQ(count("a.navwhite"), 1);
    EXPECT_EQ(styleBlocks(), 0);
}

// The link styles go after the title element the browser reads, not after a title in a comment
// before it (where they were inserted, and so never applied).
TEST_F(LinkMenusTest, StylesGoAfterTheTitleTheBrowserReads) {
    const QString path = site.path() + "/t.htm";
    testutil::writeFile(path, "<html><head><!-- <title>Draft</title> --><title lang=\"en\">T</title></head>"
                              "<body><p id=\"a\">one</p></body></html>\n");
    openPath(path);
    form->page().waitWhileBusy();
    form->settings().setFlag(settings::auto_link_style_insert, true);
    select(text("a"), 0, text("a"), 3);
    prompts.modal(whiteLink("a.htm"));
    form->commands().action(CommandId::ToolLink)->trigger();
    form->page().waitWhileBusy();
    const QString html = form->page().design().DocumentHTML();
    EXPECT_TRUE(html.contains("<!-- <title>Draft</title> -->")) << html.toStdString();
    EXPECT_TRUE(html.contains("<title lang=\"en\">T</title><style>")) << html.toStdString();
    EXPECT_EQ(html.count("a.navwhite:link"), 1);
}

// Each page element dialog opens from its own command.
TEST_F(LinkMenusTest, EachElementDialogOpensFromItsCommand) {
    open("n.htm", "<p id=\"a\">one</p>");
    select(text("a"), 0, text("a"), 3);
    QStringList opened;
    prompts.modal([&](QDialog& d) {
        if (dynamic_cast<FormHyperLink*>(&d)) opened << "FormHyperLink";
        return int(QDialog::Rejected);
    });
    form->commands().run(CommandId::DialogHyperlink);
    caret("a", 1);
    prompts.modal([&](QDialog& d) {
        if (dynamic_cast<FormBookmark*>(&d)) opened << "FormBookmark";
        return int(QDialog::Rejected);
    });
    form->commands().run(CommandId::DialogBookmark);
    for (CommandId id : {CommandId::DialogMidTopicKeyword, CommandId::InsertMidTopicKeyword}) {
        prompts.modal([&](QDialog& d) {
            if (dynamic_cast<FormMidTopicKey*>(&d)) opened << "FormMidTopicKey";
            return int(QDialog::Rejected);
        });
        form->commands().run(id);
    }
    EXPECT_EQ(opened, (QStringList{"FormHyperLink", "FormBookmark", "FormMidTopicKey", "FormMidTopicKey"}));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join("\n").toStdString();
}

} // namespace
