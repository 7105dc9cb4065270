#pragma once
// Where the image field's "Select Image File..." gets its picture from.
#include <QString>

class PageDocument;
class QWidget;

// Lets the user pick a picture for the open page; its path relative to the page with "/"
// separators (a full path while the page has no name), or the empty text when cancelled.
QString PickFieldImage(QWidget* owner, PageDocument& page);
