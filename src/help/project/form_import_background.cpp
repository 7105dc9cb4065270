/*
 * Makes a BODY start tag from up to five ticked colours and a background picture. Choosing a
 * colour or picture also ticks its box, and bodyTag works the tag out afresh from the boxes at
 * each call. The caller's string changes on OK alone, so a cancel leaves the earlier tag in force.
 */
#include "help/project/form_import_background.h"

#include "document/colour_strings.h"
#include "document/help_context.h"
#include "text/tag_value.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// OK writes through body_tag, so the caller's string must outlive the dialog.
FormImportBackground::FormImportBackground(QString& body_tag, int help_mode, const PickerPlace& picker,
                                           QWidget* owner)
    : QDialog(owner), m_bodyTag(body_tag), m_picker(picker) {
    setObjectName(QStringLiteral("FormImportBackground"));
    setWindowTitle(QStringLiteral("Background for Imported Pages"));
    setWindowIcon(QIcon());
    BuildBackgroundControls(this, rows, CheckUseBkImage, EditBkImage, Command1, OKButton, CancelButton,
                            Command7);
    // The index is captured by value because the click comes long after the loop has ended; rows
    // is a member, so the reference stays good.
    for (int i = 0; i < 5; ++i)
        connect(rows[i].choose, &QPushButton::clicked, this, [this, i] { Choose_Click(rows[i]); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog has no help page of its own: the help index.
    connect(Command7, &QPushButton::clicked, this, [] { HTMLHelpContext(0); });

    if (help_mode == 1) rows[0].check->setChecked(true);
}

QString FormImportBackground::bodyTag() const {
    QString tag = QStringLiteral("<BODY>");
    // Each pass feeds the tag back in, so the attributes gather one by one on a bare BODY tag. An
    // unticked row passes an empty value in place of its colour.
    for (const FormBackground::ColourRow& r : rows)
        tag = TagValue(tag, 1, QLatin1String(r.attribute),
                       r.check->isChecked() ? FormatRGBString(r.colour) : QString(), 1);
    return TagValue(tag, 1, QStringLiteral("BACKGROUND"),
                    CheckUseBkImage->isChecked() ? EditBkImage->text() : QString(), 1);
}

void FormImportBackground::OKButton_Click() {
    m_bodyTag = bodyTag();
    accept();
}

void FormImportBackground::Command1_Click() {
    QString picked;
    // A picker closed without a choice leaves the box and its tick as they were.
    if (!PickGraphic(m_picker, 1, picked, this)) return;
    EditBkImage->setText(picked);
    // Without the tick bodyTag would pass over the picture just chosen.
    CheckUseBkImage->setChecked(true);
}

void FormImportBackground::Choose_Click(FormBackground::ColourRow& r) {
    // The chooser starts at black; a value outside the colours tells a cancel apart.
    constexpr int kCancelled = -0x1000000;
    // The start value doubles as the cancel mark: it is negative, so no colour from 0 to 0xFFFFFF
    // can equal it.
    const int chosen = ChooseAColor(kCancelled);
    if (chosen == kCancelled) return;
    SetSwatchColour(r, chosen);
    r.check->setChecked(true);
}
