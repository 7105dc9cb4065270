// Field validation end to end: the rewritten page's script in a real web page, and the editor's
// handshake with the validation tool (a stand-in script that records how it was started).
#include "app/main_form.h"
#include "document/page_document.h"
#include "forms/field_validation.h"
#include "platform/profile_file.h"
#include "settings/settings.h"
#include "support/started_form.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

QVariant runScript(QWebEnginePage& page, const QString& script) {
    QVariant result;
    bool done = false;
    page.runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    testutil::waitFor([&] { return done; }, 30000);
    return result;
}

// Whether page, with its scripts on, has loaded html.
bool load(QWebEnginePage& page, const QString& html) {
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    bool loaded = false;
    const auto finished =
        QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    page.setHtml(html, QUrl("file:///tmp/"));
    const bool ok = testutil::waitFor([&] { return loaded; }, 30000);
    QObject::disconnect(finished);
    return ok;
}

// Guards: empty or malformed fields let through, filled ones stopped, more than one alert, a
// field that is not a box (hidden, checkbox, buttons) named.
TEST(ValidationScriptTest, StopsEmptyFieldsWithOneAlert) {
    const QString html = forms::AddFieldValidation(
                             QString::fromUtf8(testutil::readFile(testutil::fixture("forms/two_forms.htm"))))
                             .text;
    QWebEnginePage page;
    ASSERT_TRUE(load(page, html));
    const QString check =
        "(function () { window.alerts = []; window.alert = function (m) { alerts.push(m); };"
        " var f = document.forms[%1]; %2; var r = twValidateForm(f);"
        " return JSON.stringify([r, alerts]); })()";
    auto run = [&](int form, const QString& fill) {
        return runScript(page, check.arg(form).arg(fill)).toString();
    };

    EXPECT_EQ(
        run(0, ""),
        "[false,[\"Please fill in or correct these fields:\\n\\nname\\nemail\\ncode\\ntopic\\nnotes\"]]");
    const QString filled = "f.name.value = 'Ann'; f.email.value = 'a@b.org'; f.code.value = 'x';"
                           " f.topic.selectedIndex = 1; f.notes.value = 'n'";
    EXPECT_EQ(run(0, filled), "[true,[]]");
    for (const char* mail : {"ab.org", "a@borg", "a.b@org", "  "})
        EXPECT_EQ(run(0, filled + "; f.email.value = '" + mail + "'"),
                  "[false,[\"Please fill in or correct these fields:\\n\\nemail\"]]")
            << mail;
    EXPECT_EQ(run(1, ""), "[false,[\"Please fill in or correct these fields:\\n\\nquestion\"]]");
    EXPECT_EQ(run(1, "f.question.value = 'How?'"), "[true,[]]");
}

// Guards: the script put into a comment that mentions "</head>" or a body tag, which then ended
// at the script's first mark and showed the rest of the comment as text on the page.
TEST(ValidationScriptTest, TheScriptGoesWhereTheBrowserRunsIt) {
    const QString pages[] = {
        "<html><head><title>c</title><!-- the old </head> was here --></head>"
        "<body><form name=f><input name=a></form></body></html>",
        "<html><!-- <body> starts below --><BODY class=x><form name=f><input name=a></form></BODY></html>",
    };
    for (const QString& source : pages) {
        const QString html = forms::AddFieldValidation(source).text;
        QWebEnginePage page;
        ASSERT_TRUE(load(page, html)) << html.toStdString();
        EXPECT_EQ(runScript(page, "typeof twValidateForm").toString(), "function") << html.toStdString();
        EXPECT_EQ(runScript(page, "document.body.innerText.trim()").toString(), "") << html.toStdString();
    }
}

class ValidationRunTest : public StartedForm {
  protected:
    QString log, pagePath, other;

    void SetUp() override {
        StartedForm::SetUp();
        log = site.filePath("validator.log");
        qputenv("FAKE_VALIDATOR_LOG", log.toLocal8Bit());
        qputenv("FAKE_VALIDATOR_EXIT", "0");
        qunsetenv("FAKE_VALIDATOR_MESSAGE");
        pagePath = site.filePath("contact.htm");
        other = site.filePath("other.htm");
        testutil::writeFile(pagePath,
                            "<html><head><title>c</title></head><body><form name=f><p id=\"p\">Hello</p>"
                            "<input name=a></form></body></html>\n");
        testutil::writeFile(other, "<html><body><p>Other</p></body></html>\n");
        start();
        form->settings().set(settings::validation_tool, testutil::fixture("fake_validator.sh"));
        openPath(pagePath);
        ASSERT_EQ(form->page().filePath(), pagePath);
    }
    void TearDown() override {
        StartedForm::TearDown();
        qunsetenv("FAKE_VALIDATOR_LOG");
        qunsetenv("FAKE_VALIDATOR_EXIT");
        qunsetenv("FAKE_VALIDATOR_MESSAGE");
    }
    QString valComp() { return ProfileFile::GetString("Settings", "val_comp", "<none>", "tarnwillow.ini"); }
    void edit(const QString& text) {
        testutil::designScript(*form, "document.getElementById('p').textContent = '" + text + "'; true");
        form->page().setModified(true);
    }
    QString shown() { return testutil::designScript(*form, "document.body.textContent").toString(); }
    // Yes to the question; true when the tool was started and has written its log.
    bool validate() {
        QFile::remove(log);
        prompts.answer(Msg::Yes);
        form->commands().run(CommandId::FormValidation);
        return form->validationProcess() &&
               testutil::waitFor([&] { return testutil::readFile(log).endsWith('\n'); }, 10000);
    }
    const QString question = "This feature will allow you to add Javascript-powered field validation to your "
                             "form. We recommend that "
                             "you add all the fields to your form before adding validation. Your page will "
                             "automatically be saved as "
                             "part of the process. Do you want to proceed?";
};

// Guards: No doing anything; Yes not saving, not clearing a left-over "1", starting the tool
// with another argument; the finished tool's page not reloaded, reloaded with a question, or
// the handshake left open.
TEST_F(ValidationRunTest, NoThenYesThenReload) {
    edit("Edited");
    prompts.answer(Msg::No);
    form->commands().run(CommandId::FormValidation);
    EXPECT_EQ(prompts.messages(), QStringList{question});
    EXPECT_FALSE(testutil::readFile(pagePath).contains("Edited"));
    EXPECT_EQ(valComp(), "<none>");
    EXPECT_EQ(form->validationProcess(), nullptr);
    EXPECT_FALSE(form->validationTimer().isActive());

    form->settings().set(settings::val_comp, "1"); // left over from an earlier run
    ASSERT_TRUE(validate());
    EXPECT_TRUE(testutil::readFile(pagePath).contains("Edited"));
    EXPECT_EQ(valComp(), "0");
    EXPECT_EQ(testutil::readFile(log), ("tw-" + pagePath + "\n").toUtf8());
    EXPECT_TRUE(form->validationTimer().isActive());
    EXPECT_EQ(form->validationTimer().interval(), 2000);

    form->TimerValidate_Timer(); // still "0": goes on waiting
    EXPECT_TRUE(form->validationTimer().isActive());

    // The tool's work: the page on disk changes, then "1".
    QByteArray text = testutil::readFile(pagePath);
    text.replace("Edited", "Validated");
    testutil::writeFile(pagePath, text);
    form->settings().set(settings::val_comp, "1");
    prompts.shown.clear();
    form->TimerValidate_Timer();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(shown().contains("Validated")) << shown().toStdString();
    EXPECT_EQ(valComp(), "0");
    EXPECT_FALSE(form->validationTimer().isActive());
}

// Guards: a "1" reloading a page the user has since left, or dropping edits made while waiting
// without asking.
TEST_F(ValidationRunTest, AnotherPageOrNewEditsWhileWaiting) {
    ASSERT_TRUE(validate());
    openPath(other);
    EXPECT_FALSE(form->validationTimer().isActive());
    form->settings().set(settings::val_comp, "1");
    form->TimerValidate_Timer();
    EXPECT_EQ(form->page().filePath(), other);
    EXPECT_TRUE(shown().contains("Other"));

    openPath(pagePath);
    ASSERT_TRUE(validate());
    edit("Typed meanwhile");
    form->settings().set(settings::val_comp, "1");
    prompts.shown.clear();
    prompts.answer(Msg::No);
    form->TimerValidate_Timer();
    EXPECT_EQ(prompts.messages(),
              QStringList{"The page has changed since it was handed to the validation tool. "
                          "Reload it with the validation? Changes made since then will be lost."});
    EXPECT_TRUE(shown().contains("Typed meanwhile"));
    EXPECT_TRUE(form->page().isModified());
    EXPECT_FALSE(form->validationTimer().isActive());
    EXPECT_EQ(valComp(), "0");
}

// Guards: with edits kept in side copies, the reload after the tool showing the side copy from
// before the hand-over, whose next save takes the validation out again.
TEST_F(ValidationRunTest, ReloadWithSideCopiesShowsTheToolsPage) {
    form->settings().set(settings::saveimmed, "0");
    edit("Edited");
    ASSERT_TRUE(validate());
    ASSERT_TRUE(QFile::exists(pagePath + ".tmp.htm"));
    QByteArray text = testutil::readFile(pagePath);
    text.replace("</form>", "</form><script>validated()</script>");
    testutil::writeFile(pagePath, text);
    form->settings().set(settings::val_comp, "1");
    form->TimerValidate_Timer();
    EXPECT_TRUE(testutil::designScript(*form, "document.documentElement.outerHTML")
                    .toString()
                    .contains("validated()"));
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_TRUE(testutil::readFile(pagePath).contains("validated()"));
    EXPECT_TRUE(testutil::readFile(pagePath).contains("Edited"));
}

// Guards: a failing or missing tool leaving the editor waiting for ever or saying nothing, an
// unsaved page handed over with an empty path.
TEST_F(ValidationRunTest, FailuresEndTheWait) {
    qputenv("FAKE_VALIDATOR_EXIT", "2");
    qputenv("FAKE_VALIDATOR_MESSAGE", "The page has no form.");
    ASSERT_TRUE(validate());
    EXPECT_TRUE(testutil::waitFor([&] { return !form->validationTimer().isActive(); }, 10000));
    EXPECT_TRUE(prompts.sawMessage("Field validation was not added: The page has no form."));

    form->settings().set(settings::validation_tool, site.filePath("no-such-tool"));
    prompts.shown.clear();
    prompts.answer(Msg::Yes);
    form->commands().run(CommandId::FormValidation);
    EXPECT_TRUE(prompts.sawMessage(
        "The field validation tool could not be started: " + site.filePath("no-such-tool") + "."));
    EXPECT_FALSE(form->validationTimer().isActive());

    // A new page whose Save As is cancelled: nothing is started.
    form->settings().set(settings::validation_tool, testutil::fixture("fake_validator.sh"));
    form->page().markUnnamed(); // a page never saved
    form->page().setModified(true);
    prompts.shown.clear();
    EXPECT_FALSE(validate());
    EXPECT_FALSE(form->validationTimer().isActive());
}

} // namespace
