#pragma once
// The design view's document object model, in the shape of the old editing component's:
// a selection with a type and ranges, text ranges counted in characters, control ranges
// and elements. Every member reaches the live page through the view's bridge and answers
// synchronously. An object belongs to the document it came from: once the view loads
// another document, or is gone, its members fail quietly (false, 0, empty text, a null
// object), as do members that do not apply (pasteHTML on a null range).
//
// Character offsets (move, moveStart, moveEnd, findText counts) count the body's text in
// document order:
//  - each character of text is one; a run of collapsible blanks, tabs and line breaks is one
//    blank, and none at the start or end of a line (inside pre, listing, xmp and textarea
//    every character counts, a line break as one);
//  - a paragraph break - leaving one block element (p, div, li, td, h1...) for the next with
//    text on both sides - is one, however many elements end and start there;
//  - a <br> is one, and a paragraph break right after it is not counted again;
//  - a picture, form field, object, horizontal rule or similar element is one;
//  - script, style, head content, hidden fields and image-map areas count nothing.
// In text() a paragraph break or <br> reads "\r\n" (two characters for the one counted) and
// a picture or form field reads as nothing.
#include <QRect>
#include <QString>
#include <memory>

class DesignBridge;
struct DomHandle;
class DomElement;

// A range of the document's text (the old TextRange).
class TextRange {
  public:
    TextRange() = default;
    bool isNull() const;

    QString htmlText() const;          // markup of the range's content
    QString text() const;              // plain text, see the counting rule above
    bool setText(const QString& text); // replaces the content by plain text; collapses to its end
    // Replaces the range by the parsed markup (at a caret: inserts it); the range collapses
    // after the inserted content, and so does the selection when the range was the selection.
    bool pasteHTML(const QString& html);
    bool collapse(bool start = true);
    // Collapses to the start and moves by count units; returns the count moved (less than
    // asked at either end of the document). Units: "character", "textedit" (document end).
    int move(const QString& unit, int count);
    int moveStart(const QString& unit, int count);
    int moveEnd(const QString& unit, int count);
    // Searches from the range's start (count > 0, forward) or end (count < 0, backward)
    // for at most |count| characters; flags: 2 whole word, 4 match case. A hit becomes the
    // range and true is returned; otherwise the range stays as it was.
    bool findText(const QString& text, int count = 1000000000, int flags = 0);
    // Collapses to the caret position at a point of the view, in the page's CSS pixels
    // (view pixels divided by the zoom factor).
    bool moveToPoint(int x, int y);
    bool select();
    bool scrollIntoView(bool alignToTop = true);
    DomElement parentElement() const;
    int offsetTop() const; // distance of the range's top from the top of the view
    TextRange duplicate() const;
    bool isEqual(const TextRange& other) const;
    bool inRange(const TextRange& other) const; // other lies within this range
    // Start and end in the counting above (for tests and diagnostics).
    QPair<int, int> offsets() const;

  private:
    friend class DomSelection;
    friend class DomElement;
    friend class DomCall;
    std::shared_ptr<DomHandle> m_h;
};

// An element of the document.
class DomElement {
  public:
    DomElement() = default;
    bool isNull() const;
    explicit operator bool() const { return !isNull(); }

    QString outerHTML() const;
    bool setOuterHTML(const QString& html); // replaces the element by the parsed markup
    QString innerHTML() const;
    bool setInnerHTML(const QString& html);
    QString innerText() const;
    DomElement parentElement() const; // null above the root
    QString tagName() const;          // upper case: "IMG", "TABLE"
    QString getAttribute(const QString& name) const;
    bool setAttribute(const QString& name, const QString& value);
    bool removeAttribute(const QString& name);
    // where: "BeforeBegin", "AfterBegin", "BeforeEnd" or "AfterEnd".
    bool insertAdjacentHTML(const QString& where, const QString& html);
    TextRange createTextRange() const; // the element's content
    bool select();                     // makes the element a control selection
    bool scrollIntoView();
    QRect getBoundingClientRect() const; // in the view's coordinates
    bool isConnected() const;            // still part of the document
    bool operator==(const DomElement& other) const;

  private:
    friend class DomSelection;
    friend class DomDocument;
    friend class ControlRange;
    friend class DomCall;
    std::shared_ptr<DomHandle> m_h;
};

// The selected element of a "Control" selection (the old ControlRange).
class ControlRange {
  public:
    ControlRange() = default;
    bool isNull() const { return m_element.isNull(); }
    int length() const { return m_element.isNull() ? 0 : 1; }
    DomElement item(int index) const { return index == 0 ? m_element : DomElement(); }
    DomElement commonParentElement() const { return m_element; }

  private:
    friend class DomSelection;
    DomElement m_element;
};

// The document's selection.
class DomSelection {
  public:
    DomSelection() = default;
    // "None" (a caret or nothing), "Text", or "Control" (one picture, form field, table or
    // object selected as a whole).
    QString type() const;
    // A text range over the selection; null for a "Control" selection.
    TextRange createRange() const;
    // The control range of a "Control" selection; null for the other types.
    ControlRange createControlRange() const;
    bool empty();

  private:
    friend class DomDocument;
    DesignBridge* bridge() const;
    std::shared_ptr<DomHandle> m_doc;
};

class DomDocument {
  public:
    DomDocument() = default;
    explicit DomDocument(DesignBridge* bridge);
    bool isNull() const;
    DomSelection selection() const;
    DomElement body() const;
    QString title() const;

  private:
    std::shared_ptr<DomHandle> m_doc;
};
