// The Image Map Attributes dialog in front of the image-map editor.
#include "imagemap/map_name_dialog.h"

#include "imagemap/image_map_editor.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

struct MapNameDialog : ::testing::Test {
    TempSettings settings;
    ScriptedPrompts prompts;
    ImageMapContext context;
    ImageMapShared shared;
    frmImageEd editor{context, shared};
};

} // namespace

// Guards: the proposed name counting from the wrong map number, and the name not reaching the
// editor.
TEST_F(MapNameDialog, ProposesTheNextMapNameAndOpensTheEditor) {
    for (int made : {0, 2}) {
        frmMapName dlg(editor, {}, "/site/photo.gif", made);
        dlg.setAttribute(Qt::WA_DontShowOnScreen);
        dlg.show();
        EXPECT_EQ(dlg.txtMapName->text(), made == 0 ? "MyImageMap1" : "MyImageMap3");
        EXPECT_EQ(dlg.txtPictureFile->text(), "/site/photo.gif");
        EXPECT_EQ(editor.GetMapName(), dlg.txtMapName->text());
    }

    shared.m_strPictureFile = "/site/photo.gif";
    frmMapName dlg(editor, "nav", "/site/photo.gif", 0);
    dlg.setAttribute(Qt::WA_DontShowOnScreen);
    dlg.show();
    EXPECT_EQ(dlg.txtMapName->text(), "nav");
    dlg.txtMapName->setText("plan");
    EXPECT_EQ(editor.GetMapName(), "plan"); // at once, before OK
    bool editorShown = false;
    prompts.modal([&](QDialog& d) {
        editorShown = &d == &editor;
        EXPECT_FALSE(dlg.isVisible());
        return int(QDialog::Rejected);
    });
    dlg.cmdOK->click();
    EXPECT_TRUE(editorShown);
    // The editor's own set-up keeps the picture's file name.
    EXPECT_EQ(editor.GetPictureFile(), "photo.gif");
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Guards: the editor opened without a picture.
TEST_F(MapNameDialog, WithoutAPictureWarnsAndCloses) {
    frmMapName dlg(editor, {}, {}, 0);
    dlg.setAttribute(Qt::WA_DontShowOnScreen);
    dlg.show();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "You need to select a picture to edit.");
    EXPECT_EQ(prompts.shown[0].title, "Image Editor");
    EXPECT_EQ(prompts.shown[0].style, Msg::Exclamation);
    EXPECT_TRUE(dlg.pictureFile().isEmpty());
    EXPECT_TRUE(testutil::waitFor([&] { return !dlg.isVisible(); }, 10000));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(prompts.shown.size(), 1u);
}
