#pragma once
// The Insert Graphic dialog run on the open page as a user runs it: logo.png of the site folder
// with the alternate text given and, when a map is given, as an image map as the image-map
// editor's OK leaves it (its USEMAP value and MAP block).
#include "dialogs/form_image.h"
#include "document/page_document.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

inline void insertPicture(PageDocument& doc, const QString& site, const QString& alt = {},
                          const QString& usemap = {}, const QString& mapBlock = {}) {
    PictureDialogContext ctx;
    ctx.page = &doc;
    ctx.main_path = doc.filePath();
    ctx.pageFolder = site;
    ctx.APP_NAME = "Tarnwillow";
    FormImage d(ctx);
    d.setAttribute(Qt::WA_DontShowOnScreen);
    d.Form_Load();
    d.ComboType->setCurrentIndex(4);
    d.ComboType_Click();
    d.setFileFolder(site);
    EXPECT_TRUE(d.selectFile("logo.png"));
    d.EditAltText->setPlainText(alt);
    if (!mapBlock.isEmpty()) {
        d.optImageMap->click();
        ctx.m_strImageSrc = usemap;
        ctx.m_strImageMap = mapBlock;
        d.m_bImageMapSet = true;
    }
    d.Command1_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}
