#pragma once
// An ordinary long page as people write them, of about a given size: windows-1252 text in
// paragraphs with links, bold words and character references, a one-row table every few
// paragraphs. Used by the tests and the benchmarks of large pages (header only, QtCore).
#include <QByteArray>

namespace longpage {

// Paragraph n has the id "p<n>" and the table after it "t<n>"; every table stands after a
// paragraph whose number is a multiple of tableEvery.
inline QByteArray make(int bytes, int tableEvery = 8) {
    QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                      "<html><head>\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
                      "<title>A long page</title>\n"
                      "</head>\n<body>\n";
    // Windows-1252 bytes: e acute, curly quotes, an en dash.
    const QByteArray cafe = "caf\xe9";
    const QByteArray quoted = "\x93quoted\x94";
    const QByteArray dash = "\x96";
    for (int i = 0; page.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        page += "<p id=\"p" + n + "\">Paragraph " + n + " of the " + cafe + " notes, with <a href=\"page" +
                QByteArray::number(i % 40) + ".htm#s" + n + "\">a link</a> and <b>bold words</b> " + dash +
                " a " + quoted + " phrase &amp; a reference &eacute;t&eacute; &#8364; 5, then some more " +
                "ordinary text to make a line of a usual length.</p>\n";
        if (i % tableEvery == 0)
            page += "<table id=\"t" + n + "\" border=\"1\" cellpadding=\"2\"><tr><td>Cell " + n +
                    "</td><td>Price &#8364; " + n + "</td><td>Caf&eacute; row</td></tr></table>\n";
    }
    return page + "</body>\n</html>\n";
}

} // namespace longpage
