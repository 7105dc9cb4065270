#pragma once
// Keys as a keyboard sends them: through the X server's test extension (XTest), so they take the
// whole way a user's keys take (the server's key map, the window manager, the toolkit's X11
// input), not the short cut of an event posted to a widget. Shift+Tab arrives as ISO_Left_Tab,
// a lone Alt as Alt_L pressed and let go, and the key goes to the window the server gives the
// focus.
#include <QString>

struct _XDisplay;

namespace testutil {

class RealKeys {
  public:
    // On the display of the desktop session (support/desktop_session.h), or the one named.
    explicit RealKeys(const QString& display = QString());
    ~RealKeys();
    RealKeys(const RealKeys&) = delete;
    RealKeys& operator=(const RealKeys&) = delete;
    bool ok() const { return m_display != nullptr; }

    // One chord: X key names joined by "+", the modifiers first, as "ctrl+shift+Tab", "F10",
    // "alt", "alt+f", "Return", "End", "a". The keys go down in order and up in reverse. Returns
    // once the server has them; the application still has to read them (wait for what they do).
    void press(const QString& chord);
    // Each character as typed (a capital with Shift).
    void type(const QString& text);
    // A click of the left button at a point of the screen, the pointer moved there first.
    void click(int x, int y);

  private:
    // The key code of a key name, and whether the name sits on the key's shifted level.
    bool keyFor(const QString& name, unsigned* code, bool* shifted) const;
    void send(unsigned code, bool down);

    _XDisplay* m_display = nullptr;
};

} // namespace testutil
