// The side tools at the foot of the Page Properties panel: the external-editor box and the
// page background and style sheet buttons.
#include "app/main_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
// Keeps the side tools at the foot of the Page Properties panel as it is resized.
class FootKeeper : public QObject {
  public:
    FootKeeper(QWidget* panel, QWidget* foot) : QObject(foot), m_panel(panel), m_foot(foot) {
        panel->installEventFilter(this);
        place();
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) place();
        return false;
    }

  private:
    void place() {
        const int h = m_foot->sizeHint().height();
        m_foot->setGeometry(0, std::max(0, m_panel->height() - h), m_panel->width(), h);
    }
    QWidget* m_panel;
    QWidget* m_foot;
};
} // namespace

void MainForm::createPageSideTools(QWidget* place) {
    SideTools& t = sideTools;
    t.PageSideTools = new QWidget(place);
    t.PageSideTools->setObjectName("PageSideTools");
    t.CheckUseExtEd = new QCheckBox("Use External HTML Editor", t.PageSideTools);
    t.CheckUseExtEd->setObjectName("CheckUseExtEd");
    t.Command3 = new QPushButton("Set Page Background...", t.PageSideTools);
    t.Command3->setObjectName("Command3");
    t.Command4 = new QPushButton("Edit...", t.PageSideTools);
    t.Command4->setObjectName("Command4");
    t.Command4->setToolTip("Edit the page's style sheet");
    auto* row = new QHBoxLayout(t.PageSideTools);
    row->addWidget(t.CheckUseExtEd);
    row->addStretch();
    row->addWidget(t.Command3);
    row->addWidget(t.Command4);
    new FootKeeper(place, t.PageSideTools);
    // Every change of the box runs the switch, also the one the switch itself makes.
    connect(t.CheckUseExtEd, &QCheckBox::toggled, this, [this] { CheckUseExtEd_Click(); });
    connect(t.Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(t.Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// ---- The buttons ----

void MainForm::Command3_Click() {
    ShowFormBackground();
}

void MainForm::Command4_Click() {
    editcssfile_Click();
}
