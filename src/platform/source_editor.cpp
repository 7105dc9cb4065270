#include "platform/source_editor.h"

SourceEditor::SourceEditor(QWidget* parent) : QsciScintilla(parent) {}
