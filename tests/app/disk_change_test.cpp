// Another program changing the open page's file: a save asks before it writes over the change,
// and the window offers to reload a page changed while it was open, and says so of one deleted.
#include "document/design_form.h"

#include "document/page_disk_watch.h"
#include "platform/file_name.h"
#include "platform/safe_write.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

const QByteArray kTheirs = "<html><head><title>T</title></head><body><p>theirs</p></body></html>\n";

class DiskChangeTest : public DesignFormTest {
  protected:
    // The questions with buttons of their own shown since the last clear.
    QList<ScriptedPrompts::Shown> choices() const {
        QList<ScriptedPrompts::Shown> out;
        for (const ScriptedPrompts::Shown& s : prompts.shown)
            if (s.kind == "choose") out << s;
        return out;
    }
    // Written in place, as an editor that keeps the file's inode does.
    static void writeInPlace(const QString& path, const QByteArray& bytes) {
        QFile f;
        ASSERT_TRUE(filename::Open(f, path, QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Waits until the watcher has seen the change, then lets the window be activated (the offer
    // may have come already, the window being active).
    void noticeThenActivate(const QString& shown) {
        ASSERT_TRUE(testutil::waitFor([&] {
            return form->page().disk().pending() != DiskState::Same || prompts.messages().contains(shown);
        })) << prompts.messages().join('|').toStdString();
        if (!prompts.messages().contains(shown)) form->offerDiskChange();
        EXPECT_EQ(prompts.messages().count(shown), 1) << prompts.messages().join('|').toStdString();
    }
};

// Guards: a save silently wrote over the changes another editor (or a second window of the program)
// saved to the page since it was opened.
TEST_F(DiskChangeTest, ASaveOverAChangeMadeElsewhereAsksAndEachAnswerDoesWhatItSays) {
    for (const QString answer : {"Overwrite it", "Reload it", "Cancel"}) {
        SCOPED_TRACE(answer.toStdString());
        if (form->page().isModified()) prompts.answer(Msg::No); // leaving the page before
        const QString path = open(answer.left(1) + ".htm", "<p id=\"p\">mine</p>");
        testutil::editPage(*form, "edited here");
        // The other editor saves by renaming a new file over the page.
        ASSERT_TRUE(SafeWrite::writeFile(path, kTheirs));
        prompts.shown.clear();
        prompts.choose(answer);
        const bool saved = form->FileSave_Click();
        ASSERT_EQ(choices().size(), 1);
        EXPECT_EQ(choices()[0].text, path + " has been changed by another program since it was opened.");
        EXPECT_EQ(choices()[0].buttons, QStringList({"Overwrite it", "Reload it", "Cancel"}));
        // Enter writes nothing.
        EXPECT_EQ(choices()[0].buttons.value(choices()[0].defaultButton), "Cancel");
        const QByteArray onDisk = testutil::readFile(path);
        if (answer == "Overwrite it") {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(onDisk.contains("edited here")) << onDisk.toStdString();
            EXPECT_FALSE(form->page().isModified());
            // The program's own save is no change by another program: nothing is asked again.
            testutil::editPage(*form, "again");
            prompts.shown.clear();
            EXPECT_TRUE(form->FileSave_Click());
            EXPECT_TRUE(choices().isEmpty());
            EXPECT_TRUE(testutil::readFile(path).contains("again"));
        } else if (answer == "Reload it") {
            EXPECT_FALSE(saved);
            EXPECT_EQ(onDisk, kTheirs);
            EXPECT_TRUE(body().contains("theirs")) << body().toStdString();
            EXPECT_FALSE(body().contains("edited here"));
            EXPECT_FALSE(form->page().isModified());
        } else {
            EXPECT_FALSE(saved);
            EXPECT_EQ(onDisk, kTheirs);
            EXPECT_TRUE(body().contains("edited here"));
            EXPECT_TRUE(form->page().isModified());
            // Told of the change by that question, the user is not offered a reload of it as
            // well (that offer, answered Yes, threw the edits away); the next save asks again.
            prompts.shown.clear();
            form->offerDiskChange();
            EXPECT_EQ(prompts.messages(), QStringList());
            EXPECT_TRUE(body().contains("edited here"));
            // Enter on the real question writes nothing either.
            prompts.pressEnterOnRealBoxes();
            EXPECT_FALSE(form->FileSave_Click());
            prompts.pressEnterOnRealBoxes(false);
            ASSERT_EQ(choices().size(), 1);
            EXPECT_EQ(prompts.shown.back().pressed, "Cancel");
            EXPECT_EQ(testutil::readFile(path), kTheirs);
        }
    }
}

// Guards: a page changed or deleted by another program while open went unnoticed until a save.
TEST_F(DiskChangeTest, AChangeWhileOpenIsOfferedAndADeletionIsSaid) {
    const QString path = open("w.htm", "<p id=\"p\">mine</p>");
    const QString offer = path + " has been changed by another program since it was opened.\n\nReload it?";

    // Written in place: No keeps the page, and the same change is not offered again.
    prompts.answer(Msg::No);
    writeInPlace(path, kTheirs);
    noticeThenActivate(offer);
    EXPECT_TRUE(body().contains("mine"));
    form->offerDiskChange();
    EXPECT_EQ(prompts.messages().count(offer), 1);

    // Replaced by a new file (the watch follows it): Yes reloads.
    prompts.shown.clear();
    prompts.answer(Msg::Yes);
    QByteArray second = kTheirs;
    second.replace("theirs", "theirs again");
    ASSERT_TRUE(SafeWrite::writeFile(path, second));
    noticeThenActivate(offer);
    EXPECT_TRUE(body().contains("theirs again")) << body().toStdString();
    EXPECT_FALSE(form->page().isModified());

    // The page changed here too: the offer says what would be lost.
    prompts.shown.clear();
    prompts.answer(Msg::No);
    testutil::editPage(*form, "edited here");
    writeInPlace(path, kTheirs);
    noticeThenActivate(offer + " The changes made here since it was last saved would be lost.");
    prompts.choose("Overwrite it");
    ASSERT_TRUE(form->FileSave_Click());

    // After the program's own save there is nothing to offer.
    prompts.shown.clear();
    form->offerDiskChange();
    EXPECT_TRUE(prompts.shown.empty());

    // Deleted: said once; the page stays open as changed, and a save writes it again.
    ASSERT_TRUE(QFile::remove(path));
    const QString gone = path + " has been deleted or moved by another program since it was opened. The page "
                                "is still open here: save it to write it again.";
    noticeThenActivate(gone);
    form->offerDiskChange();
    EXPECT_EQ(prompts.messages().count(gone), 1);
    EXPECT_TRUE(form->page().isModified());
    ASSERT_TRUE(form->FileSave_Click());
    EXPECT_TRUE(testutil::readFile(path).contains("edited here"));
    EXPECT_TRUE(choices().isEmpty());
}

// Guards: another program's write that keeps the file's size and time (cp -p, rsync -t, a
// checkout) was taken for no change: it was not offered, and a save wrote over it unasked.
TEST_F(DiskChangeTest, AChangeThatKeepsSizeAndTimeIsSeen) {
    for (const bool byRename : {false, true}) {
        SCOPED_TRACE(byRename ? "renamed over it" : "written in place");
        const QString path = open(byRename ? "r.htm" : "p.htm", "<p id=\"p\">mine</p>");
        const QByteArray before = testutil::readFile(path);
        QByteArray theirs = before;
        theirs.replace("mine", "MINE");
        const FileStamp stamp = StampNow(path);
        testutil::writeKeepingTime(path, theirs, byRename);
        ASSERT_EQ(StampNow(path).size, stamp.size);
        ASSERT_EQ(StampNow(path).modified, stamp.modified);

        prompts.shown.clear();
        prompts.answer(Msg::No);
        noticeThenActivate(path + " has been changed by another program since it was opened.\n\nReload it?");
        testutil::editPage(*form, "edited here");
        prompts.choose("Cancel");
        EXPECT_FALSE(form->FileSave_Click());
        EXPECT_EQ(choices().size(), 1);
        EXPECT_EQ(testutil::readFile(path), theirs);
        prompts.choose("Reload it"); // leaves the page unchanged, as theirs
        form->FileSave_Click();
        EXPECT_TRUE(body().contains("MINE"));
    }
}

// Guards: the page's file replaced by a folder or a pipe was offered for reloading again each time
// the offer closed, and Save As could not be reached; a save wrote nothing and said nothing useful.
TEST_F(DiskChangeTest, APageFileReplacedByAFolderOrAPipeIsSaidOnceAndTheSavesWork) {
    const QString path = open("f.htm", "<p id=\"p\">mine</p>");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    const QString folder = path +
                           " is now a folder: another program has put it in the place of the page's file "
                           "since the page was opened.";
    noticeThenActivate(folder + " The page is still open here: save it with Save As.");
    testutil::writeFile(path + "/inside.htm", "<p>new in the folder</p>"); // no news of the page
    form->offerDiskChange();
    EXPECT_EQ(prompts.messages().size(), 1) << prompts.messages().join('|').toStdString();
    EXPECT_TRUE(form->page().isModified());
    EXPECT_TRUE(body().contains("mine"));

    // Save: Enter answers Cancel and writes nothing; "Save As..." saves under another name.
    prompts.shown.clear();
    EXPECT_FALSE(form->FileSave_Click());
    ASSERT_EQ(choices().size(), 1);
    EXPECT_EQ(choices()[0].text,
              folder + " The page cannot be saved under that name.\n\nSave it under another name?");
    EXPECT_EQ(choices()[0].buttons, QStringList({"Save As...", "Cancel"}));
    EXPECT_EQ(choices()[0].buttons.value(choices()[0].defaultButton), "Cancel");
    prompts.choose("Save As...");
    const QString elsewhere = site.path() + "/f2.htm";
    prompts.file(elsewhere);
    form->FileSave_Click();
    EXPECT_TRUE(testutil::readFile(elsewhere).contains("mine"));
    EXPECT_EQ(form->page().filePath(), elsewhere);
    EXPECT_FALSE(form->page().isModified());

    // A pipe in the page's place: said once; a save asks, and Overwrite puts the page back.
    ASSERT_TRUE(QFile::remove(elsewhere));
    ASSERT_EQ(::mkfifo(QFile::encodeName(elsewhere).constData(), 0600), 0);
    prompts.shown.clear();
    const QString pipe = elsewhere +
                         " is no longer a regular file: another program has put something else (a pipe or a "
                         "device) in the place of the page's file since the page was opened.";
    noticeThenActivate(pipe + " The page is still open here: save it with Save As.");
    form->offerDiskChange();
    EXPECT_EQ(prompts.messages().size(), 1) << prompts.messages().join('|').toStdString();
    prompts.choose("Overwrite it");
    EXPECT_TRUE(form->FileSave_Click());
    ASSERT_EQ(choices().size(), 1);
    EXPECT_EQ(choices()[0].text, pipe);
    EXPECT_EQ(choices()[0].buttons, QStringList({"Overwrite it", "Cancel"}));
    EXPECT_TRUE(filename::IsFile(elsewhere));
    EXPECT_TRUE(testutil::readFile(elsewhere).contains("mine"));
}

// Guards: a page whose name is not valid UTF-8 was not watched, so another program's change went
// unnoticed while it was open.
TEST_F(DiskChangeTest, APageNamedInLatin1IsWatchedToo) {
    const QByteArray base = filename::ToBytes(site.path());
    const testutil::RemovedAtEnd file(base + "/caf\xE9.htm"), folder(base + "/d\xE9j\xE0");
    for (const QByteArray& name : {QByteArray("caf\xE9.htm"), QByteArray("d\xE9j\xE0/page.htm")}) {
        SCOPED_TRACE(name.toStdString());
        if (form->page().isModified()) prompts.answer(Msg::No); // leaving the page before
        const QString path = filename::FromBytes(base + '/' + name);
        ASSERT_TRUE(filename::HoldsRawBytes(path));
        if (name.contains('/')) {
            ASSERT_EQ(::mkdir(filename::ToBytes(path.section('/', 0, -2)).constData(), 0700), 0);
        }
        writeInPlace(path, "<html><head><title>T</title></head><body><p id=\"p\">mine</p></body></html>\n");
        openPath(path);
        form->page().waitWhileBusy();
        ASSERT_EQ(form->page().pagePath(), path);
        // Named as shown: each kept byte as U+FFFD.
        const QString changed =
            filename::Shown(path) + " has been changed by another program since it was opened.";
        ASSERT_FALSE(changed.contains(QChar(0xDCE9)));

        prompts.shown.clear();
        prompts.answer(Msg::Yes);
        writeInPlace(path, kTheirs);
        noticeThenActivate(changed + "\n\nReload it?");
        EXPECT_TRUE(body().contains("theirs")) << body().toStdString();

        // A save over a further change asks, naming the file as shown.
        testutil::editPage(*form, "edited here");
        QByteArray third = kTheirs;
        third.replace("theirs", "third");
        ASSERT_TRUE(SafeWrite::writeFile(path, third));
        prompts.choose("Cancel");
        EXPECT_FALSE(form->FileSave_Click());
        ASSERT_FALSE(choices().isEmpty());
        EXPECT_EQ(choices().last().text, changed);
        QFile onDisk;
        ASSERT_TRUE(filename::Open(onDisk, path, QIODevice::ReadOnly));
        EXPECT_EQ(onDisk.readAll(), third);
        prompts.choose("Overwrite it");
        EXPECT_TRUE(form->FileSave_Click());
    }
    open("end.htm", "<p>end</p>"); // the named pages go with the test
}

// The window's activation is where a change seen meanwhile is offered.
TEST_F(DiskChangeTest, ActivatingTheWindowOffersTheChange) {
    const QString path = open("a.htm", "<p id=\"p\">mine</p>");
    form->page().disk().noticed = nullptr; // only the activation offers here
    form->show();
    form->activateWindow();
    ASSERT_TRUE(testutil::waitFor([&] { return form->isActiveWindow(); }));
    prompts.answer(Msg::Yes);
    writeInPlace(path, kTheirs);
    QEvent activated(QEvent::ActivationChange);
    ASSERT_TRUE(testutil::waitFor([&] {
        QApplication::sendEvent(form.get(), &activated);
        return body().contains("theirs");
    }));
    EXPECT_EQ(prompts.messages().count(path + " has been changed by another program since it was opened.\n\n"
                                              "Reload it?"),
              1);
}

} // namespace
