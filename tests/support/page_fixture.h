#pragma once
// An open page without a main window: a design view, a source view and the PageDocument over
// them, on private settings with a temporary site folder. Dialogs are tested against it.
#include "document/page_document.h"
#include "platform/dhtml_edit.h"
#include "platform/source_editor.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <memory>

class PageFixture : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir site;
    std::unique_ptr<DHTMLEdit> design;
    std::unique_ptr<SourceEditor> source;
    std::unique_ptr<PageDocument> doc;
    View view = View::Normal;

    void SetUp() override;
    void TearDown() override;

    // Writes a page file into the site folder and opens it in the design view.
    QString open(const QString& name, const QString& html);
    // Puts a whole document into the design view (an unnamed page).
    void put(const QString& html);
    // A page with that body.
    static QString page(const QString& body);
    // Runs a script in the design view's editor world.
    QVariant js(const QString& script);
    // Selects from (start node, offset) to (end node, offset); nodes are script expressions.
    void select(const QString& startNode, int startOffset, const QString& endNode, int endOffset);
    // The first text node inside the element with that id, as a script expression.
    static QString text(const QString& id);
    void caret(const QString& id, int offset) { select(text(id), offset, text(id), offset); }
    void selectElement(const QString& id);
    QString body();
};
