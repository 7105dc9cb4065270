// The design view's page display dying under an open page: the user is told, the page comes back
// from the text last read as a changed page, and nothing of it is lost on saving or closing.
#include "document/design_form.h"
#include "platform/design_bridge.h"

#include <QWebEnginePage>
#include <csignal>
#include <sys/types.h>

namespace {

using DesignRecoveryTest = DesignFormTest;

const QString kStopped = "The design view stopped unexpectedly and has been started again. The page is shown "
                         "as it was last read; changes made just before that may be missing. Check the page "
                         "before saving it.";

// Guards: a grey view and no word; the page then counting as unchanged, so that closing asked
// nothing and the edits were gone; Save waiting out its deadlines and refusing a text without body.
TEST_F(DesignRecoveryTest, AKilledDisplayComesBackWithTheEditsAsAChangedPage) {
    const QString path = open("k.htm", "<p id=\"p\">Hello</p>");
    js("document.getElementById('p').textContent = 'Edited'; true");
    ASSERT_TRUE(form->DHTMLEdit1->DocumentHTML().contains("Edited")); // read, as a dialog or save does
    const qint64 pid = form->DHTMLEdit1->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    prompts.shown.clear();
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(testutil::waitFor([&] { return prompts.sawMessage(kStopped); }, 60000))
        << prompts.messages().join('|').toStdString();
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            return !form->DHTMLEdit1->Busy() && form->DHTMLEdit1->bridge()->ready() &&
                   body().contains("Edited");
        },
        60000))
        << body().toStdString();
    EXPECT_NE(form->DHTMLEdit1->page()->renderProcessPid(), pid);
    EXPECT_TRUE(form->page().isModified());
    EXPECT_FALSE(testutil::readFile(path).contains("Edited"));

    // Editing goes on in the new display; closing asks and Yes writes everything.
    js("document.getElementById('p').textContent += ' again'; true");
    prompts.shown.clear();
    prompts.answer(Msg::Yes);
    form->close();
    EXPECT_EQ(prompts.messages(), QStringList{"Save changes to " + path + "?"});
    EXPECT_TRUE(testutil::readFile(path).contains("<p id=\"p\">Edited again</p>"))
        << testutil::readFile(path).toStdString();
    form.reset();
}

} // namespace
