/*
 * Opens its own connection to an X display and sends key and button events through XTest. press()
 * splits a chord into names, keyFor() finds the key code and Shift state of each, and send()
 * queues the single events; type() turns each character into a chord of its own. Without a usable
 * connection, press() and click() do nothing, so ok() is worth asking first.
 */
#include "support/real_keys.h"

#include "support/desktop_session.h"

#include <QList>
#include <QStringList>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testutil {
namespace {
// Short names for the modifiers, as key chords are written.
QString keysymName(const QString& name) {
    const QString n = name.toLower();
    if (n == "ctrl" || n == "control") return "Control_L";
    if (n == "shift") return "Shift_L";
    if (n == "alt") return "Alt_L";
    if (n == "super" || n == "meta") return "Super_L";
    if (n == "enter") return "Return";
    if (n == "esc") return "Escape";
    return name;
}
} // namespace

RealKeys::RealKeys(const QString& display) {
    QString name = display;
    if (name.isEmpty() && desktopSession()) name = desktopSession()->display();
    // With neither a name nor a desktop session, null makes Xlib take the display from the DISPLAY
    // variable.
    m_display = XOpenDisplay(name.isEmpty() ? nullptr : name.toLocal8Bit().constData());
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without XTest is treated like a failed connection: closed and set to null, so ok()
    // answers false.
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

RealKeys::~RealKeys() {
    if (m_display) XCloseDisplay(m_display);
}

// Needs an open display. On false the name is unknown or no key carries it, and the outputs are
// left as they were.
bool RealKeys::keyFor(const QString& name, unsigned* code, bool* shifted) const {
    const KeySym sym = XStringToKeysym(keysymName(name).toLatin1().constData());
    if (sym == NoSymbol) return false;
    const KeyCode kc = XKeysymToKeycode(m_display, sym);
    if (kc == 0) return false;
    *code = kc;
    // A symbol on the key's second level (a capital, "!") needs Shift with it.
    *shifted = XkbKeycodeToKeysym(m_display, kc, 0, 0) != sym && XkbKeycodeToKeysym(m_display, kc, 0, 1) == sym;
    return true;
}

void RealKeys::send(unsigned code, bool down) {
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
}

void RealKeys::press(const QString& chord) {
    if (!m_display) return;
    // "ctrl++" is Ctrl and the plus key.
    QStringList names = chord.split('+');
    // Splitting "ctrl++" gives "ctrl", "", ""; the two empty parts become one "plus". A lone "+"
    // ends the same way.
    for (int i = 0; i + 1 < names.size(); ++i)
        if (names[i].isEmpty() && names[i + 1].isEmpty()) {
            names[i] = "plus";
            names.removeAt(i + 1);
        }
    QList<unsigned> down;
    for (const QString& n : names) {
        unsigned code = 0;
        bool shifted = false;
        // A name without a key is skipped, and the rest of the chord is still sent.
        if (n.isEmpty() || !keyFor(n, &code, &shifted)) continue;
        if (shifted) {
            unsigned shift = 0;
            bool unused = false;
            // "A" alone sends Shift down, a down, a up, Shift up. In "shift+A" Shift is already in
            // the list, so it is not pressed twice.
            if (keyFor("Shift_L", &shift, &unused) && !down.contains(shift)) {
                send(shift, true);
                down << shift;
            }
        }
        send(code, true);
        down << code;
    }
    for (auto it = down.crbegin(); it != down.crend(); ++it)
        send(*it, false);
    // Sends the queued events and waits until the server has handled them; False keeps events
    // already received.
    XSync(m_display, False);
}

void RealKeys::click(int x, int y) {
    if (!m_display) return;
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    XSync(m_display, False);
}

void RealKeys::type(const QString& text) {
    for (const QChar c : text) {
        if (c == u' ')
            press("space");
        else if (c == u'\n')
            press("Return");
        else if (c == u'\t')
            press("Tab");
        else if (c.isLetterOrNumber())
            press(QString(c));
        else {
            // Punctuation by its X name (".": period, "/": slash).
            const KeySym sym = c.unicode() < 0x100 ? KeySym(c.unicode()) : KeySym(0x1000000 + c.unicode());
            // Latin-1 characters are their own keysyms; others add 0x1000000, so U+2026 becomes
            // 0x1002026. Passing the name lets "+" go as "plus" and not as a separator. A
            // character without a name is dropped.
            if (const char* name = XKeysymToString(sym)) press(QString::fromLatin1(name));
        }
    }
}

} // namespace testutil
