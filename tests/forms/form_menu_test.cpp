// The form builder in the main window: the Form menu, the palette's click hint, a palette drop
// and a double click on a field.
#include "app/commands/page_drop_commands.h"
#include "app/main_form.h"
#include "app/web_window.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "forms/form_field_dialog.h"
#include "forms/insert_form_dialog.h"
#include "platform/dhtml_edit.h"
#include "settings/settings.h"
#include "support/started_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// Drives the started main window through its own actions, list clicks and drag handlers, then
// reads the page back from the design view by script. Dialogs run inside the call that opens them,
// so a test queues its answer with prompts.modal beforehand. A showing with no handler queued
// counts as cancelled, and prompts.shown records every dialog that the checks look up afterwards.
class FormBuilderTest : public StartedForm {
  protected:
    QString html() { return form->page().design().DocumentHTML(); }
    QVariant js(const QString& script) { return testutil::designScript(*form, script); }
    // selectNode takes in the element itself and not just its contents, so a field or table is the
    // selection. The id goes into single-quoted script as it stands, so it must hold no quote.
    void selectElement(const QString& id) {
        js("var r = document.createRange(); r.selectNode(document.getElementById('" + id +
           "')); var s = getSelection(); s.removeAllRanges(); s.addRange(r); true");
    }
    // A palette item dragged from the pane and let go over the element with that id.
    void dropPaletteItem(const QString& caption, const QString& id) {
        // The calls keep the order of a real drag: start with the caption, enter, drop, complete,
        // then the view's display change. The events are sent by hand, so no mouse is needed.
        form->ListForm_OLEStartDrag(caption);
        installSideDropTarget(*form);
        const QVariantList rect = js("var b = document.getElementById('" + id +
                                     "').getBoundingClientRect(); [b.left, b.top, b.height]")
                                      .toList();
        // A script that fails, for instance on an unknown id, gives no three-item list, and this
        // stops before the indexing below. The assertion leaves only this helper; the calling test
        // goes on.
        ASSERT_EQ(rect.size(), 3);
        // One pixel inside the left edge and halfway down: a box at left 60.4, top 20, height 18
        // gives (61, 29). That is the near side of the element's text, so what is dropped should
        // land between the words around it. Page coordinates serve as widget coordinates, which
        // holds while the page is not zoomed.
        const QPoint at(int(rect[0].toDouble()) + 1, int(rect[1].toDouble() + rect[2].toDouble() / 2));
        QMimeData mime;
        mime.setText(caption);
        // The events only point at the mime data, and sendEvent delivers at once without taking
        // ownership, so all three can live on the stack.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form->page().design(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form->page().design(), &drop);
        form->ListForm_OLECompleteDrag();
        form->DHTMLEdit1_DisplayChanged();
    }
};

// Guards: the menu out of place or order, a field entry opening the wrong kind, the menu usable
// off the design view, the hint shown on the wrong clicks or not reset by a drag.
TEST_F(FormBuilderTest, FormMenuAndPaletteHint) {
    start();
    QStringList bar;
    for (QAction* a : form->menuBar()->actions())
        bar << a->text();
    const qsizetype at = bar.indexOf("For&m");
    // indexOf gives -1 for a missing menu. Anything above 0 also means that there is a neighbour
    // to the left for the next check to read.
    ASSERT_GT(at, 0);
    EXPECT_EQ(bar[at - 1], "T&able");
    EXPECT_EQ(bar[at + 1], "&Tools");

    QStringList items;
    // Separators are written as "-" so that the grouping of the entries is compared along with
    // their order.
    for (QAction* a : testutil::child<QMenu>(*form->menuBar(), "formmenu")->actions())
        items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({"&Insert Form...",
                                  "-",
                                  "Add Field &Validation...",
                                  "Form &Processing Login...",
                                  "-",
                                  "Insert/Edit &Field (all types)...",
                                  "-",
                                  "Insert &Text Box...",
                                  "Insert Text &Area...",
                                  "Insert &List Box...",
                                  "Insert &Drop-down List...",
                                  "Insert &Checkbox...",
                                  "Insert &Radio Button...",
                                  "Insert &Hidden Field...",
                                  "Insert &Password Box...",
                                  "Insert I&mage Field...",
                                  "Insert &Submit Button...",
                                  "Insert &Reset Button...",
                                  "Insert &Button...",
                                  "-",
                                  "Insert &Group of Checkboxes...",
                                  "Insert Gr&oup of Radio Buttons...",
                                  "-",
                                  "Insert &Knowledgebase...",
                                  "K&nowledgebase login..."}));

    const std::pair<const char*, int> entries[] = {{"insfield", 0}, {"inspw", 8}, {"inscheckgroup", 12}};
    for (const auto& [name, kind] : entries) {
        // 5 is none of the expected kinds, so a value left from before cannot pass for the right
        // one. Even the entry for all types has to open at 0.
        form->formBuilder.field_type = 5;
        // Stays -1 if no dialog opens, which matches no kind.
        int shownKind = -1;
        prompts.modal([&](QDialog& d) {
            // The cast is unchecked: the handler relies on the next dialog being the field dialog.
            // Rejecting it leaves the page as it was for the next entry.
            shownKind = static_cast<FormField&>(d).ComboType->currentIndex();
            return int(QDialog::Rejected);
        });
        form->findChild<QAction*>(name)->trigger();
        EXPECT_EQ(shownKind, kind) << name;
    }
    for (const auto& [name, title] :
         {std::pair{"insform", "Insert Form"}, {"inssiftwren", "Insert Web Knowledgebase"}}) {
        // No handler is queued here, so the dialog is cancelled and only its record in
        // prompts.shown is checked.
        form->findChild<QAction*>(name)->trigger();
        EXPECT_EQ(prompts.shown.back().kind, "modal");
        EXPECT_EQ(prompts.shown.back().text, title);
    }

    // Only on the design view, like the Insert menu.
    form->showView(View::Source);
    EXPECT_FALSE(testutil::child<QMenu>(*form->menuBar(), "formmenu")->menuAction()->isEnabled());
    // With the Form menu just found disabled, equality means that the Insert menu is disabled too.
    EXPECT_EQ(testutil::child<QMenu>(*form->menuBar(), "formmenu")->menuAction()->isEnabled(),
              testutil::child<QMenu>(*form->menuBar(), "insert")->menuAction()->isEnabled());
    form->showView(View::Normal);
    EXPECT_TRUE(testutil::child<QMenu>(*form->menuBar(), "formmenu")->menuAction()->isEnabled());

    // Clicks on either list count together.
    testutil::child<QTabBar>(*form, "TabStrip1")->setCurrentIndex(1);
    ASSERT_EQ(testutil::child<QListWidget>(*form, "ListForm")->count(), 12);
    EXPECT_FALSE(testutil::child<QListWidget>(*form, "ListForm")->item(0)->icon().isNull());
    const QString hint =
        "Are you trying to insert a form or field? You must drag the element onto your page, "
        "while holding down the mouse button. Then Release the button to insert the element.";
    auto click = [&](QListWidget* list) {
        // Emptied before each click, or a hint from an earlier click would be counted again.
        prompts.shown.clear();
        // Item views take mouse events on their viewport, and visualItemRect is in the viewport's
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        return prompts.sawMessage(hint);
    };
    std::vector<bool> hints;
    for (int i = 0; i < 6; ++i)
        hints.push_back(click(i % 2 ? testutil::child<QListWidget>(*form, "ListForm2")
                                    : testutil::child<QListWidget>(*form, "ListForm")));
    // The clicks alternate between the lists and the hint comes on the third and sixth, so the
    // count is shared and starts again after a hint. Separate counts would reach three only at the
    // fifth and sixth clicks.
    EXPECT_EQ(hints, std::vector<bool>({false, false, true, false, false, true}));
    // Two clicks bring the new count to two. Without the reset by the drag, the click after it
    // would be the third and show the hint.
    click(testutil::child<QListWidget>(*form, "ListForm"));
    click(testutil::child<QListWidget>(*form, "ListForm"));
    form->ListForm_OLEStartDrag("Text Box");
    form->ListForm_OLECompleteDrag();
    EXPECT_FALSE(click(testutil::child<QListWidget>(*form, "ListForm")));
}

// Guards: a dropped field landing elsewhere than the drop point, a cancelled drop changing the
// page, a double click on a field not reading it, a table of fields taken for a field.
TEST_F(FormBuilderTest, DropsAndDoubleClicksOpenTheDialog) {
    // The span marks a drop point between two words, the text area holds an entity to be read back
    // as plain text, and the table has a field inside it that must not be taken for the selection.
    testutil::writeFile(
        site.path() + "/index.htm",
        "<html><head><title>Home</title></head><body><p id=\"p\">Before <span id=\"t\">X</span> "
        "after</p><p><textarea id=\"ta\" name=\"msg\" cols=\"30\" rows=\"5\">Hi &amp; bye</textarea>"
        "</p><table id=\"tb\"><tr><td><input name=\"in\"></td></tr></table></body></html>\n");
    start();
    openPath(site.path() + "/index.htm");

    const QString before = html();
    dropPaletteItem("Radio Group", "t"); // cancelled: no handler queued
    EXPECT_EQ(prompts.shown.back().title, "FormField");
    EXPECT_EQ(html(), before);
    EXPECT_FALSE(form->drop().DropPending);

    int kind = -1;
    prompts.modal([&](QDialog& d) {
        auto& f = static_cast<FormField&>(d);
        kind = f.ComboType->currentIndex();
        f.EditName->setText("colour");
        // Each line makes one checkbox. With no comma in the line, "red" serves as both the value
        // and the label.
        f.EditArea->setPlainText("red\nblue");
        f.OKButton->click();
        // Returns what OK really led to, so a refused OK is not reported as accepted.
        return f.result();
    });
    dropPaletteItem("Check Group", "t");
    EXPECT_EQ(kind, 12);
    const QString text = js("document.body.innerText").toString();
    EXPECT_TRUE(text.startsWith("Before")) << text.toStdString();
    const QString body = js("document.body.innerHTML").toString();
    const QString red = "<p><input type=\"CHECKBOX\" name=\"colour\" value=\"red\"> red</p>";
    const QString blue = "<p><input type=\"CHECKBOX\" name=\"colour\" value=\"blue\"> blue</p>";
    // Either form will do, as a line break between the two paragraphs makes no difference to the
    // page.
    ASSERT_TRUE(body.contains(red + blue) || body.contains(red + "\n" + blue)) << body.toStdString();
    EXPECT_LT(body.indexOf("Before"), body.indexOf(red));
    EXPECT_LT(body.indexOf(red), body.indexOf("after"));

    QString name, cols, rows, area;
    prompts.modal([&](QDialog& d) {
        auto& f = static_cast<FormField&>(d);
        kind = f.ComboType->currentIndex();
        name = f.EditName->text();
        cols = f.EditWidth->text();
        rows = f.EditHeight->text();
        area = f.EditArea->toPlainText();
        return int(QDialog::Rejected);
    });
    selectElement("ta");
    // The event is empty, so the field has to come from the selection made just before.
    form->DHTMLEdit1_ondblclick(DHTMLEvent{});
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(name, "msg");
    // For a text area the width box holds cols and the height box holds rows.
    EXPECT_EQ(cols, "30");
    EXPECT_EQ(rows, "5");
    EXPECT_EQ(area, "Hi & bye");

    // The dialog just shown is still on record and would fail the check for an empty list.
    prompts.shown.clear();
    selectElement("tb");
    form->DHTMLEdit1_ondblclick(DHTMLEvent{});
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace

namespace {

// Guards: a dropped form landing elsewhere than the drop point, Cancel changing the page, the
// dialog's links not opening the web window over it, the login page opened modally.
TEST_F(FormBuilderTest, FormDropLinksAndProcessingLogin) {
    // Local pages with different titles let the test tell which address was opened, without a
    // network.
    testutil::writeFile(
        site.path() + "/index.htm",
        "<html><head><title>Home</title></head><body><p id=\"p\">Before <span id=\"t\">X</span> "
        "after</p></body></html>\n");
    testutil::writeFile(site.path() + "/signup.htm", "<html><head><title>Sign up</title></head></html>\n");
    testutil::writeFile(site.path() + "/login.htm", "<html><head><title>Login</title></head></html>\n");
    start();
    form->settings().set(settings::form_signup, site.path() + "/signup.htm");
    form->settings().set(settings::webAddress(WebAddresses::key(WebPage::FormProcessing)),
                         site.path() + "/login.htm");
    openPath(site.path() + "/index.htm");

    const QString before = html();
    dropPaletteItem("Form", "t"); // cancelled: no handler queued
    EXPECT_EQ(prompts.shown.back().text, "Insert Form");
    EXPECT_EQ(html(), before);

    // Handlers are used in the order of showing. Label8_Click opens the web window while this
    // handler is still running, so the second handler answers that one. Unticking the service then
    // lets OK through without an account ID.
    prompts.modal([](QDialog& d) {
        auto& f = static_cast<FormInsForm&>(d);
        f.Label8_Click();
        f.CheckUseQD->setChecked(false);
        f.Command1->click();
        return f.result();
    });
    prompts.modal([](QDialog&) { return int(QDialog::Rejected); }); // the web window over the dialog
    const size_t shownBefore = prompts.shown.size();
    dropPaletteItem("Form", "t");
    // Two showings: the form dialog is recorded first, at index shownBefore, and the web window
    // over it last.
    ASSERT_EQ(prompts.shown.size(), shownBefore + 2);
    EXPECT_EQ(prompts.shown.back().kind, "modal");
    EXPECT_EQ(prompts.shown[shownBefore].text, "Insert Form");
    FormBuy* web = WebWindowOf(*form);
    ASSERT_NE(web, nullptr);
    // The title arrives only once the page has loaded, so it has to be waited for.
    EXPECT_TRUE(testutil::waitFor([&] { return web->windowTitle() == "Sign up"; }, 10000));
    const QString body = js("document.body.innerHTML").toString();
    // The engine writes the markup back its own way: the inserted FORM tag with bare method=POST
    // returns in lower case with quoted values.
    ASSERT_TRUE(body.contains(
        "<form method=\"POST\" action=\"--ENTER YOUR SCRIPT PROCESSOR HERE--\" name=\"form1\">"))
        << body.toStdString();
    EXPECT_LT(body.indexOf("Before"), body.indexOf("<form"));
    EXPECT_LT(body.indexOf("</form>"), body.indexOf("after"));
    EXPECT_TRUE(form->page().isModified());

    // Closed first, so that being visible below can only come from the login action. The same
    // pointer is used afterwards: the window outlives its closing and is shown again.
    web->close();
    const size_t modals = prompts.shown.size();
    form->findChild<QAction*>("formproclog1")->trigger();
    // No new record means that the login page did not open as a modal dialog.
    EXPECT_EQ(prompts.shown.size(), modals);
    EXPECT_TRUE(web->isVisible());
    EXPECT_FALSE(web->isModal());
    EXPECT_TRUE(testutil::waitFor([&] { return web->windowTitle() == "Login"; }, 10000));
}

} // namespace
