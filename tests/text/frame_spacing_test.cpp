#include "text/frame_spacing.h"

#include "document/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// The parser drops the blanks between <html> and <head> and moves those after </body> into the
// body: a page written anew keeps its own there, and nothing else of its own.
TEST(FrameSpacing, ThePagesBlanksComeBackRoundHeadAndBodyEnd) {
    const struct {
        const char* name;
        const char* page;
        const char* fresh;
        const char* out;
    } cases[] = {
        {"comment before the head, blank lines after the body",
         "<!DOCTYPE html>\n<html>\n<!-- made by a tool -->\n<head>\n<title>T</title></head>\n<body>\n"
         "<p>a</p>\n<p>The body ends as it did: blanks there are the ones the parser moved.</p>\n\n"
         "</body>\n</html>\n",
         "<!DOCTYPE html>\n<html><!-- made by a tool --><head>\n<title>T</title></head>\n<body>\n"
         "<p>ab</p>\n<p>The body ends as it did: blanks there are the ones the parser moved.</p>\n\n\n\n"
         "</body></html>",
         "<!DOCTYPE html>\n<html>\n<!-- made by a tool -->\n<head>\n<title>T</title></head>\n<body>\n"
         "<p>ab</p>\n<p>The body ends as it did: blanks there are the ones the parser moved.</p>\n\n"
         "</body>\n</html>\n"},
        {"typed at the end of the last paragraph", "<html><head></head><body>\n<p>a</p>\n</body>\n</html>\n",
         "<html><head></head><body>\n<p>ab</p>\n\n\n</body></html>",
         "<html><head></head><body>\n<p>ab</p>\n</body>\n</html>\n"},
        {"tags in another case stay as written anew", "<HTML>\n<HEAD></HEAD><BODY>x</BODY>\n</HTML>\n",
         "<html><head></head><body>x</body></html>", "<html><head></head><body>x</body></html>"},
        {"blanks a dialog wrote at the end stay", "<html><head></head><body>x</body></html>\n",
         "<html><head></head><body>x\n<map></map>\n\n</body></html>",
         "<html><head></head><body>x\n<map></map>\n</body></html>\n"},
        // The blanks between the two blocks stay behind the joined one.
        {"the last two paragraphs joined", "<html><head></head><body>\n<p>a</p>\n<p>b</p>\n</body>\n</html>\n",
         "<html><head></head><body>\n<p>ab</p>\n\n\n\n</body></html>",
         "<html><head></head><body>\n<p>ab</p>\n\n</body>\n</html>\n"},
        {"something else after the body stays", "<html><head></head><body>x</body>\n</html>\n<!-- end -->\n",
         "<html><head></head><body>x\n\n</body></html>", "<html><head></head><body>x\n\n</body></html>"},
        {"a head header element is not the head", "<html>\n<header>h</header>", "<html><header>h</header>",
         "<html><header>h</header>"},
        // Guards: the doctype joined onto one line and the blanks round the head gone, for a page
        // moved to another charset by its declaration.
        {"a charset changed in the XML declaration",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
         "Strict//EN\"\n      \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html>\n<head>\n"
         "<title>T</title></head><body>x</body></html>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
         "Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html><head>\n"
         "<title>T</title></head><body>xy</body></html>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
         "Strict//EN\"\n      \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html>\n<head>\n"
         "<title>T</title></head><body>xy</body></html>"},
        {"a value in a meta before the head, unquoted", "<META CHARSET=KOI8-R>\n<HTML>\n<HEAD></HEAD>x",
         "<meta charset=\"utf-8\"><html><head></head>x", "<meta charset=\"utf-8\"><html><head></head>x"},
        {"a value whose quotes changed too", "<!DOCTYPE html>\n<html lang=en>\n<head></head>x",
         "<!DOCTYPE html>\n<html lang=\"fr\"><head></head>x",
         "<!DOCTYPE html>\n<html lang=\"fr\"><head></head>x"},
        {"a fragment", "<p>a</p>\n", "<p>ab</p>", "<p>ab</p>"},
        {"a new page", "", "<html><head></head><body>x</body></html>",
         "<html><head></head><body>x</body></html>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup::KeepFrameSpacing(QString::fromUtf8(c.page), QString::fromUtf8(c.fresh)),
                  QString::fromUtf8(c.out))
            << c.name;
}

} // namespace
