#pragma once
// Command numbers, status values and parameter objects of the design view's editing
// component (DHTMLEdit::ExecCommand / QueryStatus).
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

enum DHTMLEDITCMDID : int {
    DECMD_BOLD = 5000,
    DECMD_COPY = 5002,
    DECMD_CUT = 5003,
    DECMD_DELETE = 5004,
    DECMD_DELETECELLS = 5005,
    DECMD_DELETECOLS = 5006,
    DECMD_DELETEROWS = 5007,
    DECMD_FINDTEXT = 5008,
    DECMD_FONT = 5009,
    DECMD_GETBACKCOLOR = 5010,
    DECMD_GETBLOCKFMT = 5011,
    DECMD_GETBLOCKFMTNAMES = 5012,
    DECMD_GETFONTNAME = 5013,
    DECMD_GETFONTSIZE = 5014,
    DECMD_GETFORECOLOR = 5015,
    DECMD_HYPERLINK = 5016,
    DECMD_IMAGE = 5017,
    DECMD_INDENT = 5018,
    DECMD_INSERTCELL = 5019,
    DECMD_INSERTCOL = 5020,
    DECMD_INSERTROW = 5021,
    DECMD_INSERTTABLE = 5022,
    DECMD_ITALIC = 5023,
    DECMD_JUSTIFYCENTER = 5024,
    DECMD_JUSTIFYLEFT = 5025,
    DECMD_JUSTIFYRIGHT = 5026,
    DECMD_LOCK_ELEMENT = 5027,
    DECMD_MAKE_ABSOLUTE = 5028,
    DECMD_MERGECELLS = 5029,
    DECMD_ORDERLIST = 5030,
    DECMD_OUTDENT = 5031,
    DECMD_PASTE = 5032,
    DECMD_REDO = 5033,
    DECMD_REMOVEFORMAT = 5034,
    DECMD_SELECTALL = 5035,
    DECMD_SEND_BACKWARD = 5036,
    DECMD_BRING_FORWARD = 5037,
    DECMD_SEND_BELOW_TEXT = 5038,
    DECMD_BRING_ABOVE_TEXT = 5039,
    DECMD_SEND_TO_BACK = 5040,
    DECMD_BRING_TO_FRONT = 5041,
    DECMD_SETBACKCOLOR = 5042,
    DECMD_SETBLOCKFMT = 5043,
    DECMD_SETFONTNAME = 5044,
    DECMD_SETFONTSIZE = 5045,
    DECMD_SETFORECOLOR = 5046,
    DECMD_SPLITCELL = 5047,
    DECMD_UNDERLINE = 5048,
    DECMD_UNDO = 5049,
    DECMD_UNLINK = 5050,
    DECMD_UNORDERLIST = 5051,
    DECMD_PROPERTIES = 5052,
};

// QueryStatus answers.
enum DHTMLEDITCMDF : int {
    DECMDF_NOTSUPPORTED = 0,
    DECMDF_DISABLED = 1,
    DECMDF_ENABLED = 3,
    DECMDF_LATCHED = 7,
    DECMDF_NINCHED = 11, // mixed selection
};

// What QueryStatus answers of one command, and for a getter that is enabled the value
// ExecCommand would answer (invalid otherwise).
struct DECommandState {
    int status = DECMDF_NOTSUPPORTED;
    QVariant value;
};

// ExecCommand's execution option.
enum OLECMDEXECOPT : int {
    OLECMDEXECOPT_DODEFAULT = 0,
    OLECMDEXECOPT_PROMPTUSER = 1,
    OLECMDEXECOPT_DONTPROMPTUSER = 2,
};

// Parameters of DECMD_INSERTTABLE. TableAttrs and CellAttrs are attribute markup
// (" border=1 width=100%"); Caption is plain text.
struct DEInsertTableParam {
    int NumRows = 2;
    int NumCols = 2;
    QString TableAttrs = QStringLiteral("border=1");
    QString CellAttrs;
    QString Caption;
};
Q_DECLARE_METATYPE(DEInsertTableParam)

// Result of DECMD_GETBLOCKFMTNAMES: the block formats DECMD_SETBLOCKFMT accepts, by name.
struct DEGetBlockFmtNamesParam {
    QStringList Names;
};

// The current event of the design view's document, as the event signals report it.
// keyCode is the key's virtual key number (16 Shift, 17 Ctrl, 18 Alt, 65-90 letters...).
struct DHTMLEvent {
    QString type;
    int keyCode = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    int button = 0;
    int clientX = 0;
    int clientY = 0;
};
