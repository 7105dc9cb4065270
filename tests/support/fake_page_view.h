#pragma once
#include "document/page_view.h"
#include "platform/page_text_file.h"

#include <QFileInfo>
#include <QStringList>
#include <QTimer>

// A view of the page that takes a page in after an event-loop turn, or fails to when told, and
// writes down what the document asked of it.
class FakeView : public PageView {
  public:
    QStringList calls;
    bool takes = true;
    QString shown = QStringLiteral("<html><body><p>unnamed page</p></body></html>");

    bool load(const QString& path, const PageTextFile& file) override {
        calls << "load " + QFileInfo(path).fileName();
        startLoad(takes ? path : QString(), file.Text());
        return true;
    }
    void reload(const QString& path) override {
        calls << "reload " + QFileInfo(path).fileName();
        startLoad(path, {});
    }
    bool busy() const override { return m_busy; }
    QString loadedPath() const override { return m_path; }
    bool loadFailed() const override { return m_failed; }
    bool refusedServerCode() const override { return false; }
    int answerMs() const override { return 1000; }
    quint64 documentId() const override { return m_id; }
    QString text(bool* ok) override {
        calls << "text";
        if (ok) *ok = true;
        return shown;
    }
    void setText(const QString& html) override {
        calls << "setText " + html;
        startLoad(QString(), html, true);
    }
    void setTextAsStep(const QString& html, const QString&, bool) override { setText(html); }
    QString baseUrl() const override { return {}; }
    void setBaseUrl(const QString&) override {}
    bool keepsSource() const override { return false; }
    QString sourcePreservingText(bool* ok) override { return text(ok); }
    QString withPageBodyEnd(const QString& html) const override { return html; }
    bool isChanged(bool* answered) override {
        if (answered) *answered = true;
        return m_dirty;
    }
    // The state saved is the view's own, as the design view keeps the undo step it stands at.
    void markSaved(const QString&) override {
        m_saved = shown;
        m_dirty = false;
    }
    // An edit typed or made by a command: a step of the history, told when the page turns changed.
    void edit(const QString& html) {
        m_undo << shown;
        m_redo.clear();
        shown = html;
        tell(true);
    }
    bool undo() override { return step(m_undo, m_redo); }
    bool redo() override { return step(m_redo, m_undo); }

  private:
    QStringList m_undo, m_redo;
    QString m_saved = shown;
    bool m_dirty = false;
    void tell(bool dirty) {
        if (dirty == m_dirty) return;
        m_dirty = dirty;
        emit modificationChanged(dirty);
    }
    bool step(QStringList& from, QStringList& to) {
        if (from.isEmpty()) return false;
        to << shown;
        shown = from.takeLast();
        tell(shown != m_saved);
        return true;
    }
    bool m_busy = false, m_failed = false;
    QString m_path;
    quint64 m_id = 1;
    // path empty: the page is not taken (a put fails not, and keeps the file the page came from).
    void startLoad(const QString& path, const QString& html, bool put = false) {
        m_busy = true;
        QTimer::singleShot(0, this, [this, path, html, put] {
            m_busy = false;
            m_failed = path.isEmpty() && !put;
            if (!put) m_path = path;
            if (!m_failed) {
                shown = m_saved = html;
                m_undo.clear();
                m_redo.clear();
                m_dirty = false;
            }
            ++m_id;
            emit documentComplete();
        });
    }
};
