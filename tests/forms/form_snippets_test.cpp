// The form-level markup builders and the field validation rewrite, on text and on files, and the
// built validation tool run as the editor runs it.
#include "forms/field_validation.h"
#include "forms/form_snippets.h"
#include "platform/profile_file.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace forms;

namespace {

const QString kAddress = "https://forms.tarnwillow.example/process";

// Guards: attributes in the wrong order or quoting, the hidden field or lines missing, a target
// written when none was given.
TEST(FormMarkupTest, WithAndWithoutTheService) {
    FormOptions o;
    o.name = "form1";
    o.accountId = "12345";
    o.formNumber = 3;
    o.scriptAddress = kAddress;
    EXPECT_EQ(FormMarkup(o),
              "<FORM method=POST ACTION=\"" + kAddress +
                  "\" NAME=\"form1\">\r\n"
                  "<INPUT name=quandrelle type=hidden value=\"12345-3\">\r\n"
                  "<p>insert form fields here...</p><INPUT type=submit value=Submit name=submit>"
                  "<input type=reset value=Reset name=reset>\r\n"
                  "</FORM>");
    o.target = "main";
    EXPECT_TRUE(FormMarkup(o).startsWith("<FORM method=POST ACTION=\"" + kAddress +
                                         "\" TARGET=\"main\" NAME=\"form1\">\r\n"));

    o.useService = false;
    o.target.clear();
    o.accountId.clear();
    EXPECT_EQ(FormMarkup(o),
              "<FORM method=POST ACTION=\"--ENTER YOUR SCRIPT PROCESSOR HERE--\" NAME=\"form1\">\r\n"
              "<p>insert form fields here... As you have not used Quandrelle, you must click the HTML "
              "Source tab and enter an action for your form.</p><INPUT type=submit value=Submit name=submit>"
              "<input type=reset value=Reset name=reset>\r\n"
              "</FORM>");

    // A typed target or id cannot end the tag or the value.
    o.useService = true;
    o.accountId = "12\"345>";
    o.target = "a\"b";
    o.name = "f<1> & &amp;";
    const QString m = FormMarkup(o);
    EXPECT_TRUE(m.contains("TARGET=\"a&quot;b\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("NAME=\"f&lt;1&gt; &amp; &amp;amp;\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("value=\"12&quot;345&gt;-3\"")) << m.toStdString();
}

// Guards: a line changed or missing, the closing empty line lost, the pop-up script written
// without the tick, an id with markup characters standing bare.
TEST(KnowledgebaseMarkupTest, LinesExactly) {
    const QString ask = "https://knowledgebase.tarnwillow.example/ask";
    const QStringList lines = KnowledgebaseMarkup("12345", true, ask).split("\r\n");
    EXPECT_EQ(lines,
              QStringList({
                  "<p>",
                  "<form method=POST action=" + ask + " ",
                  "target=askwin onsubmit=\"window.open('','askwin', "
                  "'toolbar=no,scrollbars=yes,resizable=yes,width=400,height=500,left=200,top=100')\">",
                  "<input type=hidden name=title value=\"Interactive FAQ\">",
                  "<input type=hidden name=id value=12345>",
                  "<p>Ask a question:<br>",
                  "<input type=text name=question size=30> <input type=submit value=Ask name=Ask></p>",
                  "</form>",
                  "",
                  "",
              }));
    EXPECT_EQ(KnowledgebaseMarkup("12345", false, ask).split("\r\n")[2], ">");
    EXPECT_EQ(KnowledgebaseMarkup("ab-c_9", false, ask).split("\r\n")[4],
              "<input type=hidden name=id value=ab-c_9>");
    EXPECT_EQ(KnowledgebaseMarkup("12 345\">", false, ask).split("\r\n")[4],
              "<input type=hidden name=id value=\"12 345&quot;&gt;\">");
}

// Guards: junk taken as a form number (the old list position gave 0).
TEST(FormNumberTest, WholeNumbersAboveZeroOnly) {
    const std::pair<const char*, int> cases[] = {{"1", 1},  {"10", 10}, {"12", 12}, {" 7 ", 7}, {"0", 0},
                                                 {"-3", 0}, {"2.5", 0}, {"x", 0},   {"", 0},    {"3a", 0}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ParseFormNumber(text), number) << text;
}

QString fixtureText() {
    return QString::fromUtf8(testutil::readFile(testutil::fixture("forms/two_forms.htm")));
}

// What the rewrite added, taken back out: the page must come back byte for byte.
QString withoutValidation(QString s) {
    const qsizetype b = s.indexOf(kValidationBegin);
    const qsizetype e = s.indexOf(kValidationEnd);
    if (b >= 0 && e > b) s.remove(b, e + QString(kValidationEnd).size() + 2 - b);
    s.remove(" onsubmit=\"return twValidateForm(this)\"");
    s.remove("if (!twValidateForm(this)) return false; ");
    return s;
}

// Guards: a form missed or wired twice, a commented form wired, the block outside the head or
// added twice, the page's other bytes or line ends touched.
TEST(FieldValidationTest, WiresEveryFormOnceAndKeepsThePage) {
    const QString page = fixtureText();
    const ValidationResult r = AddFieldValidation(page);
    EXPECT_EQ(r.forms, 2);
    EXPECT_EQ(r.text.count(kValidationBegin), 1);
    EXPECT_LT(r.text.indexOf(kValidationEnd), r.text.indexOf("</head>"));
    EXPECT_TRUE(r.text.contains(QString(kValidationEnd) + "\r\n</head>"));
    EXPECT_FALSE(r.text.contains(QRegularExpression("[^\r]\n")));
    EXPECT_TRUE(r.text.contains("<FORM method=POST ACTION=\"https://forms.example/process\" NAME=\"form1\" "
                                "onsubmit=\"return twValidateForm(this)\">"));
    EXPECT_TRUE(r.text.contains("onsubmit=\"if (!twValidateForm(this)) return false; "
                                "window.open('','askwin', 'width=400')\">"));
    EXPECT_TRUE(r.text.contains("<!-- an old <form> kept for later -->"));
    EXPECT_EQ(withoutValidation(r.text), page);

    const ValidationResult again = AddFieldValidation(r.text);
    EXPECT_EQ(again.forms, 2);
    EXPECT_EQ(again.text, r.text);
}

// Guards: the block lost when the page has no head, onsubmit forms broken, a page without a form
// changed.
TEST(FieldValidationTest, PlacesAndOnsubmitForms) {
    struct Case {
        const char* page;
        const char* wired; // expected text around the form tag
    };
    const Case cases[] = {
        {"<body>\n<form>x</form></body>", "<form onsubmit=\"return twValidateForm(this)\">"},
        {"<body><form name=a onsubmit=check()></form>",
         "<form name=a onsubmit=\"if (!twValidateForm(this)) return false; check()\">"},
        {"<body><form onsubmit='return ok(\"a\")'></form>",
         "<form onsubmit='if (!twValidateForm(this)) return false; return ok(\"a\")'>"},
        {"<body><form onsubmit></form>", "<form onsubmit=\"return twValidateForm(this)\">"},
        {"<body><form action=\"a>b\" /></body>",
         "<form action=\"a>b\" onsubmit=\"return twValidateForm(this)\" />"},
    };
    for (const Case& c : cases) {
        const ValidationResult r = AddFieldValidation(c.page);
        EXPECT_EQ(r.forms, 1) << c.page;
        EXPECT_TRUE(r.text.contains(c.wired)) << r.text.toStdString();
        EXPECT_TRUE(r.text.startsWith(QString("<body>\n") + kValidationBegin) ||
                    r.text.startsWith(QString("<body>") + "\n" + kValidationBegin))
            << r.text.toStdString();
        EXPECT_EQ(AddFieldValidation(r.text).text, r.text) << c.page;
    }
    const QString none =
        "<html><head><title>The <form> tag</title></head><body><p>form</p><!-- <form> --><script>var s = "
        "'<form>';</script><textarea name=t><form action=x></TEXTAREA></body></html>";
    EXPECT_EQ(AddFieldValidation(none).forms, 0);
    EXPECT_EQ(AddFieldValidation(none).text, none);
}

class ValidationToolTest : public ::testing::Test {
  protected:
    TempSettings settings;
    QTemporaryDir dir;

    struct Result {
        int code;
        QString err;
    };
    Result run(const QStringList& args) {
        QProcess p;
        p.setChildProcessModifier(&PermissionsHold::inChildProcess);
        p.start(TW_VALIDATE_TOOL, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
    }
    QString valComp() { return ProfileFile::GetString("Settings", "val_comp", "unset", "tarnwillow.ini"); }
};

// Guards: the tool not changing the page, changing its encoding or line ends, not reporting
// back, or a second run changing the file again.
TEST_F(ValidationToolTest, RewritesThePageAndReportsDone) {
    const QString page = dir.filePath("contact page.htm");
    QFile::copy(testutil::fixture("forms/two_forms.htm"), page);
    const QByteArray before = testutil::readFile(page);
    ProfileFile::WriteString("Settings", "val_comp", "0", "tarnwillow.ini");

    Result r = run({"tw-" + page});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray once = testutil::readFile(page);
    EXPECT_EQ(QString::fromUtf8(once), AddFieldValidation(QString::fromUtf8(before)).text);
    EXPECT_TRUE(once.contains("Caf\xc3\xa9 &amp; more"));
    EXPECT_EQ(valComp(), "1");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"contact page.htm"});

    ProfileFile::WriteString("Settings", "val_comp", "0", "tarnwillow.ini");
    r = run({"tw-" + page});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(testutil::readFile(page), once);
    EXPECT_EQ(valComp(), "1");
}

// Guards: the tool writing a legacy page without the pages' write step: a windows-1251 page turned
// to UTF-8 under its own declaration (its reference and script escape for characters that charset
// lacks to stay as they stand), or a page declaring ISO-8859-1 whose "€" (a byte only windows-1252
// gives, as browsers read it) written in the declared charset, which lacks it.
TEST_F(ValidationToolTest, ALegacyPageStaysInItsCharset) {
    const struct {
        const char* name;
        const char* charset; // what the page's bytes are in
        const char* page;
    } cases[] = {
        {"cyrillic.htm", "windows-1251",
         "<html>\r\n<head>\r\n<meta charset=\"windows-1251\">\r\n<title>Анкета</title>\r\n</head>\r\n"
         "<body>\r\n<p>Имя &#937; &rarr;</p><script>var s = \"\\u03A9\";</script>\r\n"
         "<form name=f><input name=a></form>\r\n</body>\r\n</html>\r\n"},
        {"latin.htm", "windows-1252",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
         "<title>Caf\u00e9</title></head>\n<body><p>5 \u20ac &#8364;</p><form><input name=a></form></body></html>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.page);
        const QString page = dir.filePath(c.name);
        testutil::writeFile(page, QStringEncoder(c.charset)(text));
        const Result r = run({"tw-" + page});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        const QString validated = AddFieldValidation(text).text;
        ASSERT_NE(validated, text);
        EXPECT_EQ(testutil::readFile(page), QByteArray(QStringEncoder(c.charset)(validated)));
    }
}

// Guards: a failure reported as done, a page or the settings written on failure.
TEST_F(ValidationToolTest, FailuresWriteNothing) {
    const QString page = dir.filePath("plain.htm");
    testutil::writeFile(page, "<html><body><p>No form here</p></body></html>\n");
    const struct {
        QStringList args;
        int code;
        QString err;
    } cases[] = {
        {{"tw-" + page}, 2, "The page has no form."},
        {{"tw-" + dir.filePath("missing.htm")},
         1,
         "The page could not be read: " + dir.filePath("missing.htm") + " (File not found)."},
        {{page}, 1, "Expected one argument: tw- followed by the page's full path."},
        {{"tw-"}, 1, "Expected one argument: tw- followed by the page's full path."},
        {{"tw-" + page, "extra"}, 1, "Expected one argument: tw- followed by the page's full path."},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(testutil::readFile(page), "<html><body><p>No form here</p></body></html>\n");
    EXPECT_EQ(valComp(), "unset");
}

// Guards: a page that cannot be written reported as validated.
TEST_F(ValidationToolTest, UnwritablePageFails) {
    PermissionsHold rights;
    if (!rights.held()) GTEST_SKIP() << "file permissions cannot be made to hold here";
    const QString sub = dir.filePath("ro");
    QDir().mkdir(sub);
    const QString page = sub + "/p.htm";
    testutil::writeFile(page, "<form></form>");
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const Result r = run({"tw-" + page});
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("The page could not be written: " + page)) << r.err.toStdString();
    EXPECT_EQ(testutil::readFile(page), "<form></form>");
    EXPECT_EQ(valComp(), "unset");
}

} // namespace
