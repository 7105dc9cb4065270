#pragma once
// The program's dialogs opened one by one on a page with a paragraph and a table, for the tests
// that go through all of them (the keyboard, the colour scheme).
#include "app/about_box.h"
#include "dialogs/new_folder_dialog.h"
#include "app/settings_dialog.h"
#include "dialogs/bookmark_dialog.h"
#include "dialogs/form_background.h"
#include "dialogs/form_cell_prop.h"
#include "dialogs/form_image.h"
#include "dialogs/form_table_prop.h"
#include "dialogs/hyperlink_dialog.h"
#include "dialogs/insert_table_dlg.h"
#include "document/find_replace.h"
#include "document/page_document.h"
#include "document/spell_dialog.h"
#include "document/spell_options_dialog.h"
#include "forms/field_markup.h"
#include "forms/form_field_dialog.h"
#include "forms/insert_form_dialog.h"
#include "forms/knowledgebase_dialog.h"
#include "imagemap/image_map_editor.h"
#include "imagemap/map_name_dialog.h"
#include "platform/dhtml_edit.h"
#include "platform/find_text_dialog.h"
#include "publish/form_ftp.h"
#include "publish/global_replace_dialog.h"
#include "support/started_form.h"

#include <QFile>
#include <functional>
#include <memory>

class DialogsOnAPage;
// A dialog by the name a user knows it by, and how to make it (the caller shows it).
struct DialogCase {
    QString name;
    std::function<std::unique_ptr<QWidget>(DialogsOnAPage&)> open;
};

class DialogsOnAPage : public StartedForm {
  protected:
    void SetUp() override {
        QFile::copy(testutil::fixture("imagemap/photo.gif"), site.path() + "/photo.gif");
        start();
        openPath(page("t.htm", "<html><body><p id=\"p\">Hello <b>world</b></p><table border=1><tr>"
                               "<td id=\"c\">one</td><td>two</td></tr></table></body></html>"));
        ASSERT_TRUE(testutil::waitFor([this] { return !form->page().design().Busy(); }, 60000));
    }
    PageDocument& doc() { return form->page(); }
    PictureDialogContext pictureContext() {
        PictureDialogContext ctx;
        ctx.page = &doc();
        ctx.main_path = doc().filePath();
        ctx.pageFolder = site.path();
        ctx.APP_NAME = "Tarnwillow";
        ctx.topics = {{"Home", doc().filePath()}};
        return ctx;
    }
    ImageMapContext mapContext() {
        ImageMapContext ctx;
        ctx.main_path = doc().filePath();
        ctx.topics = {{"Home", doc().filePath()}};
        return ctx;
    }

    // What the picture dialog and the image map editor work on while they are open.
    PictureDialogContext picture;
    ImageMapContext map;
    ImageMapShared mapShared;

  public:
    // Every dialog of the page side, the form field dialog for each kind of field and the cell
    // dialog for each scope.
    std::vector<DialogCase> everyDialog();
};

inline std::vector<DialogCase> DialogsOnAPage::everyDialog() {
    std::vector<DialogCase> cases = {
        {"Insert Table", [](DialogsOnAPage& t) { return std::make_unique<InsertTableDlg>(t.doc()); }},
        {"Table Properties", [](DialogsOnAPage& t) { return std::make_unique<FormTableProp>(t.doc()); }},
        {"Bookmark", [](DialogsOnAPage& t) { return std::make_unique<FormBookmark>(t.doc()); }},
        {"Page Background",
         [](DialogsOnAPage& t) {
             auto d = std::make_unique<FormBackground>(t.doc(), PickerPlace{});
             d->Form_Load();
             return d;
         }},
        {"Hyperlink",
         [](DialogsOnAPage& t) {
             HyperLinkContext ctx;
             ctx.folder = t.site.path();
             auto d = std::make_unique<FormHyperLink>(t.doc(), ctx);
             d->Form_Load();
             return d;
         }},
        {"Insert Graphic",
         [](DialogsOnAPage& t) {
             t.picture = t.pictureContext();
             auto d = std::make_unique<FormImage>(t.picture);
             d->Form_Load();
             return d;
         }},
        {"Image Map Editor",
         [](DialogsOnAPage& t) {
             t.map = t.mapContext();
             t.mapShared = {};
             t.mapShared.m_strPictureFile = t.site.path() + "/photo.gif";
             auto d = std::make_unique<frmImageEd>(t.map, t.mapShared);
             d->ChangeMapName("map1");
             d->ChangePictureFile(t.mapShared.m_strPictureFile);
             return d;
         }},
        {"Insert Form",
         [](DialogsOnAPage& t) {
             return std::make_unique<FormInsForm>(t.doc(), t.form->settings(), [](const QString&) {});
         }},
        {"Knowledgebase",
         [](DialogsOnAPage& t) {
             return std::make_unique<FormSiftwren>(t.doc(), t.form->settings(), [](const QString&) {});
         }},
        {"Replace",
         [](DialogsOnAPage& t) { return std::make_unique<FormReplace>(t.doc(), t.form->findState()); }},
        {"Find",
         [](DialogsOnAPage&) { return std::make_unique<FindTextDialog>(FindTextDialog::Finder{}, nullptr); }},
        {"Replace in Files",
         [](DialogsOnAPage& t) {
             return std::make_unique<DialogGlobalReplace>(nullptr, *t.form, *t.form, *t.form);
         }},
        {"Publish",
         [](DialogsOnAPage& t) { return std::make_unique<FormFTP>(t.form->settings(), *t.form, *t.form); }},
        {"Settings", [](DialogsOnAPage& t) { return std::make_unique<FormSettings>(t.form->settings()); }},
        {"Spelling", [](DialogsOnAPage&) { return std::make_unique<SpellDialog>(); }},
        {"Spelling Options",
         [](DialogsOnAPage&) {
             return std::make_unique<FormSpellOptions>("en_US", "/x/custom.dic", QString());
         }},
        {"New Folder",
         [](DialogsOnAPage& t) {
             return std::make_unique<FormNewFolder>(nullptr, t.site.path(),
                                                    [](const QString&) { return true; });
         }},
        {"About",
         [](DialogsOnAPage& t) {
             return std::make_unique<frmAbout>(t.form->settings(), "Tarnwillow", nullptr);
         }},
    };
    for (int mode = 0; mode < 3; ++mode)
        cases.push_back({"Cell Properties " + QString::number(mode), [mode](DialogsOnAPage& t) {
                             return std::make_unique<FormCellProp>(t.doc(), mode);
                         }});
    for (int kind = 0; kind < forms::kFieldKinds; ++kind)
        cases.push_back({"Form Field " + QString::number(kind),
                         [kind](DialogsOnAPage& t) { return std::make_unique<FormField>(t.doc(), kind); }});

    return cases;
}
