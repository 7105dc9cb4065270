#pragma once
// The design view (DHTMLEdit) as the open page's view.
#include "document/page_view.h"

class DHTMLEdit;

class DesignPageView final : public PageView {
    Q_OBJECT
  public:
    explicit DesignPageView(DHTMLEdit& edit);
    DHTMLEdit& edit() const { return m_edit; }

    bool load(const QString& path, const PageTextFile& file) override;
    void reload(const QString& path) override;
    bool busy() const override;
    QString loadedPath() const override;
    bool loadFailed() const override;
    bool refusedServerCode() const override;
    int answerMs() const override;
    quint64 documentId() const override;
    void whenDrawn(std::function<void()> fn) override;

    QString text(bool* ok = nullptr) override;
    void setText(const QString& html) override;
    void setTextAsStep(const QString& html, const QString& before, bool coversLastStep = false) override;
    QString baseUrl() const override;
    void setBaseUrl(const QString& url) override;
    QString title() override;
    bool keepsSource() const override;
    QString sourcePreservingText(bool* ok = nullptr) override;
    QString withPageBodyEnd(const QString& html) const override;
    bool isChanged(bool* answered = nullptr) override;
    void markSaved(const QString& text) override;
    bool undo() override;
    bool redo() override;

    DesignPatch patch(qint64 count, int at, const QString& oldPart, const QString& newPart,
                      const QString& pageText, int caret, bool putCaret,
                      const DesignEarlierPart* earlier) override;
    bool patchSourceText(const QString& shown, const QString& after) override;
    bool patchCaretKept() const override;
    bool setBodyTag(const QString& before, int at, int endBefore, const QString& after,
                    int endAfter) override;
    void joinSteps() override;
    QString fromDesign(const QString& html, const QList<int*>& positions = {},
                       QList<designtext::Stretch>* stretches = nullptr) const override;
    QString spliceSource(const QVariantList& parts) const override;

    QVariantMap markedSelection(const QVariantList& args, bool* ok) override;
    QVariant execCommand(int command, int option, const QVariant& argument) override;
    int commandStatus(int command) override;
    QList<DECommandState> commandStates(const QList<int>& commands) override;
    void clear() override;
    void focus() override;
    DomDocument dom() override;
    bool holdCaret() override;
    int heldCaretOffset(bool* ok) override;

    void caretToPoint(const QPointF& at) override;
    bool insertMarkup(const QString& html) override;
    bool insertOutsideMarkup(const QString& html) override;
    bool insertAtSelection(const QString& html) override;

    bool ready() const override;
    bool inCall() const override;
    bool keysInFlight() const override;
    bool notAnswering() const override;
    QString keptCopy(qint64* ageMs) const override;
    qint64 changeCount() override;
    qint64 keptCount() const override;
    void keepCurrent(qint64 count) override;
    void keepText(const QString& text, qint64 count) override;
    QVariantMap keptText(qint64 count, bool keepsSource, bool* ok, int sliceMs) override;
    QString markup(bool* ok) override;

  private:
    DHTMLEdit& m_edit;
};
