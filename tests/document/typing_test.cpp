#include "design_form.h"

#include "help/project/page_properties_panel.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_commands.h"

#include <QLineEdit>
#include <QTest>

namespace {

class TypingTest : public DesignFormTest {
  protected:
    QWidget* input() { return form->page().design().focusProxy(); }
    // The program has handled every display change so far (the toolbar follows the caret).
    bool settled() {
        QApplication::processEvents();
        return !form->formatRefreshTimer().isActive() && form->page().design().bridge()->callDepth() == 0;
    }
};

// A key typed into a long page costs a fixed handful of exchanges with the page (the toolbar's
// refresh is one), and nothing reads, serialises or compares the whole page per key.
TEST_F(TypingTest, AKeyDoesNoWholePageWork) {
    QString body;
    for (int i = 0; i < 400; ++i)
        body += QString("<p id=\"p%1\">Paragraph %1 with <b>bold</b> text.</p>\n").arg(i);
    open("long.htm", body);
    form->page().design().SetFocus();
    select("document.querySelector('#p0 b').firstChild", 2, "document.querySelector('#p0 b').firstChild", 2);
    ASSERT_TRUE(testutil::waitFor([&] { return settled(); }));
    const QHash<QString, int> before = form->page().design().bridge()->callCounts();

    const QString typed = "xyz";
    QTest::keyClicks(input(), typed);
    ASSERT_TRUE(testutil::waitFor(
        [&] { return js("document.querySelector('#p0 b').textContent").toString() == "boxyzld"; }));
    ASSERT_TRUE(testutil::waitFor([&] {
        return settled() && js("document.querySelector('#p0 b').textContent").toString() == "boxyzld";
    }));

    const QHash<QString, int> after = form->page().design().bridge()->callCounts();
    int calls = 0;
    QStringList names;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const int n = it.value() - before.value(it.key());
        if (n <= 0) continue;
        calls += n;
        names << QString("%1 x%2").arg(it.key()).arg(n);
    }
    EXPECT_LE(calls, 2 * int(typed.size())) << names.join(", ").toStdString();
    for (const char* whole : {"documentHTML", "changedParts", "markedSelection", "writeBack"})
        EXPECT_EQ(after.value(whole), before.value(whole)) << whole;

    // The refresh still says what is at the caret, and the page counts as changed.
    EXPECT_TRUE(form->commands().action(CommandId::FormatBold)->isChecked());
    EXPECT_FALSE(form->commands().action(CommandId::FormatItalic)->isChecked());
    EXPECT_TRUE(form->page().isModified());
}

} // namespace

namespace {
using PagePropertiesUndoTest = TypingFormTest;

// A new title or keywords from Page Properties is one undo step; what was typed before it stays
// in the history, in both save modes.
TEST_F(PagePropertiesUndoTest, TitleChangeIsOneUndoStepAndKeepsTheHistory) {
    for (const bool preserve : {false, true}) {
        form->setPreserveHtml(preserve);
        form->page().design().setSourceCodePreservation(preserve);
        open(preserve ? "kept.htm" : "auto.htm", "<p id=\"p\">Some words</p>");
        form->page().design().SetFocus();
        caret("p", 10);
        type(" QQ");
        ASSERT_TRUE(testutil::waitFor([&] { return body().contains("Some words QQ"); })) << preserve;

        form->showView(View::Properties);
        testutil::propertiesBox<QLineEdit>(*form, "EditTitle")->setText("New title");
        form->page().setPropertiesEdited(true);
        form->showView(View::Normal); // leaving the panel writes it into the page
        ASSERT_EQ(js("document.title").toString(), "New title") << preserve;

        DHTMLEdit& design = form->page().design();
        ASSERT_EQ(design.QueryStatus(DECMD_UNDO), DECMDF_ENABLED) << preserve;
        design.ExecCommand(DECMD_UNDO);
        ASSERT_TRUE(testutil::waitFor([&] { return js("document.title").toString() == "T"; })) << preserve;
        EXPECT_TRUE(body().contains("Some words QQ")) << preserve;
        ASSERT_EQ(design.QueryStatus(DECMD_UNDO), DECMDF_ENABLED) << preserve;
        design.ExecCommand(DECMD_UNDO);
        EXPECT_TRUE(testutil::waitFor([&] { return !body().contains("QQ"); })) << preserve;
        prompts.answer(Msg::No); // the next open leaves this page unsaved
    }
}
} // namespace
