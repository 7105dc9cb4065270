#pragma once
// Where the image field's "Select Image File..." gets its picture from.
#include <QString>

class PageDocument;
class QWidget;
struct PickerPlace;

// Lets the user pick a picture for the open page with the graphic picker, which copies a picture
// from elsewhere into the page's folder first, so the field never points outside the site. The
// path relative to the page with "/" separators, or the empty text when cancelled. `place` may
// leave its folders empty: they are then the page's.
QString PickFieldImage(QWidget* owner, PageDocument& page, const PickerPlace& place);
