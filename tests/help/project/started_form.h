#pragma once
// A started main window for the Page Properties tests.
#include "document/page_document.h"
#include "support/started_form.h"

class StartedFormTest : public StartedForm {
  protected:
    // A page in the site folder with `head` inside its HEAD.
    QString page(const QString& name, const QString& head) {
        return StartedForm::page(
            name,
            ("<html><head>" + head + "</head><body><p>Body of " + name + "</p></body></html>\n").toUtf8());
    }
    void open(const QString& path) {
        openPath(path);
        ASSERT_EQ(form->page().filePath(), path);
    }
};
