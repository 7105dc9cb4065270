#pragma once
// The presentation element of a JavaHelp 2 helpset as the window properties dialog writes and
// reads it, and the checks that keep what it writes acceptable to the help viewer.
#include <QString>
#include <QStringList>

// One presentation window as the properties dialog shows it.
struct PresentationFields {
    bool defaultWindow = false; // "Default Window"
    bool navigation = false;    // "Navigation Pane"
    bool navigationImages = false;
    QString name;
    QString title;
    QString left, top, width, height; // pixels, as typed
    QStringList buttons;              // toolbar entries: "Back", "Print,Img=print.gif", ...
};

// The eight toolbar buttons that can be added, in list order.
QStringList PresentationButtons();

// The element, one line each ended by CR LF: values unquoted except the image, the name, title
// and image as typed. Empty boxes and title, and an empty toolbar, write no line.
QString BuildPresentationXml(const PresentationFields& f);

// Reads the flags, title, place, size and toolbar back from an element (the name is not read:
// the window's name is kept beside its element). Quoted and unquoted values read the same; text
// without these tags gives empty fields.
PresentationFields ReadPresentationXml(const QString& xml);

// Why a window name cannot be added, or empty when it can: a duplicate (exact, case-sensitive)
// or a character that breaks the row or the helpset.
QString PresentationNameError(const QString& name, const QStringList& existing);

// The fields as OK stores them: the four boxes trimmed. Returns why they cannot be stored, or
// empty: a box that is neither empty nor a whole number, or a title the viewer would cut.
QString NormalizePresentationFields(PresentationFields& f);
