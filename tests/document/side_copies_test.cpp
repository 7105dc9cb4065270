#include "app/main_form.h"
#include "document/page_document.h"
#include "document/side_copies.h"
#include "help/model/help_project.h"
#include "platform/file_name.h"
#include "settings/settings.h"
#include "support/started_form.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString& kSideCopy = SideCopies::kSideCopy;

// Writes a file under its name's bytes (testutil::writeFile would name it in UTF-8).
void writeByBytes(const QString& path, const QByteArray& text) {
    QFile f;
    ASSERT_TRUE(filename::Open(f, path, QIODevice::WriteOnly));
    f.write(text);
}

// A page named in Latin-1 bytes, not valid UTF-8, in folder.
QString bytesName(const QString& folder) {
    return filename::FromBytes(filename::ToBytes(folder) + "/caf\xE9.htm");
}

// Guards: side copies were found and removed through calls that turn bytes of a name that are not
// UTF-8 into U+FFFD, so a page named that way kept the side copy whose edits the user gave up.
TEST(SideCopiesTest, APageWhoseNameIsNotUtf8) {
    TempSettings temp;
    settings::Settings settings;
    ASSERT_TRUE(settings.setFlag(settings::saveimmed, false));
    QTemporaryDir site;
    const QString page = bytesName(site.path());
    const QString other = site.path() + "/b.htm"; // listed, never marked: its side copy stays
    HelpProject project;
    for (const QString& p : {page, other}) {
        TopicRow row;
        row.fullPath = p;
        project.topics.append(row);
    }
    SideCopies copies;
    copies.attach(project, settings);
    writeByBytes(page, "<html><body>saved</body></html>");
    EXPECT_EQ(copies.fileToLoad(page), page);

    EXPECT_EQ(copies.editsFile(page), page + kSideCopy);
    ASSERT_NE(project.rowFor(page), nullptr);
    EXPECT_TRUE(project.rowFor(page)->sideCopy);
    writeByBytes(page + kSideCopy, "<html><body>edits</body></html>");
    writeByBytes(other + kSideCopy, "<html><body>other</body></html>");
    EXPECT_EQ(copies.fileToLoad(page), page + kSideCopy);

    copies.removeMarked();
    EXPECT_FALSE(filename::Exists(page + kSideCopy));
    EXPECT_TRUE(filename::Exists(page));
    EXPECT_TRUE(filename::Exists(other + kSideCopy));
    EXPECT_EQ(copies.fileToLoad(page), page);

    // One page's side copy, as a page written anew by other means (a new page, the validation
    // tool) has it removed.
    writeByBytes(page + kSideCopy, "<html><body>edits</body></html>");
    EXPECT_TRUE(SideCopies::remove(page));
    EXPECT_FALSE(filename::Exists(page + kSideCopy));
    EXPECT_TRUE(SideCopies::remove(page)); // none there: none left
    EXPECT_TRUE(filename::Exists(page));
}

class SideCopiesWindowTest : public StartedForm {};

// Guards: No at the save question deleted the side copies through a call that cannot name a file
// whose name is not valid UTF-8; such a page kept the edits the user gave up, and opening it
// showed them again.
TEST_F(SideCopiesWindowTest, NoAtTheQuestionRemovesTheSideCopyOfAPageWhoseNameIsNotUtf8) {
    startWith({"saveimmed=0"});
    const QByteArray html = "<html><head><title>T</title></head><body><p>Text</p></body></html>\n";
    const QString a = page("a.htm", html);
    const QString b = page("b.htm", html);
    const QString latin = bytesName(site.path());
    writeByBytes(latin, html);
    writeByBytes(latin + kSideCopy, "<html><body><p>given up</p></body></html>\n");
    TopicRow row;
    row.title = "caf";
    row.fullPath = latin;
    row.sideCopy = true;
    form->project().topics.append(row);

    openPath(a);
    testutil::editPage(*form, "dropped");
    prompts.answer(Msg::No);
    prompts.answer(Msg::No);
    openPath(b);
    ASSERT_EQ(form->page().filePath(), b);
    EXPECT_FALSE(filename::Exists(latin + kSideCopy));
    EXPECT_TRUE(filename::Exists(latin));
}

} // namespace
