// The page background dialog.
#include "dialogs/form_background.h"

#include "dialogs/button_row.h"
#include "document/colour_strings.h"
#include "document/help_context.h"
#include "document/page_document.h"
#include "document/page_view.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"
#include "text/markup_text.h"
#include "text/tag_scan.h"
#include "text/tag_value.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct RowDef {
    const char* attribute;
    const char* caption;
    const char* checkName;
    const char* swatchName;
    const char* buttonName;
    int colour;
};
// In the order OK writes them; a new attribute is appended in this order.
const RowDef kRows[5] = {
    {"BGCOLOR", "Set Background Color:", "CheckSetBkColor", "ShapeBkColor", "Command2", 0xFFFFFF},
    {"TEXT", "Set Text Color:", "CheckText", "ShapeText", "Command3", 0x000000},
    {"LINK", "Set Link Color:", "CheckLink", "ShapeLink", "Command4", 0xFF0000},
    {"ALINK", "Set Active Link Color:", "CheckActiveLink", "ShapeActiveLink", "Command5", 0x0000FF},
    {"VLINK", "Set Visited Link Color:", "CheckVisitedLink", "ShapeVisitedLink", "Command6", 0x800080},
};
// How long the dialog waits for a design view that is still taking in a page.
constexpr int kBusyWaitMs = 5000;

// 1-based, 0 for none: the body's own tag, not one in a comment, a script or server code.
int BodyTag(const QString& text) {
    return markup::BodyStartTag(text) + 1;
}

// A page kept as written may leave its body tag to the parser: the colours need one, put where the
// parser opens the body and spelt as the page spells its tags. 0 when there is no such place.
int WithBodyTag(QString& text) {
    const int at = markup::ImpliedBodyStart(text);
    if (at < 0) return 0;
    bool upper = false;
    for (int lt = int(text.indexOf(u'<')); lt >= 0 && lt + 1 < text.size();
         lt = int(text.indexOf(u'<', lt + 1))) {
        const QChar c = text[lt + 1];
        if (!c.isLetter() || c.unicode() > 0x7F) continue;
        const QString name = text.mid(lt + 1, markup::TagNameEnd(text, lt + 1) - lt - 1);
        upper = name == name.toUpper();
        break;
    }
    text.insert(at, upper ? QStringLiteral("<BODY>") : QStringLiteral("<body>"));
    return at + 1;
}
} // namespace

FormBackground::FormBackground(PageDocument& page, const PickerPlace& picker, QWidget* owner)
    : QDialog(owner), m_page(page), m_picker(picker) {
    setObjectName(QStringLiteral("FormBackground"));
    setWindowTitle(QStringLiteral("Set Page Background Properties"));
    setWindowIcon(QIcon());
    BuildBackgroundControls(this, rows, CheckUseBkImage, EditBkImage, Command1, OKButton, CancelButton,
                            Command7);
    for (int i = 0; i < 5; ++i)
        connect(rows[i].choose, &QPushButton::clicked, this, [this, i] { Choose_Click(rows[i]); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command7, &QPushButton::clicked, this, [] { HTMLHelpContext(5036); });
}

FormBackground::ColourRow* FormBackground::row(const char* attribute) {
    for (ColourRow& r : rows)
        if (qstrcmp(r.attribute, attribute) == 0) return &r;
    return nullptr;
}

void FormBackground::setColour(ColourRow& r, int colour) {
    SetSwatchColour(r, colour);
}

void SetSwatchColour(FormBackground::ColourRow& r, int colour) {
    r.colour = colour & 0xFFFFFF;
    QPalette pal = r.swatch->palette();
    pal.setColor(QPalette::Window, QColor(r.colour & 0xFF, (r.colour >> 8) & 0xFF, (r.colour >> 16) & 0xFF));
    r.swatch->setPalette(pal);
}

namespace {
void BuildColourRows(FormBackground::ColourRow (&rows)[5], QWidget* background, QGridLayout* bgLay,
                     QWidget* links, QGridLayout* linkLay) {
    for (int i = 0; i < 5; ++i) {
        const RowDef& d = kRows[i];
        QWidget* box = i == 0 ? background : links;
        QGridLayout* lay = i == 0 ? bgLay : linkLay;
        const int line = i == 0 ? 0 : i - 1;
        FormBackground::ColourRow& r = rows[i];
        r.attribute = d.attribute;
        r.check = new QCheckBox(QString::fromLatin1(d.caption), box);
        r.check->setObjectName(QString::fromLatin1(d.checkName));
        r.swatch = new QFrame(box);
        r.swatch->setObjectName(QString::fromLatin1(d.swatchName));
        r.swatch->setFrameShape(QFrame::Box);
        r.swatch->setFixedSize(40, 18);
        r.swatch->setAutoFillBackground(true);
        r.choose = new QPushButton(QStringLiteral("Choose..."), box);
        r.choose->setObjectName(QString::fromLatin1(d.buttonName));
        lay->addWidget(r.check, line, 0);
        lay->addWidget(r.swatch, line, 1);
        lay->addWidget(r.choose, line, 2);
        SetSwatchColour(r, d.colour);
    }
}
} // namespace

void BuildBackgroundControls(QDialog* dialog, FormBackground::ColourRow (&rows)[5],
                             QCheckBox*& CheckUseBkImage, QLineEdit*& EditBkImage, QPushButton*& Command1,
                             QPushButton*& OKButton, QPushButton*& CancelButton, QPushButton*& Command7) {
    auto* outer = new QHBoxLayout(dialog);
    auto* left = new QVBoxLayout;
    auto* background = new QGroupBox(QStringLiteral("Background"), dialog);
    auto* bgLay = new QGridLayout(background);
    auto* links = new QGroupBox(QStringLiteral("Link Colors"), dialog);
    auto* linkLay = new QGridLayout(links);
    BuildColourRows(rows, background, bgLay, links, linkLay);
    CheckUseBkImage = new QCheckBox(QStringLiteral("Use Background Image"), background);
    CheckUseBkImage->setObjectName(QStringLiteral("CheckUseBkImage"));
    EditBkImage = new QLineEdit(background);
    EditBkImage->setObjectName(QStringLiteral("EditBkImage"));
    Command1 = new QPushButton(QStringLiteral("..."), background);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Choose the background picture"));
    Command1->setMaximumWidth(32);
    bgLay->addWidget(CheckUseBkImage, 1, 0, 1, 3);
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(EditBkImage, 1);
    imageRow->addWidget(Command1);
    bgLay->addLayout(imageRow, 2, 0, 1, 3);
    left->addWidget(background);
    left->addWidget(links);
    outer->addLayout(left, 1);
    // The picture row belongs to the first group: Tab takes it before the link colours.
    QWidget* const order[] = {rows[0].choose, CheckUseBkImage, EditBkImage, Command1, rows[1].check};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    const OkCancelButtons buttons =
        MakeOkCancelButtons(dialog, {.helpName = "Command7", .align = Qt::AlignTop});
    OKButton = buttons.ok;
    CancelButton = buttons.cancel;
    Command7 = buttons.help;
    outer->addLayout(buttons.layout);
}

QString FormBackground::pageText(bool* ok) {
    *ok = false;
    m_page.waitWhileBusy(kBusyWaitMs);
    if (m_page.pageView().busy()) return {};
    return m_page.pageView().text(ok);
}

bool FormBackground::Form_Load() {
    setWindowIcon(QIcon());
    // The caret comes back here once OK has put the page in again.
    m_page.roundTrip().SaveSelection();
    bool read = false;
    const QString text = pageText(&read);
    if (!read) {
        PageDocument::tellUnread(QStringLiteral("its background cannot be changed now"));
        return false;
    }
    const int body = BodyTag(text);
    if (body == 0) return true;
    for (const char* attribute : {"BGCOLOR", "TEXT", "LINK", "VLINK", "ALINK"}) {
        const QString v = TagValue(text, body, QLatin1String(attribute), QString(), 0);
        if (v.isEmpty() || v == QLatin1String("<ON>")) continue;
        ColourRow* r = row(attribute);
        r->check->setChecked(true);
        setColour(*r, RevFormatRGBString(v));
        r->written = v;
    }
    const QString image = TagValue(text, body, QStringLiteral("BACKGROUND"), QString(), 0);
    if (!image.isEmpty() && image != QLatin1String("<ON>")) {
        CheckUseBkImage->setChecked(true);
        m_imageRead = markup::DecodeReferences(image);
        EditBkImage->setText(m_imageRead);
    }
    return true;
}

void FormBackground::OKButton_Click() {
    bool hasBody = false, read = false;
    // Only the body's start tag changes: one undo step, the caret where it is. A value the user
    // left as it was keeps the page's own writing of it ("white", "#ffffff", unquoted).
    m_page.roundTrip().changeText([&](const QString& before) {
        read = true;
        QString text = before;
        int body = BodyTag(text);
        const bool added = body == 0;
        if (added) body = WithBodyTag(text);
        hasBody = body != 0;
        if (!hasBody) return QString();
        const QString bare = text;
        text = bodyValues(text, body);
        // A body tag put in for nothing is no change.
        return added && text == bare ? QString() : text;
    });
    // A page that was not read stays as it is, and so do the dialog's choices, for another try.
    if (!read) return;
    if (!hasBody) {
        MsgBox(
            QStringLiteral("This page has no body to hold a background (it is made of frames, or a comment "
                           "or a head element in it never ends), so it is left as it was."),
            Msg::OKOnly | Msg::Exclamation, windowTitle());
        reject();
        return;
    }
    accept();
}

QString FormBackground::bodyValues(QString text, int body) const {
    // A new attribute is spelt as the tag's name is: "bgcolor" in "<body>", "BGCOLOR" in "<BODY>".
    const bool lower = text.mid(body, 4) == QLatin1String("body");
    const auto name = [lower](const char* attribute) {
        const QString n = QLatin1String(attribute);
        return lower ? n.toLower() : n;
    };
    for (const ColourRow& r : rows) {
        const bool kept =
            r.check->isChecked() && !r.written.isEmpty() && RevFormatRGBString(r.written) == r.colour;
        if (!kept)
            text = TagValue(text, body, name(r.attribute),
                            r.check->isChecked() ? FormatRGBString(r.colour) : QString(), 1);
    }
    const bool image = CheckUseBkImage->isChecked();
    if (image && !m_imageRead.isEmpty() && EditBkImage->text() == m_imageRead) return text;
    return TagValue(text, body, name("BACKGROUND"),
                    image ? markup::EscapeText(EditBkImage->text()) : QString(), 1);
}

void FormBackground::Command1_Click() {
    QString picked;
    // Cancel in the picker leaves the box and its tick as they were.
    if (!PickGraphic(m_picker, 1, picked, this)) return;
    EditBkImage->setText(picked);
    CheckUseBkImage->setChecked(true);
}

void FormBackground::Choose_Click(ColourRow& r) {
    setColour(r, ChooseAColor(r.colour));
    r.check->setChecked(true);
}

bool ShowFormBackground(PageDocument& page, const PickerPlace& picker, QWidget* owner) {
    FormBackground dialog(page, picker, owner);
    if (!dialog.Form_Load()) return false;
    return UserPrompts::instance().ExecModal(dialog) == QDialog::Accepted;
}
