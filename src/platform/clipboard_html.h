#pragma once
// Markup another program put on the clipboard or in a drag, read as its bytes are written.
#include <QString>

class QMimeData;

// The markup of text/html data. This desktop writes it in UTF-8 or with a byte-order mark; a
// charset the markup names (a meta tag) is taken only for bytes that are no UTF-8 and read in that
// charset without a fault.
QString clipboardHtml(const QMimeData& data);
