#pragma once
#include <Qsci/qsciscintilla.h>

// The HTML source view.
class SourceEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget* parent = nullptr);
    QString Text() const { return text(); }
    void setText_(const QString& t) { setText(t); }
    // Whether the user changed the text since the last reset.
    bool IsChanged() const { return isModified(); }
    void ResetChanged() { setModified(false); }
};
