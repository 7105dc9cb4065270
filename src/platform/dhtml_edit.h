#pragma once
#include <QString>
#include <QWebEngineView>

// The design view's editing component: a web view with the page in edit mode.
class DHTMLEdit : public QWebEngineView {
    Q_OBJECT
public:
    explicit DHTMLEdit(QWidget* parent = nullptr);

    void LoadDocument(const QString& path, bool prompt = false);
    void NewDocument();
    void Refresh();
    // The page's markup as text (waits for the engine, at most a few seconds).
    QString DocumentHTML();
    void setDocumentHTML(const QString& html);
    QString BaseURL() const { return m_base; }
    void setBaseURL(const QString& base) { m_base = base; }
    bool IsDirty() const { return m_dirty; }
    QString DocumentTitle();
    void SetFocus() { setFocus(); }
    bool Busy() const { return m_busy; }
    QString CurrentDocumentPath() const { return m_path; }
    void setShowBorders(bool on) { m_showBorders = on; }
    bool ShowBorders() const { return m_showBorders; }
    void setSourceCodePreservation(bool on) { m_preserve = on; }
    bool SourceCodePreservation() const { return m_preserve; }

signals:
    void DocumentComplete();

private:
    QString m_path;
    QString m_base;
    bool m_dirty = false;
    bool m_busy = false;
    bool m_showBorders = false;
    bool m_preserve = false;
};
